// The variable operation over a range of targets (option bit 16, the extent
// in argument 5) run plain and pre-compiled from the same start: the same
// values in every variable, the same random draws, reports, value-watch
// lines, pages-dirty flag, one-shot map number and command count. The
// pre-compiler gives the range form only to ranges of integer slots side by
// side; every other range stays plain, and the form hands a command that it
// can't take (a slot gone, a damaged cache) to the plain command.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/data/commands/event_command.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/inline_forms.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/interpreter/variables/variable_operation_options.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/run_state.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace interpreter_test {
namespace {

using namespace variable_operation;

constexpr std::int32_t RangeOps(std::int32_t assignment, std::int32_t calculation) {
  return kRange | assignment << 8 | calculation << 12;
}

// The small game's integer sets: normal variables 0-4, spare set 1 of 3.
constexpr std::int32_t V(std::int32_t index) { return 2000000 + index; }
constexpr std::int32_t Spare1(std::int32_t index) { return 2100000 + index; }
// This common event's self variables (slots 5-9 hold strings), and common
// event 0's and 1's by their absolute IDs.
constexpr std::int32_t ThisSelf(std::int32_t slot) { return 1600000 + slot; }
constexpr std::int32_t Self0(std::int32_t slot) { return 15000000 + slot; }
constexpr std::int32_t Self1(std::int32_t slot) { return 15000100 + slot; }
constexpr std::int32_t kSystemVariable = 9000010;
constexpr std::int32_t kCellForm = 1100000000;
constexpr std::int32_t kUserHp = 1000000000;

EventCommand RangeOp(std::int32_t first, std::int32_t a, std::int32_t b, std::int32_t options,
                     std::int32_t extent) {
  return Command(CmdVariableOperation, {first, a, b, options, extent});
}

// The variables' starting values, ordinary ones and some at the limits, and
// this common event's self variable 3 holding an ID for the references; set
// in the store: commands setting them would run as forms that differ from
// the plain command in what is no part of this (the pages flag).
void SetStartValues() {
  const std::pair<std::int32_t, std::int32_t> values[] = {
      {V(0), 7},        {V(1), -5},      {V(2), 999999}, {V(3), -999999}, {V(4), 123},
      {Spare1(0), 40},  {Spare1(1), -3}, {Spare1(2), 0}, {Self0(0), 11},  {Self0(4), 900},
      {Self0(10), -12}, {Self0(99), 5},  {Self1(1), 77}, {Self0(3), V(1)}};
  for (const auto& [id, value] : values) g_VariableStore.SetVar(id, value);
}

struct RangeOutcome {
  std::vector<std::vector<std::int32_t>> intVarSets;
  std::vector<std::vector<std::int32_t>> commonSelfInts;
  std::vector<std::string> stringVars;
  std::vector<std::vector<std::int32_t>> userNumbers;
  std::int32_t oneShotMapNumber = 0;
  std::int32_t pagesDirty = 0;
  std::vector<std::string> reports;
  std::string debugLog;
  std::int32_t commands = 0;
  std::uint32_t randomState = 0;
};

class RangeFormTest : public InterpreterTest {
 protected:
  RangeFormTest() : savedLog_(g_DebugLogText), savedLogChanged_(g_DebugLogChanged) {}
  ~RangeFormTest() override {
    g_DebugLogText = savedLog_;
    g_DebugLogChanged = savedLogChanged_;
  }

  // Runs `list` as common event 0 from the start state to its end; the
  // pre-compiled run's list stays in `ran`. `between` runs after the
  // pre-compiler (in both runs), as a load would.
  RangeOutcome Run(const CommandList& list, bool precompiled, const std::function<void()>& between = {}) {
    snapshot_.Restore();
    ClearReports();
    GameRandom(kGameRandomSet, game_test_support::kWorldRandomSeed);
    SetStartValues();
    g_DebugLogText.clear();
    ran = list;
    if (precompiled) PrecompileCommandList(ran, 0, false);
    if (between) between();
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&ran, -1, 0);
    // The commands alone, without the frame step, which marks the pages
    // itself.
    g_EventPagesDirty = 0;
    g_RunState.g_CommandsThisFrame = 0;
    interpreter.ExecuteCommands();
    RangeOutcome outcome{g_VariableStore.intVarSets,
                         g_VariableStore.commonSelfInts,
                         g_VariableStore.stringVars,
                         {},
                         g_VariableStore.oneShotMapNumber,
                         g_EventPagesDirty,
                         reports(),
                         g_DebugLogText,
                         g_RunState.g_CommandsThisFrame,
                         GameRandom(kGameRandomRead)};
    for (const DatabaseData& data : g_UserDatabase.types[0].data) outcome.userNumbers.push_back(data.numbers);
    return outcome;
  }

  // Runs `list` plain and pre-compiled and compares everything; the
  // pre-compiled code of line `line`.
  std::int32_t Compare(const CommandList& list, std::size_t line, const std::function<void()>& between = {}) {
    const RangeOutcome plain = Run(list, false, between);
    const RangeOutcome fast = Run(list, true, between);
    EXPECT_EQ(plain.intVarSets, fast.intVarSets);
    EXPECT_EQ(plain.commonSelfInts, fast.commonSelfInts);
    EXPECT_EQ(plain.stringVars, fast.stringVars);
    EXPECT_EQ(plain.userNumbers, fast.userNumbers);
    EXPECT_EQ(plain.oneShotMapNumber, fast.oneShotMapNumber);
    EXPECT_EQ(plain.pagesDirty, fast.pagesDirty);
    EXPECT_EQ(plain.reports, fast.reports);
    EXPECT_EQ(plain.debugLog, fast.debugLog);
    EXPECT_EQ(plain.commands, fast.commands);
    EXPECT_EQ(plain.randomState, fast.randomState) << "the same number of draws";
    return ran[line].code();
  }

  CommandList ran;

 private:
  game_test_support::WorldSnapshot snapshot_;
  std::string savedLog_;
  std::int32_t savedLogChanged_;
};

// Every assignment with every calculation (the random one, and one without
// meaning, too), A and B each a constant or a slot outside the range, with
// and without the clamp, over values at the limits: the range form, which
// the dispatcher calls directly, gives the plain results.
TEST_F(RangeFormTest, EveryOperatorGivesThePlainResults) {
  for (std::int32_t assignment = 0; assignment < 12; ++assignment) {
    for (const std::int32_t calculation : {0, 1, 2, 3, 4, 5, 6, 9}) {
      for (std::int32_t shape = 0; shape < 4; ++shape) {
        for (const std::int32_t clamp : {0, kClampToConstants}) {
          const bool slotA = (shape & 1) != 0;
          const bool slotB = (shape & 2) != 0;
          const std::int32_t options = RangeOps(assignment, calculation) | clamp |
                                       (slotA ? 0 : kFirstIsConstant) | (slotB ? 0 : kSecondIsConstant);
          SCOPED_TRACE(testing::Message() << "assignment " << assignment << ", calculation " << calculation
                                          << ", shape " << shape << ", clamp " << clamp);
          // Targets 999999, -999999, 123 and Spare1(0) = 40 as A, Spare1(1) = -3 as
          // B; constants of the same values.
          const CommandList list =
              ListOf({RangeOp(V(2), slotA ? Spare1(0) : 40, slotB ? Spare1(1) : -3, options, 2)});
          ASSERT_EQ(Compare(list, 0), CmdFastVariableOperationRange);
          EXPECT_EQ(ran[0].form(), kRangeVariableFormNumber);
        }
      }
    }
  }
}

// Real numbers, a random draw for every target, operands among the targets
// (read again after the passes before wrote them), and targets reached by
// the operands' references of a plain command before.
TEST_F(RangeFormTest, OperandsThatChangeFromPassToPassGiveThePlainResults) {
  struct Case {
    const char* name;
    EventCommand command;
  };
  const Case cases[] = {
      {"real quotient times each",
       RangeOp(V(0), 7, 2, RangeOps(3, 3) | kRealNumbers | kFirstIsConstant | kSecondIsConstant, 4)},
      {"real sum, clamped",
       RangeOp(V(0), Spare1(0), 2, RangeOps(1, 0) | kRealNumbers | kClampToConstants | kSecondIsConstant, 4)},
      {"real angle",
       RangeOp(V(0), -100, 0, RangeOps(9, 0) | kRealNumbers | kFirstIsConstant | kSecondIsConstant, 4)},
      {"random each", RangeOp(V(0), 1, 1000, RangeOps(0, 6) | kFirstIsConstant | kSecondIsConstant, 4)},
      {"random added", RangeOp(Spare1(0), -50, 50, RangeOps(1, 6) | kFirstIsConstant | kSecondIsConstant, 2)},
      {"angle from a random draw",
       RangeOp(V(0), 0, 100, RangeOps(9, 6) | kFirstIsConstant | kSecondIsConstant, 3)},
      {"A is the first target", RangeOp(V(0), V(0), 1, RangeOps(1, 0) | kSecondIsConstant, 4)},
      {"A is a later target", RangeOp(V(0), V(3), V(0), RangeOps(0, 0), 4)},
      {"B is the last target", RangeOp(V(1), 2, V(4), RangeOps(3, 1) | kFirstIsConstant, 3)},
      {"sum of the targets so far", RangeOp(V(1), V(0), V(1), RangeOps(1, 0), 3)},
      {"A just after the range", RangeOp(V(0), V(3), 1, RangeOps(1, 2) | kSecondIsConstant, 2)},
      {"self variables", RangeOp(ThisSelf(0), ThisSelf(2), 3, RangeOps(1, 0) | kSecondIsConstant, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Compare(ListOf({c.command}), 0), CmdFastVariableOperationRange);
  }
}

// The ends of a range: counts of 0, 1, negative and large, a range that ends
// on a set's last slot or runs past it, ranges over common events' self
// variables (past their integer slots into the string slots, into the next
// common event), and the ranges that name no slot side by side. Those the
// pre-compiler must leave plain stay code 121.
TEST_F(RangeFormTest, TheEndsOfARangeGiveThePlainResults) {
  const std::int32_t add = RangeOps(1, 0) | kFirstIsConstant | kSecondIsConstant;
  struct Case {
    const char* name;
    EventCommand command;
    bool form;
  };
  const Case cases[] = {
      {"extent 0", RangeOp(V(1), 3, 0, add, 0), true},
      {"extent 1", RangeOp(V(1), 3, 0, add, 1), true},
      {"negative extent", RangeOp(V(1), 3, 0, add, -3), true},
      {"most negative extent", RangeOp(V(1), 3, 0, add, INT_MIN), true},
      {"the whole set", RangeOp(V(0), 3, 0, add, 4), true},
      {"ends on the set's last slot", RangeOp(V(3), 3, 0, add, 1), true},
      {"one past the set's end", RangeOp(V(3), 3, 0, add, 2), false},
      {"starts past the set's end", RangeOp(V(5), 3, 0, add, 2), false},
      {"an extent past the lists", RangeOp(V(0), 3, 0, add, 300), false},
      {"IDs that wrap", RangeOp(INT_MAX - 1, 3, 0, add, 4), false},
      {"the spare set's last two", RangeOp(Spare1(1), 3, 0, add, 1), true},
      {"this event's integer self slots", RangeOp(ThisSelf(0), 3, 0, add, 4), true},
      {"into the string self slots", RangeOp(ThisSelf(3), 3, 0, add, 3), false},
      {"from the string self slots on", RangeOp(ThisSelf(8), 3, 0, add, 3), false},
      {"the last self slots", RangeOp(ThisSelf(97), 3, 0, add, 2), true},
      {"past this event's last self slot", RangeOp(ThisSelf(98), 3, 0, add, 3), false},
      {"absolute self IDs", RangeOp(Self0(10), 3, 0, add, 5), true},
      {"into the next common event", RangeOp(Self0(98), 3, 0, add, 3), false},
      {"another common event's", RangeOp(Self1(0), 3, 0, add, 2), true},
      {"the cell form", Command(CmdVariableOperation, {kCellForm, 3, 0, add, 0, 1, 0}), false},
      {"the cell form with a range of its type",
       Command(CmdVariableOperation, {kCellForm, 3, 0, add, 1, 0, 0}), false},
      {"database cells", RangeOp(kUserHp, 3, 0, add, 1), false},
      {"string variables", RangeOp(kS0, 3, 0, add, 2), false},
      {"a map event's self variables", RangeOp(1100000, 3, 0, add, 2), false},
      {"the target by reference", RangeOp(ThisSelf(3), 3, 0, add | kIndirectTarget, 1), false},
      {"A by reference",
       RangeOp(V(0), ThisSelf(3), 0, RangeOps(1, 0) | kIndirectFirst | kSecondIsConstant, 1), false},
      {"B by reference",
       RangeOp(V(0), 3, ThisSelf(3), RangeOps(1, 0) | kIndirectSecond | kFirstIsConstant, 1), false},
      {"A a string", RangeOp(V(0), kS0, 0, RangeOps(1, 0) | kSecondIsConstant, 1), false},
      {"A a system variable", RangeOp(V(0), kSystemVariable, 0, RangeOps(1, 0) | kSecondIsConstant, 1),
       false},
      {"A a database cell", RangeOp(V(0), kUserHp, 0, RangeOps(1, 0) | kSecondIsConstant, 1), false},
      {"an assignment that writes nothing",
       RangeOp(V(0), 3, 0, RangeOps(12, 0) | kFirstIsConstant | kSecondIsConstant, 2), false},
      {"no extent argument", Command(CmdVariableOperation, {V(0), 3, 0, add}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Compare(ListOf({c.command}), 0), c.form ? CmdFastVariableOperationRange : CmdVariableOperation);
  }
}

// A plain command before leaves the interpreter's map pending (a database
// cell's write); the range's last write, to a variable, leaves none. And
// the pages are to be checked again after a range, as after the plain one.
TEST_F(RangeFormTest, TheOneShotMapNumberAndThePagesFlagAreLeftAsThePlainCommandLeavesThem) {
  const CommandList list =
      ListOf({Command(CmdVariableOperation, {kUserHp, 5, 0, kFirstIsConstant | kSecondIsConstant}),
              RangeOp(V(0), 3, 0, RangeOps(1, 0) | kFirstIsConstant | kSecondIsConstant, 2)});
  const RangeOutcome fast = Run(list, true);
  EXPECT_EQ(fast.oneShotMapNumber, -1);
  EXPECT_EQ(fast.pagesDirty, 1);
  EXPECT_EQ(Compare(list, 1), CmdFastVariableOperationRange);
}

// While the debug window watches a target, the write of every target is
// logged as the plain command logs it: the form leaves the command to it.
TEST_F(RangeFormTest, AWatchedTargetIsLoggedAsThePlainCommandLogsIt) {
  g_DebugWindowOpen = 1;
  g_WatchedVariables = {V(2)};
  const CommandList list =
      ListOf({RangeOp(V(0), 3, 0, RangeOps(1, 0) | kFirstIsConstant | kSecondIsConstant, 4)});
  EXPECT_EQ(Compare(list, 0), CmdFastVariableOperationRange);
  EXPECT_NE(Run(list, true).debugLog.find(std::to_string(V(2))), std::string::npos);
}

// A load after the pre-compiler shrinks a set, so that the range runs past
// its end, or removes it; a common event's self variables go. The form then
// leaves the command to the plain one, which writes what exists.
TEST_F(RangeFormTest, ARangeWhoseSlotsAreGoneRunsAsThePlainCommand) {
  const CommandList list = ListOf({RangeOp(V(1), 3, Spare1(2), RangeOps(1, 0) | kFirstIsConstant, 3)});
  const std::function<void()> loads[] = {
      [] { g_VariableStore.intVarSets[0].resize(3); },
      [] { g_VariableStore.intVarSets[0].clear(); },
      [] { g_VariableStore.intVarSets.resize(1); },
      [] { g_VariableStore.intVarSets[0].resize(8, 1); },
  };
  for (std::size_t n = 0; n < std::size(loads); ++n) {
    SCOPED_TRACE(testing::Message() << "load " << n);
    EXPECT_EQ(Compare(list, 0, loads[n]), CmdFastVariableOperationRange);
  }
  const CommandList selfList =
      ListOf({RangeOp(ThisSelf(0), 3, 0, RangeOps(1, 0) | kFirstIsConstant | kSecondIsConstant, 2)});
  EXPECT_EQ(Compare(selfList, 0, [] { g_VariableStore.commonSelfInts.clear(); }),
            CmdFastVariableOperationRange);
}

// Hand-made or damaged forms: a cache the form has no use for, pointers
// missing or of another kind, an option word or an extent changed under the
// form. Each runs as the plain command of its arguments does.
TEST_F(RangeFormTest, ADamagedFormRunsAsThePlainCommand) {
  const CommandList list = ListOf({RangeOp(V(0), V(1), 2, RangeOps(1, 0) | kSecondIsConstant, 2)});
  Run(list, true);
  const EventCommand form = ran[0];
  ASSERT_EQ(form.code(), CmdFastVariableOperationRange);
  const std::function<void(EventCommand&)> damages[] = {
      [](EventCommand& c) { c.cache = {1}; },
      [](EventCommand& c) { c.cache = {999}; },
      [](EventCommand& c) { c.cache = {-1}; },
      [](EventCommand& c) { c.cache.clear(); },
      [](EventCommand& c) { c.pointers.clear(); },
      [](EventCommand& c) {
        c.pointers = {c.pointers[0], c.pointers[1]};
      },
      [](EventCommand& c) { c.pointers[0] = CachedPointer(); },
      [](EventCommand& c) { c.pointers[0] = CachedPointer::Constant(1, V(0)); },
      [](EventCommand& c) { c.pointers[0] = CachedPointer::Slot(g_VariableStore.GetVarPointer(kUserHp, 0)); },
      [](EventCommand& c) { c.pointers[1] = CachedPointer(); },
      [](EventCommand& c) { c.args[4] &= ~kRange; },
      [](EventCommand& c) { c.args[4] |= kIndirectTarget; },
      [](EventCommand& c) { c.args[4] = RangeOps(13, 0) | kSecondIsConstant; },
      [](EventCommand& c) { c.args[5] = 7; },
      [](EventCommand& c) { c.args[5] = 1; },
      [](EventCommand& c) { c.args.resize(5); },
      [](EventCommand& c) { c.args[1] = kCellForm; },
  };
  for (std::size_t n = 0; n < std::size(damages); ++n) {
    SCOPED_TRACE(testing::Message() << "damage " << n);
    EventCommand damaged = form;
    damages[n](damaged);
    EventCommand plain = damaged;
    plain.args[0] = CmdVariableOperation;
    plain.cache.clear();
    plain.pointers.clear();
    CommandList damagedList = list;
    damagedList[0] = damaged;
    CommandList plainList = list;
    plainList[0] = plain;
    // Run without the pre-compiler, which would rewrite the damage away.
    const RangeOutcome expected = Run(plainList, false);
    const RangeOutcome got = Run(damagedList, false);
    EXPECT_EQ(expected.intVarSets, got.intVarSets);
    EXPECT_EQ(expected.commonSelfInts, got.commonSelfInts);
    EXPECT_EQ(expected.userNumbers, got.userNumbers);
    EXPECT_EQ(expected.oneShotMapNumber, got.oneShotMapNumber);
    EXPECT_EQ(expected.reports, got.reports);
  }
}

// A second run of the pre-compiler gives the same list, with fresh slots.
TEST_F(RangeFormTest, ASecondPrecompileGivesTheSameForm) {
  const CommandList list = ListOf({RangeOp(V(0), V(4), 2, RangeOps(2, 2) | kSecondIsConstant, 3)});
  Run(list, true);
  CommandList again = ran;
  PrecompileCommandList(again, 0, false);
  EXPECT_EQ(again, ran);
}

// Random range operations of a fixed seed: every target kind, extent,
// operand kind, operator and option the command has.
TEST_F(RangeFormTest, RandomRangesGiveThePlainResults) {
  std::mt19937 random(20261215);
  const auto pick = [&](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  const auto chance = [&](std::int32_t percent) { return pick(1, 100) <= percent; };
  const std::int32_t firsts[] = {V(0),         V(1),         V(3),        V(4),        V(5),
                                 Spare1(0),    Spare1(2),    ThisSelf(0), ThisSelf(3), ThisSelf(8),
                                 ThisSelf(10), ThisSelf(98), Self0(2),    Self0(97),   Self1(0),
                                 kS0,          kUserHp,      1100000,     kCellForm,   2000050};
  const std::int32_t extents[] = {-3, -1, INT_MIN, 0, 0, 1, 1, 2, 2, 3, 4, 5, 9, 95, 300};
  const std::int32_t operands[] = {V(0),        V(2),     V(4), Spare1(1),       ThisSelf(1),
                                   ThisSelf(4), Self0(3), kS0,  kSystemVariable, kUserHp,
                                   2000050};
  std::int32_t forms = 0;
  std::int32_t commands = 0;
  for (std::int32_t n = 0; n < 200; ++n) {
    CommandList list;
    const std::int32_t count = pick(1, 6);
    for (std::int32_t k = 0; k < count; ++k) {
      std::int32_t options = kRange | (chance(80) ? pick(0, 11) : pick(12, 15)) << 8 |
                             (chance(80) ? pick(0, 6) : pick(7, 15)) << 12;
      for (const std::int32_t bit : {kClampToConstants, kRealNumbers, kFirstIsConstant, kSecondIsConstant})
        options |= chance(35) ? bit : 0;
      for (const std::int32_t bit : {kIndirectTarget, kIndirectFirst, kIndirectSecond})
        options |= chance(5) ? bit : 0;
      const auto operand = [&] {
        if (chance(40)) return chance(20) ? (chance(50) ? 999999 : -999999) : pick(-40, 40);
        return operands[pick(0, static_cast<std::int32_t>(std::size(operands)) - 1)];
      };
      std::vector<std::int32_t> args{firsts[pick(0, static_cast<std::int32_t>(std::size(firsts)) - 1)],
                                     operand(), operand(), options,
                                     extents[pick(0, static_cast<std::int32_t>(std::size(extents)) - 1)]};
      if (args[0] == kCellForm) args.insert(args.end(), {pick(0, 2), 0});
      list.push_back(Command(CmdVariableOperation, args));
    }
    list.push_back(Command(CmdEndOfList));
    SCOPED_TRACE(testing::Message() << "list " << n);
    Compare(list, 0);
    for (std::size_t line = 0; line + 1 < ran.size(); ++line) {
      forms += ran[line].code() == CmdFastVariableOperationRange ? 1 : 0;
      ++commands;
    }
  }
  EXPECT_GE(forms, commands / 8) << "a good share runs in the range form";
}

}  // namespace
}  // namespace interpreter_test
