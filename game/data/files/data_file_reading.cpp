/*
 * Brackets a parse: the first function restores the body and positions the buffer, the second
 * compares the check bytes afterwards. The keys returned by the first must be kept for the second.
 */
#include "game/data/files/data_file_reading.h"

#include <array>

#include "game/data/files/scramble.h"

DataFileKeys BeginDataFile(std::string_view path, DataBuffer& buffer, std::int32_t headerSize,
                           const DataFileKeyLayout& layout, bool plain) {
  const DataFileKeys keys = ReadDataFileKeys(buffer.bytes(), layout);
  if (buffer.size() < headerSize) {
    buffer.MarkDamaged();
    return keys;
  }
  if (!plain) ScrambleData(path, buffer.bytes(), headerSize, buffer.size(), keys.seeds, kScrambleNoCheck, {});
  buffer.Seek(headerSize);
  return keys;
}

void CheckDataFile(std::string_view path, DataBuffer& buffer, std::int32_t headerSize,
                   const DataFileKeys& keys) {
  if (!keys.AnySeed()) return;
  std::array<std::uint8_t, 3> checks = keys.checks;
  // The position serves as the end of the checked range, so the buffer must not be moved between
  // the last record and this call.
  ScrambleData(path, buffer.bytes(), headerSize, buffer.position(), {}, kScrambleCompareCheck, checks);
}
