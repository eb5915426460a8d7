// The picture image cache: entries keyed by name and grid, cells cut with
// the remainder left out, the reports, both reloads, and a long game of
// showing and erasing that ends with the cache, the graphs and the open
// files where it started.

#include "game/pictures/picture_image_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/pictures/picture_drawing.h"
#include "game/pictures/picture_reload.h"
#include "game/pictures/picture_update.h"
#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "tests/game/pictures/picture_fixture.h"
#include "tests/game/support/report_recorder.h"

namespace {

using picture_test::PictureTest;

// Cuts small PNG files written to the data folder into cells through PictureControl and compares
// the record's handles and sizes with what g_PictureImageCache and the graph library hold. The
// first three tests work on a local record that is not put into g_PictureList; the last two put
// records there with ShowImage, because reloading and erasing act on the list. Reports gather in
// reports_ for the length of a test, so an expected count includes the earlier ones.
class PictureImageCacheTest : public PictureTest {
 protected:
  game_test_support::ReportRecorder reports_;
};

std::uint32_t Red(int, int) { return 0xFF0000u; }

TEST_F(PictureImageCacheTest, EntriesAreKeyedByNameAndGrid) {
  WriteImage("a.png", 40, 10, Red);
  PictureRecord p = ConstructPictureRecord(1);
  ASSERT_TRUE(PictureControl(p, "a.png", 4, 1));
  const std::int32_t firstWhole = p.imageHandle;
  EXPECT_EQ(p.cellHandles[0].size(), 4u);
  ASSERT_TRUE(PictureControl(p, "a.png", 1, 1));
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 2u);
  EXPECT_NE(p.imageHandle, firstWhole);
  // Slot 0 holds the current cells and slot 1 the ones before. The cell width is kept the same
  // way: 40 / 4 = 10 stays as the previous width beside the new 40.
  EXPECT_EQ(p.cellHandles[1].size(), 4u);  // the image shown before
  EXPECT_EQ(p.previousCellWidth, 10);
  EXPECT_EQ(p.cellWidth, 40);
  ASSERT_TRUE(PictureControl(p, "a.png", 4, 1));
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 2u);
  EXPECT_EQ(p.imageHandle, firstWhole);
  EXPECT_EQ(p.sizedWidth, 4);
  EXPECT_EQ(p.sizedHeight, 1);
  EXPECT_EQ(p.shapeKind, -1);
}

TEST_F(PictureImageCacheTest, ThirtyPixelsInFourColumnsGiveCellsOfSevenAndTooManyDivisionsAreReported) {
  WriteImage("b.png", 30, 6, Red);
  PictureRecord p = ConstructPictureRecord(1);
  ASSERT_TRUE(PictureControl(p, "b.png", 4, 2));
  EXPECT_EQ(p.cellWidth, 7);
  EXPECT_EQ(p.cellHeight, 3);
  int w = 0;
  int h = 0;
  // Cell 7 is the last of 4 x 2 = 8. 30 / 4 gives 7, and the 2 pixels left over belong to no cell.
  RuZiv::Graphics_Graph_QuerySize(p.cellHandles[0][7], &w, &h);
  EXPECT_EQ(w, 7);
  EXPECT_TRUE(reports_.reports().empty());
  // Forty columns across 30 pixels would leave cells less than a pixel wide. The call still
  // succeeds, but with one report and a 1 x 1 grid in place of the one asked for.
  ASSERT_TRUE(PictureControl(p, "b.png", 40, 1));
  EXPECT_EQ(reports_.reports().size(), 1u);
  EXPECT_EQ(p.cellHandles[0].size(), 1u);
  EXPECT_EQ(p.cellWidth, 30);
  EXPECT_EQ(p.sizedWidth, 1);
}

TEST_F(PictureImageCacheTest, AMissingFileIsReportedUnlessUnnamedAndTheRecordKeepsItsImage) {
  WriteImage("a.png", 4, 4, Red);
  PictureRecord p = ConstructPictureRecord(1);
  ASSERT_TRUE(PictureControl(p, "a.png", 1, 1));
  const std::int32_t shown = p.imageHandle;
  EXPECT_FALSE(PictureControl(p, "gone.png", 1, 1));
  EXPECT_EQ(reports_.reports().size(), 1u);
  EXPECT_FALSE(PictureControl(p, "", 1, 1));
  EXPECT_FALSE(PictureControl(p, "<<ERROR>>", 1, 1));
  EXPECT_EQ(reports_.reports().size(), 1u);
  EXPECT_EQ(p.imageHandle, shown);
  // A file that is no image.
  std::ofstream(g_DataRoot + "bad.png") << "not an image";
  EXPECT_FALSE(PictureControl(p, "bad.png", 1, 1));
  EXPECT_EQ(reports_.reports().size(), 2u);
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 1u);
}

TEST_F(PictureImageCacheTest, ReloadModeZeroKeepsTheGraphsAndModeOneMakesNewOnesForEveryPicture) {
  WriteImage("a.png", 8, 4, Red);
  PictureRecord& p = ShowImage(1, "a.png", 0, 0, 2, 1);
  const std::int32_t whole = p.imageHandle;
  const std::vector<std::int32_t> cells = p.cellHandles[0];
  // Same name and size, other colour: the handles tell whether the graphs were kept, the pixels
  // whether the file was read again.
  WriteImage("a.png", 8, 4, [](int, int) { return 0x0000FFu; });
  RePictureControl(g_PictureList, 0);
  EXPECT_EQ(g_PictureImageCache.imageHandles[0], whole);
  DrawPicturesInRange(0);
  EXPECT_EQ(Pixel(1, 1), 0x0000FFu);  // the cells show the new pixels
  RePictureControl(g_PictureList, 1);
  EXPECT_NE(g_PictureImageCache.imageHandles[0], whole);
  const PictureRecord& after = g_PictureList.records[0];
  // Records hold copies of the cache's handles, so a reload that makes new graphs must also
  // replace the handles in the record.
  EXPECT_EQ(after.imageHandle, g_PictureImageCache.imageHandles[0]);
  EXPECT_EQ(after.cellHandles[0], g_PictureImageCache.cellHandles[0]);
  EXPECT_NE(after.cellHandles[0], cells);
  EXPECT_EQ(after.sizedWidth, 2);
  // A file gone at reload is reported and ends the reload.
  std::filesystem::remove(g_DataRoot + "a.png");
  RePictureControl(g_PictureList, 1);
  EXPECT_EQ(reports_.reports().size(), 1u);
}

TEST_F(PictureImageCacheTest, TenThousandShowsAndErasesEndWhereTheyStarted) {
  WriteImage("a.png", 8, 4, Red);
  const int graphs = RuZiv::Graphics_Graph_Count();
  const std::int32_t files = RuZiv::g_HandleTypeTable[RuZiv::kHandleType_File].count;
  for (int cycle = 0; cycle < 10000; ++cycle) {
    // A show needs one graph for the whole image and 2 x 2 = 4 for its cells, so a cycle has 5 to
    // give back. The reference p is of no use after the update, which leaves the list empty.
    PictureRecord& p = ShowImage(cycle % 3, "a.png", 0, 0, 2, 2);
    FinishPictureErase(p);
    UpdatePictures();
    ASSERT_TRUE(g_PictureList.records.empty()) << cycle;
  }
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 0u);
  EXPECT_EQ(RuZiv::Graphics_Graph_Count(), graphs);
  EXPECT_EQ(RuZiv::g_HandleTypeTable[RuZiv::kHandleType_File].count, files);
}

}  // namespace
