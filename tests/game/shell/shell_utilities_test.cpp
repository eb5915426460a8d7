// The shell's small utilities: CSV columns, map-chip numbers, numbers as
// text, the clipboard, the debug stopwatch and the window callbacks.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/chip_numbers.h"
#include "game/shell/clipboard_text.h"
#include "game/shell/csv_columns.h"
#include "game/shell/debug_log.h"
#include "game/shell/debug_timing.h"
#include "game/shell/number_text.h"
#include "game/shell/window_callbacks.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/fake_clock.h"

namespace {

using Columns = std::vector<std::vector<std::string>>;

// One text and the cells expected from it. The outer vector runs over columns and the inner one
// down the lines, so columns[1][0] is the second cell of the first line that has one.
struct CsvCase {
  const char* name;
  std::string text;
  Columns columns;
};

class SplitCsvColumnsTest : public ::testing::TestWithParam<CsvCase> {};

// Short lines are not padded: "a,b\nc" gives {a, c} and {b}, so a cell's index in a later column
// need not be its line number.
TEST_P(SplitCsvColumnsTest, GivesTheCellsOfEachColumn) {
  EXPECT_EQ(SplitCsvColumns(GetParam().text), GetParam().columns);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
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

// A chip number in the old numbering and its counterpart in the current one.
struct ChipCase {
  std::int32_t old;
  std::int32_t current;
};

class ChipNumberTest : public ::testing::TestWithParam<ChipCase> {};

// Both directions use the same pair, so the mapping must be one to one for these numbers.
TEST_P(ChipNumberTest, ConvertsBothWays) {
  EXPECT_EQ(ConvertChipNumber(GetParam().old), GetParam().current);
  EXPECT_EQ(RevertChipNumber(GetParam().current), GetParam().old);
}

// 0 and 7 stay as they are, while 8 and 100 move up by 8. The gap this leaves at 8 to 15 takes the
// negative numbers as -3 - old: -11 gives 8, -14 gives 11 and -18 gives 15.
INSTANTIATE_TEST_SUITE_P(Numbers, ChipNumberTest,
                         ::testing::Values(ChipCase{0, 0}, ChipCase{7, 7}, ChipCase{8, 16}, ChipCase{100, 108},
                                           ChipCase{-11, 8}, ChipCase{-18, 15}, ChipCase{-14, 11}));

// -5 and -19 lie on either side of the old range -18 to -11, and -1 is no current number. Each
// call gives 0 and files one report.
TEST(ChipNumberErrorTest, NumbersOutsideBothRangesAreReported) {
  // Has to exist before the first conversion so that it catches all three reports.
  game_test_support::ReportRecorder recorder;
  EXPECT_EQ(ConvertChipNumber(-5), 0);
  EXPECT_EQ(ConvertChipNumber(-19), 0);
  EXPECT_EQ(RevertChipNumber(-1), 0);
  ASSERT_EQ(recorder.reports().size(), 3u);
  // Only the part before the first "|" is compared as a whole; the number is then looked for
  // anywhere in the report.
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
  // 2147483647 is the largest signed 32-bit value, so the longest positive number is covered.
  EXPECT_EQ(IntTripleToText(1, 2, 2147483647), "1 2 2147483647");
}

TEST(ClipboardTextTest, AnEmptyTextLeavesTheClipboardAlone) {
  // Puts a known text in place first, so the read after the refused empty text can show that it
  // survived.
  ASSERT_EQ(SetClipboardText("kept"), 1);
  EXPECT_EQ(SetClipboardText(""), 0);
  EXPECT_EQ(GetClipboardText(), "kept");
  ASSERT_EQ(SetClipboardText("表示"), 1);
  EXPECT_EQ(GetClipboardText(), "表示");
}

TEST(DebugLogElapsedTest, SumsTheLastTenIntervals) {
  // The log text is global, so it is saved here and put back at the end for the other tests.
  const std::string savedLog = g_DebugLogText;
  test_support::FakeClock clock(5000);
  DebugLogElapsed("start ");
  // Twelve more marks, 10 ms apart but the first 100 ms: past ten polls only
  // the last ten intervals are summed.
  clock.AdvanceMilliseconds(100);
  DebugLogElapsed("a ");
  for (int i = 0; i < 11; ++i) {
    clock.AdvanceMilliseconds(10);
    // Clearing before each mark leaves just the last mark's output to compare.
    g_DebugLogText.clear();
    DebugLogElapsed("b ");
  }
  // All twelve intervals would make 100 + 11 x 10 = 210. The last ten are 10 ms each, hence the
  // 100 in brackets after the latest interval of 10.
  EXPECT_EQ(g_DebugLogText, "b 10\r\n[100]\r\n");
  EXPECT_EQ(g_DebugLogChanged, 1);
  g_DebugLogText = savedLog;
}

TEST(WindowCallbacksTest, TheHookFollowsMaximiseAndRestore) {
  // The flag is global too, and is restored once the test is through.
  const std::int32_t saved = g_WindowMaximized;
  EXPECT_EQ(TrackWindowMaximize(nullptr, win32::WM_SYSCOMMAND, win32::SC_MAXIMIZE, 0), 0);
  EXPECT_EQ(g_WindowMaximized, 1);
  TrackWindowMaximize(nullptr, win32::WM_SYSCOMMAND, win32::SC_MAXIMIZE + 1, 0);
  // The flag is 1 at this point, so acting on SC_RESTORE under a message other than WM_SYSCOMMAND
  // would show as 0.
  TrackWindowMaximize(nullptr, win32::WM_KEYDOWN, win32::SC_RESTORE, 0);
  EXPECT_EQ(g_WindowMaximized, 1);
  EXPECT_EQ(TrackWindowMaximize(nullptr, win32::WM_SYSCOMMAND, win32::SC_RESTORE, 0), 0);
  EXPECT_EQ(g_WindowMaximized, 0);
  g_WindowMaximized = saved;
}

TEST(WindowCallbacksTest, MonitorRectanglesAreCollectedUpToTheCapacity) {
  win32::RECT rects[2] = {};
  // Starts with a count of 0 and a capacity of 2, matching the size of rects; a larger capacity
  // would let the callback write past the array.
  MonitorTable table{rects, 0, 2};
  win32::RECT first{0, 0, 1920, 1080};
  win32::RECT second{1920, 0, 3840, 1080};
  win32::RECT third{-1280, 0, 0, 1024};
  // The table reaches the callback as an address inside an LPARAM, the way Windows passes a
  // caller's data through a monitor enumeration.
  const auto data = reinterpret_cast<win32::LPARAM>(&table);
  EXPECT_EQ(CollectMonitorRect(nullptr, nullptr, &first, data), 1);
  EXPECT_EQ(CollectMonitorRect(nullptr, nullptr, &second, data), 1);
  // The third rectangle finds the table full: it is not counted, yet the result is still 1, which
  // lets an enumeration go on.
  EXPECT_EQ(CollectMonitorRect(nullptr, nullptr, &third, data), 1);
  EXPECT_EQ(table.count, 2);
  EXPECT_EQ(rects[1].left, 1920);
  EXPECT_EQ(ReturnZero(), 0);
  EXPECT_EQ(ReturnOne(5, "x"), 1);
}

}  // namespace
