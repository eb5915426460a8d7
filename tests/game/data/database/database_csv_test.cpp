/*
 * Exports one database type's rows to CSV and reads them back, checking both the exact text
 * written and the values that return. The tests build a small in-memory database with a number
 * column and a text column, then go through a file with DbExportCsv and DbImportCsv, or skip the
 * file with DbBuildCsv and DbParseCsv. The last argument of the two reading calls decides whether
 * the rows are stored or only counted, and both ways must give the same number. Files land in the
 * folder of the fixture's recorder, which also collects the error reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/data/database/database.h"
#include "tests/game/data/database/database_samples.h"
#include "tests/support/file_size_limit.h"
#include "tests/game/support/report_recorder.h"

namespace {

using namespace database_samples;
using game_test_support::ReportRecorder;

// A type with a numeric item "ID" and a text item "Name", and `count` data.
Database IdAndNameDatabase(std::int32_t count) {
  Database db(DatabaseKind::User);
  // Every data starts as 0 and an empty text, so a row that an import skipped can be told from one
  // it stored.
  std::vector<DatabaseData> data(static_cast<std::size_t>(count), MakeData({0}, {""}));
  db.types = {MakeType({1000, 2000}, data)};
  db.typeInfos = {MakeInfo("People", {"ID", "Name"}, std::vector<std::string>(data.size()), {0, 0})};
  return db;
}

class DatabaseCsvTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so no test sees the reports of another.
  ReportRecorder recorder;
};

TEST_F(DatabaseCsvTest, ExportWritesQuotedNamesAndTextsEveryFieldEndedByAComma) {
  Database db = IdAndNameDatabase(1);
  db.DbSetInt(0, 0, 0, 5);
  db.DbSetString(0, 0, 1, "abc");
  ASSERT_TRUE(db.DbExportCsv("out.csv", 0, 0, 1));
  EXPECT_EQ(recorder.dir().ReadFile("out.csv"), "\"ID\",\"Name\",\r\n5,\"abc\",\r\n");

  Database other = IdAndNameDatabase(3);
  // The row goes to data 2, the start index, and not to the index it was exported from. Data 1
  // staying empty shows that nothing lands before the start.
  EXPECT_EQ(other.DbImportCsv("out.csv", 0, 2, 1, true), 1);
  EXPECT_EQ(other.DbGetInt(0, 2, 0), 5);
  EXPECT_EQ(other.DbGetString(0, 2, 1), "abc");
  EXPECT_EQ(other.DbGetString(0, 1, 1), "");
  EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(DatabaseCsvTest, TextsWithQuotesCommasLineBreaksAndControlCodesReadBackUnchanged) {
  const std::vector<std::string> texts = {
      "say \"hi\"",
      "\"",
      "\"\"quoted start",
      "a,b,,c",
      "line 1\r\nline 2\r\n",
      "\"a\",\r\n\"b\",",
      "表示と能力",                                    // double-byte characters whose second byte is 0x5C
      std::string("\x01\x06\x02\x0E\x0F\x32\x01", 7),  // a colour code
      "x" + std::string("\x01\x03\x22\x2C", 4) + " end\"",  // a code holding a quote and a comma
      std::string("\x01\x03\x0A\x22", 4) + "\r\n\"",        // an LF and a quote inside a code
      "",
  };
  Database db = IdAndNameDatabase(static_cast<std::int32_t>(texts.size()));
  for (std::size_t d = 0; d < texts.size(); ++d) {
    // The largest value is 2147483000 + 10, still below the int32 limit of 2147483647. Odd rows
    // are negative, so long numbers of both signs make the trip.
    const auto value = static_cast<std::int32_t>(2147483000 + d);
    db.DbSetInt(0, static_cast<std::int32_t>(d), 0, d % 2 == 0 ? value : -value);
    db.DbSetString(0, static_cast<std::int32_t>(d), 1, texts[d]);
  }
  // The header line is skipped up to its first LF, so line breaks in the
  // names must not end it early.
  db.typeInfos[0].itemNames = {"I\"D\r\n", "Na,\nme"};
  const auto count = static_cast<std::int32_t>(texts.size());
  ASSERT_TRUE(db.DbExportCsv("round.csv", 0, 0, count));
  const std::string written = recorder.dir().ReadFile("round.csv");
  // In a name a quote is doubled, while CR and LF each turn into one space: I"D CR LF becomes
  // "I""D" with two spaces before its closing quote. The comma may stay because the name is
  // quoted.
  EXPECT_EQ(written.substr(0, written.find('\n') + 1), "\"I\"\"D  \",\"Na, me\",\r\n");

  // As the CSV command reads: count the rows, grow the type, read them.
  Database other = IdAndNameDatabase(1);
  const std::int32_t rows = other.DbImportCsv("round.csv", 0, 1, 1000, false);
  ASSERT_EQ(rows, count);
  EXPECT_EQ(other.DbGetDataCount(0), 1);  // counting writes nothing
  // The import starts at data 1 and does not grow the type itself, so room for 1 + 11 data must
  // exist before the storing pass.
  other.DbSetDataCount(0, 1 + rows);
  EXPECT_EQ(other.DbImportCsv("round.csv", 0, 1, 1000, true), count);
  for (std::int32_t d = 0; d < count; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(other.DbGetInt(0, d + 1, 0), db.DbGetInt(0, d, 0));
    EXPECT_EQ(other.DbGetString(0, d + 1, 1), db.DbGetString(0, d, 1));
  }
}

// Exports one row per text (written, then what must read back) to `file`
// and imports it again, whole and row by row: every row comes back with
// its number and its text as expected.
void ExpectRowsReadBack(const std::vector<std::pair<std::string, std::string>>& texts, const char* file) {
  const auto count = static_cast<std::int32_t>(texts.size());
  Database db = IdAndNameDatabase(count);
  for (std::int32_t d = 0; d < count; ++d) {
    // Numbering the rows from 1 makes a lost or merged row show up as a wrong number in the rows
    // after it.
    db.DbSetInt(0, d, 0, d + 1);
    db.DbSetString(0, d, 1, texts[static_cast<std::size_t>(d)].first);
  }
  // A failed ASSERT leaves only this helper, not the calling test. Keep the call as the last
  // statement of a test, or check for fatal failures after it.
  ASSERT_TRUE(db.DbExportCsv(file, 0, 0, count));

  Database other = IdAndNameDatabase(count);
  EXPECT_EQ(other.DbImportCsv(file, 0, 0, 1000, false), count);
  EXPECT_EQ(other.DbImportCsv(file, 0, 0, 1000, true), count);
  for (std::int32_t d = 0; d < count; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(other.DbGetInt(0, d, 0), d + 1);
    EXPECT_EQ(other.DbGetString(0, d, 1), texts[static_cast<std::size_t>(d)].second);
  }
}

TEST_F(DatabaseCsvTest, ATextEndingInALoneControlCodeByteKeepsTheRowsAfterIt) {
  // A 0x01 followed by no code's length byte is an ordinary byte.
  std::vector<std::pair<std::string, std::string>> texts;
  // The lengths are given because the texts hold raw control bytes. In the third text the 0x01
  // stands directly before the closing quote in the file, so a reader that took the quote for part
  // of a code would run on into the row "last".
  const std::string lone[] = {std::string("abc\x01", 4), std::string("\x01\"x", 3), std::string("\x01", 1),
                              "last"};
  for (const std::string& text : lone) {
    texts.emplace_back(text, text);
  }
  ExpectRowsReadBack(texts, "lone.csv");
}

// A code's length byte counts itself and what follows it, so 0x01 0x03 needs four bytes in all.
// The third text holds one whole code, an x and then a code of 0x05 with nothing after it: the
// first five bytes stay and the last two are dropped.
TEST_F(DatabaseCsvTest, AControlCodeCutShortByTheEndOfItsTextIsLeftOutAndTheRowsAfterItKept) {
  // Written as it is, the code's length byte would take the closing quote,
  // the comma and the rows after it.
  ExpectRowsReadBack({{std::string("\x01\x03", 2), ""},
                      {std::string("abc\x01\x06\x02\x0E", 6), "abc"},
                      {std::string("\x01\x03\",x\x01\x05", 7), std::string("\x01\x03\",x", 5)},
                      {"last", "last"}},
                     "cut.csv");
}

TEST_F(DatabaseCsvTest, AnExportThatFailsLeavesTheOldFileAsItWas) {
  Database db = IdAndNameDatabase(200);
  recorder.dir().WriteFile("keep.csv", "old contents");
  const auto namesInFolder = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(recorder.dir().path())) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives the names in no fixed order, so they are sorted before two listings
    // are compared.
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = namesInFolder();
  {
    // The header takes 14 bytes and each of the 200 empty rows 7, so 1414 bytes run into the limit
    // after some have been written. The inner block lifts the limit again before the second
    // export.
    test_support::FileSizeLimit limit(256);  // the CSV is larger
    EXPECT_FALSE(db.DbExportCsv("keep.csv", 0, 0, 200));
  }
  EXPECT_EQ(recorder.dir().ReadFile("keep.csv"), "old contents");
  // The same listing as before means that the failed export left no partly written file behind
  // under another name.
  EXPECT_EQ(namesInFolder(), before);

  ASSERT_TRUE(db.DbExportCsv("keep.csv", 0, 0, 200));
  EXPECT_EQ(recorder.dir().ReadFile("keep.csv"), db.DbBuildCsv(0, 0, 200));
  EXPECT_EQ(namesInFolder(), before);
}

TEST_F(DatabaseCsvTest, ALoneLineFeedInATextReadsBackAsCrLf) {
  Database db = IdAndNameDatabase(1);
  // Over the round trip the lone LF gains a CR and the lone CR disappears, so this text does not
  // come back as it was.
  db.DbSetString(0, 0, 1, "a\nb\rc");
  ASSERT_TRUE(db.DbExportCsv("lf.csv", 0, 0, 1));
  EXPECT_EQ(db.DbImportCsv("lf.csv", 0, 0, 1, true), 1);
  EXPECT_EQ(db.DbGetString(0, 0, 1), "a\r\nbc");
}

// One CSV text, the rows it gives and the values of data 0 and 1 afterwards.
struct ParseCase {
  const char* name;
  std::string csv;
  // Expected from the counting pass and from the storing pass alike.
  std::int32_t rows;
  std::int32_t id0;
  std::string name0;
  // These defaults equal what the test puts into data 1 before parsing, so a case that leaves them
  // out expects that data to stay untouched.
  std::int32_t id1 = -1;
  std::string name1 = "old";
};

TEST_F(DatabaseCsvTest, TheReaderTakesTheFormatAsItWasAlwaysWritten) {
  const std::vector<ParseCase> cases = {
      {"two double quotes in quotes are one", "h\n1,\"a\"\"b\",\n", 1, 1, "a\"b"},
      {"a quoted field spans lines, each LF read as CR LF", "h\n2,\"x\ny\r\nz\",\n3,\"w\",\n", 2, 2,
       "x\r\ny\r\nz", 3, "w"},
      {"an unquoted number: space, -12 and x", "h\n -12x,\"n\",\n", 1, -12, "n"},
      {"empty fields give 0 and an empty text", "h\n,,\n", 1, 0, ""},
      {"a last line without a break is counted, its comma-less field not stored", "h\n4,\"a\",\n5,\"b\"", 2,
       4, "a", 5, "b"},
      {"a last field without quotes and comma is not stored", "h\n4,\"a\",\n5,b", 2, 4, "a", 5, "old"},
      {"a last line of one such field is no row", "h\n4,\"a\",\n5", 1, 4, "a"},
      {"a last line of one quoted field is a row", "h\n4,\"a\",\n\"5\"", 2, 4, "a", 5},
      {"an unescaped quote ends its field", "h\n6,\"say \"hi\"\",\n", 1, 6, "say "},
      {"a quote inside an unquoted field is dropped, also when counting", "h\n1, \"a\nb\",\n", 2, 1, " a", 0},
      {"more fields than items are ignored", "h\n7,\"a\",8,\"b\",\n", 1, 7, "a"},
      {"fewer fields leave the rest as it was", "h\n9,\n10\n", 2, 9, "old", 10, "old"},
      {"a control code is one unit", "h\n1,\"" + std::string("\x01\x05\x0A,\"\x22", 6) + "\",\n", 1, 1,
       std::string("\x01\x05\x0A,\"\x22", 6)},
      {"a number beyond int32 stops at its limit", "h\n99999999999,\"\",\n-99999999999,\n", 2, 2147483647, "",
       -2147483647 - 1, "old"},
      {"the header alone has no rows", "\"ID\",\"Name\",\r\n", 0, 0, "old"},
      {"without a line break there is not even a header", "5,\"a\",", 0, 0, "old"},
      {"the text ends at its first zero byte", std::string("h\n3,\"a\",\n") + '\0' + "4,\"b\",\n", 1, 3, "a"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = IdAndNameDatabase(2);
    for (std::int32_t d = 0; d < 2; ++d) {
      db.DbSetInt(0, d, 0, d == 0 ? 0 : -1);
      db.DbSetString(0, d, 1, "old");
    }
    // Counting runs first, on the untouched database, so the next check can show that it stored
    // nothing.
    EXPECT_EQ(db.DbParseCsv(c.csv, 0, 0, 100, false), c.rows);
    EXPECT_EQ(db.DbGetString(0, 0, 1), "old");
    EXPECT_EQ(db.DbParseCsv(c.csv, 0, 0, 100, true), c.rows);
    EXPECT_EQ(db.DbGetInt(0, 0, 0), c.id0);
    EXPECT_EQ(db.DbGetString(0, 0, 1), c.name0);
    EXPECT_EQ(db.DbGetInt(0, 1, 0), c.id1);
    EXPECT_EQ(db.DbGetString(0, 1, 1), c.name1);
  }
}

TEST_F(DatabaseCsvTest, ReadingStopsAfterCountRowsAndNeverGrowsTheType) {
  Database db = IdAndNameDatabase(2);
  const std::string csv = "h\n1,\"a\",\n2,\"b\",\n3,\"c\",\n";
  // The text has three rows; the limit of 2 ends the count early.
  EXPECT_EQ(db.DbParseCsv(csv, 0, 0, 2, false), 2);
  // Only data 1 exists from the start index on, so the first row is stored there and the other two
  // are counted without being kept.
  EXPECT_EQ(db.DbParseCsv(csv, 0, 1, 5, true), 3);
  EXPECT_EQ(db.DbGetInt(0, 1, 0), 1);
  EXPECT_EQ(db.DbGetDataCount(0), 2);
  EXPECT_EQ(db.DbParseCsv(csv, 7, 0, 5, true), 3);  // no such type: nothing is stored
}

TEST_F(DatabaseCsvTest, AMissingFileIsReportedAndAFileThatCannotBeCreatedRefused) {
  Database db = IdAndNameDatabase(1);
  // A counting import reports the missing file as well, and its result of 0 looks the same as that
  // of a file without rows.
  EXPECT_EQ(db.DbImportCsv("CSV/none.csv", 0, 0, 1, false), 0);
  EXPECT_EQ(
      recorder.reports(),
      std::vector<std::string>{"読み込みエラー|データファイル CSV/none.csv がありません|処理地点:【行 0 】"});
  EXPECT_FALSE(db.DbExportCsv("no/such/folder/out.csv", 0, 0, 1));
}

TEST_F(DatabaseCsvTest, ExportingDataBeyondTheTypeWritesTheirDefaultsAndReports) {
  Database db = IdAndNameDatabase(1);
  db.typeInfos[0].itemDefaults = {42, 0};
  // Data 1 lies past the only data: its number comes from the item's default, 42, and its text is
  // an error mark. Each of the two values adds a report.
  EXPECT_EQ(db.DbBuildCsv(0, 1, 1), "\"ID\",\"Name\",\r\n42,\"<<ERROR>>\",\r\n");
  EXPECT_EQ(recorder.reports().size(), 2u);
  // A negative count gives the header line alone.
  EXPECT_EQ(db.DbBuildCsv(0, 0, -2), "\"ID\",\"Name\",\r\n");
}

}  // namespace
