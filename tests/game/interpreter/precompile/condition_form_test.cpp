// The pre-compiled number conditions against the plain command and against
// code 111's cached run (the route every cached condition took before the
// conditions had inline forms of their own): the same case entered, the same
// values, and, command by command, the same line, branch result and count.
// Conditions of one test and of several, every operator (also those that
// never hold), constant and slot right operands, values at the limits, case
// labels present or missing, an else label or none, a slot gone after the
// pre-compiler ran, a condition cut short and a damaged list.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/shell/state/run_state.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

// Test k reads its left operand from kLeft + k and, when its right operand
// is a slot, that from kRight + k (normal variables of the small game).
constexpr std::int32_t kLeft = kV0 + 3;
constexpr std::int32_t kRight = kV0 + 10;
constexpr std::int32_t kMaxTestsHere = 5;
constexpr std::size_t kNormalVariables = 32;
// What an entered case body writes to V0: 100 + its number; the else body -1.
constexpr std::int32_t kElseMark = -1;
constexpr std::int32_t CaseMark(std::int32_t number) { return 100 + number; }

enum class Right { kConstantByBit, kSmallConstant, kSlot };

struct Test {
  std::int32_t op;
  Right right;
  std::int32_t leftValue;
  std::int32_t rightValue;
};

struct Condition {
  std::vector<Test> tests;
  // The case labels' numbers in list order.
  std::vector<std::int32_t> labels;
  bool elseLabel;
};

// The comparison as the condition command defines it.
bool Holds(std::int32_t op, std::int32_t left, std::int32_t right) {
  switch (op) {
    case 0:
      return left > right;
    case 1:
      return left >= right;
    case 2:
      return left == right;
    case 3:
      return left <= right;
    case 4:
      return left < right;
    case 5:
      return left != right;
    case 6:
      return (left & right) == right;
    default:
      return false;
  }
}

// What V0 holds after the branch: the mark of the first label whose number
// is the condition's result (the first test that holds, 0 when none does),
// 0 when no label has it. The values are those stored, which the set
// commands leave as they are inside the variables' range.
std::int32_t ExpectedMark(const Condition& condition, const std::vector<std::int32_t>& storedLeft,
                          const std::vector<std::int32_t>& storedRight) {
  std::int32_t result = 0;
  for (std::size_t k = 0; k < condition.tests.size() && result == 0; ++k) {
    const Test& test = condition.tests[k];
    const std::int32_t right = test.right == Right::kSlot ? storedRight[k] : test.rightValue;
    if (Holds(test.op, storedLeft[k], right)) result = static_cast<std::int32_t>(k) + 1;
  }
  for (const std::int32_t label : condition.labels) {
    if (label == result) return CaseMark(label);
  }
  return result == 0 && condition.elseLabel ? kElseMark : 0;
}

EventCommand ConditionCommand(const Condition& condition) {
  std::vector<std::int32_t> args{static_cast<std::int32_t>(condition.tests.size())};
  for (std::size_t k = 0; k < condition.tests.size(); ++k) {
    const Test& test = condition.tests[k];
    const auto index = static_cast<std::int32_t>(k);
    const std::int32_t right = test.right == Right::kSlot ? kRight + index : test.rightValue;
    args.insert(args.end(),
                {kLeft + index, right, test.op | (test.right == Right::kConstantByBit ? kConstant : 0)});
  }
  return Command(CmdConditionNumber, args);
}

// The operands set, the branch at indent 0 (each body marks V0), then V1
// counts that the list went on after the branch end.
CommandList ListFor(const Condition& condition) {
  CommandList list;
  for (std::size_t k = 0; k < condition.tests.size(); ++k) {
    const Test& test = condition.tests[k];
    const auto index = static_cast<std::int32_t>(k);
    list.push_back(Set(0, kLeft + index, test.leftValue));
    if (test.right == Right::kSlot) list.push_back(Set(0, kRight + index, test.rightValue));
  }
  list.push_back(ConditionCommand(condition));
  for (const std::int32_t label : condition.labels) {
    list.push_back(Case(0, label));
    list.push_back(Set(1, kV0, CaseMark(label)));
  }
  if (condition.elseLabel) {
    list.push_back(Else(0));
    list.push_back(Set(1, kV0, kElseMark));
  }
  list.push_back(EndIf(0));
  list.push_back(Add(0, kV1, 1));
  list.push_back(Command(CmdEndOfList));
  return list;
}

struct ConditionOutcome {
  std::vector<std::int32_t> set0;
  std::int32_t commands = 0;
  std::vector<std::string> reports;
};

// After each command: the line, the indent-0 branch result and V0.
struct Step {
  std::int32_t line;
  std::int32_t branchResult;
  std::int32_t v0;
  bool operator==(const Step&) const = default;
};

void PrintTo(const Step& step, std::ostream* out) {
  *out << "{line " << step.line << ", result " << step.branchResult << ", V0 " << step.v0 << "}";
}

class ConditionFormTest : public InterpreterTest {
 protected:
  // Room for the tests' operands among the normal variables.
  ConditionFormTest() {
    g_VariableStore.intVarSets[0].resize(kNormalVariables, 0);
    start_ = g_VariableStore;
  }
  ~ConditionFormTest() override { g_VariableStore = start_; }

  // The list run in one frame from the start values.
  ConditionOutcome Run(const CommandList& list) {
    g_VariableStore = start_;
    ClearReports();
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&list, -1, 0);
    RunFrame({&interpreter});
    EXPECT_FALSE(interpreter.IsInterpreterRunning()) << "the list runs to its end in one frame";
    return {g_VariableStore.intVarSets[0], g_RunState.g_CommandsThisFrame, reports()};
  }

  // The list run with a budget of k commands, for k = 1 up to `commands`.
  std::vector<Step> Steps(const CommandList& list, std::int32_t commands) {
    std::vector<Step> steps;
    for (std::int32_t k = 1; k <= commands; ++k) {
      g_VariableStore = start_;
      EventInterpreter interpreter;
      interpreter.StartInterpreter(&list, -1, 0);
      g_RunState.g_CommandsThisFrame = kMaxCommandsPerFrame - k;
      interpreter.ExecuteCommands();
      steps.push_back({interpreter.line, interpreter.branchResult[0], g_VariableStore.GetVar(kV0)});
    }
    return steps;
  }

  // The pre-compiled list with every condition's code set back to 111,
  // its cache and pointers kept: code 111's cached run.
  static CommandList AsCode111(CommandList list) {
    for (EventCommand& command : list) {
      const std::int32_t code = command.code();
      if (IsFastConditionCode(code) || code == CmdFastConditionOfTests) command.args[0] = CmdConditionNumber;
    }
    return list;
  }

  // Plain, pre-compiled and the cached run of code 111 agree; the
  // pre-compiled list runs the condition in an inline form.
  void ExpectAlike(const CommandList& plain) {
    CommandList precompiled = plain;
    ASSERT_TRUE(PrecompileCommandList(precompiled, 0, false));
    const CommandList cached = AsCode111(precompiled);
    const ConditionOutcome plainRun = Run(plain);
    const ConditionOutcome fastRun = Run(precompiled);
    const ConditionOutcome cachedRun = Run(cached);
    EXPECT_EQ(fastRun.set0, plainRun.set0);
    EXPECT_EQ(fastRun.reports, plainRun.reports);
    EXPECT_EQ(fastRun.set0, cachedRun.set0);
    EXPECT_EQ(fastRun.reports, cachedRun.reports);
    EXPECT_EQ(fastRun.commands, cachedRun.commands);
    EXPECT_EQ(Steps(precompiled, fastRun.commands), Steps(cached, cachedRun.commands));
  }

  // The stored values of the tests' operands after the set commands.
  std::vector<std::int32_t> Stored(std::int32_t first, const Condition& condition, bool left) {
    g_VariableStore = start_;
    EventInterpreter interpreter;
    const CommandList list = ListFor(condition);
    interpreter.StartInterpreter(&list, -1, 0);
    RunFrame({&interpreter});
    std::vector<std::int32_t> values;
    for (std::size_t k = 0; k < condition.tests.size(); ++k) {
      values.push_back(left || condition.tests[k].right == Right::kSlot
                           ? g_VariableStore.GetVar(first + static_cast<std::int32_t>(k))
                           : 0);
    }
    return values;
  }

  void ExpectConditionAlike(const Condition& condition) {
    const CommandList plain = ListFor(condition);
    CommandList precompiled = plain;
    ASSERT_TRUE(PrecompileCommandList(precompiled, 0, false));
    const EventCommand& command = precompiled[static_cast<std::size_t>(ConditionLine(plain))];
    const std::int32_t firstOp = condition.tests[0].op;
    EXPECT_EQ(command.code(), condition.tests.size() == 1 && firstOp < kFastConditionOperators
                                  ? FastConditionCode(firstOp)
                                  : CmdFastConditionOfTests);
    ExpectAlike(plain);
    const std::vector<std::int32_t> left = Stored(kLeft, condition, true);
    const std::vector<std::int32_t> right = Stored(kRight, condition, false);
    const ConditionOutcome run = Run(precompiled);
    EXPECT_EQ(run.set0[0], ExpectedMark(condition, left, right));
    EXPECT_EQ(run.set0[1], 1) << "the list goes on after the branch";
  }

  static std::int32_t ConditionLine(const CommandList& list) {
    for (std::size_t line = 0; line < list.size(); ++line) {
      if (list[line].code() == CmdConditionNumber) return static_cast<std::int32_t>(line);
    }
    return -1;
  }

 private:
  VariableStore start_;
};

constexpr std::int32_t kOperators[] = {0, 1, 2, 3, 4, 5, 6, 7, 15};
constexpr std::int32_t kValues[] = {INT_MIN, -1, 0, 5, INT_MAX};

std::string DescribeCondition(const Condition& condition) {
  std::string text;
  for (const Test& test : condition.tests) {
    text += "[op " + std::to_string(test.op) + " right " + std::to_string(static_cast<int>(test.right)) +
            " " + std::to_string(test.leftValue) + " ? " + std::to_string(test.rightValue) + "]";
  }
  text += " labels";
  for (const std::int32_t label : condition.labels) text += " " + std::to_string(label);
  return text + (condition.elseLabel ? " else" : "");
}

TEST_F(ConditionFormTest, OneTestOfEveryOperatorAndOperandKindAtTheLimits) {
  for (const std::int32_t op : kOperators) {
    for (const Right right : {Right::kConstantByBit, Right::kSmallConstant, Right::kSlot}) {
      for (const std::int32_t leftValue : kValues) {
        for (const std::int32_t rightValue : kValues) {
          // Without the bit, a right operand from 1,000,000 up names a variable.
          if (right == Right::kSmallConstant && rightValue >= 1000000) continue;
          for (const bool elseLabel : {false, true}) {
            const Condition condition{{{op, right, leftValue, rightValue}}, {1}, elseLabel};
            SCOPED_TRACE(DescribeCondition(condition));
            ExpectConditionAlike(condition);
          }
        }
      }
    }
  }
}

// Several tests, drawn with a fixed seed: the operators, operand kinds and
// values as above, the case labels a random choice of the tests' numbers in
// random order (some missing, some twice), an else label or none.
TEST_F(ConditionFormTest, SeveralTestsDrawnAtRandom) {
  std::mt19937 random(1111);
  const auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  for (std::int32_t n = 0; n < 400; ++n) {
    Condition condition{{}, {}, pick(2) == 1};
    const std::size_t tests = 2 + pick(kMaxTestsHere - 1);
    for (std::size_t k = 0; k < tests; ++k) {
      const auto right = static_cast<Right>(pick(3));
      std::int32_t rightValue = kValues[pick(std::size(kValues))];
      if (right == Right::kSmallConstant && rightValue >= 1000000) rightValue = 999999;
      condition.tests.push_back(
          {kOperators[pick(std::size(kOperators))], right, kValues[pick(std::size(kValues))], rightValue});
    }
    const std::size_t labels = pick(tests + 2);
    for (std::size_t k = 0; k < labels; ++k)
      condition.labels.push_back(static_cast<std::int32_t>(1 + pick(tests)));
    SCOPED_TRACE(DescribeCondition(condition));
    ExpectConditionAlike(condition);
  }
}

// An operand's slot is gone when the list runs (a load left its set
// shorter than when the pre-compiler resolved it, its database data was
// removed): the condition reads it the plain way, with the plain command's
// report, in the first test and in a later one, left and right.
TEST_F(ConditionFormTest, ASlotGoneAfterThePrecompilerReadsThePlainWay) {
  const Database savedUser = g_UserDatabase;
  const auto last = static_cast<std::int32_t>(g_VariableStore.intVarSets[0].size()) - 1;
  // The last normal variable.
  const std::int32_t variable = kV0 + last;
  for (const std::int32_t gone : {variable, kUserHpOfData1}) {
    const std::vector<std::vector<std::int32_t>> conditions = {
        {1, gone, 0, 2 | kConstant},
        {2, kLeft, 7, 2 | kConstant, gone, 0, 2 | kConstant},
        {3, kLeft, 7, 2 | kConstant, kLeft, kRight, 2, gone, 0, 3 | kConstant},
        {2, kLeft, 7, 2 | kConstant, kLeft, gone, 0},
    };
    for (const std::vector<std::int32_t>& args : conditions) {
      SCOPED_TRACE(testing::Message() << gone << ", " << args[0] << " tests");
      const CommandList plain =
          ListOf({Set(0, kLeft, 3), At(0, Command(CmdConditionNumber, args)), Case(0, 1),
                  Set(1, kV0, CaseMark(1)), Case(0, 2), Set(1, kV0, CaseMark(2)), Case(0, 3),
                  Set(1, kV0, CaseMark(3)), Else(0), Set(1, kV0, kElseMark), EndIf(0)});
      g_UserDatabase.DbSetDataCount(0, 2);
      CommandList precompiled = plain;
      ASSERT_TRUE(PrecompileCommandList(precompiled, 0, false));
      ASSERT_FALSE(precompiled[1].pointers.empty());
      if (gone == variable) {
        g_VariableStore.intVarSets[0].pop_back();
      } else {
        g_UserDatabase.DbSetDataCount(0, 1);
      }
      const VariableStore shorter = g_VariableStore;
      const Database smaller = g_UserDatabase;
      const auto run = [&](const CommandList& list) {
        g_VariableStore = shorter;
        g_UserDatabase = smaller;
        ClearReports();
        EventInterpreter interpreter;
        interpreter.StartInterpreter(&list, -1, 0);
        RunFrame({&interpreter});
        return std::pair{g_VariableStore.GetVar(kV0), reports()};
      };
      const auto plainRun = run(plain);
      EXPECT_EQ(run(precompiled), plainRun);
      EXPECT_EQ(run(AsCode111(precompiled)), plainRun);
      EXPECT_NE(plainRun.first, 0) << "a case is entered";
      EXPECT_EQ(plainRun.second.empty(), gone == variable) << "a missing cell is reported";
      g_VariableStore = shorter;
      if (gone == variable) g_VariableStore.intVarSets[0].push_back(0);
    }
  }
  g_UserDatabase = savedUser;
}

// Lists the pre-compiler may or may not rewrite, each as its plain list runs.
TEST_F(ConditionFormTest, DamagedAndUnusualConditionsRunAsTheirPlainLists) {
  const std::vector<std::pair<const char*, CommandList>> lists = {
      {"two tests, the second cut short",
       ListOf({Set(0, kLeft, 4), At(0, Command(CmdConditionNumber, {2, kLeft, 5, 2 | kConstant, kLeft})),
               Case(0, 1), Set(1, kV0, 1), Case(0, 2), Set(1, kV0, 2), Else(0), Set(1, kV0, 3), EndIf(0)})},
      {"no tests", ListOf({At(0, Command(CmdConditionNumber, {0})), Case(0, 1), Set(1, kV0, 1), Else(0),
                           Set(1, kV0, 3), EndIf(0)})},
      {"sixteen tests counted as none",
       ListOf({At(0, Command(CmdConditionNumber, {16, kLeft, 0, 2 | kConstant})), Else(0), Set(1, kV0, 3),
               EndIf(0)})},
      {"a command between the condition and its labels",
       ListOf({At(0, Command(CmdConditionNumber, {2, kLeft, 1, 2 | kConstant, kLeft, 0, 2 | kConstant})),
               Add(0, kV1, 1), Case(0, 2), Set(1, kV0, 2), EndIf(0)})},
      {"labels of one number twice",
       ListOf({At(0, Command(CmdConditionNumber, {2, kLeft, 1, 2 | kConstant, kLeft, 0, 2 | kConstant})),
               Case(0, 2), Add(1, kV0, 1), Case(0, 2), Add(1, kV0, 10), Else(0), Add(1, kV0, 100),
               EndIf(0)})},
      // A database cell takes the general cached run.
      {"a database cell left",
       ListOf({At(0, Command(CmdConditionNumber, {1, kUserHpOfData1, 0, 2 | kConstant})), Case(0, 1),
               Set(1, kV0, 1), Else(0), Set(1, kV0, 3), EndIf(0)})},
      {"a database cell right",
       ListOf({At(0, Command(CmdConditionNumber, {2, kLeft, 1, 2 | kConstant, kLeft, kUserHpOfData1, 2})),
               Case(0, 1), Set(1, kV0, 1), Case(0, 2), Set(1, kV0, 2), EndIf(0)})},
      {"nested branches",
       ListOf({At(0, Command(CmdConditionNumber, {2, kLeft, 1, 2 | kConstant, kLeft, 0, 2 | kConstant})),
               Case(0, 2),
               At(1, Command(CmdConditionNumber, {2, kLeft, 0, 5 | kConstant, kV1, 0, 2 | kConstant})),
               Case(1, 1), Add(2, kV0, 1), Case(1, 2), Add(2, kV0, 10), EndIf(1), Add(1, kV0, 100),
               EndIf(0)})},
  };
  for (const auto& [name, plain] : lists) {
    SCOPED_TRACE(name);
    ExpectAlike(plain);
  }
  CommandList cellLeft = lists[5].second;
  ASSERT_TRUE(PrecompileCommandList(cellLeft, 0, false));
  EXPECT_EQ(cellLeft[0].code(), FastConditionCode(kEqual)) << "the cell was resolved";
}

// A second pre-compiler run (after a load, an appended common-event file)
// makes the condition of several tests again, with fresh references.
TEST_F(ConditionFormTest, ASecondPrecompilerRunMakesTheFormOfSeveralTestsAgain) {
  CommandList list = ListFor({{{2, Right::kSlot, 5, 5}, {0, Right::kConstantByBit, 1, 0}}, {1, 2}, true});
  ASSERT_TRUE(PrecompileCommandList(list, 0, false));
  const CommandList once = list;
  ASSERT_EQ(list[3].code(), CmdFastConditionOfTests);
  ASSERT_TRUE(PrecompileCommandList(list, 0, false));
  EXPECT_EQ(list, once);
}

// A list whose condition carries an inline form's code without the cache
// the pre-compiler gives it (damaged data: map events are never
// pre-compiled) runs the condition as the plain command does.
TEST_F(ConditionFormTest, AnInlineConditionCodeWithoutItsCacheRunsAsThePlainCondition) {
  for (const std::int32_t code : {FastConditionCode(kEqual), std::int32_t{CmdFastConditionOfTests}}) {
    SCOPED_TRACE(code);
    const auto list = [&](std::int32_t conditionCode) {
      return ListOf({Add(0, kV1, 1), At(0, Command(conditionCode, {1, kV1, 1, kEqual | kConstant})),
                     Case(0, 1), Set(1, kV0, CaseMark(1)), Else(0), Set(1, kV0, kElseMark), EndIf(0)});
    };
    const ConditionOutcome plain = Run(list(CmdConditionNumber));
    EXPECT_EQ(Run(list(code)).set0, plain.set0);
    EXPECT_EQ(plain.set0[0], CaseMark(1));
    EXPECT_EQ(plain.set0[1], 1);
  }
}

}  // namespace
}  // namespace interpreter_test
