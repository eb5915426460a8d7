// The database operation in its plain form (250) and in the pre-compiled
// form that common events run inline (250100, 250101): the same command
// gives the same cells, variables, data counts and reports in both. The
// pre-compiled form is made by the common-event pre-compiler.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/database/db_command_support.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/interpreter/variables/relative_variables.h"
#include "game/shell/errors/debug_log.h"
#include "tests/game/interpreter/database/db_command_test_kit.h"

namespace interpreter_test {
namespace {

constexpr std::int32_t kHpDefault = 25;
// A variable holding a negative data number: a literal one is never
// pre-compiled, and -2 in a plain write is the reset of the type.
constexpr std::int32_t kNegativeData = 2000002;
// The cell of an DbOutcome that does not exist.
constexpr std::int32_t kMissingCell = -999;

// What the common-event pre-compiler makes of a command 250 that qualifies
// (type and item constants, a numeric item, value kind 0, an integer
// variable side): the code 250100 + direction, with its cache and pointers.
EventCommand FastFormOf(const EventCommand& plain) {
  CommandList list = ListOf({plain});
  EXPECT_TRUE(PrecompileCommandList(list, 0, false));
  EXPECT_EQ(list[0].code(), CmdFastDbOperation + DbDirectionOf(plain.args[4]));
  return list[0];
}

struct DbOutcome {
  std::int32_t cell;
  std::int32_t variable;
  std::int32_t dataCount;
  std::vector<std::string> reportFirstLines;

  bool operator==(const DbOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DbOutcome& o) {
  out << "cell " << o.cell << ", variable " << o.variable << ", data " << o.dataCount << ", reports";
  for (const std::string& line : o.reportFirstLines) out << " [" << line << "]";
  return out;
}

struct DbFormCase {
  const char* name;
  std::int32_t field;
  std::int32_t direction;
  std::int32_t op;
  std::int32_t data;  // a constant, kV1 holding 1 or kNegativeData
  std::int32_t value;
  std::int32_t cell = 10;
};

class DbFastFormTest : public DbCommandTest {
 protected:
  DbFastFormTest() {
    for (Database* database : {&g_VariableDatabase, &g_SystemDatabase, &g_UserDatabase})
      database->typeInfos[0].itemDefaults = {kHpDefault, 0};
    g_VariableStore.SetVar(kV1, 1);
    g_VariableStore.SetVar(kNegativeData, -4);
  }

  // The command of `c`, run plain or pre-compiled on the same starting state,
  // which is put back afterwards.
  DbOutcome RunForm(const DbFormCase& c, bool precompiled) {
    const Database variable = g_VariableDatabase;
    const Database system = g_SystemDatabase;
    const Database user = g_UserDatabase;
    Database& database = DatabaseOf(c.field);
    database.DbSetInt(0, 1, kHp, c.cell);
    g_VariableStore.SetVar(kV0, c.direction == kRead ? c.value : 0);

    const std::int32_t variableSide = c.direction == kRead ? kV0 : c.value;
    const EventCommand plain =
        DbOperation(0, c.data, kHp, DbOptions(0, c.op, c.field, c.direction), variableSide);
    Run({precompiled ? FastFormOf(plain) : plain});

    DbOutcome outcome{0, g_VariableStore.GetVar(kV0), database.DbGetDataCount(0), {}};
    for (const std::string& report : TakeReports())
      outcome.reportFirstLines.push_back(report.substr(0, report.find('|')));
    // Read in place, so that a missing cell adds no report of its own.
    const std::int32_t* cell = database.DbGetIntPointer(0, g_VariableStore.GetVar(c.data), kHp);
    outcome.cell = cell != nullptr ? *cell : kMissingCell;
    g_VariableDatabase = variable;
    g_SystemDatabase = system;
    g_UserDatabase = user;
    return outcome;
  }
};

// Everything one database operation on one type can change, and what it
// reports and logs.
struct DbRunState {
  std::vector<std::vector<std::int32_t>> intVarSets;
  std::vector<std::vector<std::int32_t>> commonSelfInts;
  // Per database: the type's data count and data names, and the numeric
  // items of every data one after the other.
  std::vector<std::size_t> dataCounts;
  std::vector<std::size_t> dataNameCounts;
  std::vector<std::vector<std::int32_t>> cells;
  std::int32_t oneShotMapNumber = 0;
  std::int32_t dbReadError = 0;
  // The debug log: the watch lines, and the reports while the window is
  // open.
  std::string watchLog;
  std::vector<std::string> reports;
};

// Whether the run writes into a watched variable or cell, the window open.
enum class DbWatch {
  kNone,
  kWrittenId,     // the cell written or the variable read into
  kOtherId,       // another variable
  kWindowClosed,  // the written ID, the debug window closed
};

// One command of the table, in every form, from one start.
struct DbTableCase {
  std::int32_t field;
  std::int32_t direction;
  std::int32_t op;
  std::int32_t dataArg;   // a literal data number, or kDataHolder
  std::int32_t heldData;  // what kDataHolder holds
  std::int32_t valueArg;  // a write's constant or kValueHolder; a read's receiving variable
  std::int32_t start;     // a write's value held, or a read's receiving variable's start
  std::int32_t cell;      // data 1's cell at the start
  DbWatch watch = DbWatch::kNone;
  std::int32_t type = 0;
  std::int32_t item = kHp;
};

constexpr std::int32_t kDataHolder = kV1;
constexpr std::int32_t kValueHolder = kV2;
constexpr std::int32_t kOtherWatched = kV4;
constexpr std::int32_t kPendingMapNumber = 77;
// Common event 0's self variable 3, the relative form's absolute ID.
constexpr std::int32_t kAbsoluteSelf3 = 15000003;

std::ostream& operator<<(std::ostream& out, const DbTableCase& c) {
  return out << "field " << c.field << ", direction " << c.direction << ", op " << c.op << ", data "
             << (c.dataArg == kDataHolder ? "by a variable holding " : "")
             << (c.dataArg == kDataHolder ? c.heldData : c.dataArg) << ", value " << c.valueArg << " ("
             << c.start << "), cell " << c.cell << ", watch " << static_cast<int>(c.watch) << ", type "
             << c.type << ", item " << c.item;
}

class DbFastFormTableTest : public DbFastFormTest {
 protected:
  DbFastFormTableTest() : savedLog_(g_DebugLogText) {
    KeepAsStart({0});
    savedIntVars_ = g_VariableStore.intVarSets;
    savedSelfInts_ = g_VariableStore.commonSelfInts;
  }
  ~DbFastFormTableTest() override {
    PutBack();
    g_DebugLogText = savedLog_;
  }

  // These types of every database, as they are now, are the start of every
  // run: with the integer variables, the only parts a command of the table
  // changes.
  void KeepAsStart(const std::vector<std::int32_t>& types) {
    kept_.clear();
    for (Database* database : {&g_VariableDatabase, &g_SystemDatabase, &g_UserDatabase}) {
      for (const std::int32_t t : types)
        kept_.push_back({database, t, database->types[t], database->typeInfos[t]});
    }
  }

  void PutBack() {
    for (const KeptType& kept : kept_) {
      kept.database->types[kept.type] = kept.values;
      kept.database->typeInfos[kept.type] = kept.description;
    }
    g_VariableStore.intVarSets = savedIntVars_;
    g_VariableStore.commonSelfInts = savedSelfInts_;
  }

  // The variable ID the plain command writes: the cell of a write (when one
  // reaches it), the receiving variable of a read.
  static std::int32_t WrittenId(const DbTableCase& c, std::int32_t data) {
    if (c.direction == kRead) return c.valueArg == kThisSelf3 ? kAbsoluteSelf3 : c.valueArg;
    constexpr std::int32_t kBases[] = {kVariableDbBase, kSystemDbBase, kUserDbBase};
    const bool reached = c.type < 100 && data >= 0 && data < 10000 && c.item < 100;
    return reached ? kBases[c.field] + c.type * 1000000 + data * 100 + c.item : 0;
  }

  // `command` run as common event 0's list from the case's start.
  DbRunState RunTableCase(const DbTableCase& c, const EventCommand& command) {
    PutBack();
    TakeReports();
    g_DbReadError = 0;
    DatabaseOf(c.field).DbSetInt(c.type, 1, c.item, c.cell);
    g_VariableStore.SetVar(kDataHolder, c.heldData);
    if (c.direction == kWrite) {
      g_VariableStore.SetVar(kValueHolder, c.start);
    } else {
      g_VariableStore.SetVar(c.valueArg == kThisSelf3 ? kAbsoluteSelf3 : c.valueArg, c.start);
    }
    const std::int32_t data = c.dataArg == kDataHolder ? c.heldData : c.dataArg;
    g_WatchedVariables.clear();
    if (c.watch != DbWatch::kNone) {
      g_WatchedVariables.insert(c.watch == DbWatch::kOtherId ? kOtherWatched : WrittenId(c, data));
    }
    g_DebugWindowOpen = c.watch == DbWatch::kNone || c.watch == DbWatch::kWindowClosed ? 0 : 1;
    g_DebugLogText.clear();
    g_VariableStore.oneShotMapNumber = kPendingMapNumber;

    Run({command});

    DbRunState state;
    state.oneShotMapNumber = g_VariableStore.oneShotMapNumber;
    state.intVarSets = g_VariableStore.intVarSets;
    state.commonSelfInts = g_VariableStore.commonSelfInts;
    for (Database* database : {&g_VariableDatabase, &g_SystemDatabase, &g_UserDatabase}) {
      state.dataCounts.push_back(database->types[c.type].data.size());
      state.dataNameCounts.push_back(database->typeInfos[c.type].dataNames.size());
      state.cells.emplace_back();
      for (const DatabaseData& d : database->types[c.type].data)
        state.cells.back().insert(state.cells.back().end(), d.numbers.begin(), d.numbers.end());
    }
    state.dbReadError = g_DbReadError;
    state.watchLog = g_DebugLogText;
    state.reports = TakeReports();
    g_WatchedVariables.clear();
    g_DebugWindowOpen = 0;
    return state;
  }

  // The case's command plain, then pre-compiled once and twice (the second
  // pass keeps the fast form as it is), each against the plain run, which is
  // returned. With `fastForm` the pre-compiler must rewrite the command.
  DbRunState ExpectEveryFormGivesThePlainRun(const DbTableCase& c, bool fastForm = true) {
    SCOPED_TRACE(testing::Message() << c);
    const EventCommand plain =
        DbOperation(c.type, c.dataArg, c.item, DbOptions(0, c.op, c.field, c.direction), c.valueArg);
    CommandList list = ListOf({plain});
    const DbRunState expected = RunTableCase(c, plain);
    for (const char* passes : {"pre-compiled once", "pre-compiled twice"}) {
      SCOPED_TRACE(passes);
      EXPECT_TRUE(PrecompileCommandList(list, 0, false));
      if (fastForm) {
        EXPECT_EQ(list[0].code(), CmdFastDbOperation + c.direction) << "the case must reach the fast form";
      }
      const DbRunState fast = RunTableCase(c, list[0]);
      EXPECT_EQ(fast.intVarSets, expected.intVarSets) << "variables";
      EXPECT_EQ(fast.commonSelfInts, expected.commonSelfInts) << "self variables";
      EXPECT_EQ(fast.dataCounts, expected.dataCounts) << "data counts";
      EXPECT_EQ(fast.dataNameCounts, expected.dataNameCounts) << "data names";
      EXPECT_EQ(fast.cells, expected.cells) << "cells";
      EXPECT_EQ(fast.oneShotMapNumber, expected.oneShotMapNumber) << "one-shot map number";
      EXPECT_EQ(fast.dbReadError, expected.dbReadError) << "read error flag";
      EXPECT_EQ(fast.watchLog, expected.watchLog) << "watch log";
      EXPECT_EQ(fast.reports, expected.reports) << "reports";
    }
    return expected;
  }

 private:
  struct KeptType {
    Database* database;
    std::int32_t type;
    DatabaseType values;
    DatabaseTypeInfo description;
  };

  std::string savedLog_;
  std::vector<KeptType> kept_;
  std::vector<std::vector<std::int32_t>> savedIntVars_;
  std::vector<std::vector<std::int32_t>> savedSelfInts_;
};

// Every operator value the option word holds (0-7 act, 8-15 do nothing),
// both directions, each database, on data that exists (0 and 1 of type 0's
// two), data just past the end, the first data a variable ID does not reach
// (10,000), the largest literal the pre-compiler takes, and data numbers
// held in a variable: negative, the most negative, beyond the ID's reach,
// the largest. The last data an ID reaches (9999), which grows a type to
// 10,000 data, with the first and last operators that act and that do
// nothing. Values at the edges of 32 bits, a divisor of 0, a value held in
// a variable; reads into a variable and into the common event's self
// variable by its relative form.
TEST_F(DbFastFormTableTest, EveryOperatorOnEveryDatabaseGivesThePlainResults) {
  constexpr std::int32_t kLastReachedData = 9999;
  const std::int32_t literalData[] = {0, 1, 2, 5, 10000, 999999};
  const std::int32_t heldData[] = {1, 3, -1, INT32_MIN, 10000, 1000000, INT32_MAX};
  struct Values {
    std::int32_t valueArg, start, cell;
  };
  const Values writes[] = {
      {3, 0, 10},           {0, 0, 10}, {1, 0, INT32_MAX}, {100000, 0, 100000}, {kValueHolder, -1, INT32_MIN},
      {kValueHolder, 2, -7}};
  const Values reads[] = {
      {kV3, 10, 3}, {kThisSelf3, 10, 0}, {kV3, INT32_MAX, 1}, {kThisSelf3, INT32_MIN, -1}};
  std::int32_t cases = 0;
  for (const std::int32_t field : {kVariableDb, kSystemDb, kUserDb}) {
    for (const std::int32_t direction : {kWrite, kRead}) {
      for (std::int32_t op = 0; op <= 15; ++op) {
        const auto& values = direction == kWrite ? std::vector<Values>(std::begin(writes), std::end(writes))
                                                 : std::vector<Values>(std::begin(reads), std::end(reads));
        // Each data number with the first values; the present data with all.
        std::vector<DbTableCase> table;
        const Values& first = values.front();
        for (const std::int32_t data : literalData)
          table.push_back({field, direction, op, data, 0, first.valueArg, first.start, first.cell});
        if (op == 0 || op == 7 || op == 8 || op == 15)
          table.push_back({field, direction, op, kLastReachedData, 0, first.valueArg, first.start, first.cell});
        for (const std::int32_t held : heldData)
          table.push_back({field, direction, op, kDataHolder, held, first.valueArg, first.start, first.cell});
        for (std::size_t v = 1; v < values.size(); ++v)
          table.push_back({field, direction, op, 1, 0, values[v].valueArg, values[v].start, values[v].cell});
        for (const DbTableCase& c : table) {
          ExpectEveryFormGivesThePlainRun(c);
          ++cases;
        }
      }
    }
  }
  EXPECT_EQ(cases, 3 * 16 * (2 * 13 + 5 + 3) + 3 * 4 * 2);
}

// With the debug window open and the written cell or variable watched, the
// write is logged as the plain command logs it; another variable watched,
// or the window closed, nothing is logged. Every operator, on data that
// exists, data past the end and data a variable holds.
TEST_F(DbFastFormTableTest, WatchedWritesAreLoggedAsThePlainCommandLogsThem) {
  std::int32_t logged = 0;
  for (const std::int32_t field : {kVariableDb, kSystemDb, kUserDb}) {
    for (const std::int32_t direction : {kWrite, kRead}) {
      for (std::int32_t op = 0; op <= 15; ++op) {
        for (const DbWatch watch : {DbWatch::kWrittenId, DbWatch::kOtherId, DbWatch::kWindowClosed}) {
          for (const std::int32_t valueArg :
               direction == kWrite ? std::vector{5, kValueHolder} : std::vector{kV3, kThisSelf3}) {
            for (const auto& [dataArg, held] :
                 {std::pair{1, 0}, std::pair{4, 0}, std::pair{kDataHolder, 0}, std::pair{kDataHolder, -2}}) {
              const DbTableCase c{field, direction, op, dataArg, held, valueArg, 3, 10, watch};
              const bool written = op <= 7 && (dataArg != kDataHolder || held >= 0);
              const DbRunState plain = ExpectEveryFormGivesThePlainRun(c);
              // The plain run logs the write of an operator that acts (and
              // the open window shows the reports too).
              const bool watchLine = plain.watchLog.find("ValWatch") != std::string::npos;
              EXPECT_EQ(watchLine, watch == DbWatch::kWrittenId && written) << c;
              logged += watchLine ? 1 : 0;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(logged, 3 * 2 * 8 * 2 * 3);
}

TEST_F(DbFastFormTest, BothFormsAgreeOnTheCasesTheyShare) {
  std::vector<DbFormCase> cases;
  for (std::int32_t field : {kVariableDb, kSystemDb, kUserDb}) {
    for (std::int32_t op = 0; op <= 7; ++op) {
      cases.push_back({"write", field, kWrite, op, 1, 3});
      cases.push_back({"write, data from a variable", field, kWrite, op, kV1, -4});
      cases.push_back({"read", field, kRead, op, 1, 3});
    }
    cases.push_back({"division by 0 leaves the cell", field, kWrite, 4, 1, 0});
    cases.push_back({"negative data number", field, kWrite, 0, kNegativeData, 1});
    cases.push_back({"negative data number, read", field, kRead, 0, kNegativeData, 1});
  }
  cases.push_back({"write past the data count grows the type", kVariableDb, kWrite, 1, 5, 7});
  for (std::int32_t field : {kVariableDb, kSystemDb, kUserDb}) {
    cases.push_back({"read past the data count", field, kRead, 1, 5, 100});
    cases.push_back({"write past the data count", field, kWrite, 1, 5, 7});
  }
  cases.push_back({"32-bit wrap-around, no clamp", kUserDb, kWrite, 1, 1, 1, 2147483647});
  cases.push_back({"32-bit wrap-around of a product", kUserDb, kWrite, 3, 1, 100000, 100000});

  for (const DbFormCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ", field " << c.field << ", op " << c.op);
    const DbOutcome plain = RunForm(c, false);
    const DbOutcome fast = RunForm(c, true);
    EXPECT_EQ(plain, fast);
  }
}

// The pre-compiled form gives the plain command's remainder by 0.
TEST_F(DbFastFormTest, ARemainderByZeroGivesZeroInBothForms) {
  const DbFormCase c{"remainder by 0", kUserDb, kWrite, 5, 1, 0, 7};
  EXPECT_EQ(RunForm(c, false).cell, 0);
  EXPECT_EQ(RunForm(c, true).cell, 0);
}

// The plain form reads the cell before it writes it, and only the variable
// database grows on a read: elsewhere that read reports the missing data.
TEST_F(DbFastFormTest, AWritePastTheEndOfTheUserDatabaseReportsTheReadInBothForms) {
  const DbFormCase c{"write past the end", kUserDb, kWrite, 1, 5, 7};
  for (const bool precompiled : {false, true}) {
    SCOPED_TRACE(precompiled ? "pre-compiled" : "plain");
    const DbOutcome outcome = RunForm(c, precompiled);
    EXPECT_EQ(outcome.cell, kHpDefault + 7);
    EXPECT_EQ(outcome.dataCount, 6);
    // The missing data, then the read of a part of the database that is not there.
    EXPECT_EQ(outcome.reportFirstLines.size(), 2u);
  }
}

TEST_F(DbFastFormTest, AReadOfMissingDataGrowsTheVariableDatabaseAndIsReportedElsewhereInBothForms) {
  for (const bool precompiled : {false, true}) {
    SCOPED_TRACE(precompiled ? "pre-compiled" : "plain");
    // The variable database grows to hold the data, which take the default.
    const DbOutcome variable = RunForm({"read past the end", kVariableDb, kRead, 1, 5, 100}, precompiled);
    EXPECT_EQ(variable.variable, 100 + kHpDefault);
    EXPECT_EQ(variable.dataCount, 6);
    EXPECT_EQ(variable.cell, kHpDefault);
    EXPECT_TRUE(variable.reportFirstLines.empty());

    // The user database stays as it is and reports the missing data.
    const DbOutcome user = RunForm({"read past the end", kUserDb, kRead, 1, 5, 100}, precompiled);
    EXPECT_EQ(user.variable, 100 + kHpDefault);
    EXPECT_EQ(user.dataCount, 2);
    EXPECT_EQ(user.reportFirstLines.size(), 2u);
  }
}

// A variable ID reaches the first 100 types and items of a database: a
// cell beyond them (a type 100, an item 100 of a type with more, which a
// game's files can hold) the plain command does not write, and it reads the
// cell without growing the type. Pre-compiled, the command gives the same.
TEST_F(DbFastFormTableTest, CellsNoVariableIdReachesGiveThePlainResults) {
  constexpr std::int32_t kTypeBeyond = 100;
  constexpr std::int32_t kWideType = 99;
  constexpr std::int32_t kItemBeyond = 100;
  for (Database* database : {&g_VariableDatabase, &g_SystemDatabase, &g_UserDatabase}) {
    ASSERT_EQ(database->DbGetTypeCount(), kTypeBeyond);
    database->types.push_back(database->types[0]);
    database->typeInfos.push_back(database->typeInfos[0]);
    DatabaseType& wide = database->types[kWideType];
    ASSERT_EQ(wide.itemCodes.size(), static_cast<std::size_t>(kItemBeyond));
    wide.itemCodes.push_back(kDbNumericItemKind * kDbItemCodeStep + kItemBeyond);
    for (DatabaseData& data : wide.data) data.numbers.push_back(40);
    database->typeInfos[kWideType].itemNames.push_back("N");
    database->typeInfos[kWideType].itemDefaults.push_back(6);
  }
  KeepAsStart({0, kWideType, kTypeBeyond});
  for (const std::int32_t field : {kVariableDb, kSystemDb, kUserDb}) {
    for (const std::int32_t direction : {kWrite, kRead}) {
      for (const std::int32_t op : {0, 1, 9}) {
        for (const auto& [type, item] : {std::pair{kTypeBeyond, kHp}, std::pair{kWideType, kItemBeyond}}) {
          for (const auto& [dataArg, held] :
               {std::pair{0, 0}, std::pair{1, 0}, std::pair{3, 0}, std::pair{kDataHolder, 1}}) {
            DbTableCase c{field, direction, op, dataArg, held, direction == kWrite ? 5 : kV3, 3, 10};
            c.type = type;
            c.item = item;
            ExpectEveryFormGivesThePlainRun(c, false);
          }
        }
      }
    }
  }
}

// A numeric item whose code names a place beyond the numbers its data hold
// (damaged data) has no cell: the plain command reads 0 and reports each
// write it cannot make. Pre-compiled, the command gives the same.
TEST_F(DbFastFormTableTest, AnItemOfNoNumberGivesThePlainResults) {
  constexpr std::int32_t kItemOfNoNumber = 2;
  for (Database* database : {&g_VariableDatabase, &g_SystemDatabase, &g_UserDatabase}) {
    database->types[0].itemCodes.push_back(kDbNumericItemKind * kDbItemCodeStep + 5);
    database->typeInfos[0].itemNames.push_back("Broken");
  }
  KeepAsStart({0});
  for (const std::int32_t field : {kVariableDb, kSystemDb, kUserDb}) {
    for (const std::int32_t direction : {kWrite, kRead}) {
      for (const std::int32_t op : {0, 1, 9}) {
        for (const std::int32_t dataArg : {1, 3}) {
          DbTableCase c{field, direction, op, dataArg, 0, direction == kWrite ? 5 : kV3, 3, 10};
          c.item = kItemOfNoNumber;
          ExpectEveryFormGivesThePlainRun(c, false);
        }
      }
    }
  }
}

}  // namespace
}  // namespace interpreter_test
