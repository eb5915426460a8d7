#pragma once
// The field kinds of save data. Save data is written through a DataWriter
// (a measuring one first, so the buffer is allocated once at its final
// size) and read through a DataBuffer whose damage mark is the overrun: a
// field that would pass the end reads nothing, leaves the position at the
// field's start and marks the data damaged, after which the save counts as
// broken.
//
// Beyond the int32 and byte fields of the two classes, save blocks hold
// int16 fields, 4-byte IEEE floats, short strings (an int16 byte count that
// includes the terminating zero, then the bytes) and long strings (the same
// with an int32 count).
//
// Every text and count read from a save is checked before it is used: a
// length or count that is negative, larger than what is left of the data or
// larger than the block allows marks the data damaged and reads nothing, so
// damaged data never makes a reader overrun or grow a list without bound.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"

// The longest text a short string can carry (its int16 count includes the
// zero).
inline constexpr std::size_t kLongestShortStringText = 32766;

void WriteSaveInt16(DataWriter& save, std::int16_t value);
void WriteSaveFloat(DataWriter& save, float value);
// Texts longer than `longestText` bytes are written cut to it, so that what
// is written always reads back; the readers below refuse longer ones.
void WriteShortString(DataWriter& save, std::string_view text,
                      std::size_t longestText = kLongestShortStringText);
void WriteLongString(DataWriter& save, std::string_view text, std::size_t longestText);

float ReadSaveFloat(DataBuffer& save);
// Reads a string whose count, zero included, is at most `longestText` + 1;
// the text ends at its first zero byte (all the bytes when there is none).
// False, with the data marked damaged and `text` unchanged, when the count
// is negative, too large or passes the end.
bool ReadShortString(DataBuffer& save, std::string& text, std::size_t longestText = kLongestShortStringText);
bool ReadLongString(DataBuffer& save, std::string& text, std::size_t longestText);

// Reads an int32 count of elements that take at least `elementBytes` bytes
// each. False, with the data marked damaged, for a negative count, one
// above `most` or one the rest of the data cannot hold.
bool ReadSaveCount(DataBuffer& save, std::int32_t elementBytes, std::int32_t most, std::int32_t& count);

// A counted list of int32 values: the int32 count, then the values.
void WriteSaveIntList(DataWriter& save, const std::vector<std::int32_t>& values);
// Resizes `values` to the count read and fills it. False, with `values`
// unchanged and the data marked damaged, for a count ReadSaveCount refuses
// (at most `most`).
bool ReadSaveIntList(DataBuffer& save, std::vector<std::int32_t>& values,
                     std::int32_t most = std::numeric_limits<std::int32_t>::max());

// `value` cut toward zero and held to the int32 range (NaN gives 0): how the
// blocks store the doubles of their records.
std::int32_t TruncatedToInt32(double value);
