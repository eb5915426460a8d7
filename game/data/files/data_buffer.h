#pragma once
// A data file read whole into memory and parsed from a moving position.
//
// Every field is taken at the position, which then moves past it: single
// bytes, little-endian int16 and int32, and stored strings (an int32 byte
// count that includes the terminating zero, then the bytes; the text ends at
// its first zero byte). A read that would pass the end of the file reads
// nothing, gives 0 or an empty text, and marks the file damaged; every later
// read does the same, so a parse can run on and test damaged() where it
// matters. Nothing is ever read outside the buffer.

#include <cstdint>
#include <string>
#include <vector>

class DataBuffer {
 public:
  // Reads the file at `path` whole through the file API, replacing what the
  // buffer held, and puts the position at 0. False when the file cannot be
  // opened (the buffer is then empty). A file too large for the buffer loads
  // as an empty, damaged one.
  bool LoadFile(const std::string& path);
  // Takes bytes that are already in memory, position 0.
  void Assign(std::vector<std::uint8_t> bytes);
  // Frees the bytes.
  void Release();

  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::int32_t size() const { return static_cast<std::int32_t>(bytes_.size()); }
  std::int32_t position() const { return position_; }
  std::int32_t remaining() const { return size() - position_; }

  bool damaged() const { return damaged_; }
  void MarkDamaged() { damaged_ = true; }

  // Moves the position to `offset`; an offset outside the file (the end
  // itself is inside) marks it damaged and leaves the position.
  void Seek(std::int64_t offset);

  std::uint8_t ReadByte();
  std::int8_t ReadInt8() { return static_cast<std::int8_t>(ReadByte()); }
  std::uint16_t ReadUInt16();
  std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadUInt16()); }
  std::int32_t ReadInt32();
  // A stored string.
  std::string ReadString();
  // `count` raw bytes.
  std::vector<std::uint8_t> ReadBytes(std::int32_t count);
  // An int32 count of elements that follow, each taking at least
  // `minElementSize` bytes (1 or more). A negative count, or one that the
  // rest of the file cannot hold, marks the file damaged and gives 0, so the
  // count is safe to size containers with.
  std::int32_t ReadCount(std::int32_t minElementSize);

  // The byte at `offset` without moving the position; outside the file 0,
  // and the file is marked damaged.
  std::uint8_t ByteAt(std::int64_t offset);

 private:
  // Whether `count` more bytes can be read; when not, marks the file damaged.
  bool Take(std::int64_t count);

  std::vector<std::uint8_t> bytes_;
  std::int32_t position_ = 0;
  bool damaged_ = false;
};

// The buffer that the data-file readers share: one file at a time, freed
// after it has been parsed.
extern DataBuffer g_DataBuffer;
