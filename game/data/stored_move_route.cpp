/*
 * Converts move routes between memory and their byte form. ReadMoveRoute and WriteMoveRoute handle
 * six header bytes and a step count, then hand each step to ReadMoveCommand or WriteMoveCommand,
 * so each pair must keep the same field order. Reading relies on the buffer's damaged mark, while
 * writing cuts what is too long. FitsStoredForm tests a route against the same limits without
 * writing.
 */
#include "game/data/stored_move_route.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace {

// Code, argument count and text length.
constexpr std::int32_t kMinStoredMoveCommandSize = 3;

// The view points into `command.text`, so it must not outlive the command or a change to its text.
std::string_view StoredText(const MoveCommand& command) {
  return std::string_view(command.text).substr(0, kMaxMoveCommandTextBytes);
}

}  // namespace

bool ReadMoveCommand(DataBuffer& buffer, MoveCommand& command) {
  command.code = buffer.ReadByte();
  // The count is one byte, so a damaged file can ask for 255 arguments at most. The resize also
  // drops extra arguments of a reused command.
  command.args.resize(buffer.ReadByte());
  for (std::int32_t& arg : command.args) arg = buffer.ReadInt32();
  const std::vector<std::uint8_t> text = buffer.ReadBytes(buffer.ReadByte());
  // The text ends at the first zero, which is not kept; without a zero all the bytes read are
  // taken.
  const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
  command.text.assign(text.begin(), end);
  return !buffer.damaged();
}

bool ReadMoveRoute(DataBuffer& buffer, MoveRoute& route) {
  route.speed = buffer.ReadByte();
  route.secondSpeed = buffer.ReadByte();
  route.frequency = buffer.ReadByte();
  route.moveType = buffer.ReadByte();
  route.options = buffer.ReadByte();
  route.routeOptions = buffer.ReadByte();
  const std::int32_t count = buffer.ReadCount(kMinStoredMoveCommandSize);
  if (buffer.damaged()) return false;
  if (count > kMaxMoveRouteCommands) {
    // One scratch command takes all the surplus steps, so an oversized count allocates no list.
    // The route's six header bytes have already been overwritten by now, but its steps have not.
    MoveCommand passedOver;
    for (std::int32_t i = 0; i < count && !buffer.damaged(); ++i) ReadMoveCommand(buffer, passedOver);
    return false;
  }
  route.commands.resize(static_cast<std::size_t>(count));
  for (MoveCommand& command : route.commands) {
    // A failure here leaves the route with its new size and the steps after this one unread, so
    // callers must not use it.
    if (!ReadMoveCommand(buffer, command)) return false;
  }
  return true;
}

void WriteMoveCommand(DataWriter& writer, const MoveCommand& command) {
  writer.WriteByte(command.code);
  const std::size_t argCount = std::min<std::size_t>(command.args.size(), kMaxMoveCommandArgs);
  writer.WriteByte(static_cast<std::uint8_t>(argCount));
  for (std::size_t i = 0; i < argCount; ++i) writer.WriteInt32(command.args[i]);
  const std::string_view text = StoredText(command);
  // The length counts the closing zero: "abc" is stored as 4, the three letters, then 0. An empty
  // text is stored as 1 and 0.
  writer.WriteByte(static_cast<std::uint8_t>(text.size() + 1));
  writer.WriteRaw(text);
  writer.WriteByte(0);
}

void WriteMoveRoute(DataWriter& writer, const MoveRoute& route) {
  writer.WriteByte(route.speed);
  writer.WriteByte(route.secondSpeed);
  writer.WriteByte(route.frequency);
  writer.WriteByte(route.moveType);
  writer.WriteByte(route.options);
  writer.WriteByte(route.routeOptions);
  const std::size_t count = std::min<std::size_t>(route.commands.size(), kMaxMoveRouteCommands);
  writer.WriteInt32(static_cast<std::int32_t>(count));
  for (std::size_t i = 0; i < count; ++i) WriteMoveCommand(writer, route.commands[i]);
}

bool FitsStoredForm(const MoveRoute& route) {
  if (route.commands.size() > static_cast<std::size_t>(kMaxMoveRouteCommands)) return false;
  // A zero inside the text would be written but end the text on reading, so it counts as not
  // fitting, although the length is allowed.
  return std::all_of(route.commands.begin(), route.commands.end(), [](const MoveCommand& command) {
    return command.args.size() <= static_cast<std::size_t>(kMaxMoveCommandArgs) &&
           command.text.size() <= static_cast<std::size_t>(kMaxMoveCommandTextBytes) &&
           command.text.find('\0') == std::string::npos;
  });
}
