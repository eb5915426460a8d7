// The database operation in its plain form (250) and in the pre-compiled
// form that common events run inline (250100, 250101): the same command
// gives the same cells, variables, data counts and reports in both. The
// pre-compiled form is made by the common-event pre-compiler.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/database/db_command_support.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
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

}  // namespace
}  // namespace interpreter_test
