/*
 * Compresses bytes greedily into literals and copies of earlier data. Positions are chained by a
 * hash of their next four bytes: head holds the newest position for a hash and previous links to
 * older ones. Lz_Encode follows a chain for the longest match, emits it through PutCopy or else
 * writes one literal, and enters the positions it passed.
 */
#include <algorithm>

#include "library/file/packing/RzPack_Codecs.h"

namespace RuZiv {

namespace {

constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kMaxMatch = 8191 + kMinMatch;  // 13 length bits
// The distance less one then fits in three bytes.
constexpr std::size_t kMaxDistance = std::size_t{1} << 24;
constexpr int kChainLimit = 64;
constexpr std::size_t kHashSize = 1 << 16;

std::size_t HashAt(const PackBytes& data, std::size_t i) {
  const std::uint32_t v = static_cast<std::uint32_t>(data[i]) | static_cast<std::uint32_t>(data[i + 1]) << 8 |
                          static_cast<std::uint32_t>(data[i + 2]) << 16 |
                          static_cast<std::uint32_t>(data[i + 3]) << 24;
  return (v * 2654435761u) >> 16;
}

void PutU32(PackBytes* out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Length 40 at distance 300 gives length code 36 and stored distance 299: the control value is 4
// << 3 | 4 | 1 = 37, followed by 1 for the upper length bits, then 0x2B 0x01.
void PutCopy(PackBytes* out, std::uint8_t escape, std::size_t length, std::size_t distance) {
  const std::size_t lengthCode = length - kMinMatch;
  const std::size_t stored = distance - 1;
  const unsigned distanceBytes = stored < 0x100 ? 0 : stored < 0x10000 ? 1 : 2;
  unsigned value = static_cast<unsigned>((lengthCode & 31) << 3) | distanceBytes;
  if (lengthCode >= 32) value |= 4;
  out->push_back(escape);
  // Values from the escape upward move up by one, so the control byte never equals the escape,
  // which after an escape means a literal. The highest value is 254, so the sum still fits a byte.
  out->push_back(static_cast<std::uint8_t>(value < escape ? value : value + 1));
  if (lengthCode >= 32) out->push_back(static_cast<std::uint8_t>(lengthCode >> 5));
  for (unsigned i = 0; i <= distanceBytes; ++i) out->push_back(static_cast<std::uint8_t>(stored >> (8 * i)));
}

}  // namespace

PackBytes Lz_Encode(const PackBytes& data, int escape) {
  if (escape < 0) {
    std::size_t counts[256] = {};
    for (std::uint8_t byte : data) ++counts[byte];
    escape = static_cast<int>(std::min_element(counts, counts + 256) - counts);
  }
  const auto x = static_cast<std::uint8_t>(escape);
  PackBytes out(9, 0);
  out[8] = x;
  std::vector<std::int64_t> head(kHashSize, -1);
  std::vector<std::int64_t> previous(data.size(), -1);
  auto insert = [&](std::size_t i) {
    // HashAt reads four bytes, so the last three positions are not entered.
    if (i + kMinMatch > data.size()) return;
    const std::size_t h = HashAt(data, i);
    previous[i] = head[h];
    head[h] = static_cast<std::int64_t>(i);
  };
  std::size_t i = 0;
  while (i < data.size()) {
    std::size_t bestLength = 0, bestDistance = 0;
    if (i + kMinMatch <= data.size()) {
      const std::size_t limit = std::min(kMaxMatch, data.size() - i);
      int chain = 0;
      for (std::int64_t c = head[HashAt(data, i)]; c >= 0 && chain < kChainLimit; c = previous[c], ++chain) {
        const auto candidate = static_cast<std::size_t>(c);
        // Older links lie even further back, so the search can stop here.
        if (i - candidate > kMaxDistance) break;
        std::size_t length = 0;
        while (length < limit && data[candidate + length] == data[i + length]) ++length;
        // The newest candidate comes first, so among equal lengths the nearest wins. A match may
        // run past i into itself: ten equal bytes become one literal and a copy of length 9 at
        // distance 1.
        if (length > bestLength) {
          bestLength = length;
          bestDistance = i - candidate;
        }
      }
    }
    if (bestLength >= kMinMatch) {
      PutCopy(&out, x, bestLength, bestDistance);
      for (std::size_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      out.push_back(data[i]);
      if (data[i] == x) out.push_back(x);
      insert(i);
      ++i;
    }
  }
  PutU32(&out, 0, static_cast<std::uint32_t>(data.size()));
  PutU32(&out, 4, static_cast<std::uint32_t>(out.size()));
  return out;
}

}  // namespace RuZiv
