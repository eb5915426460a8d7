/*
 * Move routes, event commands and command lists pass between memory and their stored bytes, and
 * damaged bytes are fed in to see how reading fails. Encode turns a record into bytes with the
 * writer it is given; those bytes, or hand-made ones, go through a DataBuffer into the reader.
 * Afterwards remaining() shows whether the read stopped at the right byte, and damaged() whether
 * the data was refused.
 */
#include "game/data/map/stored_event_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/data_buffer.h"
#include "game/data/files/data_writer.h"
#include "game/data/map/stored_move_route.h"
#include "game/data/commands/command_codes.h"
#include "tests/support/byte_builder.h"

namespace {

using test_support::ByteBuilder;
using Bytes = std::vector<std::uint8_t>;

MoveRoute SampleRoute() {
  MoveRoute route;
  route.moveType = 1;
  route.speed = 6;
  route.secondSpeed = 2;
  route.frequency = 4;
  route.options = 0x80;
  route.routeOptions = kRouteRepeats;
  // The last step is the largest the stored form holds: one byte counts the arguments, up to 255,
  // and one counts the text with its terminating zero, so 254 characters make 255.
  route.commands = {MoveCommand{0, {}, ""}, MoveCommand{40, {1, -2, 300000}, "SE/歩く.wav"},
                    MoveCommand{255, std::vector<std::int32_t>(255, 7), std::string(254, 'z')}};
  return route;
}

// Runs the writer twice, first on a measuring DataWriter that moves its position but keeps no
// bytes, then on a real one. A writer whose two passes disagree about the size fails here,
// whichever test called it.
template <typename Record, typename Write>
Bytes Encode(const Record& record, Write write) {
  DataWriter measure(DataWriter::Mode::kMeasure);
  write(measure, record);
  DataWriter writer;
  write(writer, record);
  EXPECT_EQ(measure.position(), writer.position());
  EXPECT_TRUE(measure.bytes().empty());
  return writer.TakeBytes();
}

TEST(StoredMoveRouteTest, StoredOrderOfTheSettingBytesAndSteps) {
  MoveRoute route;
  route.moveType = 1;
  route.speed = 2;
  route.secondSpeed = 3;
  route.frequency = 4;
  route.options = 5;
  route.routeOptions = 6;
  route.commands = {MoveCommand{9, {-1}, ""}, MoveCommand{10, {}, "ab"}};
  // The speeds and the frequency come before the move type, then both option bytes and a 32-bit
  // step count. Each step is its code, an argument count byte, the 32-bit arguments and a text
  // length that includes the zero: 1 for the empty text, 3 for "ab".
  const Bytes expected = ByteBuilder()
                             .U8(2)
                             .U8(3)
                             .U8(4)
                             .U8(1)
                             .U8(5)
                             .U8(6)
                             .I32(2)
                             .U8(9)
                             .U8(1)
                             .I32(-1)
                             .U8(1)
                             .U8(0)
                             .U8(10)
                             .U8(0)
                             .U8(3)
                             .Raw("ab")
                             .U8(0)
                             .bytes();
  EXPECT_EQ(Encode(route, WriteMoveRoute), expected);
}

TEST(StoredMoveRouteTest, RoundTripAndEveryShortBufferFails) {
  const MoveRoute route = SampleRoute();
  const Bytes stored = Encode(route, WriteMoveRoute);
  DataBuffer buffer;
  buffer.Assign(stored);
  MoveRoute read;
  EXPECT_TRUE(ReadMoveRoute(buffer, read));
  EXPECT_EQ(read, route);
  EXPECT_EQ(buffer.remaining(), 0);

  // As the save-data reader sees a save that ends early: the read fails and
  // the buffer is marked, whatever was read before.
  for (std::size_t size = 0; size < stored.size(); ++size) {
    buffer.Assign(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(size)));
    MoveRoute partial;
    EXPECT_FALSE(ReadMoveRoute(buffer, partial)) << size;
    EXPECT_TRUE(buffer.damaged()) << size;
  }
}

TEST(StoredMoveRouteTest, StepCountsOutsideZeroTo65536AreRefused) {
  // Negative counts, and counts the buffer cannot hold, damage the buffer.
  for (std::int32_t count : {-1, INT32_MAX}) {
    ByteBuilder bytes;
    bytes.Fill(6, 1).I32(count);
    // A step of zeros takes three bytes, so 70000 whole steps follow. The count -1 must be refused
    // for its value, while INT32_MAX asks for more than these bytes can hold.
    for (std::int32_t i = 0; i < 3 * 70000; ++i) bytes.U8(0);
    DataBuffer buffer;
    buffer.Assign(bytes.bytes());
    MoveRoute route;
    EXPECT_FALSE(ReadMoveRoute(buffer, route)) << count;
    EXPECT_TRUE(buffer.damaged());
    EXPECT_TRUE(route.commands.empty());
  }
  // More steps than a route may hold: the route is not taken and keeps the
  // steps it had, but the steps are passed over, so the read ends in step.
  ByteBuilder over;
  over.Fill(6, 1).I32(kMaxMoveRouteCommands + 1);
  // Each step takes nine bytes: code, argument count, four bytes of argument, text length 2, "s"
  // and its zero. The 0xAB behind them is the next byte only if the surplus step was passed over
  // too.
  for (std::int32_t i = 0; i <= kMaxMoveRouteCommands; ++i) over.U8(9).U8(1).I32(i).U8(2).Raw("s").U8(0);
  over.U8(0xAB);
  DataBuffer overBuffer;
  overBuffer.Assign(over.bytes());
  MoveRoute kept = SampleRoute();
  EXPECT_FALSE(ReadMoveRoute(overBuffer, kept));
  EXPECT_FALSE(overBuffer.damaged());
  EXPECT_EQ(kept.commands, SampleRoute().commands);
  EXPECT_EQ(overBuffer.ReadByte(), 0xAB);
  EXPECT_EQ(overBuffer.remaining(), 0);

  // 65536 steps of three bytes each are read.
  ByteBuilder bytes;
  // Three zeros are code 0, no arguments and text length 0. A step's text may have length 0,
  // unlike a string of an event command.
  bytes.Fill(6, 1).I32(kMaxMoveRouteCommands).Fill(3 * kMaxMoveRouteCommands, 0);
  DataBuffer buffer;
  buffer.Assign(bytes.bytes());
  MoveRoute route;
  EXPECT_TRUE(ReadMoveRoute(buffer, route));
  EXPECT_EQ(route.commands.size(), static_cast<std::size_t>(kMaxMoveRouteCommands));
}

TEST(StoredMoveRouteTest, TextsAndListsBeyondTheLimitsAreCutSoTheyReadBack) {
  MoveRoute route;
  // Both limits come from one-byte counts: 300 arguments are cut to 255, and 400 characters to 254
  // because the zero takes the last place.
  route.commands = {MoveCommand{1, std::vector<std::int32_t>(300, 5), std::string(400, 'q')}};
  EXPECT_FALSE(FitsStoredForm(route));
  DataBuffer buffer;
  buffer.Assign(Encode(route, WriteMoveRoute));
  MoveRoute read;
  ASSERT_TRUE(ReadMoveRoute(buffer, read));
  EXPECT_EQ(read.commands[0].args, std::vector<std::int32_t>(255, 5));
  EXPECT_EQ(read.commands[0].text, std::string(254, 'q'));
  EXPECT_EQ(buffer.remaining(), 0);
  EXPECT_TRUE(FitsStoredForm(SampleRoute()));
}

TEST(StoredEventCommandTest, RoundTripOfEveryField) {
  EventCommand command;
  command.args = {CmdMoveRoute, -2, 0x7FFFFFFF, INT32_MIN};
  command.indent = -3;
  command.strings = {"", "テキスト\\v[1]", std::string(1000, 'a')};
  command.route = SampleRoute();
  const Bytes stored = Encode(command, WriteEventCommand);
  DataBuffer buffer;
  buffer.Assign(stored);
  EventCommand read;
  EXPECT_TRUE(ReadEventCommand(buffer, read));
  EXPECT_EQ(read, command);
  EXPECT_EQ(buffer.remaining(), 0);

  for (std::size_t size = 0; size < stored.size(); ++size) {
    buffer.Assign(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(size)));
    EventCommand partial;
    EXPECT_FALSE(ReadEventCommand(buffer, partial)) << size;
    // Even a read that fails on an empty buffer leaves at least one argument, so the command's
    // code, its first argument, can still be asked for.
    EXPECT_FALSE(partial.args.empty());
  }
}

TEST(StoredEventCommandTest, NegativeCountBytesAreRefusedAndAnEmptyArgumentListGetsCodeZero) {
  DataBuffer buffer;
  EventCommand command;
  // A command starts with a signed argument count, the 32-bit arguments, the indent, a signed
  // string count and the strings. The first buffer has a negative argument count, the second a
  // negative string count.
  buffer.Assign(ByteBuilder().I8(-1).I8(0).I8(0).I8(0).bytes());
  EXPECT_FALSE(ReadEventCommand(buffer, command));
  buffer.Assign(ByteBuilder().I8(0).I8(0).I8(-128).I8(0).bytes());
  EXPECT_FALSE(ReadEventCommand(buffer, command));

  // Every writer counts a string's terminating zero: a length of 0 is damage.
  buffer.Assign(ByteBuilder().I8(0).I8(0).I8(1).I32(0).I8(0).bytes());
  EXPECT_FALSE(ReadEventCommand(buffer, command));

  buffer.Assign(ByteBuilder().I8(0).I8(2).I8(1).Text("x").I8(0).bytes());
  EXPECT_TRUE(ReadEventCommand(buffer, command));
  EXPECT_EQ(command.args, std::vector<std::int32_t>{0});
  EXPECT_EQ(command.indent, 2);
  EXPECT_EQ(command.strings, std::vector<std::string>{"x"});
}

TEST(StoredEventCommandTest, ListsOverTheCountBytesAreCutTo127) {
  EventCommand command;
  // The counts are signed bytes here, so they stop at 127, not at 255 as in a route step.
  command.args.assign(200, 4);
  command.strings.assign(130, "s");
  EXPECT_FALSE(FitsStoredForm(command));
  DataBuffer buffer;
  buffer.Assign(Encode(command, WriteEventCommand));
  EventCommand read;
  ASSERT_TRUE(ReadEventCommand(buffer, read));
  EXPECT_EQ(read.args.size(), 127u);
  EXPECT_EQ(read.strings.size(), 127u);
  EXPECT_EQ(buffer.remaining(), 0);
}

TEST(StoredEventCommandTest, EveryListReadEndsWithCmdEndOfList) {
  struct Case {
    const char* name;
    Bytes stored;
    std::vector<std::int32_t> codes;
    bool damaged;
  };
  // In the first case the codes 101 and 555 are stored, and 555 gives way to CmdEndOfList. In the
  // last, 1000 commands are claimed but one is there; its code 7 is not kept, and the end command
  // stands alone.
  const Case cases[] = {
      {"last code replaced",
       ByteBuilder().I32(2).I8(1).I32(101).I8(0).I8(0).I8(0).I8(2).I32(555).I32(1).I8(0).I8(0).I8(0).bytes(),
       {101, CmdEndOfList},
       false},
      {"no commands: refused, and still ended", ByteBuilder().I32(0).bytes(), {CmdEndOfList}, true},
      {"last command without arguments",
       ByteBuilder().I32(1).I8(0).I8(0).I8(0).I8(0).bytes(),
       {CmdEndOfList},
       false},
      {"count beyond the buffer",
       ByteBuilder().I32(1000).I8(1).I32(7).I8(0).I8(0).I8(0).bytes(),
       {CmdEndOfList},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataBuffer buffer;
    buffer.Assign(c.stored);
    // The list starts with three commands, so leftovers from before the read would show up in the
    // codes.
    CommandList commands(3);
    ReadCommandList(buffer, commands);
    EXPECT_EQ(buffer.damaged(), c.damaged);
    std::vector<std::int32_t> codes;
    for (const EventCommand& command : commands) codes.push_back(command.code());
    EXPECT_EQ(codes, c.codes);
  }
}

}  // namespace
