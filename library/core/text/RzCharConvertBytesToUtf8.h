#pragma once
// The bulk of a Western text's conversion into UTF-8, the commonest pair
// without a direct converter (the game's Western texts into paths, titles
// and logs): a table lookup per character and the output written eight
// bytes at a time. It converts only while no character can meet the
// terminator's room, the unit limit or the end of the text unawares; the
// generic path converts the rest, so the result is exactly the generic
// path's.

#include <cstdint>

namespace RuZiv {

struct ConvertedPrefix {
  int bytesRead;
  int bytesWritten;
};

// Converts from the start of `source` (a single-byte code page whose UTF-8
// forms are `forms`) into `destination` (not null) while more than 3 bytes
// beyond `terminator` bytes stay free after each character, stopping before
// a zero byte and after `sourceUnits` bytes (when not negative). Writes
// nothing beyond what it reports.
ConvertedPrefix CharCode_ConvertBytesToUtf8Prefix(const std::uint32_t* forms, const void* source,
                                                  int sourceUnits, void* destination, int destinationSize,
                                                  int terminator);

}  // namespace RuZiv
