#include "game/data/map/map_file_records.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "game/data/map/stored_event_command.h"
#include "game/data/map/stored_move_route.h"
#include "game/data/commands/command_codes.h"

namespace {

constexpr std::uint8_t kEventBegin = 0x6F;
constexpr std::uint8_t kEventEnd = 0x70;
constexpr std::int32_t kEventHeaderMark = 12345;
constexpr std::uint8_t kPageBegin = 0x79;
constexpr std::uint8_t kPageEnd = 0x7A;

// The fewest bytes a stored page takes: begin byte; graphic number, name
// length (an empty name) and four bytes; trigger, four operators, IDs and
// values; six route bytes and the step count; command count; setting-byte
// count; end byte.
constexpr std::int32_t kMinStoredPageSize = 1 + (4 + 4 + 4) + (1 + 4 + 16 + 16) + (6 + 4) + 4 + 4 + 1;

// A stored string that must fit a name buffer.
std::string ReadName(DataBuffer& buffer) { return ReadStoredString(buffer, kMaxStoredNameLength); }

void WriteName(DataWriter& writer, const std::string& name) {
  writer.WriteString(std::string_view(name).substr(0, kMaxStoredNameLength - 1));
}

// An int32 count K and K bytes over the first K of `bytes`, which grows to K
// when it is shorter.
void ReadSettingBytes(DataBuffer& buffer, std::vector<std::uint8_t>& bytes) {
  const std::int32_t count = buffer.ReadCount(1);
  if (bytes.size() < static_cast<std::size_t>(count)) bytes.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) bytes[static_cast<std::size_t>(i)] = buffer.ReadByte();
}

void WriteSettingBytes(DataWriter& writer, const std::vector<std::uint8_t>& bytes) {
  writer.WriteInt32(static_cast<std::int32_t>(bytes.size()));
  writer.WriteBytes(bytes);
}

// The pages written of an event: none for an event whose page count is 0,
// which is what the reader makes of one stored without pages (the default
// page it holds then stands in for none); otherwise every page.
std::int32_t StoredPageCount(const MapEventData& event) {
  return event.pageCount == 0 ? 0 : static_cast<std::int32_t>(event.pages.size());
}

// The reader takes the last command stored for a page as the list's end and
// gives it the end code, whatever it held. A list that does not end so gets
// an end written after it, so that none of its commands is taken for one.
void WritePageCommands(DataWriter& writer, const CommandList& commands) {
  if (!commands.empty() && commands.back().code() == CmdEndOfList) {
    WriteCommandList(writer, commands);
    return;
  }
  writer.WriteInt32(static_cast<std::int32_t>(commands.size()) + 1);
  for (const EventCommand& command : commands) WriteEventCommand(writer, command);
  EventCommand end;
  end.args[0] = CmdEndOfList;
  WriteEventCommand(writer, end);
}

// An int32 that may not be negative.
std::int32_t ReadNonNegative(DataBuffer& buffer) {
  const std::int32_t value = buffer.ReadInt32();
  if (value >= 0) return value;
  buffer.MarkDamaged();
  return 0;
}

}  // namespace

void ReadMapHeader(DataBuffer& buffer, MapHeader& header) {
  header.name = ReadName(buffer);
  header.tileSet = buffer.ReadInt32();
  header.width = buffer.ReadInt32();
  header.height = buffer.ReadInt32();
  header.eventCount = ReadNonNegative(buffer);
}

void ReadMapEventHeader(DataBuffer& buffer, MapEventData& event) {
  buffer.ReadInt32();  // kEventHeaderMark
  event.id = buffer.ReadInt32();
  event.name = ReadName(buffer);
  event.x = buffer.ReadInt32();
  event.y = buffer.ReadInt32();
  event.pageCount = ReadNonNegative(buffer);
  ReadSettingBytes(buffer, event.settingBytes);
}

void ReadMapEvent(DataBuffer& buffer, MapEventData& event) {
  buffer.ReadByte();  // kEventBegin
  ReadMapEventHeader(buffer, event);
  if (static_cast<std::int64_t>(event.pageCount) * kMinStoredPageSize > buffer.remaining()) {
    buffer.MarkDamaged();
  }
  if (event.pages.empty()) event.pages.emplace_back();
  for (std::int32_t i = 0; i < event.pageCount && !buffer.damaged(); ++i) {
    EventPage& page = i == 0 ? event.pages.front() : event.pages.emplace_back();
    ReadEventPage(buffer, page);
  }
  // An event stored without pages keeps its default page, whose one command
  // must end the list like every list read.
  if (event.pageCount == 0) EndCommandList(event.pages.front().commands);
  buffer.ReadByte();  // kEventEnd
}

void ReadEventPage(DataBuffer& buffer, EventPage& page) {
  buffer.ReadByte();  // kPageBegin
  ReadPageGraphic(buffer, page.graphic);
  ReadPageConditions(buffer, page.conditions);
  ReadMoveRoute(buffer, page.moveRoute);
  page.commandCount = ReadCommandList(buffer, page.commands);
  ReadSettingBytes(buffer, page.settingBytes);
  buffer.ReadByte();  // kPageEnd
}

void ReadPageGraphic(DataBuffer& buffer, PageGraphic& graphic) {
  graphic.graphicNumber = buffer.ReadInt32();
  graphic.fileName = ReadName(buffer);
  graphic.direction = buffer.ReadByte();
  graphic.pattern = buffer.ReadByte();
  graphic.opacity = buffer.ReadByte();
  graphic.blendMode = buffer.ReadByte();
}

void ReadPageConditions(DataBuffer& buffer, PageConditions& conditions) {
  conditions.trigger = buffer.ReadByte();
  for (std::uint8_t& conditionOperator : conditions.operators) conditionOperator = buffer.ReadByte();
  for (std::int32_t& variableId : conditions.variableIds) variableId = buffer.ReadInt32();
  for (std::int32_t& value : conditions.values) value = buffer.ReadInt32();
}

void WriteMapHeader(DataWriter& writer, const MapHeader& header, std::int32_t eventCount) {
  WriteName(writer, header.name);
  writer.WriteInt32(header.tileSet);
  writer.WriteInt32(header.width);
  writer.WriteInt32(header.height);
  writer.WriteInt32(eventCount);
}

void WriteMapEventHeader(DataWriter& writer, const MapEventData& event) {
  writer.WriteInt32(kEventHeaderMark);
  writer.WriteInt32(event.id);
  WriteName(writer, event.name);
  writer.WriteInt32(event.x);
  writer.WriteInt32(event.y);
  writer.WriteInt32(StoredPageCount(event));
  WriteSettingBytes(writer, event.settingBytes);
}

void WriteMapEvent(DataWriter& writer, const MapEventData& event) {
  writer.WriteByte(kEventBegin);
  WriteMapEventHeader(writer, event);
  const std::int32_t pageCount = StoredPageCount(event);
  for (std::int32_t i = 0; i < pageCount; ++i)
    WriteEventPage(writer, event.pages[static_cast<std::size_t>(i)]);
  writer.WriteByte(kEventEnd);
}

void WriteEventPage(DataWriter& writer, const EventPage& page) {
  writer.WriteByte(kPageBegin);
  WritePageGraphic(writer, page.graphic);
  WritePageConditions(writer, page.conditions);
  WriteMoveRoute(writer, page.moveRoute);
  WritePageCommands(writer, page.commands);
  WriteSettingBytes(writer, page.settingBytes);
  writer.WriteByte(kPageEnd);
}

void WritePageGraphic(DataWriter& writer, const PageGraphic& graphic) {
  writer.WriteInt32(graphic.graphicNumber);
  WriteName(writer, graphic.fileName);
  writer.WriteByte(graphic.direction);
  writer.WriteByte(graphic.pattern);
  writer.WriteByte(graphic.opacity);
  writer.WriteByte(graphic.blendMode);
}

void WritePageConditions(DataWriter& writer, const PageConditions& conditions) {
  writer.WriteByte(conditions.trigger);
  for (std::uint8_t conditionOperator : conditions.operators) writer.WriteByte(conditionOperator);
  for (std::int32_t variableId : conditions.variableIds) writer.WriteInt32(variableId);
  for (std::int32_t value : conditions.values) writer.WriteInt32(value);
}

bool NameFitsStoredForm(const std::string& name) {
  return name.size() < static_cast<std::size_t>(kMaxStoredNameLength) && name.find('\0') == std::string::npos;
}

bool FitsStoredForm(const MapEventData& event) {
  // The reader gives every event a page, so an event without any would come
  // back as another.
  if (!NameFitsStoredForm(event.name) || event.pages.empty()) return false;
  return std::all_of(event.pages.begin(), event.pages.end(), [](const EventPage& page) {
    return NameFitsStoredForm(page.graphic.fileName) && FitsStoredForm(page.moveRoute) &&
           std::all_of(page.commands.begin(), page.commands.end(),
                       [](const EventCommand& command) { return FitsStoredForm(command); });
  });
}
