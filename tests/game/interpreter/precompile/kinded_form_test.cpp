// The variable operation's kinded form: the pre-compiler numbers an
// operation whose target and operands are constants or slots the narrow pass
// finds with the kinds of those slots, and the dispatcher runs it as the
// narrow pass does with the kinds known. The kinds must find the slots the
// narrow pass finds, the numbers must go to the operations the narrow pass
// would take whole, and a pre-compiled list must give the plain list's
// values at every point a frame's budget may stop it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/inline_forms.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/interpreter/variables/fast_variable_slots.h"
#include "game/interpreter/variables/narrow_variable_operation.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/state/run_state.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

constexpr std::int32_t kSpare1 = 2100000;
constexpr std::int32_t kCommonSelfOf2 = 15000200;
constexpr std::int32_t kConstantFlags = 1 << 2 | 1 << 3;

constexpr std::int32_t Ops(std::int32_t assignment, std::int32_t calculation, std::int32_t flags = 0) {
  return flags | assignment << 8 | calculation << 12;
}

// The kinds in the order of a kinded form number: target, A, B.
struct Kinds {
  FastSlotKind target;
  FastSlotKind a;
  FastSlotKind b;
};

class KindedFormTest : public InterpreterTest {
 protected:
  KindedFormTest() : savedLog_(g_DebugLogText), savedLogChanged_(g_DebugLogChanged) {}
  ~KindedFormTest() override {
    g_DebugLogText = savedLog_;
    g_DebugLogChanged = savedLogChanged_;
  }

 private:
  std::string savedLog_;
  std::int32_t savedLogChanged_;
};

// Every ID FastIntSlot finds a slot for is of a kind, and the kind finds the
// same slot, whatever the store holds now and whichever common event runs;
// the IDs of no kind have no slot there.
TEST_F(KindedFormTest, EachKindFindsTheSlotFastIntSlotFinds) {
  std::vector<std::int32_t> ids = {
      // Normal variables: the first, the last that exists, past the set's
      // end, the last ID of set 0.
      kV0, kV4, kV4 + 1, 2099999,
      // Spare sets: set 1's first and last, past its end, set 9, the last ID.
      kSpare1, kSpare1 + 2, kSpare1 + 3, 2900000, 2900001, 2999999,
      // This common event's self variables: integer slots, string slots, an
      // ID whose hundreds name no other slot.
      kThisCommonSelf, kThisSelf3, 1600010, 1600099, 1600005, 1600009, 1612345, 1699999,
      // Common events' self variables by number: of common event 0 and 2,
      // one that does not exist, a string slot, the last ID.
      15000001, kCommonSelfOf2 + 4, 15000300, 15000207, 15999999,
      // Of no kind: map self variables, this map event's, strings, system
      // variables, random values, database cells, the IDs around each range.
      1000002, 1100001, 3000000, 9000010, 8000010, 1000000100, 1599999, 1700000, 14999999, 16000000,
      1999999, 3000001};
  // And IDs drawn from each kind's range and around them.
  std::mt19937 random(143);
  for (const auto& [low, high] : {std::pair{2000000, 2999999}, std::pair{1600000, 1699999},
                                 std::pair{15000000, 15999999}, std::pair{1000000, 16999999}}) {
    for (std::int32_t n = 0; n < 500; ++n) ids.push_back(std::uniform_int_distribution<std::int32_t>(low, high)(random));
  }
  const std::function<void()> stores[] = {
      [] {},
      [] { g_VariableStore.intVarSets[0].clear(); },
      [] { g_VariableStore.intVarSets.resize(1); },
      [] { g_VariableStore.intVarSets.clear(); },
      [] { g_VariableStore.commonSelfInts.resize(1); },
      [] { g_VariableStore.commonSelfInts.clear(); },
  };
  const VariableStore world = g_VariableStore;
  std::int32_t found = 0;
  for (std::size_t s = 0; s < std::size(stores); ++s) {
    g_VariableStore = world;
    stores[s]();
    for (const std::int32_t commonEvent : {-1, 0, 2, 7, fast_slots::kCommonEventsWithSelfIds}) {
      for (const std::int32_t id : ids) {
        SCOPED_TRACE(testing::Message() << "store " << s << ", common event " << commonEvent << ", ID " << id);
        const std::int32_t* plain = FastIntSlot(g_VariableStore, id, commonEvent);
        const FastSlotKind kind = FastSlotKindOf(id);
        if (kind == FastSlotKind::kOther) {
          EXPECT_EQ(plain, nullptr);
          continue;
        }
        EXPECT_EQ(FastSlotOfKind(g_VariableStore, kind, id, commonEvent), plain);
        found += plain != nullptr ? 1 : 0;
      }
    }
  }
  EXPECT_GT(found, 100) << "most stores have the slots";
}

// The operations that get a kinded number, with their kinds, and those that
// get none: the narrow pass would not take them whole, or one of their
// values is of no kind.
TEST_F(KindedFormTest, TheNumberNamesTheKindsOfTheOperationsTheNarrowPassTakesWhole) {
  using K = FastSlotKind;
  const struct {
    const char* name;
    std::vector<std::int32_t> args;
    bool kinded;
    Kinds kinds;
  } cases[] = {
      {"a constant added", {kV0, 3, 0, Ops(1, 0)}, true, {K::kNormalVariable, K::kConstant, K::kConstant}},
      {"flagged constants of any size", {kV0, 2000001, -5, Ops(0, 2, kConstantFlags)}, true,
       {K::kNormalVariable, K::kConstant, K::kConstant}},
      {"spare and self variables", {kSpare1, kThisSelf3, kCommonSelfOf2, Ops(3, 1)}, true,
       {K::kSpareVariable, K::kThisCommonSelf, K::kCommonSelf}},
      {"a self variable target", {kCommonSelfOf2 + 1, kV1, kSpare1 + 1, Ops(11, 6)}, true,
       {K::kCommonSelf, K::kNormalVariable, K::kSpareVariable}},
      // Clamps, real numbers and references are read from the option word
      // on each run, as the narrow pass reads them.
      {"clamped, real, by reference", {kV0, kV1, kV2, Ops(2, 3, 1 | 2 | 1 << 4 | 1 << 5 | 1 << 6)}, true,
       {K::kNormalVariable, K::kNormalVariable, K::kNormalVariable}},
      {"an assignment that writes nothing", {kV0, 1, 0, Ops(12, 0)}, false, {}},
      {"a range", {kV0, 1, 0, Ops(1, 0) | 1 << 16, 2}, false, {}},
      {"the database cell form", {1100000000, 1, 0, Ops(1, 0), 0, 0, 0}, false, {}},
      {"a database cell by its ID", {1100000100, 1, 0, Ops(1, 0)}, false, {}},
      {"a map event's self variable", {kV0, 1000002, 0, Ops(1, 0)}, false, {}},
      {"a system variable", {kV0, 9000010, 0, Ops(1, 0)}, false, {}},
      {"a string operand", {kV0, kS0, 0, Ops(0, 0)}, false, {}},
      {"a common event's string slot", {1600005, 1, 0, Ops(0, 0)}, false, {}},
      {"a constant target", {5, 1, 0, Ops(0, 0)}, false, {}},
      {"three words", {kV0, 1, 0}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EventCommand command = Command(CmdFastVariableOperationAny, c.args);
    const std::uint16_t number = KindedFormNumberOf(command);
    if (!c.kinded) {
      EXPECT_EQ(number, 0);
      continue;
    }
    EXPECT_EQ(number, narrow_variable_operation::KindedFormNumber(c.kinds.target, c.kinds.a, c.kinds.b));
    EXPECT_GE(number, kKindedForm);
  }
}

// The body of four operations of the commonest shapes (a constant added to
// a variable, a variable plus a constant, a constant difference added, the
// sum of two variables: normal variables, no option but the operators) in
// an endless loop, near the limits where the clamp works. The pre-compiler
// gives every operation a kinded number and the loop end its own, and a
// frame that the budget stops after any number of commands leaves the
// values the plain list leaves.
TEST_F(KindedFormTest, TheCommonestShapesGiveThePlainValuesWhereverTheBudgetStops) {
  CommandList plain = ListOf({Command(CmdLoopStart), Command(CmdVariableOperation, {kV0, 3, 0, Ops(1, 0)}),
                              Command(CmdVariableOperation, {kV1, kV4, 5, Ops(0, 0)}),
                              Command(CmdVariableOperation, {kV2, 9, 4, Ops(1, 1)}),
                              Command(CmdVariableOperation, {kV3, kV4, kV2, Ops(0, 0)}), Command(CmdLoopEnd)});
  for (std::size_t line = 1; line <= 4; ++line) plain[line].indent = 1;
  CommandList precompiled = plain;
  ASSERT_TRUE(PrecompileCommandList(precompiled, 0, false));
  for (std::size_t line = 1; line <= 4; ++line) EXPECT_GE(precompiled[line].form(), kKindedForm) << line;
  EXPECT_EQ(precompiled[5].form(), kCachedJumpFormNumber);

  const VariableStore start = [] {
    g_VariableStore.intVarSets[0] = {1999999990, 0, 1999999000, 0, 1999999998};
    return g_VariableStore;
  }();
  const auto run = [&](const CommandList& list, std::int32_t budget) {
    g_VariableStore = start;
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&list, -1, 0);
    g_RunState.g_CommandsThisFrame = kMaxCommandsPerFrame - budget;
    interpreter.ExecuteCommands();
    return std::pair{g_VariableStore.intVarSets, interpreter.line};
  };
  for (const std::int32_t budget : {1, 2, 3, 4, 5, 6, 7, 23, 24, 25, 26, 27, 1000, 1001}) {
    SCOPED_TRACE(testing::Message() << "a budget of " << budget << " commands");
    const auto expected = run(plain, budget);
    EXPECT_EQ(run(precompiled, budget), expected);
  }
  EXPECT_EQ(run(precompiled, 1000).first[0], (std::vector<std::int32_t>{2000000000, 2000000000, 2000000000,
                                                                         2000000000, 1999999998}));
}

// A kinded operation whose slot is gone when it runs (its set shrunk by a
// load after the pre-compiler), or whose reference names a value of another
// kind (a map event's self variable, a string's leading number, a constant,
// which is reported), runs as the plain command.
TEST_F(KindedFormTest, AnOperationTheNarrowPassWouldNotTakeRunsAsThePlainCommand) {
  const CommandList plain = ListOf({Command(CmdVariableOperation, {kV4, kV1, 1, Ops(0, 0)}),
                                    Command(CmdVariableOperation, {kV0, kV2, 0, Ops(0, 0, 1 << 5)})});
  CommandList precompiled = plain;
  ASSERT_TRUE(PrecompileCommandList(precompiled, 0, false));
  ASSERT_GE(precompiled[0].form(), kKindedForm);
  ASSERT_GE(precompiled[1].form(), kKindedForm);
  const VariableStore start = g_VariableStore;
  const auto run = [&](const CommandList& commands, std::int32_t referenced) {
    g_VariableStore = start;
    g_VariableStore.SetVar(kV1, 41);
    g_VariableStore.SetVar(kV2, referenced);
    g_VariableStore.SetStringVar(kS0, "17 coins");
    g_VariableStore.oneShotMapNumber = game_test_support::kWorldMapId;
    g_VariableStore.SetVar(1000002, 23);
    g_VariableStore.intVarSets[0].resize(4);
    ClearReports();
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&commands, 0, 0);
    RunFrame({&interpreter});
    return std::tuple{g_VariableStore.intVarSets, g_VariableStore.oneShotMapNumber, reports()};
  };
  const std::int32_t expectedV0[] = {23, 17, 0};
  const std::int32_t references[] = {1000002, kS0, 12};
  for (std::size_t r = 0; r < std::size(references); ++r) {
    SCOPED_TRACE(testing::Message() << "the reference holds " << references[r]);
    const auto fast = run(precompiled, references[r]);
    EXPECT_EQ(fast, run(plain, references[r]));
    EXPECT_EQ(std::get<0>(fast)[0][0], expectedV0[r]);
    // The write to the missing variable is reported, and so is the
    // reference to a constant.
    EXPECT_EQ(std::get<2>(fast).size(), references[r] == 12 ? 2U : 1U);
  }
}

// While the debug window watches a variable, a pre-compiled operation of a
// fixed shape leaves its write to the plain command, which logs it: by its
// kinded number and by its code alone; and so does the form of any
// operation that such an operation on a slot the narrow pass does not find
// (a database cell) gets.
TEST_F(KindedFormTest, AWatchedWriteIsLoggedByEveryFixedForm) {
  const std::pair<std::int32_t, std::int32_t> targets[] = {{kV0, FastVariableOperationCode(1, 0)},
                                                           {kUserHpOfData1, CmdFastVariableOperationAny}};
  for (const auto& [target, code] : targets) {
    CommandList list = ListOf({Command(CmdVariableOperation, {target, 40, 2, Ops(1, 0)})});
    ASSERT_TRUE(PrecompileCommandList(list, 0, false));
    ASSERT_EQ(list[0].code(), code);
    EventCommand byCode = list[0];
    byCode.SetForm(0);
    for (const EventCommand& command : {list[0], byCode}) {
      SCOPED_TRACE(testing::Message() << "target " << target << ", form number " << command.form());
      g_DebugWindowOpen = 1;
      g_WatchedVariables = {target};
      g_DebugLogText.clear();
      g_VariableStore.SetVar(target, 0);
      const CommandList commands = ListOf({command});
      EventInterpreter interpreter;
      interpreter.StartInterpreter(&commands, -1, 0);
      RunFrame({&interpreter});
      EXPECT_EQ(g_VariableStore.GetVar(target), 42);
      EXPECT_EQ(g_DebugLogText.rfind("# ValWatch=>  " + std::to_string(target) + " = 42\r\n", 0), 0U)
          << g_DebugLogText;
    }
  }
}

}  // namespace
}  // namespace interpreter_test
