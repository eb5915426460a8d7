/*
 * Checks the message catalogue's tables: the size of each group, that no key stands in two rows,
 * and that an English text can take its key's place in a printf call. AllRows joins the groups,
 * Conversions cuts a text into its printf conversions with the help of ArgumentKind, and
 * LineBreaks picks out the CR and LF bytes. The tests compare these for key and English text. Two
 * lists name the English texts that may differ, and the tests count the listed rows they meet so
 * that a stale entry shows.
 */
#include "game/messages/catalogue_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The expected size of one group beside its actual rows. The counts are typed in, not derived, so
// adding or removing a row means changing them in Groups and in the totals of
// GroupsHoldTheirRowCounts.
struct GroupShape {
  const char* name;
  std::span<const CatalogueRow> rows;
  std::size_t rowCount;
  // Counts the rows whose english is nullptr.
  std::size_t unchangedInEnglish;
};

std::vector<GroupShape> Groups() {
  return {
      {"shell", ShellCatalogueRows(), 149, 46},           {"game data", GameDataCatalogueRows(), 151, 66},
      {"interpreter", InterpreterCatalogueRows(), 83, 6}, {"scene", SceneCatalogueRows(), 72, 0},
      {"unpassed", UnpassedCatalogueRows(), 205, 168},
  };
}

// Copies the row structs into one vector so that a test can look across groups; the key and
// english pointers still lead to the catalogue's own texts.
std::vector<CatalogueRow> AllRows() {
  std::vector<CatalogueRow> rows;
  for (std::span<const CatalogueRow> group : AllCatalogueRowGroups())
    rows.insert(rows.end(), group.begin(), group.end());
  return rows;
}

// One printf conversion of a text: its spelling and the kind of argument it
// takes ("" for none, as in a stray "%]").
struct Conversion {
  // Runs from the percent sign through the conversion letter, so "%2d" and "%d" differ here
  // although both take an int.
  std::string spelling;
  std::string argument;
  bool operator==(const Conversion&) const = default;
};

// Only I64 and ll make an integer 64 bits wide; another prefix leaves the plain kind. "%I64x"
// gives uint64, "%I32d" gives int.
std::string ArgumentKind(std::string_view length, char conversion) {
  const bool wide = length == "I64" || length == "ll";
  if (conversion == 'd' || conversion == 'i') return wide ? "int64" : "int";
  if (std::strchr("ouxX", conversion) != nullptr) return wide ? "uint64" : "uint";
  if (std::strchr("fFeEgGaA", conversion) != nullptr) return "double";
  if (conversion == 's') return "string";
  if (conversion == 'c') return "char";
  if (conversion == 'p') return "pointer";
  return "";
}

// Steps over flags, width, precision and size prefix after a '%' and takes the next byte as the
// conversion. A plain byte search is enough for Shift-JIS, where no second byte is as low as 0x25,
// the percent sign.
std::vector<Conversion> Conversions(std::string_view text) {
  std::vector<Conversion> found;
  std::size_t i = 0;
  // Reads past the end as '\0', which ends the scanning loops. The flag loop has to test for '\0'
  // itself, since strchr also finds the terminator of its string.
  auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  while ((i = text.find('%', i)) != std::string_view::npos) {
    const std::size_t start = i++;
    // Skipping both bytes keeps the second percent sign from opening a conversion: "%%% s" yields
    // just "% s".
    if (at(i) == '%') {
      ++i;
      continue;
    }
    while (at(i) != '\0' && std::strchr("-+ #0", at(i)) != nullptr) ++i;
    while (at(i) == '*' || (at(i) >= '0' && at(i) <= '9')) ++i;
    if (at(i) == '.') {
      ++i;
      while (at(i) == '*' || (at(i) >= '0' && at(i) <= '9')) ++i;
    }
    std::string_view length;
    // Longer prefixes stand before their own beginnings. If "I" came before "I64", "%I64d" would
    // stop at '6' as its conversion letter.
    for (std::string_view prefix : {"I64", "I32", "hh", "ll", "h", "l", "L", "z", "j", "t", "I"}) {
      if (text.substr(i, prefix.size()) == prefix) {
        length = prefix;
        break;
      }
    }
    i += length.size();
    const char conversion = at(i);
    if (i < text.size()) ++i;
    found.push_back({std::string(text.substr(start, i - start)), ArgumentKind(length, conversion)});
  }
  return found;
}

// Drops conversions that take nothing, such as "%]", and leaves the argument kinds in call order.
std::vector<std::string> Arguments(const std::vector<Conversion>& conversions) {
  std::vector<std::string> arguments;
  for (const Conversion& c : conversions) {
    if (!c.argument.empty()) arguments.push_back(c.argument);
  }
  return arguments;
}

// "a\r\nb\n" gives "\r\n\n", so texts in two languages can be compared by their breaks alone.
std::string LineBreaks(std::string_view text) {
  std::string breaks;
  for (char c : text) {
    if (c == '\r' || c == '\n') breaks += c;
  }
  return breaks;
}

TEST(CatalogueRowsTest, GroupsHoldTheirRowCounts) {
  std::size_t total = 0;
  std::size_t unchanged = 0;
  for (const GroupShape& group : Groups()) {
    const auto same = std::count_if(group.rows.begin(), group.rows.end(),
                                    [](const CatalogueRow& row) { return row.english == nullptr; });
    EXPECT_EQ(group.rows.size(), group.rowCount) << group.name;
    EXPECT_EQ(static_cast<std::size_t>(same), group.unchangedInEnglish) << group.name;
    total += group.rows.size();
    unchanged += static_cast<std::size_t>(same);
  }
  // The sums of the counts in Groups: 149 + 151 + 83 + 72 + 205 = 660, and 46 + 66 + 6 + 0 + 168 =
  // 286.
  EXPECT_EQ(total, 660u);
  EXPECT_EQ(unchanged, 286u);
}

TEST(CatalogueRowsTest, EveryKeyOccursOnce) {
  // Views compare by bytes, not by address, so equal texts in two groups count as duplicates.
  std::set<std::string_view> seen;
  for (const CatalogueRow& row : AllRows()) {
    // Has to stop the test before the insert, because a string_view cannot be built from a null
    // pointer.
    ASSERT_NE(row.key, nullptr);
    EXPECT_TRUE(seen.insert(row.key).second) << "duplicate key: " << row.key;
  }
}

TEST(CatalogueRowsTest, EnglishTextsAreNeverEmptyOrTheKeyWrittenTwice) {
  for (const CatalogueRow& row : AllRows()) {
    if (row.english == nullptr) continue;
    EXPECT_STRNE(row.english, "") << row.key;
    // A row whose English text is the key says so with nullptr.
    EXPECT_STRNE(row.english, row.key);
  }
}

// The few English texts that do not repeat their key's conversions exactly:
// they leave out trailing arguments or put a blank flag on a conversion.
// They must still take the key's arguments in the key's order.
const std::set<std::string_view> kLooseConversionRows = {
    "File Read Error",
    "Exception : \"%s\" is broken.\r\nIt restored the common event to %dth.",
    "The next character could not be cached => Character [% s] font size %d",
    "[ERROR] Number of divisions of the pictures% d is greater than or equal to 10,000!  > W%d H%d ",
};

TEST(CatalogueRowsTest, EnglishTextsTakeTheKeysArgumentsInOrder) {
  std::size_t looseRowsSeen = 0;
  for (const CatalogueRow& row : AllRows()) {
    const char* english = RowText(row, 1);
    const std::vector<Conversion> keyConversions = Conversions(row.key);
    const std::vector<Conversion> englishConversions = Conversions(english);
    // Outside the list the spelling must agree as well, so a changed width or precision fails even
    // when the argument kind is the same.
    if (kLooseConversionRows.count(english) == 0) {
      EXPECT_EQ(englishConversions, keyConversions) << row.key << "\n" << english;
      continue;
    }
    ++looseRowsSeen;
    // For "File Read Error" the key takes string, int, int and the English text nothing, which
    // passes as an empty beginning of the key's list.
    const std::vector<std::string> keyArguments = Arguments(keyConversions);
    const std::vector<std::string> englishArguments = Arguments(englishConversions);
    // Guards the std::equal below, which reads as many key arguments as there are English ones and
    // would otherwise run past the end.
    ASSERT_LE(englishArguments.size(), keyArguments.size()) << english;
    EXPECT_TRUE(std::equal(englishArguments.begin(), englishArguments.end(), keyArguments.begin()))
        << english;
  }
  // A listed text that no row has leaves the count short; one shared by two rows makes it too
  // high.
  EXPECT_EQ(looseRowsSeen, kLooseConversionRows.size());
}

TEST(CatalogueRowsTest, ConversionScannerReadsTheCataloguesSpellings) {
  EXPECT_THAT(Conversions("FPS[%d=%I64d.%I64dms<%s>] %.2f %2dms %.2i %5d 100%% % s [%]"),
              ::testing::ElementsAre(Conversion{"%d", "int"}, Conversion{"%I64d", "int64"},
                                     Conversion{"%I64d", "int64"}, Conversion{"%s", "string"},
                                     Conversion{"%.2f", "double"}, Conversion{"%2d", "int"},
                                     Conversion{"%.2i", "int"}, Conversion{"%5d", "int"},
                                     Conversion{"% s", "string"}, Conversion{"%]", ""}));
}

// English texts given with the tables that lay out their lines differently
// from their keys. Every other English text keeps the key's carriage returns
// and line feeds in the same order.
const std::set<std::string_view> kReflowedRows = {
    "Failed to start-up.\r\nGame.exe may already be running\r\nIf you cannot find it on your Taskbar\r\nHit "
    "Ctrl+Alt+Del to end process from Task Manager.",
    "The file %s may be corrupted or missing. The file has been renamed.",
    "Database file \n%s is corrupted ot an older version.",
    "Cannot locate basic info data %s.\r\nThe following are possible reasons.\r\n* The file is missing.\r\n* "
    "The "
    "version of the encrypted file and Game.exe are different.",
    "File Read Error",
    "The file %s may be corrupted or missing. Loading procedure aborted.",
    "An automatic backup of the dat file in the Basicdata folder failed.\r\n\r\n%s",
    "PictureControl file  %s file of the same name already exists.",
    "Could not recognize file [%s] as an audio file.",
    "A new event could not be created. You can not create any more events.",
    "Cannot find database file \n%s",
    "Exception : \"%s\" is broken.\r\nIt restored the common event to %dth.",
};

TEST(CatalogueRowsTest, EnglishTextsKeepTheKeysLineBreaks) {
  std::size_t reflowedRowsSeen = 0;
  for (const CatalogueRow& row : AllRows()) {
    const char* english = RowText(row, 1);
    // The list is searched by English text, so rewording a listed row means changing its entry
    // here too.
    if (kReflowedRows.count(english) != 0) {
      ++reflowedRowsSeen;
      continue;
    }
    EXPECT_EQ(LineBreaks(english), LineBreaks(row.key)) << row.key << "\n" << english;
  }
  EXPECT_EQ(reflowedRowsSeen, kReflowedRows.size());
}

}  // namespace
