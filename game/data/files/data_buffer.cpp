/*
 * Holds a file's bytes and hands them out through checked reads. The sequential reads pass through
 * Take, which either approves the whole span or sets damaged_, and position_ moves only after
 * approval. The flag stays set until Release, which LoadFile and Assign call first, so one buffer
 * can serve file after file.
 */
#include "game/data/files/data_buffer.h"

#include <cstddef>
#include <limits>
#include <utility>

#include "library/file/files/RzFile.h"

DataBuffer g_DataBuffer;

bool DataBuffer::LoadFile(const std::string& path) {
  Release();
  const std::int32_t handle = File_Open(path.c_str(), 0);
  if (handle == 0) return false;
  const std::int64_t size = File_GetSizeByName(path.c_str());
  // Sizes and positions are kept as int32, so a larger file cannot be addressed.
  if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) {
    damaged_ = true;
  } else {
    // Zero-filled, so a read that comes up short leaves zeros, never garbage.
    bytes_.assign(static_cast<std::size_t>(size), 0);
    File_Read(bytes_.data(), size, handle);
  }
  File_Close(handle);
  // True means only that the file could be opened; a caller must still test damaged() to learn of
  // an unusable size.
  return true;
}

void DataBuffer::Assign(std::vector<std::uint8_t> bytes) {
  Release();
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    damaged_ = true;
    return;
  }
  bytes_ = std::move(bytes);
}

void DataBuffer::Release() {
  // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
  // capacity.
  std::vector<std::uint8_t>().swap(bytes_);
  position_ = 0;
  damaged_ = false;
}

// The count is 64-bit and may be negative, so a stored length can be passed in unchecked. A
// request for 0 bytes also fails once the buffer is damaged.
bool DataBuffer::Take(std::int64_t count) {
  if (damaged_ || count < 0 || count > remaining()) {
    damaged_ = true;
    return false;
  }
  return true;
}

void DataBuffer::Seek(std::int64_t offset) {
  if (damaged_ || offset < 0 || offset > size()) {
    damaged_ = true;
    return;
  }
  position_ = static_cast<std::int32_t>(offset);
}

std::uint8_t DataBuffer::ReadByte() {
  if (!Take(1)) return 0;
  return bytes_[static_cast<std::size_t>(position_++)];
}

std::uint16_t DataBuffer::ReadUInt16() {
  if (!Take(2)) return 0;
  const auto at = static_cast<std::size_t>(position_);
  position_ += 2;
  return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
}

std::int32_t DataBuffer::ReadInt32() {
  if (!Take(4)) return 0;
  const auto at = static_cast<std::size_t>(position_);
  position_ += 4;
  // Assembled unsigned, so that shifting the top byte by 24 never reaches a sign bit. The bytes FE
  // FF FF FF give 0xFFFFFFFE, which is -2.
  const std::uint32_t value =
      static_cast<std::uint32_t>(bytes_[at]) | (static_cast<std::uint32_t>(bytes_[at + 1]) << 8) |
      (static_cast<std::uint32_t>(bytes_[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes_[at + 3]) << 24);
  return static_cast<std::int32_t>(value);
}

std::string DataBuffer::ReadString() {
  const std::int32_t length = ReadInt32();
  // If the length itself could not be read it is 0, but the damage flag still makes Take refuse.
  if (!Take(length)) return std::string();
  const auto* first = bytes_.data() + position_;
  // Moves past the whole stored length, not just the text. A length of 6 over "ab", a zero and
  // three more bytes returns "ab" and still skips all six, keeping the next field aligned.
  position_ += length;
  std::size_t textLength = 0;
  while (textLength < static_cast<std::size_t>(length) && first[textLength] != 0) ++textLength;
  return std::string(reinterpret_cast<const char*>(first), textLength);
}

std::vector<std::uint8_t> DataBuffer::ReadBytes(std::int32_t count) {
  if (!Take(count)) return {};
  const auto first = bytes_.begin() + position_;
  position_ += count;
  return std::vector<std::uint8_t>(first, first + count);
}

std::int32_t DataBuffer::ReadCount(std::int32_t minElementSize) {
  const std::int32_t count = ReadInt32();
  if (damaged_) return 0;
  // Computed in 64 bits so that a large count cannot wrap. Ten elements of at least 4 bytes need
  // 40, so 39 remaining bytes refuse the count.
  const std::int64_t needed = static_cast<std::int64_t>(count) * (minElementSize < 1 ? 1 : minElementSize);
  if (count < 0 || needed > remaining()) {
    damaged_ = true;
    return 0;
  }
  return count;
}

// Unlike the sequential reads, this works on a buffer already marked damaged, as long as the
// offset lies inside it.
std::uint8_t DataBuffer::ByteAt(std::int64_t offset) {
  if (offset < 0 || offset >= size()) {
    damaged_ = true;
    return 0;
  }
  return bytes_[static_cast<std::size_t>(offset)];
}
