/*
 * Exercises inserting, removing, copying and initialising data of the variable database, and the
 * name index that has to follow such changes. The fixture fills and indexes the global database
 * before each test and empties and re-indexes it afterwards, so a test may alter it freely. The
 * operations move records and stored names; the index is moved by a separate ShiftDataNameIndex
 * call with a signed count.
 */
#include "game/data/database/database_operations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/database/name_index.h"
#include "tests/game/data/database/database_samples.h"
#include "tests/game/support/report_recorder.h"

namespace {

using namespace database_samples;
using game_test_support::ReportRecorder;

// Type 0 of the variable database: a numeric item (default 7) and a text
// item, data named A to E holding 0 to 4 and "a" to "e".
class DatabaseOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Database db(DatabaseKind::Variable);
    std::vector<DatabaseData> data;
    std::vector<std::string> names;
    for (std::int32_t d = 0; d < 5; ++d) {
      data.push_back(MakeData({d}, {std::string(1, static_cast<char>('a' + d))}));
      names.push_back(std::string(1, static_cast<char>('A' + d)));
    }
    db.types = {MakeType({1000, 2000}, data)};
    // The defaults need an entry for the text item too, hence {7, 0}.
    db.typeInfos = {MakeInfo("Type", {"Number", "Text"}, names, {7, 0})};
    g_VariableDatabase = db;
    // Indexing works on the global database, so it has to follow the assignment.
    IndexDatabaseNames();
  }
  void TearDown() override {
    g_VariableDatabase = Database(DatabaseKind::Variable);
    IndexDatabaseNames();
  }

  static Database& db() { return g_VariableDatabase; }
  static std::vector<std::int32_t> Numbers() {
    std::vector<std::int32_t> numbers;
    for (const DatabaseData& data : db().types[0].data) numbers.push_back(data.numbers.at(0));
    return numbers;
  }
  // A name that has left the index is expected to give -1, as the removal test checks.
  static std::int32_t IndexOf(const std::string& name) {
    return g_DbDataNameIndex[kVariableDbNames][0].at(name);
  }

  ReportRecorder recorder;
};

TEST_F(DatabaseOperationsTest, InsertingThreeAtTwoMovesTheLaterDataAndTheirNames) {
  ASSERT_TRUE(db().DbInsertData(0, 2, 3));
  // Same type, position and count as the insertion: C goes from 2 to 2 + 3 = 5 and E from 4 to 7,
  // while A and B lie before 2 and stay.
  ShiftDataNameIndex(kVariableDbNames, 0, 2, 3);

  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{0, 1, 7, 7, 7, 2, 3, 4}));
  EXPECT_EQ(db().DbGetString(0, 3, 1), "");
  EXPECT_EQ(db().DbGetString(0, 5, 1), "c");
  EXPECT_EQ(db().typeInfos[0].dataNames, (std::vector<std::string>{"A", "B", "", "", "", "C", "D", "E"}));
  EXPECT_EQ(IndexOf("A"), 0);
  EXPECT_EQ(IndexOf("B"), 1);
  EXPECT_EQ(IndexOf("C"), 5);
  EXPECT_EQ(IndexOf("E"), 7);
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(DatabaseOperationsTest, InsertingBeyondTheLastDataFirstGrowsTheTypeToTheInsertionPoint) {
  // Five data exist, so data 5 and 6 are added before the two asked for: 5 + 2 + 2 = 9, the four
  // new ones with the default 7.
  ASSERT_TRUE(db().DbInsertData(0, 7, 2));
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 7, 7, 7, 7}));
  EXPECT_EQ(db().typeInfos[0].dataNames.size(), 9u);
}

TEST_F(DatabaseOperationsTest, InsertionsThatWouldPassTenThousandDataAreRefused) {
  struct InsertCase {
    std::int32_t t, at, count;
  };
  // 5 + 9996 and 9999 + 2 both come to 10001, one over the limit, while 9995 more below just fits.
  // The other rows are a huge position, missing types and a negative position or count; none may
  // change the data.
  for (const InsertCase& c :
       {InsertCase{0, 0, 9996}, InsertCase{0, 9999, 2}, InsertCase{0, 2000000000, 1}, InsertCase{-1, 0, 1},
        InsertCase{1, 0, 1}, InsertCase{0, -1, 1}, InsertCase{0, 0, -1}}) {
    SCOPED_TRACE(testing::Message() << c.t << " " << c.at << " " << c.count);
    EXPECT_FALSE(db().DbInsertData(c.t, c.at, c.count));
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  }
  EXPECT_TRUE(db().DbInsertData(0, 0, 9995));
  EXPECT_EQ(db().DbGetDataCount(0), 10000);
}

TEST_F(DatabaseOperationsTest, RemovingTwoAtOneTakesTheirNamesOutOfTheIndex) {
  ASSERT_TRUE(db().DbRemoveData(0, 1, 2));
  // The negative count drops B and C from the index and moves D from 3 to 1.
  ShiftDataNameIndex(kVariableDbNames, 0, 1, -2);

  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{0, 3, 4}));
  EXPECT_EQ(db().typeInfos[0].dataNames, (std::vector<std::string>{"A", "D", "E"}));
  EXPECT_EQ(IndexOf("A"), 0);
  EXPECT_EQ(IndexOf("B"), -1);
  EXPECT_EQ(IndexOf("C"), -1);
  EXPECT_EQ(IndexOf("D"), 1);
  EXPECT_EQ(IndexOf("E"), 2);
}

TEST_F(DatabaseOperationsTest, RemovalsStopAtTheLastDataAndRefuseMissingOnes) {
  EXPECT_FALSE(db().DbRemoveData(0, 5, 1));
  EXPECT_FALSE(db().DbRemoveData(1, 0, 1));
  EXPECT_FALSE(db().DbRemoveData(0, -1, 1));
  // Only data 3 and 4 are left from position 3 on, so the 100 is cut to two.
  EXPECT_TRUE(db().DbRemoveData(0, 3, 100));
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_TRUE(db().DbRemoveData(0, 0, 3));
  // An emptied type counts as -1, not 0.
  EXPECT_EQ(db().DbGetDataCount(0), -1);
  EXPECT_FALSE(db().DbRemoveData(0, 0, 1));  // an empty type has no data 0
}

TEST_F(DatabaseOperationsTest, NamesShorterThanTheDataStayInStep) {
  // With two names for five data, removing data 1 to 3 finds only B to drop. Two data remain, and
  // the insertion makes three and pads the names to match.
  db().typeInfos[0].dataNames = {"A", "B"};
  EXPECT_TRUE(db().DbRemoveData(0, 1, 3));
  EXPECT_EQ(db().typeInfos[0].dataNames, std::vector<std::string>{"A"});
  EXPECT_TRUE(db().DbInsertData(0, 2, 1));
  EXPECT_EQ(db().typeInfos[0].dataNames, (std::vector<std::string>{"A", "", ""}));
  // Without a type description the operations still work on the records alone.
  db().typeInfos.clear();
  EXPECT_TRUE(db().DbInsertData(0, 0, 1));
  EXPECT_TRUE(db().DbRemoveData(0, 0, 1));
}

TEST_F(DatabaseOperationsTest, CopyingOntoADataBeyondTheLastGrowsTheTypeFirst) {
  // The destination comes before the source: data 3 goes to 20, and data 5 to 19 are created with
  // defaults on the way.
  ASSERT_TRUE(db().DbCopyData(0, 20, 3));
  EXPECT_EQ(db().DbGetDataCount(0), 21);
  EXPECT_EQ(db().DbGetInt(0, 20, 0), 3);
  EXPECT_EQ(db().DbGetString(0, 20, 1), "d");
  EXPECT_EQ(db().DbGetInt(0, 19, 0), 7);
  EXPECT_EQ(db().typeInfos[0].dataNames[20], "");  // names are not copied

  ASSERT_TRUE(db().DbCopyData(0, 0, 0));
  EXPECT_EQ(db().DbGetInt(0, 0, 0), 0);
  // The highest data number is 9999 and the last source here is 20; a refused copy must not grow
  // the type.
  EXPECT_FALSE(db().DbCopyData(0, 10000, 0));
  EXPECT_FALSE(db().DbCopyData(0, 1, 21));
  EXPECT_FALSE(db().DbCopyData(1, 1, 0));
  EXPECT_FALSE(db().DbCopyData(0, -1, 0));
  EXPECT_EQ(db().DbGetDataCount(0), 21);
}

TEST_F(DatabaseOperationsTest, InitialisingSetsTheDefaultsAndReportsBadNumbers) {
  db().DbInitializeData(0, 3);
  EXPECT_EQ(db().DbGetInt(0, 3, 0), 7);
  EXPECT_EQ(db().DbGetString(0, 3, 1), "");
  EXPECT_EQ(db().DbGetInt(0, 4, 0), 4);
  EXPECT_TRUE(recorder.reports().empty());

  db().DbInitializeData(0, 5);  // beyond the data: ignored
  db().DbInitializeData(3, 1);
  db().DbInitializeData(0, -2);
  // Both numbers are bad and each gets its own report, the type's first.
  db().DbInitializeData(4, -1);
  EXPECT_EQ(recorder.reports(),
            (std::vector<std::string>{
                "DB初期化:初期化しようとしたタイプ番号3がありません|処理地点:【行 0 】|",
                "DB初期化:初期化しようとしたデータ番号 -2 はマイナスです|処理地点:【行 0 】|",
                "DB初期化:初期化しようとしたタイプ番号4がありません|処理地点:【行 0 】|",
                "DB初期化:初期化しようとしたデータ番号 -1 はマイナスです|処理地点:【行 0 】|",
            }));
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{0, 1, 2, 7, 4}));
}

TEST_F(DatabaseOperationsTest, ShiftingAnIndexThatDoesNotExistChangesNothing) {
  // A database number out of range, a missing type and a zero count each leave E at 4.
  ShiftDataNameIndex(3, 0, 0, 1);
  ShiftDataNameIndex(-1, 0, 0, 1);
  ShiftDataNameIndex(kVariableDbNames, 1, 0, 1);
  ShiftDataNameIndex(kVariableDbNames, 0, 0, 0);
  EXPECT_EQ(IndexOf("E"), 4);
}

}  // namespace
