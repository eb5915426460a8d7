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
#include "game/data/variables/variable_store.h"
#include "game/interpreter/command_codes.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/shell/errors/debug_log.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/system_state.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/game/interpreter/precompile/random_command_lists.h"

namespace interpreter_test {
namespace {

struct Outcome {
  std::vector<std::vector<std::int32_t>> intVarSets;
  std::vector<std::string> stringVars;
  std::vector<std::vector<std::int32_t>> commonSelfInts;
  std::vector<std::vector<std::vector<std::int32_t>>> cells;
  std::int32_t dataCountOfType0 = 0;
  std::int32_t oneShotMapNumber = -1;
  std::vector<std::string> reports;
};

// Every numeric item of every data of the three databases, by type.
std::vector<std::vector<std::vector<std::int32_t>>> NumericCells() {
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

  // Runs `list` as common event 0 for a frame from the start state, through
  // the plain passes alone when `plainPasses`.
  Outcome Run(const CommandList& list, bool plainPasses) {
    Restore();
    ClearReports();
    GameRandom(kGameRandomSet, game_test_support::kWorldRandomSeed);
    if (plainPasses) {
      g_DebugWindowOpen = 1;
      g_WatchedVariables = {kUntouchedVariable};
    }
    EventInterpreter interpreter;
    interpreter.StartInterpreter(&list, -1, 0);
    RunFrame({&interpreter});
    Outcome outcome{g_VariableStore.intVarSets,
                    g_VariableStore.stringVars,
                    g_VariableStore.commonSelfInts,
                    NumericCells(),
                    g_VariableDatabase.DbGetDataCount(0),
                    g_VariableStore.oneShotMapNumber,
                    reports()};
    Restore();
    return outcome;
  }

  void ExpectSameOutcome(const CommandList& list) {
    const Outcome plain = Run(list, true);
    const Outcome fast = Run(list, false);
    EXPECT_EQ(plain.intVarSets, fast.intVarSets);
    EXPECT_EQ(plain.stringVars, fast.stringVars);
    EXPECT_EQ(plain.commonSelfInts, fast.commonSelfInts);
    EXPECT_EQ(plain.cells, fast.cells) << "database cells";
    EXPECT_EQ(plain.dataCountOfType0, fast.dataCountOfType0) << "variable database's data count";
    EXPECT_EQ(plain.oneShotMapNumber, fast.oneShotMapNumber);
    EXPECT_EQ(plain.reports, fast.reports);
  }

 private:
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

}  // namespace
}  // namespace interpreter_test
