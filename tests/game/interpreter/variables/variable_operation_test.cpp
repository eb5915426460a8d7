// Command 121, the variable operation, run through the dispatcher in the
// variable tests' small game: one table of its edge cases, each a command
// with the values it starts from and the values it leaves.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/command_handlers.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/game/interpreter/variables/variable_command_kit.h"

namespace interpreter_test {
namespace {

using game_test_support::kWorldMapId;

struct OperationCase {
  const char* name;
  // The command's arguments after its code: target, A, B, option word, and
  // for the database form type, data and item.
  std::vector<std::int32_t> arguments;
  // Values stored first, and the values the command must leave.
  std::vector<StoredValue> before;
  std::vector<StoredValue> after;
  // Line 1 of the report the command makes, or none.
  const char* report = nullptr;
};

// The processing point, which a missing variable's report puts first.
constexpr const char* kPositionLine = "処理地点:【マップEv 0 コモンEv 0 行 0 】";

// Normal variables 0-4, spare variables 1-0 .. 1-2, string variables,
// common event 0's self variables and a variable-database cell.
constexpr std::int32_t V0 = 2000000;
constexpr std::int32_t V1 = 2000001;
constexpr std::int32_t V2 = 2000002;
constexpr std::int32_t V3 = 2000003;
constexpr std::int32_t V4 = 2000004;
// One past the normal variables the small game has room for.
constexpr std::int32_t V5 = 2000005;
constexpr std::int32_t S0 = 3000000;
constexpr std::int32_t S1 = 3000001;
constexpr std::int32_t kThisSelf3 = 1600003;
constexpr std::int32_t kSelf3 = 15000003;
constexpr std::int32_t kSelf4 = 15000004;
constexpr std::int32_t kSelfText5 = 15000005;
constexpr std::int32_t kDbForm = 1100000000;
// Variable database, type 0 ("HP" numeric item 0), data 1, item 0.
constexpr std::int32_t kBatHp = 1100000100;
// Variable database, type 99 (100 numeric items), data 0, item 5.
constexpr std::int32_t kType99Item5 = 1199000005;

constexpr std::int32_t kClamp = 1 << 0;
constexpr std::int32_t kReal = 1 << 1;
constexpr std::int32_t kConstA = 1 << 2;
constexpr std::int32_t kConstB = 1 << 3;
constexpr std::int32_t kConstants = kConstA | kConstB;
constexpr std::int32_t kIndirectTarget = 1 << 4;
constexpr std::int32_t kIndirectA = 1 << 5;
constexpr std::int32_t kIndirectB = 1 << 6;
constexpr std::int32_t kRange = 1 << 16;

constexpr std::int32_t Ops(std::int32_t assignment, std::int32_t calculation, std::int32_t flags) {
  return flags | assignment << 8 | calculation << 12;
}

// Assignment and calculation operators.
enum : std::int32_t { kSet = 0, kAdd = 1, kSub = 2, kMul = 3, kDiv = 4, kMod = 5, kMax = 6, kMin = 7 };
enum : std::int32_t { kAbs = 8, kAngle = 9, kSin = 10, kCos = 11, kNothing = 12 };
enum : std::int32_t { kPlus = 0, kMinus = 1, kTimes = 2, kOver = 3, kRem = 4, kAnd = 5, kRandom = 6 };

const std::vector<OperationCase> kOperationCases = {
    // The ±2,000,000,000 clamp of sums and products, and ±999,999 by option.
    {"AddingOneBelowTheTopGivesTwoBillion",
     {V0, 1, 0, Ops(kAdd, kPlus, kConstants)},
     {{V0, "1999999999"}},
     {{V0, "2000000000"}}},
    {"AddingAgainStaysAtTwoBillion",
     {V0, 1, 0, Ops(kAdd, kPlus, kConstants)},
     {{V0, "2000000000"}},
     {{V0, "2000000000"}}},
    {"TheConstantClampGives999999",
     {V0, 1, 0, Ops(kAdd, kPlus, kConstants | kClamp)},
     {{V0, "1999999999"}},
     {{V0, "999999"}}},
    {"TheConstantClampBelow",
     {V0, -5000000, 0, Ops(kSet, kPlus, kConstants | kClamp)},
     {},
     {{V0, "-999999"}}},
    {"SubtractingClampsAtMinusTwoBillion",
     {V0, 500000000, 0, Ops(kSub, kPlus, kConstants)},
     {{V0, "-1900000000"}},
     {{V0, "-2000000000"}}},
    {"TheCalculationClampsItsProduct",
     {V0, 50000, 50000, Ops(kSet, kTimes, kConstants)},
     {},
     {{V0, "2000000000"}}},
    {"DivisionKeepsAValueBeyondTheClamp",
     {V0, 1, 0, Ops(kDiv, kPlus, kConstants)},
     {{V0, "2100000000"}},
     {{V0, "2100000000"}}},
    {"AbsOfAnUnclampedAndIsNotClamped",
     {V0, V1, V1, Ops(kAbs, kAnd, 0)},
     {{V1, "-2100000000"}},
     {{V0, "2100000000"}}},
    {"TheUpperBoundKeepsASmallerTarget", {V0, 5, 0, Ops(kMin, kPlus, kConstants)}, {{V0, "3"}}, {{V0, "3"}}},
    {"TheLowerBoundRaisesTheTarget", {V0, 5, 0, Ops(kMax, kPlus, kConstants)}, {{V0, "3"}}, {{V0, "5"}}},

    // Division and remainder by 0.
    {"DividingByZeroGivesA", {V0, 7, 0, Ops(kSet, kOver, kConstants)}, {}, {{V0, "7"}}},
    {"RemainderByZeroGivesZero", {V0, 7, 0, Ops(kSet, kRem, kConstants)}, {{V0, "9"}}, {{V0, "0"}}},
    {"DividingTheTargetByZeroLeavesIt", {V0, 0, 0, Ops(kDiv, kPlus, kConstants)}, {{V0, "10"}}, {{V0, "10"}}},
    {"DividingByZeroStillClampsToConstants",
     {V0, 0, 0, Ops(kDiv, kPlus, kConstants | kClamp)},
     {{V0, "5000000"}},
     {{V0, "999999"}}},
    {"TheTargetsRemainderByZeroIsZero", {V0, 0, 0, Ops(kMod, kPlus, kConstants)}, {{V0, "10"}}, {{V0, "0"}}},
    {"RemaindersKeepTheDividendsSign", {V0, -7, 3, Ops(kSet, kRem, kConstants)}, {}, {{V0, "-1"}}},
    {"TheTargetsRemainderKeepsItsSign", {V0, 3, 0, Ops(kMod, kPlus, kConstants)}, {{V0, "-7"}}, {{V0, "-1"}}},

    // Real-number mode.
    {"RealQuotientStoredIsCut", {V0, 7, 2, Ops(kSet, kOver, kConstants | kReal)}, {}, {{V0, "3"}}},
    {"RealQuotientMultipliesWithItsFraction",
     {V0, 7, 2, Ops(kMul, kOver, kConstants | kReal)},
     {{V0, "10"}},
     {{V0, "35"}}},
    {"RealProductOf50000SquaredIsTheLimit",
     {V0, 50000, 50000, Ops(kSet, kTimes, kConstants | kReal)},
     {},
     {{V0, "2000000000"}}},
    {"RealProductAtTheLimitStaysThereWhenAdded",
     {V0, 50000, 50000, Ops(kAdd, kTimes, kConstants | kReal)},
     {{V0, "-5"}},
     {{V0, "1999999995"}}},
    {"RealDivisionByZeroGivesA", {V0, 7, 0, Ops(kSet, kOver, kConstants | kReal)}, {}, {{V0, "7"}}},
    {"RealTargetDividedByAFraction",
     {V0, 1, 4, Ops(kDiv, kOver, kConstants | kReal)},
     {{V0, "10"}},
     {{V0, "40"}}},
    {"RealRemainderOfTheTarget", {V0, 7, 2, Ops(kMod, kOver, kConstants | kReal)}, {{V0, "10"}}, {{V0, "1"}}},
    {"RealModeHasNoRandomOperator",
     {V0, 1, 9, Ops(kSet, kRandom, kConstants | kReal)},
     {{V0, "4"}},
     {{V0, "0"}}},
    {"RealAbsOfANegativeQuotient", {V0, -7, 2, Ops(kAbs, kOver, kConstants | kReal)}, {}, {{V0, "3"}}},

    // Angles and their sines and cosines, in tenths of a degree.
    {"AngleStraightUp", {V0, 0, 100, Ops(kAngle, kPlus, kConstants)}, {}, {{V0, "900"}}},
    {"AngleToTheLeft", {V0, -100, 0, Ops(kAngle, kPlus, kConstants)}, {}, {{V0, "1800"}}},
    {"AngleStraightDownIs2700", {V0, 0, -100, Ops(kAngle, kPlus, kConstants)}, {}, {{V0, "2700"}}},
    {"AngleToTheRightIsZero", {V0, 100, 0, Ops(kAngle, kPlus, kConstants)}, {}, {{V0, "0"}}},
    {"AngleIgnoresTheCalculation", {V0, 0, 100, Ops(kAngle, kRem, kConstants | kClamp)}, {}, {{V0, "900"}}},
    {"RealModeAngle", {V0, 0, -100, Ops(kAngle, kOver, kConstants | kReal)}, {}, {{V0, "2700"}}},
    {"SineOf900", {V0, 900, 0, Ops(kSin, kPlus, kConstants)}, {}, {{V0, "1000"}}},
    {"CosineOf900", {V0, 900, 0, Ops(kCos, kPlus, kConstants)}, {{V0, "5"}}, {{V0, "0"}}},
    {"SineOf300Is499", {V0, 300, 0, Ops(kSin, kPlus, kConstants)}, {}, {{V0, "499"}}},
    {"SineOfMinus300IsMinus499", {V0, -300, 0, Ops(kSin, kPlus, kConstants)}, {}, {{V0, "-499"}}},
    {"RealSineKeepsTheFraction", {V0, 601, 2, Ops(kSin, kOver, kConstants | kReal)}, {}, {{V0, "500"}}},

    // Random values: one draw per target.
    {"RandomBetweenTheOperands",
     {V0, 1000, 1, Ops(kSet, kRandom, kConstants)},
     {},
     {{V0, Drawn(1, 1, 1000)}}},
    {"RandomOverARangeDrawsForEveryTarget",
     {V0, 1, 1000, Ops(kSet, kRandom, kConstants | kRange), 4},
     {},
     {{V0, Drawn(1, 1, 1000)},
      {V1, Drawn(2, 1, 1000)},
      {V2, Drawn(3, 1, 1000)},
      {V3, Drawn(4, 1, 1000)},
      {V4, Drawn(5, 1, 1000)}}},
    {"ANegativeExtentIsOneTarget",
     {V0, 1, 1000, Ops(kSet, kRandom, kConstants | kRange), -3},
     {{V1, "-1"}},
     {{V0, Drawn(1, 1, 1000)}, {V1, "-1"}}},
    {"RandomOfOneValue", {V0, -5, -5, Ops(kAdd, kRandom, kConstants)}, {{V0, "5"}}, {{V0, "0"}}},

    // Operand kinds.
    {"VariablesAsOperands", {V0, V1, V2, Ops(kSet, kMinus, 0)}, {{V1, "50"}, {V2, "8"}}, {{V0, "42"}}},
    {"SmallOperandsAreConstantsWithoutTheFlag", {V0, 40, 2, Ops(kSet, kPlus, 0)}, {}, {{V0, "42"}}},
    {"TheConstantFlagTakesTheArgumentItself",
     {V0, V1, 2, Ops(kSet, kPlus, kConstA)},
     {{V1, "50"}},
     {{V0, "2000003"}}},
    {"ThisCommonEventsSelfVariables",
     {kThisSelf3, 1600004, 1, Ops(kAdd, kPlus, kConstB)},
     {{kSelf4, "20"}},
     {{kSelf3, "21"}}},
    {"AnOperandBeyondTheNormalVariablesReadsZero",
     {V0, V5, 0, Ops(kSet, kPlus, kConstB)},
     {{V0, "5"}},
     {{V0, "0"}}},
    {"ATargetBeyondTheNormalVariablesIsReported",
     {V5, 1, 0, Ops(kSet, kPlus, kConstants)},
     {},
     {{V5, "0"}},
     kPositionLine},
    {"ADatabaseCellAsOperand", {V0, kBatHp, 0, Ops(kSet, kPlus, kConstB)}, {{kBatHp, "33"}}, {{V0, "33"}}},
    {"TheDatabaseCellTarget",
     {kDbForm, 5, 0, Ops(kAdd, kPlus, kConstants), 0, 1, 0},
     {{kBatHp, "33"}},
     {{kBatHp, "38"}}},
    {"TheDatabaseCellNamedByVariables",
     {kDbForm, 5, 0, Ops(kSet, kPlus, kConstants), V3, V4, 0},
     {{V3, "0"}, {V4, "1"}},
     {{kBatHp, "5"}}},
    {"AStringOperandGivesItsLeadingNumber",
     {V0, S1, 0, Ops(kSet, kPlus, kConstB)},
     {{S1, "  -42abc"}},
     {{V0, "-42"}}},
    {"AStringWithoutDigitsGivesZero", {V0, S1, 3, Ops(kSet, kPlus, kConstB)}, {{S1, "abc"}}, {{V0, "3"}}},
    {"AnIndirectOperandReadsTheIdItHolds",
     {V0, V1, V2, Ops(kSet, kPlus, kIndirectA | kIndirectB)},
     {{V1, "2000003"}, {V2, "3000001"}, {V3, "40"}, {S1, "2"}},
     {{V0, "42"}}},
    {"AnIndirectTargetWritesTheIdItHolds",
     {V0, 7, 0, Ops(kAdd, kPlus, kConstants | kIndirectTarget)},
     {{V0, "2000002"}, {V2, "5"}},
     {{V0, "2000002"}, {V2, "12"}}},
    {"AnIndirectTargetHoldingThisCommonEventsSelfId",
     {V0, 7, 0, Ops(kSet, kPlus, kConstants | kIndirectTarget)},
     {{V0, "1600003"}},
     {{V0, "1600003"}, {kSelf3, "7"}}},
    {"AnIndirectOperandHoldingAnIdBeyondTheVariablesReadsZero",
     {V0, V1, 4, Ops(kSet, kPlus, kIndirectA | kConstB)},
     {{V1, "2000005"}, {V0, "1"}},
     {{V0, "4"}}},
    {"AnIndirectOperandHoldingADatabaseCell",
     {V0, V1, 2, Ops(kSet, kPlus, kIndirectA | kConstB)},
     {{V1, "1100000100"}, {kBatHp, "33"}},
     {{V0, "35"}}},
    {"AnOperatorBeyondTheTableWritesNothing",
     {V0, 7, 0, Ops(kNothing, kPlus, kConstants)},
     {{V0, "5"}},
     {{V0, "5"}}},

    // Ranges.
    {"ARangeWritesEveryTarget",
     {V1, 5, 0, Ops(kSet, kPlus, kConstants | kRange), 2},
     {},
     {{V0, "0"}, {V1, "5"}, {V2, "5"}, {V3, "5"}, {V4, "0"}}},
    {"ARangeReadsItsOperandsForEveryPass",
     {V1, V1, 1, Ops(kSet, kPlus, kConstB | kRange), 1},
     {{V1, "10"}},
     {{V1, "11"}, {V2, "12"}}},
    {"ARangePassesOverStringSlots",
     {kThisSelf3, 9, 0, Ops(kSet, kPlus, kConstants | kRange), 3},
     {{kSelfText5, "text"}},
     {{kSelf3, "9"}, {kSelf4, "9"}, {kSelfText5, "text"}}},
    // Argument 5 is both the extent and the type: 100 passes over type 99.
    {"TheDatabaseFormWritesOneCellForEveryPass",
     {kDbForm, 1, 0, Ops(kAdd, kPlus, kConstants | kRange), 99, 0, 5},
     {{kType99Item5, "10"}},
     {{kType99Item5, "110"}}},

    // String targets.
    {"AStringTargetAppendsTheExpandedText",
     {S0, 0, S1, Ops(kAdd, kPlus, 0)},
     {{V0, "7"}, {S0, "a"}, {S1, "x=\\v[0]"}},
     {{S0, "ax=7"}}},
    {"AStringTargetIsSetToTheText",
     {S0, 0, S1, Ops(kSet, kPlus, 0)},
     {{S0, "old"}, {S1, "new"}},
     {{S0, "new"}}},
    {"AStringTargetWithoutBIsEmptied", {S0, 0, 0, Ops(kSet, kPlus, 0)}, {{S0, "old"}}, {{S0, ""}}},
    {"AStringTargetTakesNothingFromAConstant", {S0, 0, 5, Ops(kAdd, kPlus, 0)}, {{S0, "old"}}, {{S0, "old"}}},
    {"AStringTargetTakesTextOnlyWithPlus",
     {S0, 0, S1, Ops(kSet, kMinus, 0)},
     {{S0, "old"}, {S1, "new"}},
     {{S0, ""}}},
    {"AnIndirectStringTarget",
     {V0, 0, S1, Ops(kSet, kPlus, kIndirectTarget)},
     {{V0, "3000000"}, {S1, "new"}},
     {{S0, "new"}}},

    // Refusals: reported, nothing written.
    {"ANumberIntoAStringTargetIsRefused",
     {S0, V1, S1, Ops(kSet, kPlus, 0)},
     {{S0, "old"}, {S1, "new"}},
     {{S0, "old"}},
     "エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました"},
    {"AConstantIntoAStringTargetIsRefused",
     {S0, 3, S1, Ops(kSet, kPlus, kConstA)},
     {{S0, "old"}, {S1, "new"}},
     {{S0, "old"}},
     "エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました"},
    {"AnIndirectTargetHolding12IsRefused",
     {V0, 7, 0, Ops(kSet, kPlus, kConstants | kIndirectTarget)},
     {{V0, "12"}},
     {{V0, "12"}},
     "変数操作エラーD：999999以下の場所に格納しようとしました > 12"},
    {"AnIndirectAHoldingAConstantIsRefused",
     {V0, V1, 0, Ops(kSet, kPlus, kIndirectA | kConstB)},
     {{V1, "5"}, {V0, "1"}},
     {{V0, "1"}},
     "変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > 5"},
    {"AnIndirectBHoldingAConstantIsRefused",
     {V0, 0, V2, Ops(kSet, kPlus, kIndirectB | kConstA)},
     {{V2, "-4"}, {V0, "1"}},
     {{V0, "1"}},
     "変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > -4"},
    {"ARefusalKeepsTheEarlierPassesOfARange",
     {V0, 7, 0, Ops(kSet, kPlus, kConstants | kIndirectTarget | kRange), 1},
     {{V0, "2000003"}, {V1, "4"}},
     {{V3, "7"}, {V1, "4"}},
     "変数操作エラーD：999999以下の場所に格納しようとしました > 4"},
};

class VariableOperationTest : public InterpreterTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(VariableOperationTest, LeavesTheExpectedValues) {
  const OperationCase& c = GetParam();
  for (const StoredValue& value : c.before) Store(value);
  EventInterpreter interpreter;
  const CommandList commands = ListOf({Command(CmdVariableOperation, c.arguments)});
  interpreter.StartInterpreter(&commands, 0, 0);
  RunFrame({&interpreter});

  for (const StoredValue& value : c.after) EXPECT_EQ(Stored(value.id), value.text) << "ID " << value.id;
  if (c.report == nullptr) {
    EXPECT_TRUE(reports().empty());
  } else {
    ASSERT_EQ(reports().size(), 1U);
    EXPECT_EQ(reports()[0].substr(0, reports()[0].find('|')), c.report);
  }
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, VariableOperationTest, ::testing::ValuesIn(kOperationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The handler alone: every step of an interpreter marks the pages itself.
TEST_F(VariableOperationTest, AnIntegerWriteMarksTheEventPagesAndAStringWriteDoesNot) {
  EventInterpreter interpreter;
  const EventCommand numbers = Command(CmdVariableOperation, {V0, 1, 0, Ops(kSet, kPlus, kConstants)});
  interpreter.current = &numbers;
  ExecVariableOperation(interpreter);
  EXPECT_EQ(g_EventPagesDirty, 1);

  g_EventPagesDirty = 0;
  const EventCommand text = Command(CmdVariableOperation, {S0, 0, 0, Ops(kSet, kPlus, 0)});
  interpreter.current = &text;
  ExecVariableOperation(interpreter);
  EXPECT_EQ(g_EventPagesDirty, 0);
}

TEST_F(VariableOperationTest, AWatchedTargetIsLoggedWithTheValueWritten) {
  g_WatchedVariables = {V1};
  g_DebugWindowOpen = 1;
  EventInterpreter interpreter;
  const CommandList commands = ListOf({Command(CmdVariableOperation, {V0, 40, 2, Ops(kSet, kPlus, kConstants)}),
                                       Command(CmdVariableOperation, {V1, 40, 2, Ops(kSet, kPlus, kConstants)})});
  interpreter.StartInterpreter(&commands, 0, 0);
  RunFrame({&interpreter});

  EXPECT_EQ(Stored(V1), "42");
  EXPECT_EQ(g_DebugLogText.rfind("# ValWatch=>  2000001 = 42\r\n", 0), 0U) << g_DebugLogText;
  EXPECT_EQ(g_DebugLogText.find("2000000"), std::string::npos);
}

}  // namespace
}  // namespace interpreter_test
