// The database CSV command (251): data read from a CSV file into a type,
// growing it to hold them but never past 10,000 data; data written to a
// file; and file names kept inside the game folder (the test's current
// folder).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/path.h"
#include "tests/game/interpreter/database/db_command_test_kit.h"
#include "tests/support/current_folder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace interpreter_test {
namespace {

namespace fs = std::filesystem;

// Directions of the CSV command.
constexpr std::int32_t kFromFile = 0;
constexpr std::int32_t kToFile = 1;

constexpr char kFiveRows[] =
    "\"HP\",\"Name\",\r\n"
    "1,\"a\",\r\n"
    "2,\"b\",\r\n"
    "3,\"c\",\r\n"
    "4,\"d\",\r\n"
    "5,\"e\",\r\n";

void WriteGameFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string ReadGameFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names in these tests separate with "/": a backslash in a command's file
// name starts a text escape.

class DbCsvCommandTest : public DbCommandTest {
 protected:
  // User-database type 0 with ten data whose HP is 10 x their number and
  // whose names are "n" and the number.
  DbCsvCommandTest() {
    g_UserDatabase.DbSetDataCount(0, 10);
    for (std::int32_t d = 0; d < 10; ++d) {
      g_UserDatabase.DbSetInt(0, d, kHp, d * 10);
      g_UserDatabase.DbSetString(0, d, kName, "n" + std::to_string(d));
    }
  }

  static EventCommand Read(std::int32_t data, std::int32_t count, const std::string& file) {
    return DbCsv(0, data, DbOptions(0, 0, kUserDb, kFromFile), count, {file});
  }
  static EventCommand Write(std::int32_t data, std::int32_t count, const std::string& file) {
    return DbCsv(0, data, DbOptions(0, 0, kUserDb, kToFile), count, {file});
  }
};

TEST_F(DbCsvCommandTest, FiveRowsReadIntoDataEightOfTenGrowTheTypeToThirteen) {
  WriteGameFile("rows.csv", kFiveRows);
  Run({Read(8, 5, "rows.csv")});
  ASSERT_EQ(g_UserDatabase.DbGetDataCount(0), 13);
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 7, kHp), 70);
  for (std::int32_t row = 0; row < 5; ++row) {
    EXPECT_EQ(g_UserDatabase.DbGetInt(0, 8 + row, kHp), row + 1);
    EXPECT_EQ(g_UserDatabase.DbGetString(0, 8 + row, kName), std::string(1, static_cast<char>('a' + row)));
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbCsvCommandTest, TheTypeAndDataMayBeNamed) {
  WriteGameFile("rows.csv", kFiveRows);
  IndexDatabaseNames();
  Run({DbCsv(7, 7, DbOptions(0, 0, kUserDb, kFromFile, kTypeByName | kDataByName), 2,
             {"rows.csv", "Monster", "Bat", ""})});
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 1, kHp), 1);
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 2, kHp), 2);
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 3, kHp), 30);
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbCsvCommandTest, ACountOfZeroDoesNotTouchTheFile) {
  Run({Read(0, 0, "missing.csv"), Write(0, 0, "new.csv")});
  EXPECT_TRUE(reports().empty());
  EXPECT_FALSE(fs::exists("new.csv"));
}

TEST_F(DbCsvCommandTest, AMissingFileIsReportedByBothPassesAndTheTypeStillGrowsToTheFirstData) {
  Run({Read(12, 5, "missing.csv")});
  const std::vector<std::string> taken = TakeReports();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(FirstLines(taken[0]), "読み込みエラー|データファイル missing.csv がありません");
  EXPECT_EQ(taken[1], taken[0]);
  EXPECT_EQ(g_UserDatabase.DbGetDataCount(0), 12);
}

// A type holds at most 10,000 data: rows that would reach past them are not
// read, and the type does not grow past them.
TEST_F(DbCsvCommandTest, RowsReadNearTheLastDataStopAtTenThousand) {
  WriteGameFile("rows.csv", kFiveRows);
  Run({Read(9998, 5, "rows.csv")});
  ASSERT_EQ(g_UserDatabase.DbGetDataCount(0), 10000);
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 9998, kHp), 1);
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 9999, kHp), 2);

  Run({Read(10000, 5, "rows.csv"), Read(2147483647, 5, "rows.csv")});
  EXPECT_EQ(g_UserDatabase.DbGetDataCount(0), 10000);
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbCsvCommandTest, AWriteStopsAtTheLastDataAndAWritePastItHoldsTheHeaderAlone) {
  Run({Write(8, 100, "tail.csv"), Write(12, 3, "past.csv")});
  EXPECT_EQ(ReadGameFile("tail.csv"),
            "\"HP\",\"Name\",\r\n"
            "80,\"n8\",\r\n"
            "90,\"n9\",\r\n");
  EXPECT_EQ(ReadGameFile("past.csv"), "\"HP\",\"Name\",\r\n");
  EXPECT_TRUE(reports().empty());
}

TEST_F(DbCsvCommandTest, AWrittenFileReadsBackIntoOtherData) {
  Run({Write(2, 3, "sub/../copy.csv"), Read(6, 3, "COPY.CSV")});
  for (std::int32_t d = 0; d < 3; ++d) {
    EXPECT_EQ(g_UserDatabase.DbGetInt(0, 6 + d, kHp), (2 + d) * 10);
    EXPECT_EQ(g_UserDatabase.DbGetString(0, 6 + d, kName), "n" + std::to_string(2 + d));
  }
  EXPECT_TRUE(reports().empty());
}

// A full disk: the new text goes to a file beside the old one, which is
// renamed over it only once it is written whole.
TEST_F(DbCsvCommandTest, AFailedWriteLeavesTheOldFileAsItWas) {
  WriteGameFile("kept.csv", "old");
  {
    const test_support::FileSizeLimit limit(8);
    Run({Write(0, 10, "kept.csv")});
  }
  EXPECT_EQ(ReadGameFile("kept.csv"), "old");
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"kept.csv"});
}

TEST_F(DbCsvCommandTest, NamesOutsideTheGameFolderAreNeitherReadNorWritten) {
  const test_support::TempDir outside;
  outside.WriteFile("rows.csv", kFiveRows);
  const fs::path relative = fs::relative(outside.path(), fs::current_path());
  const std::string rooted = outside.path().string();
  fs::create_directory_symlink(outside.path(), "link");
  const std::vector<std::string> names{
      (relative / "rows.csv").string(),
      rooted + "/rows.csv",
      "C:" + rooted + "/rows.csv",
      "link/rows.csv",
      "",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Run({Read(0, 5, name)});
    EXPECT_EQ(g_UserDatabase.DbGetInt(0, 0, kHp), 0);
    std::vector<std::string> taken = TakeReports();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].substr(0, taken[0].find('|')), "読み込みエラー");

    const std::string written = name.empty() ? name : name.substr(0, name.size() - 8) + "out.csv";
    Run({Write(0, 5, written)});
    EXPECT_FALSE(outside.Exists("out.csv"));
    taken = TakeReports();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(FirstLines(taken[0]), "ゲームフォルダ外部にはファイル出力できません。|" + written);
  }
  EXPECT_EQ(g_UserDatabase.DbGetDataCount(0), 10);
}

// Names are checked below the game folder and opened there too, never in
// the current folder, which the game may have left elsewhere.
TEST_F(DbCsvCommandTest, TheCurrentFolderNeverDecidesWhichFileIsUsed) {
  const test_support::TempDir game;
  const test_support::TempDir elsewhere;
  const test_support::CurrentFolderGuard folderGuard;
  game.WriteFile("rows.csv", kFiveRows);
  elsewhere.WriteFile("rows.csv", "\"HP\",\"Name\",\r\n99,\"z\",\r\n");
  fs::current_path(elsewhere.path());
  g_GameFolder = win32::WindowsFolderForm(game.path().string()).value() + "/";
  Run({Read(0, 1, "rows.csv"), Write(2, 1, "out.csv"), Read(3, 1, "missing.csv")});
  g_GameFolder.clear();
  EXPECT_EQ(g_UserDatabase.DbGetInt(0, 0, kHp), 1);
  EXPECT_EQ(game.ReadFile("out.csv"), "\"HP\",\"Name\",\r\n20,\"n2\",\r\n");
  EXPECT_FALSE(elsewhere.Exists("out.csv"));
  // A missing file is reported by the name the game gave.
  const std::vector<std::string> taken = TakeReports();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(FirstLines(taken[0]), "読み込みエラー|データファイル missing.csv がありません");
}

TEST_F(DbCsvCommandTest, ADatabaseFieldOutsideTheThreeIsReported) {
  Run({DbCsv(0, 0, DbOptions(0, 0, 3, kToFile), 5, {"any.csv"})});
  const std::vector<std::string> taken = TakeReports();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].substr(0, taken[0].find('|')), "DB操作：CSV読み書き　データベース指定がおかしいです");
  EXPECT_FALSE(fs::exists("any.csv"));
}

}  // namespace
}  // namespace interpreter_test
