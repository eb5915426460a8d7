#include "library/core/text/RzAsciiCopy.h"

#include <bit>
#include <cstdint>
#include <cstring>

// Eight bytes (or four UTF-16 units) are taken at a time as one 64-bit
// word: the ASCII check of a whole word is one "or", and spreading or
// gathering its units a few shifts, where a unit at a time cost a load, a
// test and a store each.
namespace RuZiv {
namespace {

constexpr bool kWordsInOrder = std::endian::native == std::endian::little;

constexpr std::uint64_t kByteHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kUnitHighBits = 0xFF80FF80FF80FF80ull;

// Four bytes (the low half of `bytes`) as four 16-bit lanes.
std::uint64_t SpreadBytes(std::uint64_t bytes) {
  bytes &= 0xFFFFFFFFull;
  bytes = (bytes | (bytes << 16)) & 0x0000FFFF0000FFFFull;
  return (bytes | (bytes << 8)) & 0x00FF00FF00FF00FFull;
}

// The low bytes of four 16-bit lanes, in the low half.
std::uint32_t GatherLowBytes(std::uint64_t units) {
  units &= 0x00FF00FF00FF00FFull;
  units = (units | (units >> 8)) & 0x0000FFFF0000FFFFull;
  return static_cast<std::uint32_t>(units | (units >> 16));
}

}  // namespace

bool AsciiCopy_Widen(const char* in, std::size_t count, char16_t* out) {
  std::uint64_t seen = 0;
  std::size_t i = 0;
  if constexpr (kWordsInOrder) {
    for (; i + 8 <= count; i += 8) {
      std::uint64_t bytes;
      std::memcpy(&bytes, in + i, sizeof(bytes));
      seen |= bytes;
      const std::uint64_t low = SpreadBytes(bytes);
      const std::uint64_t high = SpreadBytes(bytes >> 32);
      std::memcpy(out + i, &low, sizeof(low));
      std::memcpy(out + i + 4, &high, sizeof(high));
    }
  }
  for (; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(in[i]);
    seen |= byte;
    out[i] = static_cast<char16_t>(byte);
  }
  return (seen & kByteHighBits) == 0;
}

bool AsciiCopy_Narrow(const char16_t* in, std::size_t count, char* out) {
  std::uint64_t seen = 0;
  std::size_t i = 0;
  if constexpr (kWordsInOrder) {
    for (; i + 4 <= count; i += 4) {
      std::uint64_t units;
      std::memcpy(&units, in + i, sizeof(units));
      seen |= units;
      const std::uint32_t bytes = GatherLowBytes(units);
      std::memcpy(out + i, &bytes, sizeof(bytes));
    }
  }
  for (; i < count; ++i) {
    seen |= in[i];
    out[i] = static_cast<char>(in[i]);
  }
  return (seen & kUnitHighBits) == 0;
}

}  // namespace RuZiv
