#include "library/file/archive/RzArchive_Lz.h"

#include <cstring>

namespace RuZiv {

namespace {

std::uint32_t ReadU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Bytes a wide copy may write past the copy's end; they lie inside the
// output and are overwritten by what follows.
constexpr std::size_t kCopySlack = 16;

void Copy16(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 16); }
void Copy8(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 8); }

// A distance under 8 repeats a pattern of that many bytes: eight bytes of it
// are built one by one, then stored at a step that is a whole number of
// patterns.
void CopyShortDistance(std::uint8_t* to, std::size_t distance, std::size_t length) {
  const std::uint8_t* from = to - distance;
  std::uint8_t pattern[8];
  for (std::size_t i = 0; i < 8; ++i) pattern[i] = i < distance ? from[i] : pattern[i - distance];
  const std::size_t step = 8 - 8 % distance;
  for (std::size_t i = 0; i < length; i += step) Copy8(to + i, pattern);
}

// Copies length bytes from distance bytes back; a distance shorter than the
// length repeats the pattern, as a byte-by-byte copy would. end is the end
// of the output: wide pieces are used only where kCopySlack bytes stay
// before it. Each piece reads only bytes before its own start (pieces are
// no wider than the distance), so its source is written before it is read.
void CopyMatch(std::uint8_t* to, std::size_t distance, std::size_t length, const std::uint8_t* end) {
  const std::uint8_t* from = to - distance;
  if (static_cast<std::size_t>(end - to) < length + kCopySlack) {
    for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
  } else if (distance >= 8) {
    // Short copies are the most common; reading no more than they need
    // keeps a far source to fewer cache lines.
    Copy8(to, from);
    if (length <= 8) return;
    if (distance >= 16) {
      for (std::size_t i = 8; i < length; i += 16) Copy16(to + i, from + i);
    } else {
      for (std::size_t i = 8; i < length; i += 8) Copy8(to + i, from + i);
    }
  } else {
    CopyShortDistance(to, distance, length);
  }
}

// Distance bytes by copy form: 0 = one, 1 = two, 2 = three.
constexpr std::uint32_t kDistanceMask[3] = {0xFF, 0xFFFF, 0xFFFFFF};

}  // namespace

LzHeader Lz_ReadHeader(const std::uint8_t* bytes) { return {ReadU32(bytes), ReadU32(bytes + 4), bytes[8]}; }

std::ptrdiff_t LzCodeDecoder::Feed(const std::uint8_t* code, std::size_t size, bool last) {
  // The state in locals: a store through the output's byte pointer could
  // alias the members and would make the compiler reload them after it.
  const std::uint8_t escape = escape_;
  std::uint8_t* const out = output_;
  const std::size_t decodedSize = decodedSize_;
  std::size_t written = written_;
  std::size_t lastDistance = lastDistance_;
  const std::uint8_t* in = code;
  const std::uint8_t* const end = code + size;
  // Unless last, an escaped code starts only where its longest form fits.
  const std::size_t keep = last ? 0 : kLzLongestCopyCode - 1;
  bool damaged = true;
  for (;;) {
    if (in == end) {
      damaged = false;
      break;
    }
    if (*in != escape) {
      // A run of literals up to the next escape byte.
      const void* next = std::memchr(in, escape, static_cast<std::size_t>(end - in));
      const auto run = static_cast<std::size_t>((next ? static_cast<const std::uint8_t*>(next) : end) - in);
      if (run > decodedSize - written) break;
      std::memcpy(out + written, in, run);
      in += run;
      written += run;
      continue;
    }
    if (static_cast<std::size_t>(end - in) <= keep) {
      damaged = false;
      break;
    }
    ++in;
    if (in == end) break;
    const std::uint8_t codeValue = *in++;
    if (codeValue == escape) {
      if (written >= decodedSize) break;
      out[written++] = escape;
      continue;
    }
    // The code values skip the escape byte.
    const unsigned value = codeValue > escape ? codeValue - 1u : codeValue;
    std::size_t length = value >> 3;
    if (value & 4) {
      if (in == end) break;
      length |= static_cast<std::size_t>(*in++) << 5;
    }
    length += 4;
    const unsigned distanceBytes = value & 3;
    if (distanceBytes == 3) {
      // Never written by the packer; reuse the previous copy's distance.
      if (lastDistance == 0) break;
    } else {
      const auto left = static_cast<std::size_t>(end - in);
      if (left < distanceBytes + 1) break;
      std::size_t distance = 0;
      if (left >= 4) {
        distance = ReadU32(in) & kDistanceMask[distanceBytes];
      } else {
        for (unsigned i = 0; i <= distanceBytes; ++i) distance |= static_cast<std::size_t>(in[i]) << (8 * i);
      }
      in += distanceBytes + 1;
      lastDistance = distance + 1;
    }
    if (lastDistance > written || length > decodedSize - written) break;
    CopyMatch(out + written, lastDistance, length, out + decodedSize);
    written += length;
  }
  written_ = written;
  lastDistance_ = lastDistance;
  return damaged ? -1 : in - code;
}

std::int64_t Lz_Decode(const void* block, std::size_t blockSize, void* output, std::size_t outputSize) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  if (blockSize < kLzHeaderSize) return kArchiveDecodeFailed;
  const LzHeader header = Lz_ReadHeader(bytes);
  if (output == nullptr) return header.decodedSize;
  if (header.storedSize < kLzHeaderSize || header.storedSize > blockSize || header.decodedSize > outputSize) {
    return kArchiveDecodeFailed;
  }
  LzCodeDecoder decoder(header.escape, static_cast<std::uint8_t*>(output), header.decodedSize);
  if (decoder.Feed(bytes + kLzHeaderSize, header.storedSize - kLzHeaderSize, true) < 0) return kArchiveDecodeFailed;
  return decoder.Written() == header.decodedSize ? static_cast<std::int64_t>(header.decodedSize)
                                                 : kArchiveDecodeFailed;
}

}  // namespace RuZiv
