#include "game/pictures/picture_file_release.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_list.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace {

using RuZiv::Graphics_Graph_IsValid;
using RuZiv::Graphics_Graph_MakeBlank;

// Real graphs in the cache on a started software graphics system (its end
// deletes what a test leaves); the picture list and the cache are put back.
class PictureFileReleaseTest : public graphics_test::GraphTest {
 protected:
  ~PictureFileReleaseTest() override {
    g_PictureImageCache = PictureImageCache{};
    ReleaseUnusedPictureFiles();  // forgets what a test left marked
    g_PictureList = savedList_;
    g_PictureImageCache = savedCache_;
  }

  // A picture showing `fileName`, kept sorted by number.
  static void Show(std::int32_t number, const std::string& fileName) {
    PictureRecord record;
    record.number = number;
    record.fileName = fileName;
    auto& records = g_PictureList.records;
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(g_PictureList.FindPictureIndex(number)), record);
  }
  // What erasing a picture does: the file becomes a candidate, then the record goes.
  static void Erase(std::int32_t number) {
    const std::size_t index = g_PictureList.FindPictureIndex(number);
    ASSERT_LT(index, g_PictureList.records.size());
    MarkPictureFileInUse(g_PictureList.records[index].fileName, 0, number);
    g_PictureList.records.erase(g_PictureList.records.begin() + static_cast<std::ptrdiff_t>(index));
  }
  // A cache entry for `fileName` with `cells` cell graphs; returns every graph it holds.
  static std::vector<std::int32_t> Cache(const std::string& fileName, int cellsAcross, int cellsDown) {
    std::vector<std::int32_t> cells;
    for (int i = 0; i < cellsAcross * cellsDown; ++i) cells.push_back(Graphics_Graph_MakeBlank(8, 8, 0));
    std::vector<std::int32_t> all = cells;
    all.push_back(Graphics_Graph_MakeBlank(8 * cellsAcross, 8 * cellsDown, 0));
    g_PictureImageCache.AddEntry(fileName, cellsAcross, cellsDown, all.back(), cells);
    return all;
  }
  static bool AllLive(const std::vector<std::int32_t>& graphs, bool live) {
    for (const std::int32_t graph : graphs) {
      if ((Graphics_Graph_IsValid(graph) != 0) != live) return false;
    }
    return !graphs.empty();
  }

 private:
  PictureList savedList_ = g_PictureList;
  PictureImageCache savedCache_ = g_PictureImageCache;
};

TEST_F(PictureFileReleaseTest, AFileStaysWhileAnotherPictureShowsItAndGoesWithTheLast) {
  const auto graphs = Cache("Picture/a.png", 1, 1);
  Show(3, "Picture/a.png");
  Show(5, "Picture/a.png");
  // The erased record may still be listed while the frame runs: it does not count.
  MarkPictureFileInUse("Picture/a.png", 0, 3);
  ReleaseUnusedPictureFiles();
  EXPECT_TRUE(AllLive(graphs, true));
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 1u);

  Erase(3);
  ReleaseUnusedPictureFiles();
  EXPECT_TRUE(AllLive(graphs, true));
  Erase(5);
  ReleaseUnusedPictureFiles();
  EXPECT_TRUE(AllLive(graphs, false));
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 0u);
}

TEST_F(PictureFileReleaseTest, AFileShownAgainInTheSameFrameIsKept) {
  const auto graphs = Cache("Picture/b.png", 2, 1);
  Show(1, "Picture/b.png");
  Erase(1);
  Show(2, "Picture/b.png");
  MarkPictureFileInUse("Picture/b.png", -1, 0);
  g_PictureList.records.clear();  // even with no picture left, the mark is gone
  ReleaseUnusedPictureFiles();
  EXPECT_TRUE(AllLive(graphs, true));
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 1u);
}

TEST_F(PictureFileReleaseTest, EveryEntryOfTheFileIsReleasedWhateverItsDivisionsAndTheOthersStay) {
  const auto whole = Cache("Picture/c.png", 1, 1);
  const auto other = Cache("Picture/d.png", 1, 1);
  const auto split = Cache("Picture/c.png", 2, 2);
  Show(7, "Picture/c.png");
  Erase(7);
  ReleaseUnusedPictureFiles();
  EXPECT_TRUE(AllLive(whole, false));
  EXPECT_TRUE(AllLive(split, false));
  EXPECT_TRUE(AllLive(other, true));
  // Every parallel list lost the same entries.
  EXPECT_EQ(g_PictureImageCache.fileNames, (std::vector<std::string>{"Picture/d.png"}));
  EXPECT_EQ(g_PictureImageCache.divisionsX, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(g_PictureImageCache.divisionsY, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(g_PictureImageCache.imageHandles, (std::vector<std::int32_t>{other.back()}));
  EXPECT_EQ(g_PictureImageCache.cellHandles.size(), 1u);
}

TEST_F(PictureFileReleaseTest, AStringPictureMarksAFileThatIsReleasedOnlyWhenNoPictureShowsIt) {
  const auto graphs = Cache("Picture/e.png", 1, 1);
  Show(4, "Picture/e.png");
  MarkPictureFileInUse("Picture/e.png", 1, 4);  // no erased number: picture 4 still counts
  ReleaseUnusedPictureFiles();
  EXPECT_TRUE(AllLive(graphs, true));
  g_PictureList.records.clear();
  MarkPictureFileInUse("Picture/e.png", 1, 0);
  ReleaseUnusedPictureFiles();
  EXPECT_TRUE(AllLive(graphs, false));
}

TEST_F(PictureFileReleaseTest, AnEmptyNameNeverBecomesACandidate) {
  const auto graphs = Cache("", 1, 1);
  MarkPictureFileInUse("", 0, 1);
  MarkPictureFileInUse("", 1, 1);
  ReleaseUnusedPictureFiles();
  EXPECT_TRUE(AllLive(graphs, true));
  EXPECT_EQ(g_PictureImageCache.EntryCount(), 1u);
}

TEST_F(PictureFileReleaseTest, CandidatesAreForgottenAfterEachFrame) {
  const auto graphs = Cache("Picture/f.png", 1, 1);
  Show(2, "Picture/f.png");
  Erase(2);
  Show(6, "Picture/f.png");  // shown by another picture, without the in-use call
  ReleaseUnusedPictureFiles();
  EXPECT_TRUE(AllLive(graphs, true));
  g_PictureList.records.clear();
  ReleaseUnusedPictureFiles();  // nothing marked this frame
  EXPECT_TRUE(AllLive(graphs, true));
}

}  // namespace
