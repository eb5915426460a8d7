// The graphics cache on a started software graphics system, with PNG files
// of the pattern in a data folder of the test's own: the slots, the cells
// (their pixels against the pattern at the cell's place), the two division
// modes, the reports, the two reloads and the emptying.

#include "game/pictures/graphic_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/state/startup_globals.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "tests/game/support/report_recorder.h"
#include "tests/library/graphics/graph/graph_fixture.h"
#include "tests/support/png_pixels.h"

namespace {

using graphics_test::PatternColour;
using graphics_test::PatternPng;
using graphics_test::SoftImageOf;
using graphics_test::SoftPixel;

// The cache lives in globals that outlast a test, so the fixture empties it on both sides of each
// test, points the data root at the recorder's own folder and puts the old root back afterwards.
class GraphicCacheTest : public graphics_test::GraphTest {
 protected:
  GraphicCacheTest() : savedRoot_(g_DataRoot) {
    // File names are appended straight to the root, as the expected report texts show, so it has
    // to end in a separator; joining an empty name gives it one.
    g_DataRoot = reports_.dir() / "";
    FreeAllGraphics();
  }
  ~GraphicCacheTest() override {
    // This body runs before the base fixture's destructor, so the graphs are deleted while what
    // the base set up still stands.
    FreeAllGraphics();
    g_DataRoot = savedRoot_;
  }
  void WritePattern(const std::string& name, int width, int height) {
    const std::vector<unsigned char> png = PatternPng(width, height);
    reports_.dir().WriteFile(name, std::vector<std::uint8_t>(png.begin(), png.end()));
  }
  // Entry 0 is the whole image and the cells follow row by row, so the cell at a row and column is
  // entry 1 + row x columns + column.
  static std::int32_t Cell(std::int32_t slot, std::size_t entry) {
    return g_GraphicHandles[static_cast<std::size_t>(slot)][entry];
  }
  // Compares the size and two opposite corner pixels with the pattern at the cell's place in the
  // sheet, so a cut that is shifted or has the wrong size shows up. A failed ASSERT leaves only
  // this helper; the calling test goes on.
  static void ExpectCellAt(std::int32_t handle, int x, int y, int width, int height) {
    int w = 0;
    int h = 0;
    ASSERT_EQ(RuZiv::Graphics_Graph_QuerySize(handle, &w, &h), 0);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    const RuZiv::MEMIMG* image = SoftImageOf(handle);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(SoftPixel(image, 0, 0), PatternColour(x, y));
    EXPECT_EQ(SoftPixel(image, width - 1, height - 1), PatternColour(x + width - 1, y + height - 1));
  }

  game_test_support::ReportRecorder reports_;
  std::string savedRoot_;
};

TEST_F(GraphicCacheTest, CountsModeCutsRowByRowAfterTheWholeImage) {
  WritePattern("Sheet.png", 128, 64);
  ASSERT_TRUE(LoadGraphic("Sheet.png", 4, 2, kDivideByCounts));
  const std::int32_t slot = GraphicSlotOf("Sheet.png");
  ASSERT_EQ(slot, 0);
  // The whole image and 4 x 2 cells of 32 x 32 pixels make nine entries; entry 6 is 1 + 1 x 4 + 1.
  ASSERT_EQ(g_GraphicHandles[0].size(), 9u);
  EXPECT_EQ(g_GraphicDivisions.x[0], 4);
  EXPECT_EQ(g_GraphicDivisions.y[0], 2);
  ExpectCellAt(Cell(slot, 0), 0, 0, 128, 64);
  ExpectCellAt(Cell(slot, 6), 32, 32, 32, 32);  // row 1, column 1
  ExpectCellAt(Cell(slot, 4), 96, 0, 32, 32);   // row 0, column 3
}

// Here the two numbers are a cell's size in pixels. They only decide the counts, rounded down, and
// the counts then decide the real cell size: 100 / 32 gives 3 columns, and 100 / 3 gives cells 33
// wide, not 32.
TEST_F(GraphicCacheTest, SizesModeGivesCountsAndCutsByThem) {
  struct Case {
    int width;
    int height;
    std::int32_t cellWidth;
    std::int32_t cellHeight;
    std::int32_t columns;
    std::int32_t rows;
  };
  // The rightmost pixel column of 100 belongs to no cell: 3 cells of 33.
  const Case cases[] = {{100, 64, 32, 32, 3, 2}, {64, 64, 80, 32, 0, 2}, {64, 32, 32, 32, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Each case reuses one file name, and a name already in the cache would keep the cells of the
    // case before.
    FreeAllGraphics();
    WritePattern("Tiles.png", c.width, c.height);
    ASSERT_TRUE(LoadGraphic("Tiles.png", c.cellWidth, c.cellHeight, kDivideBySizes));
    EXPECT_EQ(g_GraphicDivisions.x[0], c.columns);
    EXPECT_EQ(g_GraphicDivisions.y[0], c.rows);
    // A cell wider than the image gives 0 columns (64 / 80), and then the slot holds the whole
    // image alone.
    const std::size_t cells = c.columns > 0 && c.rows > 0 ? static_cast<std::size_t>(c.columns * c.rows) : 0;
    ASSERT_EQ(g_GraphicHandles[0].size(), 1 + cells);
    // The last cell shows any error in the step: for 100 x 64 it starts at (66, 32) and is 33 x
    // 32, ending at column 98.
    if (cells > 0)
      ExpectCellAt(Cell(0, cells), (c.columns - 1) * (c.width / c.columns),
                   (c.rows - 1) * (c.height / c.rows), c.width / c.columns, c.height / c.rows);
  }
}

// A second load under a known name succeeds without cutting again, even with other divisions,
// while a name differing only in case gets a slot of its own. Both files hold the same pattern, so
// a file system that ignores case does not disturb the test.
TEST_F(GraphicCacheTest, TheNameAloneIsTheKey) {
  WritePattern("a.png", 64, 32);
  WritePattern("A.png", 64, 32);
  ASSERT_TRUE(LoadGraphic("a.png", 2, 1, kDivideByCounts));
  const std::vector<std::int32_t> first = g_GraphicHandles[0];
  EXPECT_TRUE(LoadGraphic("a.png", 4, 4, kDivideByCounts));
  EXPECT_EQ(g_GraphicHandles.size(), 1u);
  EXPECT_EQ(g_GraphicHandles[0], first);
  ASSERT_TRUE(LoadGraphic("A.png", 1, 1, kDivideByCounts));
  EXPECT_EQ(GraphicSlotOf("A.png"), 1);
}

// An empty name counts as success but takes no slot and makes no report.
TEST_F(GraphicCacheTest, EmptyAndMissingNames) {
  EXPECT_TRUE(LoadGraphic("", 1, 1, kDivideByCounts));
  EXPECT_TRUE(g_GraphicHandles.empty());
  EXPECT_TRUE(reports_.reports().empty());
  // A failed load leaves no name behind, so the second attempt fails and reports again instead of
  // finding a slot.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(LoadGraphic("Gone.png", 1, 1, kDivideByCounts));
    EXPECT_TRUE(g_GraphicSlotByName.empty());
  }
  ASSERT_EQ(reports_.reports().size(), 2u);
  EXPECT_EQ(reports_.reports()[0],
            "■LoadGraphic error:以下のファイルが見つかりません|■エラー:「" + g_DataRoot +
                "Gone.png」が見つかりません\n|"
                "ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります");
}

// A file that is there but is no image: the report names it and gives no
// advice to start the game with raised rights, which would not help.
TEST_F(GraphicCacheTest, AFileThatIsNoImageIsReportedByName) {
  reports_.dir().WriteFile("Broken.png", std::string("not an image"));
  EXPECT_FALSE(LoadGraphic("Broken.png", 1, 1, kDivideByCounts));
  EXPECT_TRUE(g_GraphicSlotByName.empty());
  ASSERT_EQ(reports_.reports().size(), 1u);
  // Unlike the report of a missing file, this one gives the name without the data root.
  EXPECT_EQ(reports_.reports()[0], "【アクセスエラー】ファイルにアクセスできませんでした。 |Broken.png|");
}

TEST_F(GraphicCacheTest, ReloadKeepsOrRenewsTheHandlesAndShowsTheNewPixels) {
  WritePattern("B.png", 64, 32);
  WritePattern("C.png", 64, 32);
  // C goes in first, so the slots (C 0, B 1) run against the order of the names; a reload that
  // mixed up the two orders would swap the images.
  ASSERT_TRUE(LoadGraphic("C.png", 2, 1, kDivideByCounts));
  ASSERT_TRUE(LoadGraphic("B.png", 2, 1, kDivideByCounts));
  const std::vector<std::vector<std::int32_t>> before = g_GraphicHandles;
  // The image changed to one colour: the unchanged handles show it.
  constexpr std::uint32_t kNewColour = 0x123456;
  ASSERT_TRUE(test_support::WritePngPixels(reports_.dir() / "B.png", 64, 32,
                                           std::vector<std::uint32_t>(64 * 32, kNewColour)));
  // Mode 0 reads the files into the existing graphs, so handles held elsewhere stay good.
  ASSERT_TRUE(ReLoadGraphic(0));
  EXPECT_EQ(g_GraphicHandles, before);
  EXPECT_EQ(SoftPixel(SoftImageOf(Cell(1, 2)), 5, 5), kNewColour);
  ExpectCellAt(Cell(0, 2), 32, 0, 32, 32);

  // Mode 1 makes new graphs and deletes the old ones, so every handle taken before it is invalid,
  // also for the file that did not change.
  ASSERT_TRUE(ReLoadGraphic(1));
  for (std::size_t slot = 0; slot < 2; ++slot) {
    ASSERT_EQ(g_GraphicHandles[slot].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(g_GraphicHandles[slot][i], before[slot][i]);
    for (const std::int32_t old : before[slot]) EXPECT_EQ(RuZiv::Graphics_Graph_IsValid(old), 0);
  }
  EXPECT_EQ(SoftPixel(SoftImageOf(Cell(1, 2)), 31, 31), kNewColour);
  ExpectCellAt(Cell(0, 2), 32, 0, 32, 32);
}

TEST_F(GraphicCacheTest, AMissingFileStopsTheReloadOfTheNamesAfterIt) {
  for (const char* name : {"A.png", "B.png", "C.png"}) {
    WritePattern(name, 32, 32);
    ASSERT_TRUE(LoadGraphic(name, 1, 1, kDivideByCounts));
  }
  const std::vector<std::vector<std::int32_t>> before = g_GraphicHandles;
  std::filesystem::remove(reports_.dir().path() / "B.png");
  // Mode 1 is used because its new handles tell which slots were reached: A is renewed, while C,
  // after the missing B, keeps its old ones.
  EXPECT_FALSE(ReLoadGraphic(1));
  EXPECT_NE(g_GraphicHandles[0], before[0]);
  EXPECT_EQ(g_GraphicHandles[2], before[2]);
  ASSERT_EQ(reports_.reports().size(), 1u);
  EXPECT_EQ(reports_.reports()[0], "■ReLoadGraphic error:ファイル " + g_DataRoot +
                                       "B.png が見つかりません\nB.png|ファイル読み込みエラー|");
}

TEST_F(GraphicCacheTest, FreeAllDeletesEveryGraphAndStartsAgainAtSlotZero) {
  // Emptying an empty cache succeeds too.
  EXPECT_TRUE(FreeAllGraphics());
  WritePattern("A.png", 64, 32);
  ASSERT_TRUE(LoadGraphic("A.png", 2, 1, kDivideByCounts));
  // A copy, since the table itself is emptied before the handles are checked.
  const std::vector<std::int32_t> handles = g_GraphicHandles[0];
  EXPECT_TRUE(FreeAllGraphics());
  for (const std::int32_t handle : handles) EXPECT_EQ(RuZiv::Graphics_Graph_IsValid(handle), 0);
  // The divisions are indexed by slot like the handles, so they have to go together for slot 0 to
  // start afresh.
  EXPECT_TRUE(g_GraphicDivisions.x.empty());
  ASSERT_TRUE(LoadGraphic("A.png", 2, 1, kDivideByCounts));
  EXPECT_EQ(GraphicSlotOf("A.png"), 0);
}

TEST_F(GraphicCacheTest, DividedLoadOutsideTheCache) {
  WritePattern("Window.png", 96, 32);
  // The 7 is a marker: an undivided load returns its handle and leaves the list alone, while a
  // divided one replaces the contents with the whole image and its cells.
  std::vector<std::int32_t> cells = {7};
  const std::int32_t single = LoadDividedGraphic("Window.png", 1, 1, &cells, false);
  EXPECT_NE(single, -1);
  EXPECT_EQ(cells, std::vector<std::int32_t>{7});
  const std::int32_t whole = LoadDividedGraphic("Window.png", 3, 1, &cells, false);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], whole);
  ExpectCellAt(cells[3], 64, 0, 32, 32);
  EXPECT_TRUE(g_GraphicSlotByName.empty());
  EXPECT_EQ(LoadDividedGraphic("", 1, 1, nullptr, false), -1);
  // The last argument silences the report of a missing file; the empty name above makes none even
  // without it.
  EXPECT_EQ(LoadDividedGraphic("Gone.png", 2, 3, nullptr, true), -1);
  EXPECT_TRUE(reports_.reports().empty());
  EXPECT_EQ(LoadDividedGraphic("Gone.png", 2, 3, nullptr, false), -1);
  ASSERT_EQ(reports_.reports().size(), 1u);
  EXPECT_EQ(reports_.reports()[0],
            "■ファイル " + g_DataRoot + "Gone.png (分割 2,3)が見つかりません\n|ファイル読み込みエラー|");
}

}  // namespace
