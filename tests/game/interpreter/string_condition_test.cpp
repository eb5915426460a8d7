// String conditions.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

// A test word: left string variable, right side from a variable (or
// strings[i]), operator.
std::int32_t TestWord(std::int32_t left, bool rightFromVariable, std::int32_t op) {
  // The variable id fills the bits below 24, so ids must stay under 16777216 or they would run
  // into the flag at bit 24. The operator starts at bit 28; 7 is the largest that leaves the sign
  // bit clear.
  return left | (rightFromVariable ? 1 << 24 : 0) | (op << 28);
}

struct TextCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the suite and made of
  // letters, digits and underscores.
  const char* name;
  std::string left;
  std::int32_t op;
  std::string right;
  // 1 when the first test should hold; the check treats every other value as the Else branch.
  std::int32_t expectedCase;
};

class StringConditionTest : public InterpreterTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(StringConditionTest, EntersTheCaseOfTheFirstTestThatHolds) {
  const TextCase& text = GetParam();
  g_VariableStore.SetStringVar(kS0, text.left);
  g_VariableStore.SetVar(kV0, 5);
  // Test 1 compares with the literal, test 2 with the same text held in S1.
  g_VariableStore.SetStringVar(kS1, text.right);
  // The leading 2 counts the tests. Their two words follow, then one right-side slot for each
  // test: 0 for test 1, whose text is strings[0], and kS1 for test 2.
  EventCommand condition =
      Command(CmdConditionString, {2, TestWord(kS0, false, text.op), TestWord(kS0, true, 7), 0, kS1});
  condition.strings = {text.right, ""};
  // Each branch writes its own value, 1 or 9, so a run that enters neither fails as well. The
  // interpreter is handed a pointer to this list, which therefore has to outlive it.
  const CommandList commands =
      ListOf({condition, Case(0, 1), Set(1, kV1, 1), Else(0), Set(1, kV1, 9), EndIf(0)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 0);
  RunFrame({&interpreter});
  EXPECT_EQ(g_VariableStore.GetVar(kV1), text.expectedCase == 1 ? 1 : 9);
}

// V0 holds 5 during each case, so the literal "\v[0]" expands to "5" and equals the left side.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringConditionTest,
    ::testing::Values(TextCase{"Equal", "abc", 0, "abc", 1}, TextCase{"NotEqual", "abc", 0, "abd", 0},
                      TextCase{"Differs", "abc", 1, "abd", 1}, TextCase{"Contains", "xxabcxx", 2, "abc", 1},
                      TextCase{"DoesNotContain", "xxabxx", 2, "abc", 0},
                      TextCase{"EmptyIsNeverContained", "abc", 2, "", 0},
                      TextCase{"BeginsWith", "abcd", 3, "ab", 1},
                      TextCase{"DoesNotBeginWith", "xabcd", 3, "ab", 0},
                      TextCase{"RightSideEscapesExpanded", "5", 0, "\\v[0]", 1},
                      TextCase{"UnknownOperatorIsFalse", "abc", 5, "abc", 0}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(InterpreterTest, TheSecondTestReadsItsRightSideFromAVariableExpanded) {
  g_VariableStore.SetStringVar(kS0, "HP 5");
  g_VariableStore.SetStringVar(kS1, "HP \\v[0]");
  g_VariableStore.SetVar(kV0, 5);
  // Test 1 compares "HP 5" with the literal "no" and fails. Test 2 expands S1 from "HP \v[0]" to
  // "HP 5" and holds.
  EventCommand condition =
      Command(CmdConditionString, {2, TestWord(kS0, false, 0), TestWord(kS0, true, 0), 0, kS1});
  condition.strings = {"no", ""};
  // With a Case for test 2 alone and no Else, V1 becomes 2 only if the second test was chosen.
  const CommandList commands = ListOf({condition, Case(0, 2), Set(1, kV1, 2), EndIf(0)});
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&commands, -1, 0);
  RunFrame({&interpreter});
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 2);
}

}  // namespace
}  // namespace interpreter_test
