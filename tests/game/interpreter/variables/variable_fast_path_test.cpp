// The variable operation's one-step path beside its plain passes: the same
// lists run once as map events' commands run them and once with a value
// watch open on a variable no command touches, which hands every command to
// the plain passes. Both give the same variables, databases, reports,
// random draws and pending one-shot map number.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/system_variable_fields.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/system_state.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/game/interpreter/precompile/random_command_lists.h"

namespace interpreter_test {
namespace {

struct FastPathOutcome {
  std::vector<std::vector<std::int32_t>> intVarSets;
  std::vector<std::string> stringVars;
  std::vector<std::vector<std::int32_t>> commonSelfInts;
  std::vector<std::vector<std::string>> commonSelfStrings;
  std::vector<std::vector<std::vector<std::int32_t>>> mapSelfVars;
  // The system variables that are plain settings, by number.
  std::vector<std::int32_t> settings;
  std::vector<std::vector<std::vector<std::int32_t>>> cells;
  std::int32_t dataCountOfType0 = 0;
  std::int32_t oneShotMapNumber = -1;
  std::vector<std::string> reports;
};

// Every numeric item of every data of the three databases, by type.
std::vector<std::vector<std::vector<std::int32_t>>> NumericCellsOfEveryDatabase() {
  std::vector<std::vector<std::vector<std::int32_t>>> cells;
  for (const Database* database : {&g_UserDatabase, &g_SystemDatabase, &g_VariableDatabase}) {
    for (const DatabaseType& type : database->types) {
      cells.emplace_back();
      for (const DatabaseData& data : type.data) cells.back().push_back(data.numbers);
    }
  }
  return cells;
}

// A variable ID no generated command names: watching it logs nothing.
constexpr std::int32_t kUntouchedVariable = 2099999;

class VariableFastPathTest : public InterpreterTest {
 protected:
  VariableFastPathTest()
      : store_(g_VariableStore),
        user_(g_UserDatabase),
        system_(g_SystemDatabase),
        variable_(g_VariableDatabase),
        systemState_(g_SystemState) {}
  ~VariableFastPathTest() override { Restore(); }

  void Restore() {
    g_VariableStore = store_;
    g_UserDatabase = user_;
    g_SystemDatabase = system_;
    g_VariableDatabase = variable_;
    g_SystemState = systemState_;
    g_WatchedVariables.clear();
    g_DebugWindowOpen = 0;
  }

  // Runs `list` as common event 0, started by map event `mapEvent` (-1
  // none), for a frame from the start state, through the plain passes alone
  // when `plainPasses`.
  FastPathOutcome Run(const CommandList& list, bool plainPasses, std::int32_t mapEvent) {
    Restore();
    ClearReports();
    GameRandom(kGameRandomSet, game_test_support::kWorldRandomSeed);
    if (plainPasses) {
      g_DebugWindowOpen = 1;
      g_WatchedVariables = {kUntouchedVariable};
    }
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&list, mapEvent, 0);
    RunFrame({&interpreter});
    FastPathOutcome outcome{g_VariableStore.intVarSets,
                            g_VariableStore.stringVars,
                            g_VariableStore.commonSelfInts,
                            g_VariableStore.commonSelfStrings,
                            g_VariableStore.mapSelfVars,
                            Settings(),
                            NumericCellsOfEveryDatabase(),
                            g_VariableDatabase.DbGetDataCount(0),
                            g_VariableStore.oneShotMapNumber,
                            reports()};
    Restore();
    return outcome;
  }

  // The variable store and the system state as they are now become the
  // start state of every run.
  void KeepStore() {
    store_ = g_VariableStore;
    systemState_ = g_SystemState;
  }

  // The databases as they are now become the start state of every run.
  void KeepDatabases() {
    user_ = g_UserDatabase;
    system_ = g_SystemDatabase;
    variable_ = g_VariableDatabase;
  }

  void ExpectSameOutcome(const CommandList& list, std::int32_t mapEvent = -1) {
    const FastPathOutcome plain = Run(list, true, mapEvent);
    const FastPathOutcome fast = Run(list, false, mapEvent);
    EXPECT_EQ(plain.intVarSets, fast.intVarSets);
    EXPECT_EQ(plain.stringVars, fast.stringVars);
    EXPECT_EQ(plain.commonSelfInts, fast.commonSelfInts);
    EXPECT_EQ(plain.commonSelfStrings, fast.commonSelfStrings);
    EXPECT_EQ(plain.mapSelfVars, fast.mapSelfVars) << "map self variables";
    EXPECT_EQ(plain.settings, fast.settings) << "system variables";
    EXPECT_EQ(plain.cells, fast.cells) << "database cells";
    EXPECT_EQ(plain.dataCountOfType0, fast.dataCountOfType0) << "variable database's data count";
    EXPECT_EQ(plain.oneShotMapNumber, fast.oneShotMapNumber);
    EXPECT_EQ(plain.reports, fast.reports);
  }

 private:
  static std::vector<std::int32_t> Settings() {
    std::vector<std::int32_t> settings;
    for (std::int32_t number = 0; number <= 140; ++number) {
      if (FindSystemVariableField(number) != nullptr) settings.push_back(g_VariableStore.GetSystemVariable(number));
    }
    return settings;
  }

  VariableStore store_;
  Database user_;
  Database system_;
  Database variable_;
  SystemState systemState_;
};

TEST_F(VariableFastPathTest, RandomOperationsGiveThePlainPassesResults) {
  std::mt19937 random(8484);
  for (std::int32_t n = 0; n < 400; ++n) {
    const CommandList list = RandomVariableOperationList(random);
    SCOPED_TRACE(testing::Message() << "list " << n << " of " << list.size() << " lines");
    ExpectSameOutcome(list);
  }
}

// The same with map self variables that exist (those of map events 0 and 12
// on the map the list starts on, slots 0-4), texts that start with a number
// or hold an escape, and settings with values of their own, each list run
// once as a common event alone and once started by map event 0 (whose self
// variables its relative form then names).
TEST_F(VariableFastPathTest, OtherKindsGiveThePlainPassesResults) {
  for (const std::int32_t event : {0, 12}) {
    for (std::int32_t slot = 0; slot < 5; ++slot) {
      g_VariableStore.oneShotMapNumber = kWorldMapId;
      g_VariableStore.SetVar(1000000 + event * 10 + slot, event * 100 + slot * 7 - 9);
    }
  }
  g_VariableStore.SetStringVar(3000000, "  -42 apples");
  g_VariableStore.SetStringVar(3000001, "17");
  g_VariableStore.SetStringVar(3000002, "value \\v[1] of one");
  g_VariableStore.SetStringVar(15000006, "+8 pears");
  g_VariableStore.SetStringVar(15000106, "no number");
  for (const std::int32_t number : {5, 14, 22, 24}) g_VariableStore.SetSystemVariable(number, number * 3 - 40);
  KeepStore();
  std::mt19937 random(4848);
  for (std::int32_t n = 0; n < 300; ++n) {
    const CommandList list = RandomVariableOperationList(random, true);
    for (const std::int32_t mapEvent : {-1, 0}) {
      SCOPED_TRACE(testing::Message() << "list " << n << " of " << list.size() << " lines, map event " << mapEvent);
      ExpectSameOutcome(list, mapEvent);
    }
  }
}

// Lists from game data may cut a command short: the missing words read as 0.
TEST_F(VariableFastPathTest, CommandsCutShortGiveThePlainPassesResults) {
  constexpr std::int32_t kV0 = 2000000;
  constexpr std::int32_t kV1 = 2000001;
  constexpr std::int32_t kCellForm = 1100000000;
  const std::vector<std::vector<std::int32_t>> cases = {
      {},
      {kV0},
      {kV0, 5},
      {kV0, 5, 7},
      {kV0, kV1, 7},
      {kCellForm, 5, 7, 1 << 8 | 1 << 2 | 1 << 3},
      {kCellForm, 5, 7, 1 << 8 | 1 << 2 | 1 << 3, 0},
      {kCellForm, 5, 7, 1 << 8 | 1 << 2 | 1 << 3, 0, 1},
  };
  for (const std::vector<std::int32_t>& arguments : cases) {
    SCOPED_TRACE(testing::Message() << arguments.size() << " arguments");
    ExpectSameOutcome(ListOf({Command(CmdVariableOperation, {kV1, 3, 0, 1 << 2 | 1 << 3}),
                              Command(CmdVariableOperation, arguments)}));
  }
}

// Targets that are database cells, named straight or by the cell form with
// its parts as constants or in variables, and ranges over variables, cells,
// the end of a set and string variables, with each operand kind. V0-V4
// exist; the variable database's types 1 and 2 get three data of three
// numbers each, all different, so that a cell named with its parts mixed up
// is one that exists too. Type 0 has two data (a number, then a text) and
// type 99 one data of 100 numbers.
TEST_F(VariableFastPathTest, CellsAndRangesGiveThePlainPassesResults) {
  for (const std::int32_t t : {1, 2}) {
    DatabaseType& type = g_VariableDatabase.types[static_cast<std::size_t>(t)];
    type.itemCodes = {1000, 1001, 1002};
    type.data.assign(3, DatabaseData());
    for (std::int32_t d = 0; d < 3; ++d) {
      type.data[static_cast<std::size_t>(d)].numbers = {t * 100 + d * 10, t * 100 + d * 10 + 1,
                                                        t * 100 + d * 10 + 2};
    }
  }
  KeepDatabases();
  constexpr std::int32_t kV0 = 2000000;
  constexpr std::int32_t kV1 = 2000001;
  constexpr std::int32_t kV2 = 2000002;
  constexpr std::int32_t kV3 = 2000003;
  constexpr std::int32_t kV4 = 2000004;
  constexpr std::int32_t kCellForm = 1100000000;
  constexpr std::int32_t kWideCell7 = kCellForm + 99 * 1000000 + 7;
  constexpr std::int32_t kWideCell8 = kWideCell7 + 1;
  constexpr std::int32_t kCell211 = kCellForm + 2 * 1000000 + 1 * 100 + 1;
  constexpr std::int32_t kUserBatsHp = 1000000100;
  constexpr std::int32_t kSystemVariable = 9000010;
  constexpr std::int32_t kConstants = 1 << 2 | 1 << 3;
  constexpr std::int32_t kRefTarget = 1 << 4;
  constexpr std::int32_t kRefA = 1 << 5;
  constexpr std::int32_t kRange = 1 << 16;
  constexpr std::int32_t kAdd = 1 << 8;
  constexpr std::int32_t kTimes = 3 << 8;
  // V0 = 1, V1 = 2, V2 = 7, V3 holds V4's ID and so does wide item 8; wide
  // item 7 = 9.
  const std::vector<EventCommand> setup = {
      Command(CmdVariableOperation, {kV0, 1, 0, kConstants}),
      Command(CmdVariableOperation, {kV1, 2, 0, kConstants}),
      Command(CmdVariableOperation, {kV2, 7, 0, kConstants}),
      Command(CmdVariableOperation, {kV3, kV4, 0, kConstants}),
      Command(CmdVariableOperation, {kWideCell7, 9, 0, kConstants}),
      Command(CmdVariableOperation, {kWideCell8, kV4, 0, kConstants}),
  };
  const std::vector<std::vector<std::int32_t>> cases = {
      {kCellForm, 5, 3, kTimes | kConstants, 2, 1, 1},
      {kCellForm, 5, 3, kTimes | kConstants, 1, 2, 0},
      {kCellForm, 5, 3, kTimes | kConstants, 99, 0, 7},
      {kCellForm, 5, 3, kTimes | kConstants, kV1, kV0, kV0},
      {kCellForm, 5, 3, kAdd | kConstants | kRange, 1, kV0, 2, 2},
      {kCellForm, 5, 3, kAdd | kConstants, 0, 1, 1},
      {kCellForm, 5, 3, kAdd | kConstants, 0, 2, 0},
      {kCellForm, 5, 3, kAdd | kConstants, -1, 0, 0},
      {kCellForm, kV3, 0, kAdd | kConstants | kRefTarget, 99, 0, 8},
      {kCellForm, 5, 3, kAdd | kConstants | kRefTarget, 99, 0, 7},
      {kCell211, kWideCell7, kCell211, kTimes},
      {kUserBatsHp, kSystemVariable, 2, kAdd | 1 << 3},
      {kWideCell7, 2, 3, kAdd | kConstants | kRange, 5},
      {kV0, kV3, 2, kAdd | kRefA | 1 << 3 | kRange, 3},
      {kV2, kV0, 1, kAdd | 1 << 3 | kRange, 4},
      {2999998, 1, 1, kAdd | kConstants | kRange, 3},
      {kV3, 5, 0, kAdd | kConstants | kRefTarget | kRange, 1},
  };
  for (const std::vector<std::int32_t>& arguments : cases) {
    SCOPED_TRACE(testing::Message() << "target " << arguments[0] << ", options " << arguments[3]);
    CommandList list(setup.begin(), setup.end());
    list.push_back(Command(CmdVariableOperation, arguments));
    list.push_back(Command(CmdEndOfList));
    ExpectSameOutcome(list);
  }
}

}  // namespace
}  // namespace interpreter_test
