#pragma once
// Builds byte fixtures by hand, little-endian and fixed-width, the way every
// stored format of the system is laid out:
//   ByteBuilder().U8(1).I32(-5).Text("abc").bytes()

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class ByteBuilder {
 public:
  ByteBuilder& U8(std::uint8_t value);
  ByteBuilder& U16(std::uint16_t value);
  ByteBuilder& U32(std::uint32_t value);
  ByteBuilder& U64(std::uint64_t value);
  ByteBuilder& I8(std::int8_t value) { return U8(static_cast<std::uint8_t>(value)); }
  ByteBuilder& I16(std::int16_t value) { return U16(static_cast<std::uint16_t>(value)); }
  ByteBuilder& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
  ByteBuilder& I64(std::int64_t value) { return U64(static_cast<std::uint64_t>(value)); }
  ByteBuilder& F64(double value);
  // Raw bytes, no length and no terminator.
  ByteBuilder& Raw(std::string_view bytes);
  ByteBuilder& Raw(const std::vector<std::uint8_t>& bytes);
  // `count` copies of `value`.
  ByteBuilder& Fill(std::size_t count, std::uint8_t value);
  // A stored string: int32 byte count including the terminating zero, the
  // bytes, then the zero.
  ByteBuilder& Text(std::string_view text);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace test_support
