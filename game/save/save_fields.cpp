/*
 * Builds the int16, float, text and list fields of save data from the basic fields of DataWriter
 * and DataBuffer, and reads them back checked. Short and long strings share one counted writer and
 * one counted reader and differ only in the width of the count. ReadSaveFloat reports no failure
 * itself: its caller looks at damaged() afterwards.
 */
#include "game/save/save_fields.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {

void WriteCountedText(DataWriter& save, std::string_view text, std::size_t longestText, bool longCount) {
  text = text.substr(0, longestText);
  // The zero is counted too: "abc" is stored as 4, then its three bytes and 0.
  const auto count = static_cast<std::int32_t>(text.size() + 1);
  if (longCount) {
    save.WriteInt32(count);
  } else {
    WriteSaveInt16(save, static_cast<std::int16_t>(count));
  }
  save.WriteRaw(text);
  save.WriteByte(0);
}

bool ReadCountedText(DataBuffer& save, std::string& text, std::size_t longestText, bool longCount) {
  const std::int32_t count = longCount ? save.ReadInt32() : save.ReadInt16();
  if (save.damaged()) return false;
  // A count of 0 passes and gives an empty text; the largest that passes is longestText + 1.
  if (count < 0 || static_cast<std::size_t>(count) > longestText + 1 || count > save.remaining()) {
    save.MarkDamaged();
    return false;
  }
  const std::vector<std::uint8_t> bytes = save.ReadBytes(count);
  std::size_t length = 0;
  while (length < bytes.size() && bytes[length] != 0) ++length;
  text.assign(reinterpret_cast<const char*>(bytes.data()), length);
  return true;
}

}  // namespace

void WriteSaveInt16(DataWriter& save, std::int16_t value) {
  // Low byte first: -3 is 0xFFFD and goes out as FD FF.
  const auto bits = static_cast<std::uint16_t>(value);
  save.WriteByte(static_cast<std::uint8_t>(bits));
  save.WriteByte(static_cast<std::uint8_t>(bits >> 8));
}

void WriteSaveFloat(DataWriter& save, float value) { save.WriteInt32(std::bit_cast<std::int32_t>(value)); }

void WriteShortString(DataWriter& save, std::string_view text, std::size_t longestText) {
  // The limit keeps the int16 count from overflowing: 32766 bytes and the zero make 32767.
  WriteCountedText(save, text, std::min(longestText, kLongestShortStringText), false);
}

void WriteLongString(DataWriter& save, std::string_view text, std::size_t longestText) {
  WriteCountedText(save, text, longestText, true);
}

float ReadSaveFloat(DataBuffer& save) { return std::bit_cast<float>(save.ReadInt32()); }

bool ReadShortString(DataBuffer& save, std::string& text, std::size_t longestText) {
  return ReadCountedText(save, text, longestText, false);
}

bool ReadLongString(DataBuffer& save, std::string& text, std::size_t longestText) {
  return ReadCountedText(save, text, longestText, true);
}

bool ReadSaveCount(DataBuffer& save, std::int32_t elementBytes, std::int32_t most, std::int32_t& count) {
  count = save.ReadInt32();
  if (save.damaged()) return false;
  // Multiplied in 64 bits, because 2^30 elements of 4 bytes would wrap to 0 in 32 bits and pass.
  if (count < 0 || count > most || static_cast<std::int64_t>(count) * elementBytes > save.remaining()) {
    save.MarkDamaged();
    count = 0;
    return false;
  }
  return true;
}

void WriteSaveIntList(DataWriter& save, const std::vector<std::int32_t>& values) {
  save.WriteInt32(static_cast<std::int32_t>(values.size()));
  for (const std::int32_t value : values) save.WriteInt32(value);
}

bool ReadSaveIntList(DataBuffer& save, std::vector<std::int32_t>& values, std::int32_t most) {
  std::int32_t count = 0;
  if (!ReadSaveCount(save, 4, most, count)) return false;
  values.resize(static_cast<std::size_t>(count));
  // ReadSaveCount has made sure that 4 bytes are left for each value, so these reads cannot run
  // out.
  for (std::int32_t& value : values) value = save.ReadInt32();
  return true;
}

std::int32_t TruncatedToInt32(double value) {
  // A NaN would pass through clamp, and casting it to an integer is undefined. Other values are
  // held first: 3e9 gives 2147483647, -2.7 gives -2.
  if (std::isnan(value)) return 0;
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::trunc(std::clamp(value, kLowest, kHighest)));
}
