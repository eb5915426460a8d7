// The pre-compiled forms of command 121 beside the plain command: the same
// operation run as the plain command, as the operand form that stays under
// code 121 (its cache and slots filled as the common-event pre-compiler
// fills them) and, where the pre-compiler makes one, as the dispatcher's
// inline form. The forms give the plain command's results: they clamp like
// it, take a divisor of 0 as 1 and cut an angle before making it positive.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/variables/narrow_variable_operation.h"
#include "game/shell/state/game_random.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/game/interpreter/variables/variable_command_kit.h"

namespace interpreter_test {
namespace {

constexpr std::int32_t kFirstVariableId = 1000000;

struct FormCase {
  const char* name;
  std::vector<StoredValue> before;
  std::int32_t assignment;
  std::int32_t calculation;
  // Operand IDs, or constants below 1,000,000 (no constant flag: the
  // pre-compiler only rewrites commands without option bits 0-7).
  std::int32_t a;
  std::int32_t b;
  // kV0 afterwards: from the plain command, and from the forms (the same).
  std::string plain;
  std::string form;
};

const std::vector<FormCase> kFormCases = {
    {"ASumPastTheTop", {{kV1, "2147483647"}}, 0, 0, kV1, 1, "2000000000", "2000000000"},
    {"TheProductOf50000Squared", {}, 0, 2, 50000, 50000, "2000000000", "2000000000"},
    {"SubtractingPastTheBottom",
     {{kV0, "-2000000000"}, {kV1, "500000000"}},
     2,
     0,
     kV1,
     0,
     "-2000000000",
     "-2000000000"},
    {"MultiplyingTheTarget", {{kV0, "100000"}, {kV1, "100000"}}, 3, 0, kV1, 0, "2000000000", "2000000000"},
    {"AddingZeroAboveTheClamp", {{kV0, "2100000000"}}, 1, 0, 0, 0, "2000000000", "2000000000"},
    {"AbsOfTheMostNegativeNumber", {{kV1, "-2147483648"}}, 8, 0, kV1, 0, "2000000000", "2000000000"},
    {"AngleStraightDown", {}, 9, 0, 0, -100, "2700", "2700"},
    {"AngleOfANegativeSingleOperand", {}, 9, 0, -100, 0, "1800", "1800"},
    {"AngleOfAPositiveSingleOperand", {}, 9, 1, 100, 0, "0", "0"},
    {"DividingTheTargetByZero", {{kV0, "10"}}, 4, 0, 0, 0, "10", "10"},
    {"DividingTheTargetInline", {{kV0, "100"}}, 4, 0, 7, 0, "14", "14"},
    {"TheTargetsRemainderByZero", {{kV0, "10"}}, 5, 0, 0, 0, "0", "0"},
    {"TheCalculationsDivisionByZeroGivesA", {}, 0, 3, 7, 0, "7", "7"},
    {"TheCalculationsRemainderByZero", {{kV0, "3"}}, 0, 4, 7, 0, "0", "0"},
    // The one quotient beyond 32 bits wraps; its remainder is 0. The divisor
    // -1 as 0 - 1 takes the inline form of /=.
    {"TheMostNegativeTargetOverMinusOne", {{kV0, "-2147483648"}}, 4, 1, 0, 1, "-2147483648", "-2147483648"},
    {"TheMostNegativeTargetsRemainderByMinusOne", {{kV0, "-2147483648"}}, 5, 1, 0, 1, "0", "0"},
    {"TheMostNegativeNumberOverMinusOne",
     {{kV1, "-2147483648"}},
     0,
     3,
     kV1,
     -1,
     "-2147483648",
     "-2147483648"},
    {"TheMostNegativeNumbersRemainderByMinusOne", {{kV1, "-2147483648"}}, 0, 4, kV1, -1, "0", "0"},
    {"ANegativeQuotientTruncates", {{kV0, "-7"}}, 4, 0, 2, 0, "-3", "-3"},
    {"ANegativeRemainderKeepsTheDividendsSign", {{kV0, "-7"}}, 5, 0, 2, 0, "-1", "-1"},
    {"SineOf300", {}, 10, 0, 300, 0, "499", "499"},
    {"RandomDrawsOnce", {}, 0, 6, 1, 1000, Drawn(1, 1, 1000), Drawn(1, 1, 1000)},
};

EventCommand PlainCommand(const FormCase& c) {
  return Command(CmdVariableOperation, {kV0, c.a, c.b, c.assignment << 8 | c.calculation << 12});
}

// A constant operand is read from the command's own argument.
CachedPointer OperandPointer(std::int32_t value, std::int32_t argument) {
  if (value < kFirstVariableId) return CachedPointer::Argument(argument);
  return CachedPointer::Slot(g_VariableStore.GetVarPointer(value, -1));
}

// As the pre-compiler leaves it under code 121: form 2 for + or - with the
// constant 0 as B, form 1 otherwise.
EventCommand OperandForm(const FormCase& c) {
  EventCommand command = PlainCommand(c);
  const bool twoOperands = c.calculation <= 1 && c.b == 0;
  command.cache = {twoOperands ? 2 : 1, c.assignment, c.calculation, 0, 0, 0, 0, 0};
  command.pointers = {CachedPointer::Slot(g_VariableStore.GetVarPointer(kV0, -1)), OperandPointer(c.a, 2),
                      OperandPointer(c.b, 3)};
  return command;
}

// The inline code the pre-compiler gives the command, if any.
std::optional<std::int32_t> InlineCode(const FormCase& c) {
  const bool constants = c.a < kFirstVariableId && c.b < kFirstVariableId;
  if (c.assignment < 4 && c.calculation < 3) return FastVariableOperationCode(c.assignment, c.calculation);
  if (c.assignment == 4 && constants && c.calculation == 0 && c.a + c.b != 0)
    return FastVariableOperationCode(4, 0);
  if (c.assignment == 4 && constants && c.calculation == 1 && c.a != c.b)
    return FastVariableOperationCode(4, 1);
  return std::nullopt;
}

class VariableFormsTest : public InterpreterTest, public ::testing::WithParamInterface<FormCase> {
 protected:
  // kV0 after running `command` from the case's values and the world's seed.
  static std::string Run(const FormCase& c, const EventCommand& command) {
    GameRandom(kGameRandomSet, game_test_support::kWorldRandomSeed);
    Store({kV0, "0"});
    for (const StoredValue& value : c.before) Store(value);
    EventInterpreter interpreter;
    const CommandList commands = ListOf({command});
    interpreter.StartInterpreter(&commands, 0, 0);
    RunFrame({&interpreter});
    return Stored(kV0);
  }
};

TEST_P(VariableFormsTest, EachFormGivesThePlainResult) {
  const FormCase& c = GetParam();
  EXPECT_EQ(Run(c, PlainCommand(c)), c.plain) << "plain command";
  EXPECT_EQ(Run(c, OperandForm(c)), c.form) << "operand form under code 121";
  if (const std::optional<std::int32_t> code = InlineCode(c)) {
    EventCommand inlined = OperandForm(c);
    inlined.args[0] = *code;
    EXPECT_EQ(Run(c, inlined), c.form) << "inline form " << *code;
  }
  // As the pre-compiler numbers it: the narrow pass with the kinds of its
  // slots known.
  EventCommand kinded = OperandForm(c);
  kinded.args[0] = InlineCode(c).value_or(CmdFastVariableOperationAny);
  kinded.SetForm(KindedFormNumberOf(kinded));
  ASSERT_GE(kinded.form(), kKindedForm);
  EXPECT_EQ(Run(c, kinded), c.form) << "kinded form";
}

INSTANTIATE_TEST_SUITE_P(PlainAndPrecompiled, VariableFormsTest, ::testing::ValuesIn(kFormCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A form whose target slot is gone (its set shrunk by a load) runs the plain
// command, which finds the target by its ID.
TEST_F(VariableFormsTest, AFormWithoutItsTargetSlotRunsThePlainCommand) {
  const FormCase c{"", {}, 0, 0, 5, 6, "", ""};
  EventCommand command = OperandForm(c);
  command.pointers[0] = CachedPointer();
  EXPECT_EQ(Run(c, command), "11");
  command.args[0] = FastVariableOperationCode(0, 0);
  EXPECT_EQ(Run(c, command), "11");
}

}  // namespace
}  // namespace interpreter_test
