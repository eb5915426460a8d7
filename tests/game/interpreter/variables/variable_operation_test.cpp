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

// One row of the table. `report` comes last with a default, so a row that expects no report leaves
// it out, and the test then demands that none was made.
struct OperationCase {
  const char* name;
  // The command's arguments after its code: target, A, B, option word, and
  // for the database form type, data and item.
  std::vector<std::int32_t> arguments;
  // Values stored first, and the values the command must leave.
  std::vector<StoredValue> before;
  // Only the IDs listed here are read back. A neighbour that must stay untouched needs its own
  // entry, as in ARangeWritesEveryTarget, where kV0 and kV4 on either side of the range must read
  // 0.
  std::vector<StoredValue> after;
  // Line 1 of the report the command makes, or none.
  const char* report = nullptr;
};

// The processing point, which a missing variable's report puts first.
constexpr const char* kPositionLine = "処理地点:【マップEv 0 コモンEv 0 行 0 】";

// One past the normal variables the small game has room for, common event
// 0's self variables and variable-database cells.
constexpr std::int32_t kV5 = 2000005;
// Absolute IDs of common event 0's slots. The test runs its list as that common event, so the
// relative ID 1600004 reads what Store put at 15000004, and a target variable holding 1600003
// writes 15000003.
constexpr std::int32_t kSelf3 = 15000003;
constexpr std::int32_t kSelf4 = 15000004;
// A string slot: a range with extent 3 from slot 3 passes over it, and it must keep its text while
// slots 3 and 4 take the number.
constexpr std::int32_t kSelfText5 = 15000005;
// As a target, takes the cell's parts from the arguments after the option word: 1100000000 + type
// x 1000000 + data x 100 + item. Parts 0, 1, 0 give kBatHp. A part may also be a variable ID,
// whose value is then used.
constexpr std::int32_t kDbForm = 1100000000;
// Variable database, type 0 ("HP" numeric item 0), data 1, item 0.
constexpr std::int32_t kBatHp = 1100000100;
// Variable database, type 99 (100 numeric items), data 0, item 5.
constexpr std::int32_t kType99Item5 = 1199000005;

// Keeps the calculation's fraction until the result is stored: 10 times 7 / 2 gives 35, where a
// quotient cut to 3 first would give 30. Setting 7 / 2 directly stores 3.
constexpr std::int32_t kReal = 1 << 1;
// Matters for constants as large as a variable ID: with it, kV1 + 2 gives 2000003 instead of
// reading kV1. A small operand such as 40 is a constant either way.
constexpr std::int32_t kConstA = 1 << 2;
constexpr std::int32_t kConstB = 1 << 3;
constexpr std::int32_t kConstants = kConstA | kConstB;
// The operand's variable holds the ID to read: kV1 holding 2000003 reads kV3. A held number of
// 999999 or less is refused with a report, while 2000005, past the last variable, reads 0.
constexpr std::int32_t kIndirectA = 1 << 5;
constexpr std::int32_t kIndirectB = 1 << 6;
// The argument after the option word becomes the extent, the number of targets beyond the first: 2
// from kV1 writes kV1, kV2 and kV3. A negative extent still leaves one target.
constexpr std::int32_t kRange = 1 << 16;

// Puts the assignment at bit 8 and the calculation at bit 12: Ops(kAdd, kTimes, kConstants) is 12
// + 256 + 8192 = 8460. Both operators must stay below 16, or they spill into the bits above, where
// kRange sits at bit 16.
constexpr std::int32_t Ops(std::int32_t assignment, std::int32_t calculation, std::int32_t flags) {
  return flags | assignment << 8 | calculation << 12;
}

// Assignment and calculation operators.
enum : std::int32_t { kSet = 0, kAdd = 1, kSub = 2, kMul = 3, kDiv = 4, kMod = 5, kMax = 6, kMin = 7 };
// kAngle takes A and B as the x and y of a direction and skips the calculation; kSin and kCos take
// the calculated value as the angle. Sines are scaled by 1000, so 900 gives 1000. kNothing has no
// operator behind it, and the target keeps its value.
enum : std::int32_t { kAbs = 8, kAngle = 9, kSin = 10, kCos = 11, kNothing = 12 };
// The calculation joins A and B first; the assignment then applies the result to the target.
// kRandom accepts its bounds in either order, but gives 0 in real mode. kAnd of a variable with
// itself passes its value on unclamped, which lets the kAbs case reach 2100000000.
enum : std::int32_t { kPlus = 0, kMinus = 1, kTimes = 2, kOver = 3, kRem = 4, kAnd = 5, kRandom = 6 };

// Sums and products stop at the limit, so 50000 x 50000 gives 2000000000, while 2100000000 / 1
// stays as it is. Ranges work pass by pass: kV1 = 10 with B = 1 over kV1 and kV2 gives 11, then
// 12, because the second pass reads the new kV1. In the last row kV0 holding 2000003 writes 7 to
// kV3, then kV1 holding 4 is refused, and kV3 keeps its 7.
const std::vector<OperationCase> kOperationCases = {
    // The ±2,000,000,000 clamp of sums and products, and ±999,999 by option.
    {"AddingOneBelowTheTopGivesTwoBillion",
     {kV0, 1, 0, Ops(kAdd, kPlus, kConstants)},
     {{kV0, "1999999999"}},
     {{kV0, "2000000000"}}},
    {"AddingAgainStaysAtTwoBillion",
     {kV0, 1, 0, Ops(kAdd, kPlus, kConstants)},
     {{kV0, "2000000000"}},
     {{kV0, "2000000000"}}},
    {"TheConstantClampGives999999",
     {kV0, 1, 0, Ops(kAdd, kPlus, kConstants | kClamp)},
     {{kV0, "1999999999"}},
     {{kV0, "999999"}}},
    {"TheConstantClampBelow",
     {kV0, -5000000, 0, Ops(kSet, kPlus, kConstants | kClamp)},
     {},
     {{kV0, "-999999"}}},
    {"SubtractingClampsAtMinusTwoBillion",
     {kV0, 500000000, 0, Ops(kSub, kPlus, kConstants)},
     {{kV0, "-1900000000"}},
     {{kV0, "-2000000000"}}},
    {"TheCalculationClampsItsProduct",
     {kV0, 50000, 50000, Ops(kSet, kTimes, kConstants)},
     {},
     {{kV0, "2000000000"}}},
    {"DivisionKeepsAValueBeyondTheClamp",
     {kV0, 1, 0, Ops(kDiv, kPlus, kConstants)},
     {{kV0, "2100000000"}},
     {{kV0, "2100000000"}}},
    {"AbsOfAnUnclampedAndIsNotClamped",
     {kV0, kV1, kV1, Ops(kAbs, kAnd, 0)},
     {{kV1, "-2100000000"}},
     {{kV0, "2100000000"}}},
    {"TheUpperBoundKeepsASmallerTarget",
     {kV0, 5, 0, Ops(kMin, kPlus, kConstants)},
     {{kV0, "3"}},
     {{kV0, "3"}}},
    {"TheLowerBoundRaisesTheTarget", {kV0, 5, 0, Ops(kMax, kPlus, kConstants)}, {{kV0, "3"}}, {{kV0, "5"}}},

    // Division and remainder by 0.
    {"DividingByZeroGivesA", {kV0, 7, 0, Ops(kSet, kOver, kConstants)}, {}, {{kV0, "7"}}},
    {"RemainderByZeroGivesZero", {kV0, 7, 0, Ops(kSet, kRem, kConstants)}, {{kV0, "9"}}, {{kV0, "0"}}},
    {"DividingTheTargetByZeroLeavesIt",
     {kV0, 0, 0, Ops(kDiv, kPlus, kConstants)},
     {{kV0, "10"}},
     {{kV0, "10"}}},
    {"DividingByZeroStillClampsToConstants",
     {kV0, 0, 0, Ops(kDiv, kPlus, kConstants | kClamp)},
     {{kV0, "5000000"}},
     {{kV0, "999999"}}},
    {"TheTargetsRemainderByZeroIsZero",
     {kV0, 0, 0, Ops(kMod, kPlus, kConstants)},
     {{kV0, "10"}},
     {{kV0, "0"}}},
    {"RemaindersKeepTheDividendsSign", {kV0, -7, 3, Ops(kSet, kRem, kConstants)}, {}, {{kV0, "-1"}}},
    {"TheTargetsRemainderKeepsItsSign",
     {kV0, 3, 0, Ops(kMod, kPlus, kConstants)},
     {{kV0, "-7"}},
     {{kV0, "-1"}}},

    // Real-number mode.
    {"RealQuotientStoredIsCut", {kV0, 7, 2, Ops(kSet, kOver, kConstants | kReal)}, {}, {{kV0, "3"}}},
    {"RealQuotientMultipliesWithItsFraction",
     {kV0, 7, 2, Ops(kMul, kOver, kConstants | kReal)},
     {{kV0, "10"}},
     {{kV0, "35"}}},
    {"RealProductOf50000SquaredIsTheLimit",
     {kV0, 50000, 50000, Ops(kSet, kTimes, kConstants | kReal)},
     {},
     {{kV0, "2000000000"}}},
    {"RealProductAtTheLimitStaysThereWhenAdded",
     {kV0, 50000, 50000, Ops(kAdd, kTimes, kConstants | kReal)},
     {{kV0, "-5"}},
     {{kV0, "1999999995"}}},
    {"RealDivisionByZeroGivesA", {kV0, 7, 0, Ops(kSet, kOver, kConstants | kReal)}, {}, {{kV0, "7"}}},
    {"RealTargetDividedByAFraction",
     {kV0, 1, 4, Ops(kDiv, kOver, kConstants | kReal)},
     {{kV0, "10"}},
     {{kV0, "40"}}},
    {"RealRemainderOfTheTarget",
     {kV0, 7, 2, Ops(kMod, kOver, kConstants | kReal)},
     {{kV0, "10"}},
     {{kV0, "1"}}},
    {"RealModeHasNoRandomOperator",
     {kV0, 1, 9, Ops(kSet, kRandom, kConstants | kReal)},
     {{kV0, "4"}},
     {{kV0, "0"}}},
    {"RealAbsOfANegativeQuotient", {kV0, -7, 2, Ops(kAbs, kOver, kConstants | kReal)}, {}, {{kV0, "3"}}},

    // Angles and their sines and cosines, in tenths of a degree.
    {"AngleStraightUp", {kV0, 0, 100, Ops(kAngle, kPlus, kConstants)}, {}, {{kV0, "900"}}},
    {"AngleToTheLeft", {kV0, -100, 0, Ops(kAngle, kPlus, kConstants)}, {}, {{kV0, "1800"}}},
    {"AngleStraightDownIs2700", {kV0, 0, -100, Ops(kAngle, kPlus, kConstants)}, {}, {{kV0, "2700"}}},
    {"AngleToTheRightIsZero", {kV0, 100, 0, Ops(kAngle, kPlus, kConstants)}, {}, {{kV0, "0"}}},
    {"AngleIgnoresTheCalculation", {kV0, 0, 100, Ops(kAngle, kRem, kConstants | kClamp)}, {}, {{kV0, "900"}}},
    {"RealModeAngle", {kV0, 0, -100, Ops(kAngle, kOver, kConstants | kReal)}, {}, {{kV0, "2700"}}},
    {"SineOf900", {kV0, 900, 0, Ops(kSin, kPlus, kConstants)}, {}, {{kV0, "1000"}}},
    {"CosineOf900", {kV0, 900, 0, Ops(kCos, kPlus, kConstants)}, {{kV0, "5"}}, {{kV0, "0"}}},
    {"SineOf300Is499", {kV0, 300, 0, Ops(kSin, kPlus, kConstants)}, {}, {{kV0, "499"}}},
    {"SineOfMinus300IsMinus499", {kV0, -300, 0, Ops(kSin, kPlus, kConstants)}, {}, {{kV0, "-499"}}},
    {"RealSineKeepsTheFraction", {kV0, 601, 2, Ops(kSin, kOver, kConstants | kReal)}, {}, {{kV0, "500"}}},

    // Random values: one draw per target.
    {"RandomBetweenTheOperands",
     {kV0, 1000, 1, Ops(kSet, kRandom, kConstants)},
     {},
     {{kV0, Drawn(1, 1, 1000)}}},
    {"RandomOverARangeDrawsForEveryTarget",
     {kV0, 1, 1000, Ops(kSet, kRandom, kConstants | kRange), 4},
     {},
     {{kV0, Drawn(1, 1, 1000)},
      {kV1, Drawn(2, 1, 1000)},
      {kV2, Drawn(3, 1, 1000)},
      {kV3, Drawn(4, 1, 1000)},
      {kV4, Drawn(5, 1, 1000)}}},
    {"ANegativeExtentIsOneTarget",
     {kV0, 1, 1000, Ops(kSet, kRandom, kConstants | kRange), -3},
     {{kV1, "-1"}},
     {{kV0, Drawn(1, 1, 1000)}, {kV1, "-1"}}},
    {"RandomOfOneValue", {kV0, -5, -5, Ops(kAdd, kRandom, kConstants)}, {{kV0, "5"}}, {{kV0, "0"}}},

    // Operand kinds.
    {"VariablesAsOperands", {kV0, kV1, kV2, Ops(kSet, kMinus, 0)}, {{kV1, "50"}, {kV2, "8"}}, {{kV0, "42"}}},
    {"SmallOperandsAreConstantsWithoutTheFlag", {kV0, 40, 2, Ops(kSet, kPlus, 0)}, {}, {{kV0, "42"}}},
    {"TheConstantFlagTakesTheArgumentItself",
     {kV0, kV1, 2, Ops(kSet, kPlus, kConstA)},
     {{kV1, "50"}},
     {{kV0, "2000003"}}},
    {"ThisCommonEventsSelfVariables",
     {kThisSelf3, 1600004, 1, Ops(kAdd, kPlus, kConstB)},
     {{kSelf4, "20"}},
     {{kSelf3, "21"}}},
    {"AnOperandBeyondTheNormalVariablesReadsZero",
     {kV0, kV5, 0, Ops(kSet, kPlus, kConstB)},
     {{kV0, "5"}},
     {{kV0, "0"}}},
    {"ATargetBeyondTheNormalVariablesIsReported",
     {kV5, 1, 0, Ops(kSet, kPlus, kConstants)},
     {},
     {{kV5, "0"}},
     kPositionLine},
    {"ADatabaseCellAsOperand", {kV0, kBatHp, 0, Ops(kSet, kPlus, kConstB)}, {{kBatHp, "33"}}, {{kV0, "33"}}},
    {"TheDatabaseCellTarget",
     {kDbForm, 5, 0, Ops(kAdd, kPlus, kConstants), 0, 1, 0},
     {{kBatHp, "33"}},
     {{kBatHp, "38"}}},
    {"TheDatabaseCellNamedByVariables",
     {kDbForm, 5, 0, Ops(kSet, kPlus, kConstants), kV3, kV4, 0},
     {{kV3, "0"}, {kV4, "1"}},
     {{kBatHp, "5"}}},
    {"AStringOperandGivesItsLeadingNumber",
     {kV0, kS1, 0, Ops(kSet, kPlus, kConstB)},
     {{kS1, "  -42abc"}},
     {{kV0, "-42"}}},
    {"AStringWithoutDigitsGivesZero", {kV0, kS1, 3, Ops(kSet, kPlus, kConstB)}, {{kS1, "abc"}}, {{kV0, "3"}}},
    {"AnIndirectOperandReadsTheIdItHolds",
     {kV0, kV1, kV2, Ops(kSet, kPlus, kIndirectA | kIndirectB)},
     {{kV1, "2000003"}, {kV2, "3000001"}, {kV3, "40"}, {kS1, "2"}},
     {{kV0, "42"}}},
    {"AnIndirectTargetWritesTheIdItHolds",
     {kV0, 7, 0, Ops(kAdd, kPlus, kConstants | kIndirectTarget)},
     {{kV0, "2000002"}, {kV2, "5"}},
     {{kV0, "2000002"}, {kV2, "12"}}},
    {"AnIndirectTargetHoldingThisCommonEventsSelfId",
     {kV0, 7, 0, Ops(kSet, kPlus, kConstants | kIndirectTarget)},
     {{kV0, "1600003"}},
     {{kV0, "1600003"}, {kSelf3, "7"}}},
    {"AnIndirectOperandHoldingAnIdBeyondTheVariablesReadsZero",
     {kV0, kV1, 4, Ops(kSet, kPlus, kIndirectA | kConstB)},
     {{kV1, "2000005"}, {kV0, "1"}},
     {{kV0, "4"}}},
    {"AnIndirectOperandHoldingADatabaseCell",
     {kV0, kV1, 2, Ops(kSet, kPlus, kIndirectA | kConstB)},
     {{kV1, "1100000100"}, {kBatHp, "33"}},
     {{kV0, "35"}}},
    {"AnOperatorBeyondTheTableWritesNothing",
     {kV0, 7, 0, Ops(kNothing, kPlus, kConstants)},
     {{kV0, "5"}},
     {{kV0, "5"}}},

    // Ranges.
    {"ARangeWritesEveryTarget",
     {kV1, 5, 0, Ops(kSet, kPlus, kConstants | kRange), 2},
     {},
     {{kV0, "0"}, {kV1, "5"}, {kV2, "5"}, {kV3, "5"}, {kV4, "0"}}},
    {"ARangeReadsItsOperandsForEveryPass",
     {kV1, kV1, 1, Ops(kSet, kPlus, kConstB | kRange), 1},
     {{kV1, "10"}},
     {{kV1, "11"}, {kV2, "12"}}},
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
     {kS0, 0, kS1, Ops(kAdd, kPlus, 0)},
     {{kV0, "7"}, {kS0, "a"}, {kS1, "x=\\v[0]"}},
     {{kS0, "ax=7"}}},
    {"AStringTargetIsSetToTheText",
     {kS0, 0, kS1, Ops(kSet, kPlus, 0)},
     {{kS0, "old"}, {kS1, "new"}},
     {{kS0, "new"}}},
    {"AStringTargetWithoutBIsEmptied", {kS0, 0, 0, Ops(kSet, kPlus, 0)}, {{kS0, "old"}}, {{kS0, ""}}},
    {"AStringTargetTakesNothingFromAConstant",
     {kS0, 0, 5, Ops(kAdd, kPlus, 0)},
     {{kS0, "old"}},
     {{kS0, "old"}}},
    {"AStringTargetTakesTextOnlyWithPlus",
     {kS0, 0, kS1, Ops(kSet, kMinus, 0)},
     {{kS0, "old"}, {kS1, "new"}},
     {{kS0, ""}}},
    {"AnIndirectStringTarget",
     {kV0, 0, kS1, Ops(kSet, kPlus, kIndirectTarget)},
     {{kV0, "3000000"}, {kS1, "new"}},
     {{kS0, "new"}}},

    // Refusals: reported, nothing written.
    {"ANumberIntoAStringTargetIsRefused",
     {kS0, kV1, kS1, Ops(kSet, kPlus, 0)},
     {{kS0, "old"}, {kS1, "new"}},
     {{kS0, "old"}},
     "エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました"},
    {"AConstantIntoAStringTargetIsRefused",
     {kS0, 3, kS1, Ops(kSet, kPlus, kConstA)},
     {{kS0, "old"}, {kS1, "new"}},
     {{kS0, "old"}},
     "エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました"},
    {"AnIndirectTargetHolding12IsRefused",
     {kV0, 7, 0, Ops(kSet, kPlus, kConstants | kIndirectTarget)},
     {{kV0, "12"}},
     {{kV0, "12"}},
     "変数操作エラーD：999999以下の場所に格納しようとしました > 12"},
    {"AnIndirectAHoldingAConstantIsRefused",
     {kV0, kV1, 0, Ops(kSet, kPlus, kIndirectA | kConstB)},
     {{kV1, "5"}, {kV0, "1"}},
     {{kV0, "1"}},
     "変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > 5"},
    {"AnIndirectBHoldingAConstantIsRefused",
     {kV0, 0, kV2, Ops(kSet, kPlus, kIndirectB | kConstA)},
     {{kV2, "-4"}, {kV0, "1"}},
     {{kV0, "1"}},
     "変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > -4"},
    {"ARefusalKeepsTheEarlierPassesOfARange",
     {kV0, 7, 0, Ops(kSet, kPlus, kConstants | kIndirectTarget | kRange), 1},
     {{kV0, "2000003"}, {kV1, "4"}},
     {{kV3, "7"}, {kV1, "4"}},
     "変数操作エラーD：999999以下の場所に格納しようとしました > 4"},
};

// The TEST_F tests below share this fixture and must not call GetParam, which has a value only
// under TEST_P.
class VariableOperationTest : public InterpreterTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(VariableOperationTest, LeavesTheExpectedValues) {
  const OperationCase& c = GetParam();
  for (const StoredValue& value : c.before) Store(value);
  EventInterpreter interpreter;
  const CommandList commands = ListOf({Command(CmdVariableOperation, c.arguments)});
  // Map event 0 and common event 0 are the numbers kPositionLine spells out. The list is passed by
  // address, so it is a local that outlives the frame.
  interpreter.StartInterpreter(&commands, 0, 0);
  RunFrame({&interpreter});

  for (const StoredValue& value : c.after) EXPECT_EQ(Stored(value.id), value.text) << "ID " << value.id;
  if (c.report == nullptr) {
    EXPECT_TRUE(reports().empty());
  } else {
    // An ASSERT, because the next check indexes the first report, which an empty list does not
    // have. The exact count also catches a command that reports twice.
    ASSERT_EQ(reports().size(), 1U);
    // Only the text before the first '|' is compared. A report without one is compared whole,
    // since find gives npos and substr then takes everything.
    EXPECT_EQ(reports()[0].substr(0, reports()[0].find('|')), c.report);
  }
}

// The row's name ends the test's name, so a failure points at its row. Names must therefore be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EdgeCases, VariableOperationTest, ::testing::ValuesIn(kOperationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The handler alone: every step of an interpreter marks the pages itself.
TEST_F(VariableOperationTest, AnIntegerWriteMarksTheEventPagesAndAStringWriteDoesNot) {
  EventInterpreter interpreter;
  const EventCommand numbers = Command(CmdVariableOperation, {kV0, 1, 0, Ops(kSet, kPlus, kConstants)});
  // The handler takes its command from `current`, so it is set by hand; no list is started and no
  // frame runs that could set the mark.
  interpreter.current = &numbers;
  ExecVariableOperation(interpreter);
  EXPECT_EQ(g_EventPagesDirty, 1);

  // Cleared because the integer write has just set it; otherwise the last check would see that old
  // mark.
  g_EventPagesDirty = 0;
  // With B as 0 the string target is set to empty text, so this is a real write and not a skipped
  // command.
  const EventCommand text = Command(CmdVariableOperation, {kS0, 0, 0, Ops(kSet, kPlus, 0)});
  interpreter.current = &text;
  ExecVariableOperation(interpreter);
  EXPECT_EQ(g_EventPagesDirty, 0);
}

TEST_F(VariableOperationTest, AWatchedTargetIsLoggedWithTheValueWritten) {
  // kV1 is watched and kV0 is not. Both commands below write 42, so the log can tell them apart
  // only by ID.
  g_WatchedVariables = {kV1};
  g_DebugWindowOpen = 1;
  EventInterpreter interpreter;
  const CommandList commands =
      ListOf({Command(CmdVariableOperation, {kV0, 40, 2, Ops(kSet, kPlus, kConstants)}),
              Command(CmdVariableOperation, {kV1, 40, 2, Ops(kSet, kPlus, kConstants)})});
  interpreter.StartInterpreter(&commands, 0, 0);
  RunFrame({&interpreter});

  EXPECT_EQ(Stored(kV1), "42");
  // rfind from position 0 can match only at the start, so this is a prefix check. The line must
  // carry the result 42, not an operand.
  EXPECT_EQ(g_DebugLogText.rfind("# ValWatch=>  2000001 = 42\r\n", 0), 0U) << g_DebugLogText;
  // 2000000 is kV0's ID, which the text 2000001 does not contain, so a match would mean the
  // unwatched write was logged.
  EXPECT_EQ(g_DebugLogText.find("2000000"), std::string::npos);
}

}  // namespace
}  // namespace interpreter_test
