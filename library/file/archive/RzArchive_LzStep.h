#pragma once
// One escaped code or literal run of LZ code at a time, inline, so a caller
// can interleave the LZ stage with other work (the Huffman stage decoding
// the next piece) and the processor overlaps the two.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace RuZiv {

namespace lz_step {

inline std::uint32_t ReadU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Bytes a wide copy may write past the copy's end; they lie inside the
// output and are overwritten by what follows.
inline constexpr std::size_t kCopySlack = 16;

inline void Copy16(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 16); }
inline void Copy8(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 8); }

// A distance under 8 repeats a pattern of that many bytes: eight bytes of it
// are built one by one, then stored at a step that is a whole number of
// patterns.
inline void CopyShortDistance(std::uint8_t* to, std::size_t distance, std::size_t length) {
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
inline void CopyMatch(std::uint8_t* to, std::size_t distance, std::size_t length, const std::uint8_t* end) {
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
inline constexpr std::uint32_t kDistanceMask[3] = {0xFF, 0xFFFF, 0xFFFFFF};

}  // namespace lz_step

// The LZ stage's state while it takes code: meant to be a local of the
// decoding loop, so the compiler can keep it in registers although the
// output is stored through a byte pointer that could alias anything.
struct LzCodeCursor {
  const std::uint8_t* in;
  const std::uint8_t* end;
  // Unless the code is the last, an escaped code starts only where its
  // longest form fits: bytes that must stay after it.
  std::size_t keep;
  std::uint8_t escape;
  std::uint8_t* out;
  std::size_t decodedSize;
  std::size_t written;
  std::size_t lastDistance;  // 0: none yet
};

enum class LzStepResult {
  // A literal run or escaped code was decoded.
  kGoOn,
  // The code is used up, or an escaped code that may go on past it is left.
  kStopped,
  // A copy reaching before the output's start, more output than the
  // decoded size, or a copy code cut short.
  kDamaged,
};

// Decodes the literal run or escaped code at cursor->in. Always inlined:
// called as a function, the cursor would live in memory.
[[gnu::always_inline]] inline LzStepResult LzCode_Step(LzCodeCursor* cursor) {
  using namespace lz_step;
  const std::uint8_t* in = cursor->in;
  const std::uint8_t* const end = cursor->end;
  const std::uint8_t escape = cursor->escape;
  const std::size_t room = cursor->decodedSize - cursor->written;
  if (in == end) return LzStepResult::kStopped;
  if (*in != escape) {
    // A run of literals up to the next escape byte.
    const void* next = std::memchr(in, escape, static_cast<std::size_t>(end - in));
    const auto run = static_cast<std::size_t>((next ? static_cast<const std::uint8_t*>(next) : end) - in);
    if (run > room) return LzStepResult::kDamaged;
    std::memcpy(cursor->out + cursor->written, in, run);
    cursor->in = in + run;
    cursor->written += run;
    return LzStepResult::kGoOn;
  }
  if (static_cast<std::size_t>(end - in) <= cursor->keep) return LzStepResult::kStopped;
  ++in;
  if (in == end) return LzStepResult::kDamaged;
  const std::uint8_t codeValue = *in++;
  if (codeValue == escape) {
    if (room == 0) return LzStepResult::kDamaged;
    cursor->out[cursor->written++] = escape;
    cursor->in = in;
    return LzStepResult::kGoOn;
  }
  // The code values skip the escape byte.
  const unsigned value = codeValue > escape ? codeValue - 1u : codeValue;
  std::size_t length = value >> 3;
  if (value & 4) {
    if (in == end) return LzStepResult::kDamaged;
    length |= static_cast<std::size_t>(*in++) << 5;
  }
  length += 4;
  const unsigned distanceBytes = value & 3;
  if (distanceBytes == 3) {
    // Never written by the packer; reuse the previous copy's distance.
    if (cursor->lastDistance == 0) return LzStepResult::kDamaged;
  } else {
    const auto left = static_cast<std::size_t>(end - in);
    if (left < distanceBytes + 1) return LzStepResult::kDamaged;
    std::size_t distance = 0;
    if (left >= 4) {
      distance = ReadU32(in) & kDistanceMask[distanceBytes];
    } else {
      for (unsigned i = 0; i <= distanceBytes; ++i) distance |= static_cast<std::size_t>(in[i]) << (8 * i);
    }
    in += distanceBytes + 1;
    cursor->lastDistance = distance + 1;
  }
  cursor->in = in;
  if (cursor->lastDistance > cursor->written || length > room) return LzStepResult::kDamaged;
  CopyMatch(cursor->out + cursor->written, cursor->lastDistance, length, cursor->out + cursor->decodedSize);
  cursor->written += length;
  return LzStepResult::kGoOn;
}

}  // namespace RuZiv
