#pragma once
// Writes a stored format field by field, the counterpart of DataBuffer:
// single bytes, little-endian int32, raw bytes and stored strings (an int32
// byte count that includes the terminating zero, the bytes, the zero).
//
// A measuring writer only advances its position, so the same writers can
// first learn the size of what they will write and then write it into a
// buffer of exactly that size.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class DataWriter {
 public:
  enum class Mode { kWrite, kMeasure };

  explicit DataWriter(Mode mode = Mode::kWrite) : mode_(mode) {}

  bool measuring() const { return mode_ == Mode::kMeasure; }
  // Bytes written (or measured) so far.
  std::int64_t position() const { return position_; }
  // Empty in measuring mode.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> TakeBytes();
  void Reserve(std::int64_t size);

  void WriteByte(std::uint8_t value);
  void WriteInt8(std::int8_t value) { WriteByte(static_cast<std::uint8_t>(value)); }
  void WriteInt32(std::int32_t value);
  void WriteBytes(std::span<const std::uint8_t> bytes);
  // The text's bytes without count or terminator.
  void WriteRaw(std::string_view text);
  // A stored string.
  void WriteString(std::string_view text);

 private:
  Mode mode_;
  std::int64_t position_ = 0;
  std::vector<std::uint8_t> bytes_;
};
