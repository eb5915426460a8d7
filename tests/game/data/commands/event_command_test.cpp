/*
 * Pins down the state of a new event command, what copying a command list carries along, and how
 * command codes are classed. The code is the first word of args, so the precompiled forms are
 * ordinary commands whose first word lies in a reserved range. The code tests probe both sides of
 * those ranges' edges.
 */
#include "game/data/commands/event_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/data/commands/command_codes.h"

namespace {

TEST(EventCommandTest, ANewCommandIsCodeZeroWithNothingElse) {
  const EventCommand command;
  EXPECT_EQ(command.args, std::vector<std::int32_t>{0});
  EXPECT_EQ(command.code(), 0);
  EXPECT_EQ(command.indent, 0);
  EXPECT_TRUE(command.strings.empty());
  EXPECT_FALSE(command.route);
  EXPECT_TRUE(command.cache.empty());
  EXPECT_TRUE(command.pointers.empty());
}

TEST(EventCommandTest, ACopyOfAPrecompiledCommandKeepsItsCacheAndPointers) {
  EventCommand command;
  command.args = {FastConditionCode(2), 1, 2000001, 5, 0};
  command.cache = {1, 1, 2, 0, 0, 0, 0, 0, 7};
  // Argument(3) names a place in args and not an address: args[3] is 5, so the pointer stays valid
  // in a copy.
  command.pointers = {CachedPointer::Slot(IntSlotRef()), CachedPointer::Argument(3)};
  command.route = MoveRoute();
  CommandList list{command, EventCommand()};
  const CommandList copy = list;
  EXPECT_EQ(copy[0], command);
  EXPECT_EQ(copy[0].pointers[1].kind, CachedPointer::Kind::kArgument);
  // An argument operand addresses the copy's own argument, which holds the
  // same value as the original's.
  EXPECT_EQ(copy[0].args[copy[0].pointers[1].argument], 5);
}

TEST(CommandCodesTest, CommandsWithoutSettings) {
  for (std::int32_t code : {0, 104, 105, 107, 161, 162, 170, 171, 172, 174, 202, 400, 401, 420, 498, 499}) {
    EXPECT_FALSE(CommandHasSettings(code)) << code;
  }
  // These codes lie next to those above: 173 sits between 172 and 174, and 399 and 500 enclose the
  // group that starts at 400 and ends at 499.
  for (std::int32_t code : {-1, 101, 103, 106, 173, 175, 179, 201, 399, 500, 10001, 111000}) {
    EXPECT_TRUE(CommandHasSettings(code)) << code;
  }
}

TEST(CommandCodesTest, PrecompiledCodeFamilies) {
  // The code is 111000 plus the kind, and kinds 0 to 6 belong to the family, so 111007 is already
  // outside.
  EXPECT_EQ(FastConditionCode(6), 111006);
  EXPECT_TRUE(IsFastConditionCode(111000));
  EXPECT_TRUE(IsFastConditionCode(111006));
  EXPECT_FALSE(IsFastConditionCode(111007));
  EXPECT_FALSE(IsFastConditionCode(CmdConditionNumber));

  std::vector<std::int32_t> variableCodes;
  // The sweep starts below the family and ends above it, so a stray code on either side would
  // appear in the list.
  for (std::int32_t code = 209990; code < 210100; ++code) {
    if (IsFastVariableOperationCode(code)) variableCodes.push_back(code);
  }
  EXPECT_EQ(variableCodes,
            (std::vector<std::int32_t>{210000, 210001, 210002, 210010, 210011, 210012, 210020, 210021, 210022,
                                       210030, 210031, 210032, 210040, 210041}));
  // The first number counts tens and the second ones: 210000 + 3 * 10 + 2.
  EXPECT_EQ(FastVariableOperationCode(3, 2), 210032);
}

}  // namespace
