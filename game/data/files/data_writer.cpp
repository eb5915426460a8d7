/*
 * Appends fields to a byte vector, or merely counts them. Everything funnels into WriteByte and
 * WriteBytes, which advance position_ in both modes, so a measured size equals the written one.
 */
#include "game/data/files/data_writer.h"

#include <utility>

std::vector<std::uint8_t> DataWriter::TakeBytes() {
  // Leaves the writer empty at position 0, ready for another use.
  position_ = 0;
  return std::exchange(bytes_, {});
}

void DataWriter::Reserve(std::int64_t size) {
  if (!measuring() && size > 0) bytes_.reserve(static_cast<std::size_t>(size));
}

void DataWriter::WriteByte(std::uint8_t value) {
  ++position_;
  if (!measuring()) bytes_.push_back(value);
}

void DataWriter::WriteInt32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // Lowest byte first: 0x12345678 is written as 78 56 34 12.
  for (std::int32_t shift = 0; shift < 32; shift += 8) WriteByte(static_cast<std::uint8_t>(bits >> shift));
}

void DataWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
  position_ += static_cast<std::int64_t>(bytes.size());
  if (!measuring()) bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void DataWriter::WriteRaw(std::string_view text) {
  WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void DataWriter::WriteString(std::string_view text) {
  // The count includes the terminator: "abc" stores 4, the three letters and a zero, eight bytes
  // in all.
  WriteInt32(static_cast<std::int32_t>(text.size() + 1));
  WriteRaw(text);
  WriteByte(0);
}
