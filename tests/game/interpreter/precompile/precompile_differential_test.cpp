// Random common-event lists run once plain and once pre-compiled from the
// same start give the same variable store and databases, and log the same
// watched writes. The forms give the plain command's results, so there is
// no difference to allow for in the values; what differs (comment runs
// counted as one command) is not part of either.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/inline_forms.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/interpreter/variables/narrow_variable_operation.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/interpreter/variables/variable_operation_options.h"
#include "game/scene/current_map.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/game/interpreter/precompile/random_command_lists.h"

namespace interpreter_test {
namespace {

using namespace variable_operation;

constexpr std::int32_t kLists = 100;
constexpr std::int32_t kFrames = 20;

struct StateAfterRun {
  std::vector<std::vector<std::int32_t>> intVarSets;
  std::vector<std::string> stringVars;
  std::vector<std::vector<std::int32_t>> commonSelfInts;
  std::vector<std::vector<std::vector<std::int32_t>>> userCells;
  std::vector<std::vector<std::vector<std::int32_t>>> systemCells;
  std::vector<std::vector<std::vector<std::int32_t>>> variableCells;
  std::int32_t oneShotMapNumber = -1;
  std::uint32_t randomState = 0;
  // The value watch's lines (and the reports, while the debug window is
  // open).
  std::string debugLog;
  std::vector<std::string> reports;
};

// Every numeric item of every data, by type: the data counts too.
std::vector<std::vector<std::vector<std::int32_t>>> NumericCells(const Database& database) {
  std::vector<std::vector<std::vector<std::int32_t>>> cells;
  for (const DatabaseType& type : database.types) {
    cells.emplace_back();
    for (const DatabaseData& data : type.data) cells.back().push_back(data.numbers);
  }
  return cells;
}

// How a command runs: as written; as the pre-compiler writes it (kinded
// when its operands allow); by the inline form of its code alone (its form
// number forgotten, as any change to its words does); or, for a number
// condition, by code 111's cached run.
enum class ConditionForm { kPlain, kPrecompiled, kCodeForm, kCachedRun };

class PrecompileDifferentialTest : public InterpreterTest {
 protected:
  PrecompileDifferentialTest()
      : savedEvents_(g_CommonEvents),
        events_(g_CommonEvents),
        store_(g_VariableStore),
        user_(g_UserDatabase),
        system_(g_SystemDatabase),
        variable_(g_VariableDatabase),
        systemState_(g_SystemState),
        testPlay_(g_TestPlay),
        debugLog_(g_DebugLogText) {
    // The small game's common events, with empty lists.
    ResizeCommonEventList(events_, game_test_support::kWorldCommonEvents);
  }
  ~PrecompileDifferentialTest() override {
    Restore();
    g_CommonEvents = savedEvents_;
    g_TestPlay = testPlay_;
    g_DebugLogText = debugLog_;
  }

  void Restore() {
    g_CommonEvents = events_;
    g_VariableStore = store_;
    g_UserDatabase = user_;
    g_SystemDatabase = system_;
    g_VariableDatabase = variable_;
    g_SystemState = systemState_;
  }

  // The one-shot map number the first command of `list`, run alone (a
  // budget of one command) as common event 0 in `form`, leaves when an
  // earlier command left `pending`; `prepare`, when given, changes the
  // start state first.
  std::int32_t MapNumberLeftByFirstCommand(const CommandList& list, ConditionForm form, std::int32_t pending,
                                           const std::function<void()>& prepare = {}) {
    Restore();
    ClearReports();
    if (prepare) prepare();
    g_CommonEvents[0].commands = list;
    if (form != ConditionForm::kPlain) PrecompileCommonEvents();
    EventCommand& first = g_CommonEvents[0].commands[0];
    EXPECT_EQ(form == ConditionForm::kPlain, first.cache.empty()) << "rewritten when pre-compiled";
    if (form == ConditionForm::kCodeForm) first.SetForm(0);
    if (form == ConditionForm::kCachedRun) first.args[0] = CmdConditionNumber;
    g_VariableStore.oneShotMapNumber = pending;
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&g_CommonEvents[0].commands, -1, 0);
    g_RunState.g_CommandsThisFrame = kMaxCommandsPerFrame - 1;
    interpreter.ExecuteCommands();
    return g_VariableStore.oneShotMapNumber;
  }

  // Runs `list` as common event 0 for kFrames frames from the start state;
  // `beforeRunning`, when given, changes that state after the pre-compiler.
  StateAfterRun Run(const CommandList& list, bool precompiled,
                    const std::function<void()>& beforeRunning = {}) {
    Restore();
    ClearReports();
    g_DebugLogText.clear();
    GameRandom(kGameRandomSet, game_test_support::kWorldRandomSeed);
    g_CommonEvents[0].commands = list;
    if (precompiled) PrecompileCommonEvents();
    if (beforeRunning) beforeRunning();
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&g_CommonEvents[0].commands, -1, 0);
    for (std::int32_t frame = 0; frame < kFrames; ++frame) RunFrame({&interpreter});
    return {g_VariableStore.intVarSets,       g_VariableStore.stringVars,
            g_VariableStore.commonSelfInts,   NumericCells(g_UserDatabase),
            NumericCells(g_SystemDatabase),   NumericCells(g_VariableDatabase),
            g_VariableStore.oneShotMapNumber, GameRandom(kGameRandomRead),
            g_DebugLogText,                   reports()};
  }

 private:
  CommonEventList savedEvents_;
  CommonEventList events_;
  VariableStore store_;
  Database user_;
  Database system_;
  Database variable_;
  SystemState systemState_;
  std::int32_t testPlay_;
  std::string debugLog_;
};


// Each condition, run alone (a budget of one command) with a one-shot map
// number that an earlier command left pending, leaves it in every form as
// the plain command does: taken by a read of a variable, the start map's
// pending after a database cell's, untouched by constants, whichever test
// holds first.

TEST_F(PrecompileDifferentialTest, ConditionsOfEveryFormLeaveThePlainOneShotMapNumber) {
  g_TestPlay = 0;
  constexpr std::int32_t kPending = 77;
  constexpr std::int32_t kSpare = 2100000;
  constexpr std::int32_t kCommonSelf = 15000001;
  constexpr std::int32_t kUserCell = 1000000000;
  constexpr std::int32_t kVariableCell = 1100000000;
  constexpr std::int32_t kSystemCell = 1300000000;
  constexpr std::int32_t kHolds = kEqual | kConstant;
  constexpr std::int32_t kFails = kLess | kConstant;
  const auto run = [&](const CommandList& list, ConditionForm form) {
    return MapNumberLeftByFirstCommand(list, form, kPending);
  };
  // The tests' words after the count: left, right, operator, for each.
  // The plain command's last read: of a variable, which takes the number,
  // or of a database cell, which leaves the start map pending.
  enum LastRead { kVariable, kCell };
  const struct {
    const char* name;
    std::vector<std::int32_t> tests;
    LastRead lastRead;
  } cases[] = {
      {"a normal variable against a constant", {kV0, 0, kHolds}, kVariable},
      {"a spare variable against a normal variable", {kSpare, kV1, kGreater}, kVariable},
      {"a common event's self variable against a constant", {kCommonSelf, 0, kFails}, kVariable},
      {"a user database cell against a constant", {kUserCell, 0, kHolds}, kCell},
      {"a normal variable against a variable database cell", {kV0, kVariableCell, kEqual}, kCell},
      {"two tests, the first holding", {kV0, 0, kHolds, kV1, 0, kHolds}, kVariable},
      {"two tests, none holding", {kV0, 0, kFails, kSpare, kV1, kGreater}, kVariable},
      {"two tests, the first holding before a cell", {kV0, 0, kHolds, kUserCell, 0, kHolds}, kVariable},
      {"two tests, the first failing before a cell", {kV0, 0, kFails, kUserCell, 0, kHolds}, kCell},
      {"three tests, a system database cell last", {kV0, 0, kFails, kV1, 0, kFails, kV2, kSystemCell, kEqual},
       kCell},
      {"three tests, a cell first and a variable last", {kUserCell, 0, kFails, kV1, 0, kFails, kV2, 0, kFails},
       kVariable},
  };
  ASSERT_NE(g_CurrentMap.mapId, kPending);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int32_t> args{static_cast<std::int32_t>(c.tests.size() / 3)};
    args.insert(args.end(), c.tests.begin(), c.tests.end());
    const CommandList list{Command(CmdConditionNumber, args), Case(0, 1), Case(0, 2),         Case(0, 3),
                           Else(0),                           EndIf(0),   Command(CmdEndOfList)};
    const std::int32_t plain = run(list, ConditionForm::kPlain);
    EXPECT_EQ(plain, c.lastRead == kCell ? g_CurrentMap.mapId : -1) << "as written";
    EXPECT_EQ(run(list, ConditionForm::kPrecompiled), plain) << "as pre-compiled";
    EXPECT_EQ(run(list, ConditionForm::kCodeForm), plain) << "by the inline form of its code";
    EXPECT_EQ(run(list, ConditionForm::kCachedRun), plain) << "by code 111's cached run";
  }
}

// Each numeric database operation the pre-compiler rewrites, run alone
// after a pending one-shot map number, leaves it as the plain command does:
// writes and reads, the data number a constant or a variable (holding a
// negative number, one beyond any variable ID's reach, or a fair one), the
// value a constant or a variable, an operator or none.
TEST_F(PrecompileDifferentialTest, DatabaseOperationsLeaveThePlainOneShotMapNumber) {
  g_TestPlay = 0;
  constexpr std::int32_t kPending = 77;
  constexpr std::int32_t kUserDatabase = 2 << 8;
  constexpr std::int32_t kVariableDatabase = 0 << 8;
  constexpr std::int32_t kRead = 1 << 12;
  constexpr std::int32_t kNoOperator = 9 << 4;
  constexpr std::int32_t kAdd = 1 << 4;
  std::int32_t cases = 0;
  for (const std::int32_t database : {kUserDatabase, kVariableDatabase}) {
    for (const std::int32_t direction : {0, kRead}) {
      for (const std::int32_t op : {0, kAdd, kNoOperator}) {
        for (const std::int32_t dataValue : {-1, 0, 1, 20000}) {
          for (const bool dataIsVariable : {false, true}) {
            for (const std::int32_t valueId : {5, kV2}) {
              if (!dataIsVariable && dataValue < 0) continue;
              // A read needs a variable to receive the value.
              if (direction == kRead && valueId < 1000000) continue;
              const std::int32_t options = database | direction | op;
              const CommandList list{
                  Command(CmdDbOperation, {0, dataIsVariable ? kV1 : dataValue, 0, options, valueId}),
                  Command(CmdEndOfList)};
              SCOPED_TRACE(testing::Message() << "options " << options << ", data " << dataValue
                                              << (dataIsVariable ? " in a variable" : "") << ", value " << valueId);
              const std::function<void()> setData = [&] { g_VariableStore.intVarSets[0][1] = dataValue; };
              const std::int32_t plain = MapNumberLeftByFirstCommand(list, ConditionForm::kPlain, kPending, setData);
              EXPECT_EQ(MapNumberLeftByFirstCommand(list, ConditionForm::kPrecompiled, kPending, setData), plain);
              ++cases;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(cases, 2 * 3 * 7 * (2 + 1)) << "two values written, one variable read into";
}

// Every second list runs with the debug window open and a few of the IDs
// that the lists write watched (a map event can switch the watch on while
// the common events stay pre-compiled).
TEST_F(PrecompileDifferentialTest, RandomListsGiveTheSameValuesPlainAndPrecompiled) {
  g_TestPlay = 0;
  std::mt19937 random(20261213);
  std::int32_t rewritten = 0;
  std::int32_t watchLines = 0;
  for (std::int32_t n = 0; n < kLists; ++n) {
    const CommandList list = RandomCommonEventList(random);
    const std::set<std::int32_t> watched = n % 2 == 1 ? RandomWatchedIds(random) : std::set<std::int32_t>();
    SCOPED_TRACE(testing::Message() << "list " << n << " of " << list.size() << " lines, " << watched.size()
                                    << " IDs watched");
    const std::function<void()> watch = [&watched] {
      g_DebugWindowOpen = watched.empty() ? 0 : 1;
      g_WatchedVariables = watched;
    };
    const StateAfterRun plain = Run(list, false, watch);
    const StateAfterRun fast = Run(list, true, watch);
    if (g_CommonEvents[0].commands != list) ++rewritten;
    for (std::size_t at = plain.debugLog.find("ValWatch"); at != std::string::npos;
         at = plain.debugLog.find("ValWatch", at + 1)) {
      ++watchLines;
    }
    EXPECT_EQ(plain.intVarSets, fast.intVarSets);
    EXPECT_EQ(plain.stringVars, fast.stringVars);
    EXPECT_EQ(plain.commonSelfInts, fast.commonSelfInts);
    EXPECT_EQ(plain.userCells, fast.userCells) << "user database";
    EXPECT_EQ(plain.systemCells, fast.systemCells) << "system database";
    EXPECT_EQ(plain.variableCells, fast.variableCells) << "variable database";
    EXPECT_EQ(plain.oneShotMapNumber, fast.oneShotMapNumber);
    EXPECT_EQ(plain.randomState, fast.randomState);
    EXPECT_EQ(plain.debugLog, fast.debugLog) << "the watch's lines";
    EXPECT_EQ(plain.reports, fast.reports);
  }
  EXPECT_GE(rewritten, kLists * 9 / 10) << "nearly every list has commands the pre-compiler rewrites";
  EXPECT_GE(watchLines, kLists / 2) << "the watched lists log writes";
}

// The variable operation's pre-compiled forms, those of any operation above
// all, against the plain command: the same values everywhere, the same
// reports (a form that cannot take a command leaves it to the plain one,
// which reports), the same random draws (the random calculation draws from
// the game's generator that both runs start from the same seed), and the
// same one-shot map number left pending.
TEST_F(PrecompileDifferentialTest, VariableOperationsOfEveryFormGiveThePlainResults) {
  g_TestPlay = 0;
  std::mt19937 random(84);
  std::int32_t anyForms = 0;
  std::int32_t operations = 0;
  for (std::int32_t n = 0; n < 300; ++n) {
    const CommandList list = RandomVariableOperationList(random);
    SCOPED_TRACE(testing::Message() << "list " << n << " of " << list.size() << " lines");
    const StateAfterRun plain = Run(list, false);
    const StateAfterRun fast = Run(list, true);
    for (const EventCommand& command : g_CommonEvents[0].commands) {
      anyForms += command.code() == CmdFastVariableOperationAny ? 1 : 0;
    }
    operations += static_cast<std::int32_t>(list.size()) - 1;
    EXPECT_EQ(plain.intVarSets, fast.intVarSets);
    EXPECT_EQ(plain.stringVars, fast.stringVars);
    EXPECT_EQ(plain.commonSelfInts, fast.commonSelfInts);
    EXPECT_EQ(plain.userCells, fast.userCells) << "user database";
    EXPECT_EQ(plain.systemCells, fast.systemCells) << "system database";
    EXPECT_EQ(plain.variableCells, fast.variableCells) << "variable database";
    EXPECT_EQ(plain.oneShotMapNumber, fast.oneShotMapNumber);
    EXPECT_EQ(plain.reports, fast.reports);
  }
  EXPECT_GE(anyForms, operations / 4) << "a good share runs in the form of any operation";
}

// Every integer operation on variables and constants that the pre-compiler
// gives the form of any operation: each assignment and calculation
// operator, A and B each a constant or a slot, with and without the clamp,
// on values at the limits. The plain command gives the expected values; the
// dispatcher runs each as the kinded pass, by the number of its slots'
// kinds.
TEST_F(PrecompileDifferentialTest, OperatorRoutinesGiveThePlainResults) {
  g_TestPlay = 0;
  constexpr std::int32_t kSlotA = 2100000;
  constexpr std::int32_t kSlotB = 2100001;
  // Target, A and B; each case writes a target of its own.
  struct Values {
    std::int32_t target, a, b;
  };
  const Values cases[] = {
      {7, 3, 2}, {-5, -3, 4}, {2000000000, 2000000000, 2}, {-2000000000, -2000000000, -1}, {1234567, 0, 0}};
  const auto set = [](std::int32_t id, std::int32_t value) {
    return Command(CmdVariableOperation, {id, value, 0, kFirstIsConstant | kSecondIsConstant});
  };
  std::int32_t anyForms = 0;
  for (std::int32_t assignment = 0; assignment < 12; ++assignment) {
    for (const std::int32_t calculation : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
      for (std::int32_t shape = 0; shape < 4; ++shape) {
        for (const std::int32_t clamp : {0, kClampToConstants}) {
          const bool slotA = (shape & 1) != 0;
          const bool slotB = (shape & 2) != 0;
          CommandList list;
          for (std::size_t k = 0; k < std::size(cases); ++k) {
            const Values& v = cases[k];
            const auto target = static_cast<std::int32_t>(kV0 + k);
            list.push_back(set(target, v.target));
            list.push_back(set(kSlotA, v.a));
            list.push_back(set(kSlotB, v.b));
            const std::int32_t options = assignment << 8 | calculation << 12 | clamp |
                                         (slotA ? 0 : kFirstIsConstant) | (slotB ? 0 : kSecondIsConstant);
            list.push_back(
                Command(CmdVariableOperation, {target, slotA ? kSlotA : v.a, slotB ? kSlotB : v.b, options}));
          }
          list.push_back(Command(CmdEndOfList));
          SCOPED_TRACE(testing::Message() << "assignment " << assignment << ", calculation " << calculation
                                          << ", A " << (slotA ? "slot" : "constant") << ", B "
                                          << (slotB ? "slot" : "constant") << ", clamp " << clamp);
          const StateAfterRun plain = Run(list, false);
          const StateAfterRun fast = Run(list, true);
          const EventCommand& operation = g_CommonEvents[0].commands[3];
          if (operation.code() == CmdFastVariableOperationAny) {
            EXPECT_GE(operation.form(), kKindedForm) << "run as the kinded pass";
            ++anyForms;
          }
          EXPECT_EQ(plain.intVarSets, fast.intVarSets);
          EXPECT_EQ(plain.oneShotMapNumber, fast.oneShotMapNumber);
          EXPECT_EQ(plain.reports, fast.reports);
        }
      }
    }
  }
  // Only the shapes with an inline form of their own (no clamp, the first
  // four assignments with +, - or x, division by a constant) take another.
  EXPECT_GE(anyForms, 12 * 9 * 4 * 2 - 4 * 3 * 4 - 16);
}

// The operations the pre-compiler gives the form of any operation, by
// operand kind: A and B each a constant, a slot, a slot followed as a
// reference or a system variable read by its ID, the target written or
// followed as a reference, in integers and in real numbers, under operator
// pairs that reach each arithmetic routine. The plain command gives the
// expected values; the dispatcher runs those reading a system variable by
// the form's own routine, the others as the kinded pass.
TEST_F(PrecompileDifferentialTest, OperandKindRoutinesGiveThePlainResults) {
  g_TestPlay = 0;
  constexpr std::int32_t kSystemVariable = 9000010;
  // Slots: the operands' own, the ones their references name, the one
  // holding the target's ID.
  constexpr std::int32_t kSlotA = 2100000;
  constexpr std::int32_t kSlotB = 2100001;
  constexpr std::int32_t kNamedA = 2100002;
  constexpr std::int32_t kNamedB = 2100003;
  constexpr std::int32_t kTargetHolder = kV0 + 4;
  enum Kind { kConstant, kSlot, kReference, kSystem };
  const auto set = [](std::int32_t id, std::int32_t value) {
    return Command(CmdVariableOperation, {id, value, 0, kFirstIsConstant | kSecondIsConstant});
  };
  // The operand's argument and option bits, its slots set to `value`.
  const auto operand = [&](Kind kind, bool first, std::int32_t value, CommandList& list) {
    const std::int32_t slot = first ? kSlotA : kSlotB;
    const std::int32_t named = first ? kNamedA : kNamedB;
    switch (kind) {
      case kConstant:
        return std::pair{value, first ? kFirstIsConstant : kSecondIsConstant};
      case kSlot:
        list.push_back(set(slot, value));
        return std::pair{slot, 0};
      case kReference:
        list.push_back(set(slot, named));
        list.push_back(set(named, value));
        return std::pair{slot, first ? kIndirectFirst : kIndirectSecond};
      case kSystem:
        return std::pair{kSystemVariable, 0};
    }
    return std::pair{0, 0};
  };
  const std::pair<std::int32_t, std::int32_t> operators[] = {{0, 0}, {1, 2}, {3, 3}, {5, 4},
                                                             {6, 1}, {9, 0}, {10, 2}};
  std::int32_t routines = 0;
  for (const std::int32_t real : {0, kRealNumbers}) {
    for (const bool targetRef : {false, true}) {
      for (const Kind kindA : {kConstant, kSlot, kReference, kSystem}) {
        for (const Kind kindB : {kConstant, kSlot, kReference, kSystem}) {
          for (const auto& [assignment, calculation] : operators) {
            CommandList list;
            list.push_back(set(kV0, 7));
            if (targetRef) list.push_back(set(kTargetHolder, kV0));
            const auto [a, optionsA] = operand(kindA, true, 9, list);
            const auto [b, optionsB] = operand(kindB, false, -4, list);
            const std::int32_t options = assignment << 8 | calculation << 12 | real | optionsA | optionsB |
                                         (targetRef ? kIndirectTarget : 0);
            const std::size_t line = list.size();
            list.push_back(Command(CmdVariableOperation, {targetRef ? kTargetHolder : kV0, a, b, options}));
            list.push_back(Command(CmdEndOfList));
            SCOPED_TRACE(testing::Message() << "real " << real << ", target reference " << targetRef
                                            << ", A kind " << kindA << ", B kind " << kindB << ", assignment "
                                            << assignment << ", calculation " << calculation);
            const StateAfterRun plain = Run(list, false);
            const StateAfterRun fast = Run(list, true);
            const EventCommand& operation = g_CommonEvents[0].commands[line];
            if (operation.code() == CmdFastVariableOperationAny) {
              if (kindA == kSystem || kindB == kSystem) {
                EXPECT_EQ(operation.form(), kAnyVariableFormNumber) << "run by the form's routine";
              } else {
                EXPECT_GE(operation.form(), kKindedForm) << "run as the kinded pass";
              }
              ++routines;
            }
            EXPECT_EQ(plain.intVarSets, fast.intVarSets);
            EXPECT_EQ(plain.oneShotMapNumber, fast.oneShotMapNumber);
            EXPECT_EQ(plain.reports, fast.reports);
          }
        }
      }
    }
  }
  // Only integer operations on variables and constants, with operators of an
  // inline form of their own, take another form.
  EXPECT_GE(routines, 2 * 2 * 4 * 4 * 7 - 2 * 2 * 2);
}

// System variables as operands of the form of any operation, against the
// plain command: those that read a plain 32-bit field of the system state
// through a reference to it, every other number (computed, acting, a
// narrower field, a gap, the party members' shadows' range) by its ID, in
// integers and real numbers, on either side. The plain command writes each
// first, clamping, cutting or refusing as it does.
TEST_F(PrecompileDifferentialTest, SystemVariableOperandsGiveThePlainResults) {
  g_TestPlay = 0;
  constexpr std::int32_t kSlot = 2100000;
  const struct {
    std::int32_t number;
    bool field;  // read through a reference
  } cases[] = {{0, true},   {10, true},  {21, true},  {22, true},    {23, true},  {73, true},
               {5, false},  {14, false}, {12, false}, {13, false},   {20, false}, {108, false},
               {87, false}, {95, false}, {26, false}, {99999, false}};
  const std::pair<std::int32_t, std::int32_t> operators[] = {{1, 0}, {0, 2}, {4, 3}};
  const auto set = [](std::int32_t id, std::int32_t value) {
    return Command(CmdVariableOperation, {id, value, 0, kFirstIsConstant | kSecondIsConstant});
  };
  for (const auto& c : cases) {
    const std::int32_t id = 9000000 + c.number;
    for (const std::int32_t real : {0, kRealNumbers}) {
      for (const bool first : {true, false}) {
        for (const auto& [assignment, calculation] : operators) {
          SCOPED_TRACE(testing::Message()
                       << "system variable " << c.number << ", real " << real << ", " << (first ? "A" : "B")
                       << ", assignment " << assignment << ", calculation " << calculation);
          const CommandList list =
              ListOf({set(kV0, 40), set(kSlot, 3), set(id, 777),
                      Command(CmdVariableOperation, {kV0, first ? id : kSlot, first ? 5 : id,
                                                     assignment << 8 | calculation << 12 | real |
                                                         (first ? kSecondIsConstant : 0)})});
          const StateAfterRun plain = Run(list, false);
          const StateAfterRun fast = Run(list, true);
          const EventCommand& operation = g_CommonEvents[0].commands[3];
          ASSERT_EQ(operation.code(), CmdFastVariableOperationAny);
          ASSERT_EQ(operation.pointers.size(), 3U);
          EXPECT_EQ(operation.pointers[first ? 1 : 2].kind == CachedPointer::Kind::kSlot, c.field);
          EXPECT_EQ(plain.intVarSets, fast.intVarSets);
          EXPECT_EQ(plain.oneShotMapNumber, fast.oneShotMapNumber);
          EXPECT_EQ(plain.reports, fast.reports);
        }
      }
    }
  }
}

// The variable-database cell form whose type, data or item is a variable:
// the form of any operation finds the cell from the parts on each run.
// Against the plain command, for cells that exist, a data that does not yet
// (the plain command grows the type), a text item (the plain command's
// string form), parts that wrap into another database's range, a reference
// held in the cell, and a part's slot gone after the pre-compiler. A part
// that is a system variable has no slot, and the command stays plain.
TEST_F(PrecompileDifferentialTest, CellsNamedByVariablePartsGiveThePlainResults) {
  g_TestPlay = 0;
  constexpr std::int32_t kCellForm = 1100000000;
  constexpr std::int32_t kData = kV1;
  constexpr std::int32_t kItem = kV2;
  constexpr std::int32_t kSelfData = kThisCommonSelf + 3;
  const auto set = [](std::int32_t id, std::int32_t value) {
    return Command(CmdVariableOperation, {id, value, 0, kFirstIsConstant | kSecondIsConstant});
  };
  const auto cell = [](std::int32_t a, std::int32_t b, std::int32_t options, std::int32_t type,
                       std::int32_t data, std::int32_t item) {
    return Command(CmdVariableOperation, {kCellForm, a, b, options, type, data, item});
  };
  const std::int32_t addConstant = 1 << 8 | kSecondIsConstant;
  const struct {
    const char* name;
    std::vector<std::int32_t> parts;  // the values of V1, V2 and self variable 3
    EventCommand operation;
    bool form;
    std::function<void()> beforeRunning;
  } cases[] = {
      {"data by a variable", {1, 0, 0}, cell(kV0, 7, addConstant, 0, kData, 0), true, {}},
      {"each part by a variable", {1, 0, 0}, cell(kV0, 7, addConstant, kItem, kData, kItem), true, {}},
      {"data by a self variable",
       {0, 0, 1},
       cell(kV0, 7, 3 << 8 | kSecondIsConstant, 0, kSelfData, 0),
       true,
       {}},
      {"real, clamped",
       {1, 0, 0},
       cell(7, 2, 3 << 8 | 3 << 12 | 3 | kFirstIsConstant | kSecondIsConstant, 0, kData, 0),
       true,
       {}},
      {"a data not made yet", {4, 0, 0}, cell(kV0, 7, addConstant, 0, kData, 0), true, {}},
      {"a text item", {1, 1, 0}, cell(kV0, 7, addConstant, 0, kData, kItem), true, {}},
      {"a type that wraps into the user database",
       {-100, 0, 0},
       cell(kV0, 7, addConstant, kData, 1, 0),
       true,
       {}},
      {"the cell holds the target's ID",
       {1, 0, 0},
       cell(9, 0, 1 << 4 | kFirstIsConstant | kSecondIsConstant, 0, kData, 0),
       true,
       [] { g_VariableDatabase.DbSetInt(0, 1, 0, kV0); }},
      {"the data's slot gone",
       {1, 0, 0},
       cell(kV0, 7, addConstant, 0, kData, 0),
       true,
       [] { g_VariableStore.intVarSets[0].resize(1); }},
      {"data by a system variable", {1, 0, 0}, cell(kV0, 7, addConstant, 0, 9000010, 0), false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandList list = ListOf({set(kV0, 40), set(kData, c.parts[0]), set(kItem, c.parts[1]),
                                     set(kSelfData, c.parts[2]), c.operation, c.operation});
    const StateAfterRun plain = Run(list, false, c.beforeRunning);
    const StateAfterRun fast = Run(list, true, c.beforeRunning);
    EXPECT_EQ(g_CommonEvents[0].commands[4].code(),
              c.form ? CmdFastVariableOperationAny : CmdVariableOperation);
    EXPECT_EQ(plain.intVarSets, fast.intVarSets);
    EXPECT_EQ(plain.stringVars, fast.stringVars);
    EXPECT_EQ(plain.commonSelfInts, fast.commonSelfInts);
    EXPECT_EQ(plain.userCells, fast.userCells) << "user database";
    EXPECT_EQ(plain.variableCells, fast.variableCells) << "variable database";
    EXPECT_EQ(plain.oneShotMapNumber, fast.oneShotMapNumber);
    EXPECT_EQ(plain.reports, fast.reports);
  }
}

// A store that points to no system state (or to another one) after the
// pre-compiler ran: the references follow the store, and where it has none
// the plain command reads the value (0) as it always does.
TEST_F(PrecompileDifferentialTest, SystemVariableReferencesFollowTheStoresState) {
  g_TestPlay = 0;
  const CommandList list =
      ListOf({Command(CmdVariableOperation, {kV0, 9000010, 5, 1 << 8 | kSecondIsConstant}),
              Command(CmdVariableOperation, {kV0 + 1, 9000021, 5, 1 << 8 | kSecondIsConstant})});
  SystemState other;
  other.textLayout = 30;
  other.windowValues[1] = 31;
  const struct {
    SystemState* state;
    std::vector<std::int32_t> values;  // V0 and V1: a read of the other state's field, of the live one's
  } cases[] = {{nullptr, {5, 5}}, {&other, {35, 37}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state == nullptr ? "no state" : "another state");
    const auto pointTo = [&c] {
      g_SystemState.windowValues[1] = 32;
      g_VariableStore.systemState = c.state;
    };
    const StateAfterRun plain = Run(list, false, pointTo);
    const StateAfterRun fast = Run(list, true, pointTo);
    ASSERT_EQ(g_CommonEvents[0].commands[0].pointers.size(), 3U);
    EXPECT_EQ(g_CommonEvents[0].commands[0].pointers[1].kind, CachedPointer::Kind::kSlot);
    EXPECT_EQ(std::vector<std::int32_t>(fast.intVarSets[0].begin(), fast.intVarSets[0].begin() + 2),
              c.values);
    EXPECT_EQ(plain.intVarSets, fast.intVarSets);
    EXPECT_EQ(plain.oneShotMapNumber, fast.oneShotMapNumber);
    EXPECT_EQ(plain.reports, fast.reports);
  }
}

}  // namespace
}  // namespace interpreter_test
