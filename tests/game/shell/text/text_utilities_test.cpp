// The shell's text utilities: CSV columns, map-chip numbers and numbers as
// text.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/shell/text/chip_numbers.h"
#include "game/shell/text/csv_columns.h"
#include "game/shell/text/number_text.h"
#include "tests/game/support/report_recorder.h"

namespace {

using Columns = std::vector<std::vector<std::string>>;

struct CsvCase {
  const char* name;
  std::string text;
  // Indexed by column first, then by cell from top to bottom. A short line adds nothing to the
  // columns it lacks, so lengths may differ: "a,b\nc" gives {a, c} and {b}.
  Columns columns;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CsvCase; failures then show the case name instead of a dump of the struct.
void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }

class SplitCsvColumnsTest : public ::testing::TestWithParam<CsvCase> {};

TEST_P(SplitCsvColumnsTest, GivesTheCellsOfEachColumn) {
  EXPECT_EQ(SplitCsvColumns(GetParam().text), GetParam().columns);
}

// An empty line still counts as one empty cell of the first column: ",\n\n" gives two cells there
// and one in the second column, while an empty text gives no column at all.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitCsvColumnsTest,
    ::testing::Values(
        CsvCase{"ThreeLinesWithAQuotedComma", "a,b\nc,\"d,e\"\nf\n", {{"a", "c", "f"}, {"b", "d,e"}}},
        CsvCase{"CarriageReturnsAreDropped", "a,b\r\nc,d\r\n", {{"a", "c"}, {"b", "d"}}},
        CsvCase{"DoubledQuotesAndLineFeedsInQuotes", "\"say \"\"hi\"\"\nnow\",x\n", {{"say \"hi\"\nnow"}, {"x"}}},
        CsvCase{"EmptyCellsAndEmptyLines", ",\n\n", {{"", ""}, {""}}},
        CsvCase{"BytesAfterAClosingQuoteAreDropped", "\"a\"b,c\n", {{"a"}, {"c"}}},
        CsvCase{"ALastLineWithoutLineEndIsKept", "a,b\nc", {{"a", "c"}, {"b"}}},
        CsvCase{"AnUnclosedQuoteEndsWithTheText", "a,\"b,c", {{"a"}, {"b,c"}}},
        CsvCase{"ACellLongerThanAnyFixedBuffer", std::string(60000, 'x') + "\n", {{std::string(60000, 'x')}}},
        CsvCase{"NothingGivesNoColumn", "", {}}),
    [](const ::testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

struct ChipCase {
  std::int32_t old;
  std::int32_t current;
};

void PrintTo(const ChipCase& c, std::ostream* os) { *os << c.old << " " << c.current; }

class ChipNumberTest : public ::testing::TestWithParam<ChipCase> {};

TEST_P(ChipNumberTest, ConvertsBothWays) {
  EXPECT_EQ(ConvertChipNumber(GetParam().old), GetParam().current);
  EXPECT_EQ(RevertChipNumber(GetParam().current), GetParam().old);
}

// The pairs fit three rules: 0 to 7 stay, numbers from 8 up move by 8 (100 to 108), and -11 to -18
// fill the gap at 8 to 15 as -3 - n (-14 to 11).
INSTANTIATE_TEST_SUITE_P(Numbers, ChipNumberTest,
                         ::testing::Values(ChipCase{0, 0}, ChipCase{7, 7}, ChipCase{8, 16}, ChipCase{100, 108},
                                           ChipCase{-11, 8}, ChipCase{-18, 15}, ChipCase{-14, 11}));

// The answer 0 is also a valid chip number, so only the report tells a failure apart. The recorder
// has to exist before the first call.
TEST(ChipNumberErrorTest, NumbersOutsideBothRangesAreReported) {
  game_test_support::ReportRecorder recorder;
  EXPECT_EQ(ConvertChipNumber(-5), 0);
  EXPECT_EQ(ConvertChipNumber(-19), 0);
  EXPECT_EQ(RevertChipNumber(-1), 0);
  // Fatal on a mismatch, because the lines below index into the reports.
  ASSERT_EQ(recorder.reports().size(), 3u);
  EXPECT_EQ(recorder.reports()[0].substr(0, recorder.reports()[0].find('|')),
            "チップ番号変換に失敗しました、開発者に連絡してください");
  EXPECT_NE(recorder.reports()[0].find("変換しようとしたチップ番号 [-5]"), std::string::npos);
}

TEST(NumberTextTest, TextsHoldMoreThanTenCalls) {
  const std::string first = IntToText(-42);
  std::vector<std::string> later;
  for (std::int32_t i = 0; i < 11; ++i) later.push_back(IntToText(i));
  EXPECT_EQ(first, "-42");
  EXPECT_EQ(later[10], "10");
  EXPECT_EQ(IntPairToText(1, -2), "1 -2");
  EXPECT_EQ(IntTripleToText(1, 2, 2147483647), "1 2 2147483647");
}

}  // namespace
