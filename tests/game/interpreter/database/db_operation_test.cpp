// The database operation command (250): cells written and read by number and
// by name, the name, number and count reads, the resets of the variable
// database, and the reports of what it refuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/database/database_file.h"
#include "game/data/variables/variable_store.h"
#include "tests/game/interpreter/database/db_command_test_kit.h"

namespace interpreter_test {
namespace {

// Data number 1 of type 0, the entry the name reads below give as "Bat". The tests write to it
// rather than to data 0, so a command that ignored its data number would be noticed.
constexpr std::int32_t kBat = 1;

// A report without a '|' comes back whole, since find then gives npos and substr runs to the end.
std::string FirstLine(const std::string& report) { return report.substr(0, report.find('|')); }

using DbOperationTest = DbCommandTest;

TEST_F(DbOperationTest, WritesAndReadsACellOfTheDatabaseItsFieldNames) {
  for (std::int32_t field : {kVariableDb, kSystemDb, kUserDb}) {
    SCOPED_TRACE(field);
    // DbOptions takes the value kind, the operator, the database field, the direction and,
    // optionally, the name bits. Operator 0 stores 41, operator 1 adds 1 to make 42, and the read
    // copies the cell to kV0.
    Run({DbOperation(0, kBat, kHp, DbOptions(0, 0, field, kWrite), 41),
         DbOperation(0, kBat, kHp, DbOptions(0, 1, field, kWrite), 1),
         DbOperation(0, kBat, kHp, DbOptions(0, 0, field, kRead), kV0)});
    EXPECT_EQ(DatabaseOf(field).DbGetInt(0, kBat, kHp), 42);
    EXPECT_EQ(g_VariableStore.GetVar(kV0), 42);
    DatabaseOf(field).DbSetInt(0, kBat, kHp, 0);
  }
  EXPECT_TRUE(reports().empty());
}

// In a write `current` is the cell and `value` the operand; in a read `current` is the variable
// and `value` the cell. The destination is the left side either way.
struct OperatorCase {
  std::int32_t op;
  std::int32_t current;
  std::int32_t value;
  std::int32_t expected;
};

// Plain 32-bit arithmetic that wraps, a divisor of 0 taken as 1; 8-15 do
// nothing.
TEST_F(DbOperationTest, OperatorsCombineTheCellWithTheValueWithoutClamping) {
  // The product 100000 * 100000 is 10000000000, which less 2 * 4294967296 leaves 1410065408.
  // Division cuts toward zero, so -7 / 2 is -3 and the remainder of -7 by 3 is -1. With the
  // divisor 0 taken as 1, 7 gives quotient 7 and remainder 0. Operator 6 keeps the larger value
  // and operator 7 the smaller.
  const OperatorCase cases[] = {
      {0, 7, -3, -3},
      {1, 7, 5, 12},
      {1, 2147483647, 1, -2147483647 - 1},
      {2, 7, 9, -2},
      {3, 100000, 100000, 1410065408},
      {4, -7, 2, -3},
      {4, 7, 0, 7},
      {5, -7, 3, -1},
      {5, 7, 0, 0},
      {6, 7, 9, 9},
      {6, 7, 3, 7},
      {7, 7, 3, 3},
      {7, 7, 9, 7},
      {8, 7, 1, 7},
      {15, 7, 1, 7},
  };
  for (const OperatorCase& c : cases) {
    SCOPED_TRACE(c.op);
    g_UserDatabase.DbSetInt(0, 0, kHp, c.current);
    Run({DbOperation(0, 0, kHp, DbOptions(0, c.op, kUserDb, kWrite), c.value)});
    EXPECT_EQ(g_UserDatabase.DbGetInt(0, 0, kHp), c.expected) << c.current << " op " << c.value;

    // The same table is run in the other direction with the places swapped: the variable holds the
    // left operand and receives the result, while the cell only supplies the right one.
    g_VariableStore.SetVar(kV0, c.current);
    g_UserDatabase.DbSetInt(0, 0, kHp, c.value);
    Run({DbOperation(0, 0, kHp, DbOptions(0, c.op, kUserDb, kRead), kV0)});
    EXPECT_EQ(g_VariableStore.GetVar(kV0), c.expected) << "read";
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbOperationTest, ValueKindOneTakesTheVariableThatTheOperandNames) {
  g_VariableStore.SetVar(kV1, 77);
  // kV0 holds the ID of kV1, not a value, so an operand of kV0 under kind 1 leads to kV1 and its
  // 77. Variable 2000002 leads to the text in kS1 in the same way.
  g_VariableStore.SetVar(kV0, kV1);
  g_VariableStore.SetStringVar(kS1, "abc");
  g_VariableStore.SetVar(2000002, kS1);
  Run({DbOperation(0, kBat, kHp, DbOptions(1, 0, kUserDb, kWrite), kV0),
       DbOperation(0, kBat, kName, DbOptions(1, 0, kUserDb, kWrite), 2000002)});
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, kBat, kHp), 77);
  EXPECT_EQ(g_UserDatabase.DbGetString(0, kBat, kName), "abc");

  // Read into the variable that kV0 names.
  g_UserDatabase.DbSetInt(0, kBat, kHp, 5);
  // Operator 1 adds the cell's 5 to the 77 in kV1, which gives 82. Under kind 0 the sum would have
  // gone into kV0 and overwritten the ID there.
  Run({DbOperation(0, kBat, kHp, DbOptions(1, 1, kUserDb, kRead), kV0)});
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 82);
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbOperationTest, AWritePastTheDataCountGrowsTheTypeFirst) {
  // The type starts with two data, so data 4 needs a count of 5. The new cells start at 0 here, so
  // adding 5 leaves 5, and data 3, created on the way, reads 0.
  Run({DbOperation(0, 4, kHp, DbOptions(0, 1, kVariableDb, kWrite), 5)});
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(0), 5);
  EXPECT_EQ(g_VariableDatabase.DbGetInt(0, 4, kHp), 5);
  EXPECT_EQ(g_VariableDatabase.DbGetInt(0, 3, kHp), 0);
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbOperationTest, TextCellsAreReplacedOrAppendedAndOtherOperatorsLeaveThem) {
  g_VariableStore.SetStringVar(kS0, "Big ");
  g_VariableStore.SetVar(kV0, 3);
  // The first write replaces the cell with "Big " from kS0. The second has value kind 2, which
  // takes the command's own first string, expands \v[0] to the 3 in kV0 and appends "Bat3".
  Run({DbOperation(0, kBat, kName, DbOptions(0, 0, kUserDb, kWrite), kS0),
       DbOperation(0, kBat, kName, DbOptions(2, 1, kUserDb, kWrite), 0, {"Bat\\v[0]"})});
  EXPECT_EQ(g_UserDatabase.DbGetString(0, kBat, kName), "Big Bat3");
  for (std::int32_t op = 2; op <= 7; ++op) {
    Run({DbOperation(0, kBat, kName, DbOptions(2, op, kUserDb, kWrite), 0, {"x"})});
    EXPECT_EQ(g_UserDatabase.DbGetString(0, kBat, kName), "Big Bat3") << op;
  }
  // Read: the cell's text, expanded, into a string variable.
  g_UserDatabase.DbSetString(0, kBat, kName, "Hp\\v[0]");
  // The cell keeps its escape unexpanded, and the read expands it. Operator 1 appends to what kS0
  // still holds, so "Big " becomes "Big Hp3".
  Run({DbOperation(0, kBat, kName, DbOptions(0, 1, kUserDb, kRead), kS0)});
  EXPECT_EQ(g_VariableStore.GetStringVar(kS0), "Big Hp3");
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbOperationTest, NamedTypeDataAndItemAddressTheCell) {
  // The first string is the place of the value's text; the names of type, data and item follow in
  // that order. A lookup by name therefore needs four strings, even where the first is empty.
  const std::vector<std::string> names{"", "Monster", "Bat", "HP"};
  const std::int32_t byNames = kTypeByName | kDataByName | kItemByName;
  // The numbers 5, 5, 5 are not those of the named cell, so 19 can reach data kBat only through
  // the names.
  Run({DbOperation(5, 5, 5, DbOptions(0, 0, kUserDb, kWrite, byNames), 19, names),
       DbOperation(5, 5, 5, DbOptions(0, 1, kUserDb, kRead, byNames), kV0, names)});
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, kBat, kHp), 19);
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 19);
  // With fewer than four strings the names are not used.
  Run({DbOperation(0, 0, 0, DbOptions(0, 0, kUserDb, kWrite, byNames), 3, {"", "Monster", "Bat"})});
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 0, kHp), 3);
  EXPECT_TRUE(reports().empty());
}

struct UnknownNameCase {
  std::int32_t nameBit;
  std::vector<std::string> names;
  std::string expected;  // the first two report lines
};

TEST_F(DbOperationTest, ANameThatIsNotIndexedIsReportedAndNothingIsWritten) {
  const UnknownNameCase cases[] = {
      {kTypeByName, {"", "Beast", "", ""}, "【DB操作】 以下のタイプ名は存在しません|Beast"},
      {kDataByName, {"", "", "Wolf", ""}, "【DB操作】 タイプ0  には以下のデータ名は存在しません|Wolf"},
      {kItemByName, {"", "", "", "MP"}, "【DB操作】 タイプ0 データ1 には以下の項目名は存在しません|MP"},
  };
  // Each case sets a single name bit, so the parts before the unknown name are still plain
  // numbers, and the data and item reports quote them: type 0, then type 0 with data 1.
  for (const UnknownNameCase& c : cases) {
    Run({DbOperation(0, kBat, kHp, DbOptions(0, 0, kUserDb, kWrite, c.nameBit), 9, c.names)});
    const std::vector<std::string> taken = TakeReports();
    // The size is asserted, not just expected, because the next line indexes the first report and
    // must not run on an empty vector.
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(FirstLines(taken[0]), c.expected);
  }
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, kBat, kHp), 0);
}

TEST_F(DbOperationTest, NameFormsReadTheNamesOrTheNumbersFoundByName) {
  g_VariableStore.SetStringVar(kS0, "A:");
  // The places of the -3 choose the name: data and item for the type's name, the item alone for
  // the data's, the data alone for the item's. Operator 1 appends each to "A:" in turn.
  Run({DbOperation(0, -3, -3, DbOptions(0, 1, kUserDb, kRead), kS0),
       DbOperation(0, kBat, -3, DbOptions(0, 1, kUserDb, kRead), kS0),
       DbOperation(0, -3, kName, DbOptions(0, 1, kUserDb, kRead), kS0)});
  EXPECT_EQ(g_VariableStore.GetStringVar(kS0), "A:MonsterBatName");

  const std::vector<std::string> names{"", "Monster", "Bat", "Name"};
  // With a name bit the same -3 forms give numbers, so they can go into integer variables. The
  // type argument 9 is overruled by the lookup of "Monster", which gives 0.
  Run({DbOperation(9, -3, -3, DbOptions(0, 0, kUserDb, kRead, kTypeByName), kV0, names),
       DbOperation(0, 0, -3, DbOptions(0, 0, kUserDb, kRead, kDataByName), kV1, names),
       DbOperation(0, -3, 0, DbOptions(0, 0, kUserDb, kRead, kItemByName), 2000002, names)});
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 0);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), kBat);
  EXPECT_EQ(g_VariableStore.GetVar(2000002), kName);
  EXPECT_TRUE(reports().empty());
}

// The name bit alone chooses the number read: with too few strings to look
// a name up, the number is the one the argument gives.
TEST_F(DbOperationTest, ANameBitReadsTheNumberAlsoWhenNoNameWasLookedUp) {
  // The -9 marks tell a stored number from a variable left alone. The last read adds instead of
  // replacing, so its mark stays part of the expected sum.
  g_VariableStore.SetVar(kV0, -9);
  g_VariableStore.SetVar(kV1, -9);
  g_VariableStore.SetVar(2000002, -9);
  Run({DbOperation(7, -3, -3, DbOptions(0, 0, kUserDb, kRead, kTypeByName), kV0, {"", "Monster"}),
       DbOperation(0, kBat, -3, DbOptions(0, 0, kUserDb, kRead, kDataByName), kV1),
       DbOperation(0, -3, kName, DbOptions(0, 1, kUserDb, kRead, kItemByName), 2000002, {"", "", ""})});
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 7);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), kBat);
  EXPECT_EQ(g_VariableStore.GetVar(2000002), -9 + kName);
  // The streamed text is evaluated only when the expectation fails, that is when a report exists,
  // so front() is not called on an empty list.
  EXPECT_TRUE(reports().empty()) << reports().front();
}

TEST_F(DbOperationTest, TheNumberEscapeOfAnItemNameCountsFromTheItemNumber) {
  g_UserDatabase.typeInfos[99].itemNames[3] = "Lv\\d[10]";
  // In item 4, \d[-1] gives 4 - 1 = 3, and \d[x] gives 4 because text that is no number counts as
  // 0. The last escape has no closing bracket: only its \d is dropped and "[2" stays.
  g_UserDatabase.typeInfos[99].itemNames[4] = "\\d[-1]a\\d[x]b\\d[2";
  Run({DbOperation(99, -3, 3, DbOptions(0, 0, kUserDb, kRead), kS0),
       DbOperation(99, -3, 4, DbOptions(0, 0, kUserDb, kRead), kS1)});
  EXPECT_EQ(g_VariableStore.GetStringVar(kS0), "Lv13");
  EXPECT_EQ(g_VariableStore.GetStringVar(kS1), "3a4b[2");
}

TEST_F(DbOperationTest, ANameReadIntoAnIntegerVariableIsReported) {
  g_VariableStore.SetVar(kV0, 5);
  Run({DbOperation(0, -3, -3, DbOptions(0, 0, kUserDb, kRead), kV0),
       DbOperation(0, 0, -3, DbOptions(0, 0, kUserDb, kRead), kV0),
       DbOperation(0, -3, 0, DbOptions(0, 0, kUserDb, kRead), kV0),
       DbOperation(0, -3, -3, DbOptions(0, 0, kUserDb, kRead, kTypeByName), kS0, {"", "Monster", "", ""})});
  // The fourth command is the reverse case: its name bit makes the type read a number, which the
  // string variable kS0 cannot take. Its report is headed as a write, ERROR3.5, though the command
  // reads.
  const std::vector<std::string> taken = TakeReports();
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(FirstLine(taken[0]),
            "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を2000000に)");
  EXPECT_EQ(FirstLine(taken[1]),
            "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (データ名を2000000に)");
  EXPECT_EQ(FirstLine(taken[2]),
            "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (項目名を2000000に)");
  EXPECT_EQ(FirstLine(taken[3]), "DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました");
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 5);
}

TEST_F(DbOperationTest, CountsLeaveOutTheSpareSoundEntriesAndReportAMissingType) {
  g_SystemDatabase.DbSetDataCount(1, 14);
  g_VariableStore.SetVar(kV1, 100);
  // The second read adds its count to the first, so kV0 ends at 2 + 2. System type 1 has 14 data,
  // of which ten are left out, giving 4. The read of the missing type 150 comes last, so kV1 still
  // holding 4 shows that it stored nothing.
  Run({DbOperation(0, -1, 0, DbOptions(0, 0, kUserDb, kRead), kV0),
       DbOperation(0, -1, -1, DbOptions(0, 1, kUserDb, kRead), kV0),
       DbOperation(1, -1, 0, DbOptions(0, 0, kSystemDb, kRead), kV1),
       DbOperation(150, -1, 0, DbOptions(0, 0, kUserDb, kRead), kV1)});
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 2 + 2);
  EXPECT_EQ(g_VariableStore.GetVar(kV1), 4);
  const std::vector<std::string> taken = TakeReports();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(FirstLines(taken[0]),
            "DB読込 ERROR：読み込もうとしたタイプ番号が存在しません |ユーザDB タイプ150");
}

TEST_F(DbOperationTest, ResetsActOnTheVariableDatabaseWhateverTheFieldSays) {
  g_VariableDatabase.typeInfos[0].itemDefaults = {50, 0};
  Run({DbOperation(0, 6, kHp, DbOptions(0, 0, kVariableDb, kWrite), 9),
       DbOperation(0, 0, kHp, DbOptions(0, 0, kVariableDb, kWrite), 9)});
  ASSERT_EQ(g_VariableDatabase.DbGetDataCount(0), 7);
  // Data -2 resets the whole type: the seven data go back to two, and the cells take the item
  // defaults, so the 9 in data 0 becomes 50.
  Run({DbOperation(0, -2, 0, DbOptions(0, 0, kUserDb, kWrite), 0)});
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(0), 2);
  EXPECT_EQ(g_VariableDatabase.DbGetInt(0, 0, kHp), 50);

  // One data, found by name; the number it was given differs and is reported.
  Run({DbOperation(0, 1, kHp, DbOptions(0, 0, kVariableDb, kWrite), 8),
       DbOperation(0, 0, -2, DbOptions(0, 0, kSystemDb, kWrite, kDataByName), 0, {"", "", "Bat", ""})});
  EXPECT_EQ(g_VariableDatabase.DbGetInt(0, kBat, kHp), 50);
  const std::vector<std::string> taken = TakeReports();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(FirstLines(taken[0]), "1|0");
}

TEST_F(DbOperationTest, NegativeNumbersAreReportedInTheLayoutOfTheirDirection) {
  Run({DbOperation(-1, 0, 0, DbOptions(0, 0, kUserDb, kWrite), 1),
       DbOperation(0, -4, 0, DbOptions(0, 0, kUserDb, kWrite), 1),
       DbOperation(0, 0, -5, DbOptions(0, 0, kUserDb, kWrite), 1),
       DbOperation(-1, 0, 0, DbOptions(0, 0, kUserDb, kRead), kV0),
       DbOperation(0, 0, -5, DbOptions(0, 0, kUserDb, kRead), kV0)});
  const std::vector<std::string> taken = TakeReports();
  ASSERT_EQ(taken.size(), 5u);
  EXPECT_EQ(FirstLines(taken[0]), "DB操作：タイプ番号がマイナスです！|-1");
  EXPECT_EQ(FirstLine(taken[1]), "DB操作：データ番号がマイナスです！ => データ -4");
  EXPECT_EQ(FirstLines(taken[2]), "DB操作：内容番号がマイナスです！|-5");
  EXPECT_EQ(FirstLine(taken[3]), "DB操作：タイプ番号がマイナスです！");
  // A read shares its heading with the write but does not put the number on the second line, so
  // the two lines together must differ from the write's.
  EXPECT_NE(FirstLines(taken[3]), "DB操作：タイプ番号がマイナスです！|-1");
  EXPECT_EQ(taken[4].substr(taken[4].size() - 1), "|");
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 0, kHp), 0);
}

TEST_F(DbOperationTest, ValuesOfTheWrongKindAreReportedAndNotStored) {
  // The two variables form a chain: kV0 names the integer variable kV1, and kV1 names the string
  // variable kS0. Under kind 1 this gives an integer source for the text cell and a string source
  // for the numeric one.
  g_VariableStore.SetVar(kV0, kV1);
  g_VariableStore.SetVar(kV1, kS0);
  g_UserDatabase.DbSetString(0, 0, kName, "keep");
  Run({DbOperation(0, 0, kHp, DbOptions(0, 0, kUserDb, kWrite), kS0),
       DbOperation(0, 0, kName, DbOptions(0, 0, kUserDb, kWrite), kV0),
       DbOperation(0, 0, kHp, DbOptions(1, 0, kUserDb, kWrite), kV1),
       DbOperation(0, 0, kName, DbOptions(1, 0, kUserDb, kWrite), kV0),
       DbOperation(0, 0, kHp, DbOptions(2, 0, kUserDb, kWrite), 0, {"7"}),
       DbOperation(0, 0, kHp, DbOptions(0, 0, kUserDb, kRead), kS0),
       DbOperation(0, 0, kName, DbOptions(0, 0, kUserDb, kRead), kV0)});
  const std::vector<std::string> taken = TakeReports();
  ASSERT_EQ(taken.size(), 7u);
  EXPECT_EQ(FirstLine(taken[0]), "DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました");
  EXPECT_EQ(FirstLine(taken[1]), "DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました");
  // The last line of this report is the cell's own variable ID. Type 0, data 0 of the user
  // database starts at 1000000000, and the name item adds 1.
  EXPECT_EQ(taken[1].substr(taken[1].rfind('|') + 1), "1000000001");
  EXPECT_EQ(FirstLines(taken[2]),
            "DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました|代入先 1000000000");
  EXPECT_EQ(FirstLine(taken[3]), "DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました");
  EXPECT_EQ(FirstLine(taken[4]), "DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました");
  EXPECT_EQ(
      FirstLines(taken[5]),
      "DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました|代入先 3000000 代入元 1000000000");
  EXPECT_EQ(FirstLine(taken[6]),
            "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (1000000001を2000000に)");
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 0, kHp), 0);
  EXPECT_EQ(g_UserDatabase.DbGetString(0, 0, kName), "keep");
  EXPECT_EQ(g_VariableStore.GetVar(kV0), kV1);
}

// The cell's variable ID would carry a number past its field into the next
// type, data or database: such a cell is not written, and nothing else is.
TEST_F(DbOperationTest, NumbersBeyondWhatAVariableIdAddressesTouchNoOtherCell) {
  struct Beyond {
    std::int32_t type, data, item;
  };
  // An ID adds type * 1000000, data * 100 and item to the database's base. Item 100 would thus be
  // item 0 of data 1, data 10000 would be type 1, and user type 100 would land in the variable
  // database. Type 2000000 gives a product that does not fit in 32 bits.
  for (const Beyond b : {Beyond{100, 0, 0}, Beyond{0, 10000, 0}, Beyond{0, 0, 100}, Beyond{2000000, 0, 0}}) {
    Run({DbOperation(b.type, b.data, b.item, DbOptions(0, 0, kUserDb, kWrite), 66),
         DbOperation(b.type, b.data, b.item, DbOptions(0, 0, kSystemDb, kWrite), 66)});
  }
  EXPECT_EQ(g_VariableDatabase.DbGetInt(0, 0, kHp), 0);  // user type 100
  EXPECT_EQ(g_UserDatabase.DbGetInt(1, 0, 0), 0);        // user type 0, data 10000
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 1, kHp), 0);      // user type 0, data 0, item 100
  // The refusal must come before the growing of the type: a write to data 10000 that grew it first
  // would leave a count above 2.
  EXPECT_EQ(g_UserDatabase.DbGetDataCount(0), 2);
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(0), 2);

  // A read of such a numeric cell gives the item's default.
  g_UserDatabase.typeInfos[0].itemDefaults = {12, 0};
  Run({DbOperation(0, 10000, kHp, DbOptions(0, 0, kUserDb, kRead), kV0)});
  EXPECT_EQ(g_VariableStore.GetVar(kV0), 12);
}

}  // namespace
}  // namespace interpreter_test
