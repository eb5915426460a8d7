// The database insert/remove command (252) on the variable database: data
// inserted, removed and copied at the ends and in the middle, within 10,000
// data per type, with the data-name index kept in step.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/database/name_index.h"
#include "tests/game/interpreter/database/db_command_test_kit.h"

namespace interpreter_test {
namespace {

// The HP of inserted data.
constexpr std::int32_t kInsertedHp = -1;

// The HP of every data of variable-database type 0.
std::vector<std::int32_t> HpList() {
  std::vector<std::int32_t> list;
  for (std::int32_t d = 0; d < g_VariableDatabase.DbGetDataCount(0); ++d)
    list.push_back(g_VariableDatabase.DbGetInt(0, d, kHp));
  return list;
}

// The data number the index gives the name "n" + number.
std::int32_t IndexedNumberOf(std::int32_t number) {
  // A removed name stays in the index with the number -1, so this lookup still finds it; `at`
  // throws for a name that was never indexed.
  return g_DbDataNameIndex[kVariableDbNames][0].at("n" + std::to_string(number));
}

// HP and name both carry the data's first number, so after an edit the HP list shows where each
// row went, and the index can be checked against it separately.
class DbInsertRemoveTest : public DbCommandTest {
 protected:
  // Variable-database type 0 with ten data: HP = number, named "n" + number.
  DbInsertRemoveTest() {
    // The count comes first: the loop below writes into ten cells and ten name slots, which have
    // to exist by then.
    g_VariableDatabase.DbSetDataCount(0, 10);
    // A default of -1 matches none of the HPs 0 to 9, so rows the command creates stand out from
    // rows it moved.
    g_VariableDatabase.typeInfos[0].itemDefaults = {kInsertedHp, 0};
    for (std::int32_t d = 0; d < 10; ++d) {
      g_VariableDatabase.DbSetInt(0, d, kHp, d);
      g_VariableDatabase.typeInfos[0].dataNames[static_cast<std::size_t>(d)] = "n" + std::to_string(d);
    }
    // Built after the names are set, since the index is a separate global that assigning
    // `dataNames` directly does not touch.
    IndexDatabaseNames();
  }

  static EventCommand Insert(std::int32_t at, std::int32_t count) {
    return DbInsertRemove(0, at, DbOptions(0, 0, kVariableDb, kInsert), count);
  }
  static EventCommand Remove(std::int32_t at, std::int32_t count) {
    return DbInsertRemove(0, at, DbOptions(0, 0, kVariableDb, kRemove), count);
  }
};

// One edit on the ten starting data: `hp` is the whole list expected afterwards, and a name number
// of -1 means that the name's data was removed.
struct EditCase {
  const char* name;
  std::int32_t at;
  std::int32_t count;
  std::vector<std::int32_t> hp;
  // Where the names n0, n5 and n9 are numbered afterwards.
  std::int32_t n0, n5, n9;
};

TEST_F(DbInsertRemoveTest, InsertsAtTheEndsAndInTheMiddleMoveTheNamesAlong) {
  const std::int32_t x = kInsertedHp;
  // Inserting 1 at 5 leaves n0 at 0 and moves n5 to 6 and n9 to 10. Inserting 1 at 12, past the
  // ten data, also fills 10 and 11 with defaults, which makes 13.
  const EditCase cases[] = {
      {"front", 0, 2, {x, x, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 7, 11},
      {"middle", 5, 1, {0, 1, 2, 3, 4, x, 5, 6, 7, 8, 9}, 0, 6, 10},
      {"end", 10, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, x, x}, 0, 5, 9},
      {"past the end", 12, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, x, x, x}, 0, 5, 9},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Database and name index are saved and put back as a pair; restoring only one would start the
    // next case with names and rows out of step.
    const Database saved = g_VariableDatabase;
    const auto savedNames = g_DbDataNameIndex;
    Run({Insert(c.at, c.count)});
    EXPECT_EQ(HpList(), c.hp);
    EXPECT_EQ(IndexedNumberOf(0), c.n0);
    EXPECT_EQ(IndexedNumberOf(5), c.n5);
    EXPECT_EQ(IndexedNumberOf(9), c.n9);
    g_VariableDatabase = saved;
    g_DbDataNameIndex = savedNames;
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbInsertRemoveTest, RemovalsAtTheEndsAndInTheMiddleUnnameTheRemovedData) {
  // Removing 3 at the front takes n0 away and moves n5 to 2 and n9 to 6. Removing 5 at 8 takes
  // just data 8 and 9, without a report.
  const EditCase cases[] = {
      {"front", 0, 3, {3, 4, 5, 6, 7, 8, 9}, -1, 2, 6},
      {"middle", 4, 2, {0, 1, 2, 3, 6, 7, 8, 9}, 0, -1, 7},
      {"end, five asked, two there", 8, 5, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 5, -1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Database saved = g_VariableDatabase;
    const auto savedNames = g_DbDataNameIndex;
    Run({Remove(c.at, c.count)});
    EXPECT_EQ(HpList(), c.hp);
    EXPECT_EQ(IndexedNumberOf(0), c.n0);
    EXPECT_EQ(IndexedNumberOf(5), c.n5);
    EXPECT_EQ(IndexedNumberOf(9), c.n9);
    g_VariableDatabase = saved;
    g_DbDataNameIndex = savedNames;
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbInsertRemoveTest, CountsOfZeroOrLessAndDataPastTheEndChangeNothing) {
  // Data 10 is the first one past the end, so both the edge and a number beyond it are tried.
  Run({Insert(3, 0), Insert(3, -2), Remove(3, 0), Remove(10, 4), Remove(12, 1)});
  EXPECT_EQ(HpList(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(IndexedNumberOf(9), 9);
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbInsertRemoveTest, InsertsStopAtTenThousandData) {
  // From 9990 data there is room for 10 of the 50 asked. The old data 0, HP 0 and name n0,
  // therefore lands on 10, not on 50.
  g_VariableDatabase.DbSetDataCount(0, 9990);
  Run({Insert(0, 50)});
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(0), 10000);
  EXPECT_EQ(g_VariableDatabase.DbGetInt(0, 10, kHp), 0);
  EXPECT_EQ(IndexedNumberOf(0), 10);
  // With the type full, an insert at the front must not push the last data out, and one at the end
  // must not add any; neither is reported.
  Run({Insert(0, 1), Insert(10000, 1)});
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(0), 10000);
  EXPECT_EQ(IndexedNumberOf(0), 10);
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbInsertRemoveTest, TheTypeAndFirstDataMayBeNamed) {
  // The names win over the numbers: both 9s are ignored, and data 4 goes because n4 stands there.
  Run({DbInsertRemove(9, 9, DbOptions(0, 0, kVariableDb, kRemove, kTypeByName | kDataByName), 1,
                      {"", "Monster", "n4", ""})});
  EXPECT_EQ(HpList(), (std::vector<std::int32_t>{0, 1, 2, 3, 5, 6, 7, 8, 9}));
  EXPECT_EQ(IndexedNumberOf(4), -1);
  // The same name again now resolves to -1, so the command stops at the negative number and
  // reports it.
  Run({DbInsertRemove(0, 0, DbOptions(0, 0, kVariableDb, kRemove, kDataByName), 1, {"", "", "n4", ""})});
  const std::vector<std::string> taken = TakeReports();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].substr(0, taken[0].find('|')), "DB操作：データ番号がマイナスです！ => データ -1");
}

TEST_F(DbInsertRemoveTest, ACopyTakesDataZeroForANegativeSourceAndReportsARefusal) {
  // For a copy the last argument is the source data, not a count. The second copy grows the type
  // from 10 to 13 data, and data 12 gets data 0's HP of 0 instead of the default -1.
  Run({DbInsertRemove(0, 3, DbOptions(0, 0, kVariableDb, kCopy), 7),
       DbInsertRemove(0, 12, DbOptions(0, 0, kVariableDb, kCopy), -4)});
  EXPECT_EQ(g_VariableDatabase.DbGetInt(0, 3, kHp), 7);
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(0), 13);
  EXPECT_EQ(g_VariableDatabase.DbGetInt(0, 12, kHp), 0);

  // The first source, 20, lies past the 13 data; the second target, 10000, lies past the last
  // allowed number, 9999. Both leave the HP and the count as they were.
  Run({DbInsertRemove(0, 1, DbOptions(0, 0, kVariableDb, kCopy), 20),
       DbInsertRemove(0, 10000, DbOptions(0, 0, kVariableDb, kCopy), 1)});
  const std::vector<std::string> taken = TakeReports();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].substr(0, taken[0].find('|')),
            "DB操作：データのコピー　タイプ0 のデータ20 をデータ1 にコピーできません");
  EXPECT_EQ(taken[1].substr(0, taken[1].find('|')),
            "DB操作：データのコピー　タイプ0 のデータ1 をデータ10000 にコピーできません");
  EXPECT_EQ(g_VariableDatabase.DbGetInt(0, 1, kHp), 1);
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(0), 13);
}

TEST_F(DbInsertRemoveTest, OnlyTheVariableDatabaseIsEdited) {
  // 5 is none of the three database fields and gets the same refusal as the system and user
  // databases.
  for (std::int32_t field : {kSystemDb, kUserDb, 5}) {
    Run({DbInsertRemove(0, 0, DbOptions(0, 0, field, kRemove), 1)});
    const std::vector<std::string> taken = TakeReports();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].substr(0, taken[0].find('|')),
              "DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません");
  }
  // The counts are unchanged: two data in the system and user types, ten in the variable type.
  EXPECT_EQ(g_SystemDatabase.DbGetDataCount(0), 2);
  EXPECT_EQ(g_UserDatabase.DbGetDataCount(0), 2);
  EXPECT_EQ(g_VariableDatabase.DbGetDataCount(0), 10);
}

}  // namespace
}  // namespace interpreter_test
