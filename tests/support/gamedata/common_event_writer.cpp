/*
 * Turns common events into the bytes of either a wrapped data file or a bare export. Both entry
 * points write a count and then pass the events one by one to WriteStoredCommonEvent, which
 * appends to the shared DataWriter, so the order of the calls is the layout of the file. A marker
 * byte follows each group of fields, and the event's generation decides at which marker it stops.
 */
#include "tests/support/gamedata/common_event_writer.h"

#include "game/data/map/stored_event_command.h"

namespace test_gamedata {

namespace {

// Writes the marker of generation step `step`: the value that goes on, or
// `stop` (or the override) when the event ends there.
bool WriteMarker(DataWriter& writer, const StoredCommonEvent& event, std::int32_t step, std::uint8_t goOn,
                 std::uint8_t stop) {
  // Generation 3 goes on at steps 1 and 2 and ends at step 3; a value below 1 ends at step 1, as
  // generation 1 does.
  const bool last = event.generation <= step;
  const std::uint8_t marker = last ? stop : goOn;
  // The override takes effect only where the event ends, so the markers before it stay those of
  // its generation.
  writer.WriteByte(last && event.lastMarker ? *event.lastMarker : marker);
  return !last;
}

template <typename T, typename WriteOne>
void WriteList(DataWriter& writer, const std::vector<T>& list, WriteOne writeOne) {
  writer.WriteInt32(static_cast<std::int32_t>(list.size()));
  for (const T& value : list) writeOne(value);
}

}  // namespace

void WriteStoredCommonEvent(DataWriter& writer, const StoredCommonEvent& event) {
  const CommonEventRecord& record = event.record;
  writer.WriteByte(0x8E);
  writer.WriteInt32(event.storedId.value_or(record.id));
  writer.WriteByte(record.trigger);
  writer.WriteInt32(record.startConditionVariable);
  writer.WriteInt32(record.startConditionValue);
  writer.WriteByte(record.settingPair[0]);
  writer.WriteByte(record.settingPair[1]);
  writer.WriteString(record.name);
  WriteCommandList(writer, record.commands);
  WriteList(writer, record.settingBytes, [&](std::uint8_t b) { writer.WriteByte(b); });
  // With no setting bytes the marker follows the zero count directly, without even an empty text.
  if (!record.settingBytes.empty()) writer.WriteString(record.settingText);

  const auto writeString = [&](const std::string& text) { writer.WriteString(text); };
  const auto writeInt = [&](std::int32_t value) { writer.WriteInt32(value); };
  // Generation 2 gets 0x8F here and again at step 2, where it ends; later ones get 0x90 at both.
  if (!WriteMarker(writer, event, 1, event.generation == 2 ? 0x8F : 0x90, 0x8E)) return;
  WriteList(writer, record.stringSettings, writeString);
  WriteList(writer, record.byteSettings, [&](std::uint8_t b) { writer.WriteByte(b); });
  WriteList(writer, record.stringListSettings,
            [&](const std::vector<std::string>& list) { WriteList(writer, list, writeString); });
  WriteList(writer, record.numberListSettings,
            [&](const std::vector<std::int32_t>& list) { WriteList(writer, list, writeInt); });
  WriteList(writer, record.numberSettings, writeInt);
  if (!WriteMarker(writer, event, 2, 0x90, 0x8F)) return;
  writer.WriteInt32(record.extraNumber);
  // Unlike the lists above, the names go out without a count.
  for (const std::string& name : record.selfVariableNames) writer.WriteString(name);
  if (!WriteMarker(writer, event, 3, 0x91, 0x90)) return;
  writer.WriteString(record.extraText);
  if (!WriteMarker(writer, event, 4, 0x92, 0x91)) return;
  writer.WriteString(record.secondExtraText);
  writer.WriteInt32(record.returnSelfVariable);
  // Reached from generation 5 up, after the 0x92 already written at step 4.
  writer.WriteByte(event.lastMarker.value_or(0x92));
}

std::vector<std::uint8_t> WriteCommonEventData(const CommonEventFileRecord& file, Storage storage) {
  DataWriter writer;
  writer.WriteByte(file.openingMarker);
  writer.WriteInt32(static_cast<std::int32_t>(file.events.size()));
  for (const StoredCommonEvent& event : file.events) WriteStoredCommonEvent(writer, event);
  writer.WriteByte(file.closingMarker);
  return MakeDataFile(writer.TakeBytes(), kCommonEventFileKind, storage);
}

// The magic and the count come straight before the events, with no header and no opening or
// closing marker.
std::vector<std::uint8_t> WriteCommonExportFile(const std::vector<StoredCommonEvent>& events,
                                                std::int32_t magic) {
  DataWriter writer;
  writer.WriteInt32(magic);
  writer.WriteInt32(static_cast<std::int32_t>(events.size()));
  for (const StoredCommonEvent& event : events) WriteStoredCommonEvent(writer, event);
  return writer.TakeBytes();
}

}  // namespace test_gamedata
