// Conditions, case and else labels, loops, break and continue, labels and
// jumps, run through the dispatcher: each case is a small list with the
// variables it leaves after a number of frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/interpreter/flow/flow_support.h"
#include "game/shell/state/game_random.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

struct FlowCase {
  std::string name;
  CommandList commands;
  std::int32_t frames = 1;
  std::vector<std::pair<std::int32_t, std::int32_t>> expected;
  // Loops open when the frames are done (the list then still runs); -1:
  // not checked.
  std::int32_t openLoops = -1;
};

std::vector<FlowCase> FlowCases() {
  return {
      {"LoopOfThreePasses",
       ListOf({LoopTimes(0, 3), Add(1, kV0, 1), EndLoop(0), Set(0, kV1, 9)}),
       1,
       {{kV0, 3}, {kV1, 9}}},
      {"LoopOfZeroPasses",
       ListOf({LoopTimes(0, 0), Add(1, kV0, 1), EndLoop(0), Set(0, kV1, 9)}),
       1,
       {{kV0, 0}, {kV1, 9}}},
      {"LoopOfMinusFivePasses",
       ListOf({LoopTimes(0, -5), Add(1, kV0, 1), EndLoop(0), Set(0, kV1, 9)}),
       1,
       {{kV0, 0}, {kV1, 9}}},
      {"LoopCountFromAVariable",
       ListOf({Set(0, kV2, 4), At(0, Command(CmdLoopCount, {kV2})), Add(1, kV0, 1), EndLoop(0)}),
       1,
       {{kV0, 4}}},
      {"EndlessLoopBrokenFromInside",
       ListOf({Loop(0), Add(1, kV0, 1), If(1, kV0, kAtLeast, 4), Case(1, 1), Break(2), EndIf(1), EndLoop(0),
               Set(0, kV1, 9), WaitFrames(0, 100)}),
       1,
       {{kV0, 4}, {kV1, 9}},
       0},
      {"ContinueInEveryPassLeavesAfterTheLast",
       ListOf({LoopTimes(0, 3), Add(1, kV0, 1), Continue(1), Add(1, kV1, 1), EndLoop(0), Add(0, kV2, 1),
               WaitFrames(0, 100)}),
       1,
       {{kV0, 3}, {kV1, 0}, {kV2, 1}},
       0},
      {"ContinueInTheLastPassOnly",
       ListOf({LoopTimes(0, 3), Add(1, kV0, 1), If(1, kV0, kEqual, 3), Case(1, 1), Continue(2), EndIf(1),
               Add(1, kV1, 1), EndLoop(0), Add(0, kV2, 1)}),
       1,
       {{kV0, 3}, {kV1, 2}, {kV2, 1}}},
      {"NestedLoopsBreakOnlyTheInner",
       ListOf({LoopTimes(0, 2), LoopTimes(1, 5), Add(2, kV0, 1), Break(2), EndLoop(1), Add(1, kV1, 1),
               EndLoop(0)}),
       1,
       {{kV0, 2}, {kV1, 2}}},
      {"JumpIntoACountedLoopRunsTheRestOfItsBodyOnce",
       ListOf({JumpTo(0, "in"), LoopTimes(0, 3), Add(1, kV0, 100), Label(1, "in"), Add(1, kV0, 1), EndLoop(0),
               Set(0, kV1, 9), WaitFrames(0, 100)}),
       1,
       {{kV0, 1}, {kV1, 9}},
       0},
      {"JumpIntoAnEndlessLoopEntersItWithAFullCount",
       ListOf({JumpTo(0, "in"), Loop(0), Add(1, kV1, 100), Label(1, "in"), Add(1, kV0, 1),
               If(1, kV0, kEqual, 3), Case(1, 1), Break(2), EndIf(1), EndLoop(0), WaitFrames(0, 100)}),
       1,
       {{kV0, 3}, {kV1, 200}},
       0},
      {"JumpBackOutOfALoopLeavesIt",
       ListOf({Label(0, "top"), Add(0, kV1, 1), Loop(0), Add(1, kV0, 1), If(1, kV1, kLess, 3), Case(1, 1),
               JumpTo(2, "top"), EndIf(1), Break(1), EndLoop(0), WaitFrames(0, 100)}),
       1,
       {{kV0, 3}, {kV1, 3}},
       0},
      {"JumpBackFromAfterALoopIntoItsBody",
       ListOf({Loop(0), Label(1, "body"), Add(1, kV0, 1), Break(1), EndLoop(0), Add(0, kV1, 1),
               If(0, kV1, kLess, 3), Case(0, 1), JumpTo(1, "body"), EndIf(0), WaitFrames(0, 100)}),
       1,
       {{kV0, 3}, {kV1, 3}},
       0},
      {"TheEarliestOfTwoLabelsWins",
       ListOf({Label(0, "a"), Add(0, kV0, 1), If(0, kV0, kAtLeast, 2), Case(0, 1), Stop(1), EndIf(0),
               JumpTo(0, "a"), Label(0, "a"), Add(0, kV1, 1)}),
       1,
       {{kV0, 2}, {kV1, 0}}},
      {"JumpAndLabelTextsAreExpanded",
       ListOf({Set(0, kV0, 2), JumpTo(0, "L\\v[0]"), Label(0, "L1"), Add(0, kV1, 1), Label(0, "L2"),
               Add(0, kV1, 10)}),
       1,
       {{kV1, 10}}},
      {"AJumpToAMissingLabelGoesOn", ListOf({JumpTo(0, "none"), Set(0, kV0, 1)}), 1, {{kV0, 1}}},
      // A jump run again takes the texts' values of that moment: the
      // second run of the same jump goes elsewhere.
      {"AJumpRunAgainExpandsItsTextAgain",
       ListOf({Set(0, kV0, 1), Label(0, "top"), JumpTo(0, "L\\v[0]"), Label(0, "L1"), Add(0, kV1, 1),
               Set(0, kV0, 2), JumpTo(0, "top"), Label(0, "L2"), Add(0, kV2, 1)}),
       1,
       {{kV1, 1}, {kV2, 1}}},
      {"AJumpRunAgainExpandsTheLabelsAgain",
       ListOf({Label(0, "top"), JumpTo(0, "L2"), Label(0, "L\\v[0]"), Add(0, kV1, 1), JumpTo(0, "end"),
               Label(0, "L2"), Add(0, kV2, 1), Set(0, kV0, 2), JumpTo(0, "top"), Label(0, "end")}),
       1,
       {{kV1, 1}, {kV2, 1}}},
      {"NestedConditionsWithCaseAndElseLabels",
       ListOf({Set(0, kV0, 5), If2(0, kV0, kGreater, 10, kEqual, 5), Case(0, 1), Set(1, kV1, 1), Case(0, 2),
               Set(1, kV1, 2), If(1, kV0, kEqual, 7), Case(1, 1), Set(2, kV2, 1), Else(1), Set(2, kV2, 2),
               EndIf(1), Else(0), Set(1, kV1, 3), EndIf(0), Add(0, kV1, 10)}),
       1,
       {{kV1, 12}, {kV2, 2}}},
      {"TwoTestsThatHoldEnterTheFirstCaseOnly",
       ListOf({Set(0, kV0, 5), If2(0, kV0, kAtLeast, 5, kEqual, 5), Case(0, 1), Add(1, kV1, 1), Case(0, 2),
               Add(1, kV1, 10), EndIf(0)}),
       1,
       {{kV1, 1}}},
      {"NoTestHoldsEntersTheElseLabel",
       ListOf({If(0, kV0, kLess, 0), Case(0, 1, CmdCaseLabelPlain), Set(1, kV1, 1),
               Else(0, CmdElseLabelPlain), Set(1, kV1, 2), EndIf(0)}),
       1,
       {{kV1, 2}}},
      {"AConditionWithNoTestsGivesZero",
       ListOf({At(0, Command(CmdConditionNumber, {0})), Case(0, 1), Set(1, kV1, 1), Else(0), Set(1, kV1, 2),
               EndIf(0)}),
       1,
       {{kV1, 2}}},
      // The second test has only its left operand: its right one reads as 0
      // and its operator as 0 (>), so V1 = 3 makes it hold.
      {"AConditionCutShortReadsItsMissingWordsAsZero",
       ListOf({Set(0, kV1, 3), At(0, Command(CmdConditionNumber, {2, kV0, 5, kEqual | kConstant, kV1})),
               Case(0, 1), Set(1, kV2, 1), Case(0, 2), Set(1, kV2, 2), EndIf(0)}),
       1,
       {{kV2, 2}}},
      // Bodies longer than a short walk back: their loop end's way back is
      // kept, beside a jump's plan in the second.
      {"ALongLoopBodyRunsOnEveryPass",
       ListOf({LoopTimes(0, 3), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1),
               Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), EndLoop(0),
               Set(0, kV1, 9)}),
       1,
       {{kV0, 30}, {kV1, 9}}},
      {"ALongLoopBodyWithAJumpInIt",
       ListOf({Loop(0), Add(1, kV0, 1), JumpTo(1, "skip"), Add(1, kV1, 100), Label(1, "skip"), Add(1, kV2, 1),
               Add(1, kV2, 1), Add(1, kV2, 1), Add(1, kV2, 1), Add(1, kV2, 1), Add(1, kV2, 1), Add(1, kV2, 1),
               Add(1, kV2, 1), If(1, kV0, kAtLeast, 3), Case(1, 1), Break(2), EndIf(1), EndLoop(0)}),
       1,
       {{kV0, 3}, {kV1, 0}, {kV2, 24}}},
      // A long walk back stops at the first command of the loop end's indent
      // that it meets, a loop start or not: the next pass starts after it.
      {"ALongWalkBackStopsAtTheNearestCommandOfItsIndent",
       ListOf({Set(0, kV2, 0), LoopTimes(0, 2), Add(0, kV1, 1), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1),
               Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1),
               EndLoop(0)}),
       1,
       {{kV0, 18}, {kV1, 1}}},
      {"AWaitInALoopSpreadsThePassesOverFrames",
       ListOf({LoopTimes(0, 3), Add(1, kV0, 1), WaitFrames(1, 2), EndLoop(0)}),
       3,
       {{kV0, 2}},
       1},
  };
}

class FlowCommandsTest : public InterpreterTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FlowCommandsTest, LeavesTheExpectedValues) {
  const FlowCase& flow = GetParam();
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&flow.commands, -1, 0);
  for (std::int32_t frame = 0; frame < flow.frames; ++frame) RunFrame({&interpreter});

  for (const auto& [variable, value] : flow.expected) {
    EXPECT_EQ(g_VariableStore.GetVar(variable), value) << "variable " << variable;
  }
  if (flow.openLoops >= 0) {
    ASSERT_TRUE(interpreter.IsInterpreterRunning());
    EXPECT_EQ(interpreter.loopIndents.size(), static_cast<std::size_t>(flow.openLoops));
    EXPECT_EQ(interpreter.loopCounts.size(), static_cast<std::size_t>(flow.openLoops));
  }
  EXPECT_TRUE(reports().empty());
}

// The number condition's operators against their definitions, over values
// at the ends of the range and operators outside 0-6.
TEST(ConditionOperatorTest, EachOperatorComparesAsDefined) {
  const auto expected = [](std::int32_t op, std::int64_t left, std::int64_t right) {
    if (op == 0) return left > right;
    if (op == 1) return left >= right;
    if (op == 2) return left == right;
    if (op == 3) return left <= right;
    if (op == 4) return left < right;
    if (op == 5) return left != right;
    if (op == 6) return (left & right) == right;
    return false;
  };
  const std::int32_t values[] = {std::numeric_limits<std::int32_t>::min(), -6, -1, 0, 1, 4, 5, 6, 7,
                                 std::numeric_limits<std::int32_t>::max()};
  const std::int32_t operators[] = {
      std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 2, 3, 4, 5, 6, 7, 15, 32, 39};
  for (const std::int32_t op : operators) {
    for (const std::int32_t left : values) {
      for (const std::int32_t right : values) {
        EXPECT_EQ(CompareByOperator(op, left, right), expected(op, left, right))
            << "operator " << op << ", " << left << " against " << right;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, FlowCommandsTest, ::testing::ValuesIn(FlowCases()),
                         [](const ::testing::TestParamInfo<FlowCase>& info) { return info.param.name; });

// A jump's way is planned for the list the interpreter runs: a list started
// again in the same place with other commands has its own labels.
TEST_F(InterpreterTest, AJumpInAListStartedAgainFindsTheNewLabels) {
  CommandList commands = ListOf({JumpTo(0, "here"), Label(0, "here"), Add(0, kV0, 1), Label(0, "there"),
                                 Add(0, kV1, 1), WaitFrames(0, 100)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 0);
  RunFrame({&interpreter});
  // Same place, same size: only the label texts change.
  const CommandList other = ListOf({JumpTo(0, "here"), Label(0, "there"), Add(0, kV0, 1), Label(0, "here"),
                                    Add(0, kV1, 1), WaitFrames(0, 100)});
  std::copy(other.begin(), other.end(), commands.begin());
  interpreter.StartInterpreter(&commands, -1, 0);
  RunFrame({&interpreter});

  EXPECT_EQ(g_VariableStore.GetVar(kV0), 1);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 2);
  EXPECT_TRUE(reports().empty());
}

// A loop end's way back is kept for the list the interpreter runs: a list
// started again in the same place with its loop start elsewhere goes back to
// that start.
TEST_F(InterpreterTest, ALoopInAListStartedAgainFindsTheNewLoopStart) {
  CommandList commands = ListOf({LoopTimes(0, 2), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1),
                                 Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1),
                                 Add(1, kV0, 1), Add(1, kV0, 1), EndLoop(0), WaitFrames(0, 100)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 0);
  RunFrame({&interpreter});
  ASSERT_EQ(g_VariableStore.GetVar(kV0), 20);
  // Same place, same size, the loop end on the same line.
  const CommandList other = ListOf({Add(0, kV1, 1), LoopTimes(0, 2), Add(1, kV0, 1), Add(1, kV0, 1),
                                    Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1),
                                    Add(1, kV0, 1), Add(1, kV0, 1), Add(1, kV0, 1), EndLoop(0),
                                    WaitFrames(0, 100)});
  std::copy(other.begin(), other.end(), commands.begin());
  interpreter.StartInterpreter(&commands, -1, 0);
  RunFrame({&interpreter});

  EXPECT_EQ(g_VariableStore.GetVar(kV0), 38);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 1);
  EXPECT_TRUE(reports().empty());
}

// The loop count and the wait read their operand twice, so a random operand
// (8,000,000 + n: 0 to n) draws twice. The generator's states from 1 are
// 16807, 282475249, 1622650073, 984943658.
struct TwoDrawCase {
  std::string name;
  std::uint32_t seed;
  CommandList commands;
  std::int32_t passes;      // V0 after the frame
  std::int32_t waitLeft;    // frames of the wait left after this one
  std::uint32_t state;      // the generator's state after the frame
};

TEST_F(InterpreterTest, LoopCountAndWaitReadARandomOperandTwice) {
  const TwoDrawCase cases[] = {
      // Draws 7 and 9: six more passes after the first, the body runs.
      {"LoopCountFromTheFirstDraw",
       1,
       ListOf({LoopTimes(0, 8000009), Add(1, kV0, 1), EndLoop(0)}),
       7,
       0,
       282475249},
      // Draws 1 and 0: the second read leaves the loop before its one pass.
      {"LoopSkippedByTheSecondDraw",
       282475249,
       ListOf({LoopTimes(0, 8000001), Add(1, kV0, 1), EndLoop(0)}),
       0,
       0,
       984943658},
      // Draws 7 (not below 0) and 49: the wait is the second, and this frame
      // counts as its first.
      {"WaitOfTheSecondDraw", 1, ListOf({WaitFrames(0, 8000099)}), 0, 48, 282475249},
  };
  const std::uint32_t savedRandom = GameRandom(kGameRandomRead);
  for (const TwoDrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_VariableStore.SetVar(kV0, 0);
    GameRandom(kGameRandomSet, c.seed);
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&c.commands, -1, 0);
    RunFrame({&interpreter});
    EXPECT_EQ(g_VariableStore.GetVar(kV0), c.passes);
    EXPECT_EQ(interpreter.waitFrames, c.waitLeft);
    EXPECT_EQ(GameRandom(kGameRandomRead), c.state);
  }
  GameRandom(kGameRandomSet, savedRandom);
}

}  // namespace
}  // namespace interpreter_test
