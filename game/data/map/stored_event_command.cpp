/*
 * Turns event commands into their stored bytes and back. Reading runs from ReadCommandList through
 * ReadEventCommand to ReadStoredString and the move-route reader; writing follows the same field
 * order. Bad input is reported through the buffer's damaged state, which the list loop tests
 * before each command.
 */
#include "game/data/map/stored_event_command.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "game/data/map/stored_move_route.h"
#include "game/data/commands/command_codes.h"

namespace {

// Argument count, indent, string count and route flag.
constexpr std::int32_t kMinStoredEventCommandSize = 4;

// A signed count byte; a negative one marks the buffer damaged and gives 0.
std::int32_t ReadCountByte(DataBuffer& buffer) {
  const std::int8_t count = buffer.ReadInt8();
  if (count >= 0) return count;
  buffer.MarkDamaged();
  return 0;
}

// Caps the size before narrowing it: with a limit of 127, 200 entries give 127, while a bare cast
// would give -56, which the reader treats as damage.
std::int8_t StoredCount(std::size_t size, std::int32_t limit) {
  return static_cast<std::int8_t>(std::min<std::size_t>(size, static_cast<std::size_t>(limit)));
}

}  // namespace

std::string ReadStoredString(DataBuffer& buffer, std::int32_t maxLength) {
  const std::int32_t start = buffer.position();
  const std::int32_t length = buffer.ReadInt32();
  if (length == 0 || length > maxLength) buffer.MarkDamaged();
  if (buffer.damaged()) return std::string();
  // The length was read only to test it; ReadString takes it again itself, so the position must go
  // back in front of it.
  buffer.Seek(start);
  return buffer.ReadString();
}

bool ReadEventCommand(DataBuffer& buffer, EventCommand& command) {
  command.args.resize(static_cast<std::size_t>(ReadCountByte(buffer)));
  for (std::int32_t& arg : command.args) arg = buffer.ReadInt32();
  // Must follow the loop above: an argument added earlier would swallow the next four stored
  // bytes.
  if (command.args.empty()) command.args.push_back(0);
  command.indent = buffer.ReadInt8();
  command.strings.resize(static_cast<std::size_t>(ReadCountByte(buffer)));
  for (std::string& text : command.strings) text = ReadStoredString(buffer);
  if (buffer.ReadInt8() >= 1) {
    command.route.emplace();
    ReadMoveRoute(buffer, *command.route);
  } else {
    // The command may be one that already held a route, which must not survive the read.
    command.route.reset();
  }
  return !buffer.damaged();
}

std::int32_t ReadCommandList(DataBuffer& buffer, CommandList& commands) {
  const std::int32_t count = buffer.ReadCount(kMinStoredEventCommandSize);
  if (count == 0) buffer.MarkDamaged();
  commands.clear();
  for (std::int32_t i = 0; i < count && !buffer.damaged(); ++i) {
    ReadEventCommand(buffer, commands.emplace_back());
  }
  // Runs after damage too. With a count of 5 and damage in the second command, the list holds two
  // commands, the second becomes the end, and 5 is still returned.
  EndCommandList(commands);
  return count;
}

void EndCommandList(CommandList& commands) {
  if (commands.empty()) commands.emplace_back();
  ArgumentWords& args = commands.back().args;
  if (args.empty()) args.push_back(0);
  // Only the code changes; the command's other arguments, strings and route stay.
  args[0] = CmdEndOfList;
}

void WriteEventCommand(DataWriter& writer, const EventCommand& command) {
  const std::int8_t argCount = StoredCount(command.args.size(), kMaxEventCommandArgs);
  writer.WriteInt8(argCount);
  // Bounded by the capped count, so the words written always match the count byte.
  for (std::int32_t i = 0; i < argCount; ++i) writer.WriteInt32(command.args[static_cast<std::size_t>(i)]);
  writer.WriteInt8(command.indent);
  const std::int8_t stringCount = StoredCount(command.strings.size(), kMaxEventCommandStrings);
  writer.WriteInt8(stringCount);
  for (std::int32_t i = 0; i < stringCount; ++i)
    writer.WriteString(command.strings[static_cast<std::size_t>(i)]);
  writer.WriteInt8(command.route ? 1 : 0);
  if (command.route) WriteMoveRoute(writer, *command.route);
}

void WriteCommandList(DataWriter& writer, const CommandList& commands) {
  writer.WriteInt32(static_cast<std::int32_t>(commands.size()));
  for (const EventCommand& command : commands) WriteEventCommand(writer, command);
}

bool FitsStoredForm(const EventCommand& command) {
  // Reading ends a text at its first zero byte, so anything behind one would be lost.
  const auto hasZero = [](const std::string& text) { return text.find('\0') != std::string::npos; };
  return command.args.size() <= static_cast<std::size_t>(kMaxEventCommandArgs) &&
         command.strings.size() <= static_cast<std::size_t>(kMaxEventCommandStrings) &&
         std::none_of(command.strings.begin(), command.strings.end(), hasZero) &&
         (!command.route || FitsStoredForm(*command.route));
}
