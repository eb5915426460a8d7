/*
 * Appends values to one growing byte vector, lowest byte first, and returns the builder so calls
 * can be chained. The wider and signed forms come down to the fixed-width unsigned ones, so byte
 * order is settled there.
 */
#include "tests/support/byte_builder.h"

#include <bit>
#include <cstring>

namespace test_support {

ByteBuilder& ByteBuilder::U8(std::uint8_t value) {
  bytes_.push_back(value);
  return *this;
}

ByteBuilder& ByteBuilder::U16(std::uint16_t value) {
  // 0x1234 is stored as 34 12, whatever the machine's own byte order.
  for (int shift = 0; shift < 16; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
  return *this;
}

ByteBuilder& ByteBuilder::U32(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
  return *this;
}

ByteBuilder& ByteBuilder::U64(std::uint64_t value) {
  for (int shift = 0; shift < 64; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
  return *this;
}

// Stores the double's exact bit pattern, with no rounding.
ByteBuilder& ByteBuilder::F64(double value) { return U64(std::bit_cast<std::uint64_t>(value)); }

ByteBuilder& ByteBuilder::Raw(std::string_view bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

ByteBuilder& ByteBuilder::Raw(const std::vector<std::uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

ByteBuilder& ByteBuilder::Fill(std::size_t count, std::uint8_t value) {
  bytes_.insert(bytes_.end(), count, value);
  return *this;
}

ByteBuilder& ByteBuilder::Text(std::string_view text) {
  // "abc" gives the count 4, then 61 62 63 00.
  I32(static_cast<std::int32_t>(text.size() + 1));
  Raw(text);
  return U8(0);
}

}  // namespace test_support
