#pragma once
// The byte buffers the encoders and writers of stored data produce, and the
// little-endian, fixed-width appender their records are written with.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace RuZiv {

using PackBytes = std::vector<std::uint8_t>;

// Appends fields to a buffer: PackWriter(&out).U16(1).U64(2).Raw(name).
class PackWriter {
 public:
  explicit PackWriter(PackBytes* out) : out_(out) {}
  PackWriter& U8(std::uint8_t value) { return Unsigned(value, 1); }
  PackWriter& U16(std::uint16_t value) { return Unsigned(value, 2); }
  PackWriter& U32(std::uint32_t value) { return Unsigned(value, 4); }
  PackWriter& U64(std::uint64_t value) { return Unsigned(value, 8); }
  PackWriter& Raw(std::string_view bytes) {
    out_->insert(out_->end(), bytes.begin(), bytes.end());
    return *this;
  }
  PackWriter& Raw(const PackBytes& bytes) {
    out_->insert(out_->end(), bytes.begin(), bytes.end());
    return *this;
  }
  PackWriter& Fill(std::size_t count, std::uint8_t value) {
    out_->insert(out_->end(), count, value);
    return *this;
  }

 private:
  PackWriter& Unsigned(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out_->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }

  PackBytes* out_;
};

}  // namespace RuZiv
