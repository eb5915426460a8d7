// The number condition's kinded form: the pre-compiler numbers a condition
// of one test whose left operand is a slot FastIntSlot finds and whose right
// one is a constant or such a slot with its operator and the kinds of its
// operands, and the dispatcher runs it from its words. The numbers must go
// to those conditions alone, and a pre-compiled list must give the plain
// list's values, reports and marks, and the cached run's line and branch
// result at every point a frame's budget may stop it, also when a slot is
// gone by the time it runs.

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/flow/kinded_condition.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/shell/state/run_state.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace kinded_condition_test {
namespace {

constexpr std::int32_t kSpare1 = 2100000;
constexpr std::int32_t kCommonSelfOf2 = 15000200;
// The common event the lists run as, whose self variables kThisSelf3 names.
constexpr std::int32_t kRunningCommonEvent = 2;
// A common event's self variables, integers and strings.
constexpr std::size_t kSelfSlots = 100;
constexpr std::int32_t kCaseMark = 100;
constexpr std::int32_t kElseMark = -1;

using KindedConditionTest = InterpreterTest;

TEST_F(KindedConditionTest, TheNumberNamesTheOperatorAndKindsOfConditionsOfOneTestOnFastSlots) {
  using K = FastSlotKind;
  const struct {
    const char* name;
    std::int32_t code;
    std::vector<std::int32_t> args;
    bool kinded;
    K left;
    K right;
  } cases[] = {
      {"a normal variable against a flagged constant", FastConditionCode(kEqual), {1, kV0, 2000001, kEqual | kConstant},
       true, K::kNormalVariable, K::kConstant},
      {"a small constant without the flag", FastConditionCode(kLess), {1, kV1, 999999, kLess}, true,
       K::kNormalVariable, K::kConstant},
      {"a spare variable against this common event's self variable", FastConditionCode(kGreater),
       {1, kSpare1, kThisSelf3, kGreater}, true, K::kSpareVariable, K::kThisCommonSelf},
      {"a common event's self variable by number against a normal variable", FastConditionCode(6),
       {1, kCommonSelfOf2, kV2, 6}, true, K::kCommonSelf, K::kNormalVariable},
      {"the plain code", CmdConditionNumber, {1, kV0, 5, kEqual | kConstant}, false, {}, {}},
      {"two tests", CmdFastConditionOfTests, {2, kV0, 1, kEqual | kConstant, kV1, 1, kEqual | kConstant}, false, {},
       {}},
      {"a database cell left", FastConditionCode(kEqual), {1, kUserHpOfData1, 0, kEqual | kConstant}, false, {}, {}},
      {"a map event's self variable right", FastConditionCode(kEqual), {1, kV0, 1000002, kEqual}, false, {}, {}},
      {"a system variable right", FastConditionCode(kEqual), {1, kV0, 9000010, kEqual}, false, {}, {}},
      {"a common event's string slot left", FastConditionCode(kEqual), {1, 1600005, 0, kEqual | kConstant}, false,
       {}, {}},
      {"a constant left", FastConditionCode(kEqual), {1, 7, 7, kEqual | kConstant}, false, {}, {}},
      {"cut short", FastConditionCode(kEqual), {1, kV0, 5}, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint16_t number = KindedConditionFormNumberOf(Command(c.code, c.args));
    if (!c.kinded) {
      EXPECT_EQ(number, 0);
      continue;
    }
    EXPECT_EQ(number, KindedConditionFormNumber(c.code - CmdFastCondition, c.left, c.right));
    EXPECT_GE(number, kKindedConditionForm);
    EXPECT_LT(number, kKindedForm);
    EXPECT_EQ(KindedConditionOperator(number), c.code - CmdFastCondition);
  }
}

constexpr std::int32_t kNoSlot = 0;

// The operands' slots before each run: the left one `left`, the right one
// `right` (when it is a slot), the counter kV4 0.
struct Operands {
  std::int32_t leftId;
  std::int32_t rightId;  // kNoSlot for a constant
  std::int32_t left;
  std::int32_t right;
};

std::int32_t* OperandSlot(std::int32_t id) { return FastIntSlot(g_VariableStore, id, kRunningCommonEvent); }

// The condition's branch at indent 0 (the case body marks V0 kCaseMark, the
// else body kElseMark), then V4 counts that the list went on.
CommandList BranchList(std::int32_t op, std::int32_t leftId, std::int32_t rightId) {
  return ListOf({At(0, Command(CmdConditionNumber, {1, leftId, rightId, op})), Case(0, 1), Set(1, kV0, kCaseMark),
                 Else(0), Set(1, kV0, kElseMark), EndIf(0), Add(0, kV4, 1)});
}

// The pre-compiled list with the condition's code set back to 111, its cache
// and pointers kept: code 111's cached run, the route a pre-compiled
// condition takes when its slot is gone.
CommandList AsCode111(CommandList list) {
  for (EventCommand& command : list) {
    if (IsFastConditionCode(command.code())) command.args[0] = CmdConditionNumber;
  }
  return list;
}

// The store as a run ends it, the pending one-shot map number, the reports,
// the line and the indent-0 branch result.
using Outcome = std::tuple<std::vector<std::vector<std::int32_t>>, std::vector<std::vector<std::int32_t>>,
                           std::int32_t, std::vector<std::string>, std::int32_t, std::int32_t>;

class KindedConditionRunTest : public InterpreterTest {
 protected:
  // Room for the operands: spare set 1 and the running common event's self
  // variables.
  KindedConditionRunTest() {
    if (g_VariableStore.intVarSets[1].size() < 3) g_VariableStore.intVarSets[1].resize(3, 0);
    if (g_VariableStore.commonSelfInts.size() <= kRunningCommonEvent) {
      g_VariableStore.commonSelfInts.resize(kRunningCommonEvent + 1);
    }
    g_VariableStore.commonSelfInts[kRunningCommonEvent].resize(kSelfSlots, 0);
    start_ = g_VariableStore;
  }

  // `list` run from the start store with the operands set, `change` then
  // made, a budget of `budget` commands.
  Outcome Run(const CommandList& list, const Operands& operands, std::int32_t budget,
              const std::function<void()>& change = {}) {
    g_VariableStore = start_;
    *OperandSlot(operands.leftId) = operands.left;
    if (operands.rightId != kNoSlot) *OperandSlot(operands.rightId) = operands.right;
    if (change) change();
    // A map number a plain read of a slot leaves no longer pending.
    g_VariableStore.oneShotMapNumber = game_test_support::kWorldMapId;
    ClearReports();
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&list, -1, kRunningCommonEvent);
    g_RunState.g_CommandsThisFrame = kMaxCommandsPerFrame - budget;
    interpreter.ExecuteCommands();
    return {g_VariableStore.intVarSets, g_VariableStore.commonSelfInts, g_VariableStore.oneShotMapNumber, reports(),
            interpreter.line, interpreter.branchResult[0]};
  }

  // The plain list, pre-compiled: its condition carries a kinded number.
  CommandList Precompiled(const CommandList& plain) {
    g_VariableStore = start_;
    CommandList list = plain;
    EXPECT_TRUE(PrecompileCommandList(list, kRunningCommonEvent, false));
    EXPECT_GE(list[0].form(), kKindedConditionForm);
    EXPECT_LT(list[0].form(), kKindedForm);
    return list;
  }

  // Whole frames give the plain list's values, marks and reports; the first
  // command alone leaves the one-shot map number as the plain condition
  // does; every budget leaves the cached run's line and branch result.
  void ExpectAlike(const CommandList& plain, const Operands& operands, const std::function<void()>& change = {}) {
    const CommandList precompiled = Precompiled(plain);
    const CommandList cached = AsCode111(precompiled);
    const Outcome whole = Run(plain, operands, 1000, change);
    EXPECT_EQ(Run(precompiled, operands, 1000, change), whole);
    EXPECT_EQ(std::get<2>(Run(precompiled, operands, 1, change)), std::get<2>(Run(plain, operands, 1, change)));
    for (std::int32_t budget = 1; budget <= 5; ++budget) {
      SCOPED_TRACE(testing::Message() << "a budget of " << budget);
      const Outcome fast = Run(precompiled, operands, budget, change);
      const Outcome slow = Run(cached, operands, budget, change);
      EXPECT_EQ(std::get<0>(fast), std::get<0>(slow));
      EXPECT_EQ(std::get<4>(fast), std::get<4>(slow));
      EXPECT_EQ(std::get<5>(fast), std::get<5>(slow));
    }
  }

 private:
  VariableStore start_;
};

// Every operator, left operand of each kind against a constant (flagged or
// small) and against a slot of each kind, values at the limits.
TEST_F(KindedConditionRunTest, EveryOperatorAndKindGivesThePlainResult) {
  const std::int32_t lefts[] = {kV1, kSpare1, kThisSelf3, kCommonSelfOf2 + 1};
  const std::int32_t rightSlots[] = {kV2, kSpare1 + 1, kThisCommonSelf, kCommonSelfOf2 + 2};
  const std::int32_t values[] = {INT_MIN, -1, 0, 5, INT_MAX};
  std::int32_t cases = 0;
  for (std::int32_t op = 0; op < kFastConditionOperators; ++op) {
    for (const std::int32_t leftId : lefts) {
      for (const std::int32_t left : values) {
        for (const std::int32_t right : values) {
          SCOPED_TRACE(testing::Message() << "op " << op << ", " << leftId << " = " << left << ", right " << right);
          ExpectAlike(BranchList(op | kConstant, leftId, right), {leftId, kNoSlot, left, right});
          if (right < fast_slots::kFirstVariableId) {
            ExpectAlike(BranchList(op, leftId, right), {leftId, kNoSlot, left, right});
          }
          for (const std::int32_t rightId : rightSlots) {
            ExpectAlike(BranchList(op, leftId, rightId), {leftId, rightId, left, right});
          }
          ++cases;
        }
      }
    }
  }
  EXPECT_EQ(cases, 7 * 4 * 5 * 5);
}

// A slot gone when the list runs (a load left its set or its common event's
// self variables shorter than when the pre-compiler ran): the condition reads
// it the plain way, left and right.
TEST_F(KindedConditionRunTest, ASlotGoneAfterThePrecompilerReadsThePlainWay) {
  const std::function<void()> shrinkSpareSet = [] { g_VariableStore.intVarSets[1].clear(); };
  const std::function<void()> shrinkSelfVariables = [] {
    g_VariableStore.commonSelfInts[kRunningCommonEvent].resize(2);
  };
  ExpectAlike(BranchList(kEqual | kConstant, kSpare1, 0), {kSpare1, kNoSlot, 0, 0}, shrinkSpareSet);
  ExpectAlike(BranchList(kEqual, kV1, kSpare1), {kV1, kSpare1, 0, 0}, shrinkSpareSet);
  ExpectAlike(BranchList(kEqual | kConstant, kThisSelf3, 0), {kThisSelf3, kNoSlot, 0, 0}, shrinkSelfVariables);
  ExpectAlike(BranchList(kLess, kV1, kThisSelf3), {kV1, kThisSelf3, -4, 0}, shrinkSelfVariables);
}

}  // namespace
}  // namespace kinded_condition_test
}  // namespace interpreter_test
