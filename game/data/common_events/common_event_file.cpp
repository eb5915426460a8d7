/*
 * Turns stored common events into CommonEventRecord entries, from the game's main data file or
 * from an exported one. Both routes load the shared g_DataBuffer and meet in ReadCommonEvent,
 * which reads the fields in stored order and stops at the generation the record was saved with.
 * Read failures gather in the buffer's damaged flag, which is tested after groups of reads. The
 * main file is read straight into the caller's list, while an exported one is read into a separate
 * list and moved over at the end. ParseCommonEventData releases the buffer itself;
 * ParseCommonEventFile leaves that to its caller.
 */
#include "game/data/common_events/common_event_file.h"

#include <algorithm>

#include "game/data/files/data_file_reading.h"
#include "game/data/map/stored_event_command.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"

namespace {

// Smallest sizes handed to ReadCount, so that a count can be held against the bytes left before a
// list is resized to it. Even an empty string or list takes four bytes.
constexpr std::int32_t kMinStoredStringSize = 4;
constexpr std::int32_t kMinStoredListSize = 4;

// A text of exactly `limit` bytes still passes. A longer one is returned uncut, so callers must go
// by the damaged flag and not by the text.
std::string ReadLimitedString(DataBuffer& buffer, std::size_t limit) {
  std::string text = buffer.ReadString();
  if (text.size() > limit) buffer.MarkDamaged();
  return text;
}

// Reads K entries into the first K positions, growing the list to K.
template <typename T, typename ReadOne>
void ReadGrowingList(DataBuffer& buffer, std::vector<T>& list, std::int32_t minElementSize, ReadOne readOne) {
  // The list never shrinks here: a count of 3 read into 11 entries replaces entries 0 to 2 and
  // keeps 3 to 10, while a count of 13 grows the list to 13. Damage ends the loop early and leaves
  // the remaining entries as they were.
  const std::int32_t count = buffer.ReadCount(minElementSize);
  if (list.size() < static_cast<std::size_t>(count)) list.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count && !buffer.damaged(); ++i) list[static_cast<std::size_t>(i)] = readOne();
}

void ShowVersionMismatch() {
  ShowStartupMessageBox(
      LookupMessage("コモンイベントファイルの読み込みに失敗しました。\r\n"
                    "データのバージョンが違う可能性があります、最新ツールでロードしてください。"),
      LookupMessage("読み込み失敗"));
}

// Reads a generation marker; one outside [low, high] is shown (only when the
// data is intact, so that damage is reported once, as damage).
std::uint8_t ReadGenerationMarker(DataBuffer& buffer, std::uint8_t low, std::uint8_t high) {
  const std::uint8_t marker = buffer.ReadByte();
  if (!buffer.damaged() && (marker < low || marker > high)) ShowVersionMismatch();
  return marker;
}

// Gives the lists their default lengths before each read. ReadGrowingList keeps entries beyond the
// stored count, so without this reset a record read again would show old settings there.
void ResetSettingLists(CommonEventRecord& record) {
  record.stringSettings.assign(11, std::string());
  record.byteSettings.assign(10, 0);
  record.stringListSettings.assign(10, {});
  record.numberListSettings.assign(10, {});
  record.numberSettings.assign(5, 0);
}

void ReadSettingLists(DataBuffer& buffer, CommonEventRecord& record) {
  ReadGrowingList(buffer, record.stringSettings, kMinStoredStringSize,
                  [&] { return ReadLimitedString(buffer, kMaxCommonEventTextBytes); });
  // Replaced as a whole, unlike the lists around it, so the ten default bytes do not survive a
  // shorter stored list.
  record.byteSettings = buffer.ReadBytes(buffer.ReadCount(1));
  ReadGrowingList(buffer, record.stringListSettings, kMinStoredListSize, [&] {
    std::vector<std::string> strings;
    ReadGrowingList(buffer, strings, kMinStoredStringSize,
                    [&] { return ReadLimitedString(buffer, kMaxCommonEventTextBytes); });
    return strings;
  });
  ReadGrowingList(buffer, record.numberListSettings, kMinStoredListSize, [&] {
    std::vector<std::int32_t> numbers;
    ReadGrowingList(buffer, numbers, 4, [&] { return buffer.ReadInt32(); });
    return numbers;
  });
  ReadGrowingList(buffer, record.numberSettings, 4, [&] { return buffer.ReadInt32(); });
}

}  // namespace

bool ReadCommonEvent(DataBuffer& buffer, CommonEventRecord& record) {
  // Done before the first read, so a record of the oldest generation, which stores no setting
  // lists, ends with default ones and not with those it held before.
  ResetSettingLists(record);
  buffer.ReadByte();  // begin byte
  record.id = buffer.ReadInt32();
  record.trigger = buffer.ReadByte();
  record.startConditionVariable = buffer.ReadInt32();
  record.startConditionValue = buffer.ReadInt32();
  record.settingPair[0] = buffer.ReadByte();
  record.settingPair[1] = buffer.ReadByte();
  record.name = ReadLimitedString(buffer, kMaxCommonEventTextBytes);
  // A record without commands is refused by the list reader.
  ReadCommandList(buffer, record.commands);
  // These bytes are not reset beforehand: a smaller stored count overwrites the front and keeps
  // the rest.
  const std::int32_t settingByteCount = buffer.ReadCount(1);
  if (record.settingBytes.size() < static_cast<std::size_t>(settingByteCount)) {
    record.settingBytes.resize(static_cast<std::size_t>(settingByteCount));
  }
  for (std::int32_t i = 0; i < settingByteCount; ++i) {
    record.settingBytes[static_cast<std::size_t>(i)] = buffer.ReadByte();
  }
  // The text is stored only when there are setting bytes. Reading it for a count of 0 would
  // consume the generation marker that follows and shift every later field.
  if (settingByteCount >= 1) record.settingText = ReadLimitedString(buffer, kMaxCommonEventTextBytes);

  // Each marker tells whether a further group of fields follows. A record of generation 0x8F has
  // 0x8F here, then its setting lists, then 0x8F again, which ends it at the next test. An early
  // end is a success as long as the buffer is intact.
  if (ReadGenerationMarker(buffer, 0x8E, 0x90) == 0x8E || buffer.damaged()) return !buffer.damaged();
  ReadSettingLists(buffer, record);

  if (ReadGenerationMarker(buffer, 0x8F, 0x90) != 0x90 || buffer.damaged()) return !buffer.damaged();
  record.extraNumber = buffer.ReadInt32();
  for (std::string& name : record.selfVariableNames)
    name = ReadLimitedString(buffer, kMaxSelfVariableNameBytes);

  if (ReadGenerationMarker(buffer, 0x90, 0x91) != 0x91 || buffer.damaged()) return !buffer.damaged();
  // Read to move the position past the text; the next marker lies right behind it.
  buffer.ReadString();  // not kept

  if (ReadGenerationMarker(buffer, 0x91, 0x92) != 0x92 || buffer.damaged()) return !buffer.damaged();
  record.secondExtraText = ReadLimitedString(buffer, kMaxSecondExtraTextBytes);
  record.returnSelfVariable = buffer.ReadInt32();
  // Closes the newest generation. Nothing is read after it, so its value decides nothing beyond
  // the mismatch message.
  ReadGenerationMarker(buffer, 0x92, 0x92);
  return !buffer.damaged();
}

bool ParseCommonEventData(CommonEventList& list, DataBuffer& buffer, const std::string& path) {
  const DataFileKeys keys = BeginDataFile(path, buffer, kDataFileHeaderSize, kDataFileKeyLayout,
                                          IsPlainDataFileHeader(buffer.bytes(), kCommonEventFileKind));
  bool markersRight = buffer.ReadByte() == kCommonEventFileMarker;
  if (markersRight && !buffer.damaged()) {
    ResizeCommonEventList(list, buffer.ReadCount(kMinStoredCommonEventSize));
    for (std::size_t i = 0; i < list.size() && !buffer.damaged(); ++i) {
      ReadCommonEvent(buffer, list[i]);
      // The position in the list replaces the stored id, so ids and positions agree whatever the
      // file says.
      list[i].id = static_cast<std::int32_t>(i);
    }
    markersRight = buffer.ReadByte() == kCommonEventFileMarker;
  }
  // A marker out of place is damage like any other: without a word the
  // player would end as if nothing had happened.
  if (buffer.damaged() || !markersRight) {
    ShowStartupMessageBox(
        FormatText(LookupMessage("コモンイベントファイル \"%s\"が破損しています。"), path.c_str()), "Error");
    buffer.Release();
    return false;
  }
  // Has to come before Release, since it still works on the buffer's contents.
  CheckDataFile(path, buffer, kDataFileHeaderSize, keys);
  buffer.Release();
  return true;
}

bool LoadCommonEvents(CommonEventList& list, const std::string& dataRoot, const std::string& fileName) {
  const std::string path = dataRoot + fileName;
  if (!g_DataBuffer.LoadFile(path)) {
    ShowStartupMessageBox(LookupMessage("コモンイベントデータの読み込みに失敗しました"),
                          LookupMessage("読み込みエラー"));
    return false;
  }
  return ParseCommonEventData(list, g_DataBuffer, path);
}

std::int32_t ParseCommonEventFile(CommonEventList& list, DataBuffer& buffer, std::int32_t firstIndex,
                                  bool apply) {
  if (buffer.ReadInt32() != kCommonExportMagic || buffer.damaged()) return -1;
  const std::int32_t count = buffer.ReadCount(kMinStoredCommonEventSize);
  if (buffer.damaged()) return -1;
  // A dry run ends here: the magic and the count have been checked, but no record has been read,
  // so damage further on goes unnoticed until the file is applied.
  if (!apply) return count;
  // Read aside first, so that a damaged file leaves the list as it was.
  const std::size_t first = static_cast<std::size_t>(std::max(firstIndex, 0));
  CommonEventList read;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t position = first + static_cast<std::size_t>(i);
    // ReadCommonEvent leaves fields of later generations untouched, so each record starts as a
    // copy of the one it will replace, or as a fresh one past the end. With firstIndex 5, three
    // records and a list of 6, the first starts from entry 5 and the other two start fresh.
    read.push_back(position < list.size() ? list[position] : ConstructCommonEventRecord());
    if (!ReadCommonEvent(buffer, read.back())) return -1;
  }
  // Grows the list but never cuts it: in the same example it goes from 6 to 8 entries.
  if (list.size() < first + read.size())
    ResizeCommonEventList(list, static_cast<std::int32_t>(first + read.size()));
  for (std::size_t i = 0; i < read.size(); ++i) {
    list[first + i] = std::move(read[i]);
    list[first + i].id = static_cast<std::int32_t>(first + i);
  }
  return count;
}

std::int32_t LoadCommonEventFile(CommonEventList& list, const std::string& path, std::int32_t firstIndex,
                                 bool apply) {
  if (!g_DataBuffer.LoadFile(path)) return -1;
  const std::int32_t count = ParseCommonEventFile(list, g_DataBuffer, firstIndex, apply);
  // Reached after a failed parse too, because ParseCommonEventFile returns -1 without releasing.
  g_DataBuffer.Release();
  return count;
}
