// Merging the download folder into the data folder at start-up, on a game
// folder of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/shell/files/download_merge.h"
#include "game/shell/state/startup_globals.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

// Points the data root at a folder of the test's own. The value ends in a slash, as the names
// below it are joined on directly.
class DownloadMergeTest : public test_support::TempDirTest {
 protected:
  void SetUp() override { g_DataRoot = dir / "Data/"; }
  void TearDown() override { g_DataRoot = savedDataRoot_; }

 private:
  // Taken while the fixture is constructed, which is before SetUp replaces the global.
  std::string savedDataRoot_ = g_DataRoot;
};

// Covers a file that is replaced, one that needs a new subfolder, one directly in the data folder,
// and one with no counterpart in the download, which must stay.
TEST_F(DownloadMergeTest, DownloadedFilesReplaceTheirNamesakesAndTheFolderGoes) {
  dir.WriteFile("Data/keep.txt", "kept");
  dir.WriteFile("Data/Map/Map001.mps", "old map");
  dir.WriteFile("Data/_NetDownloadData/Map/Map001.mps", "new map");
  dir.WriteFile("Data/_NetDownloadData/Map/Deep/Map002.mps", "second map");
  dir.WriteFile("Data/_NetDownloadData/news.txt", "news");
  MergeDownloadedData();
  EXPECT_EQ(dir.ReadFile("Data/keep.txt"), "kept");
  EXPECT_EQ(dir.ReadFile("Data/Map/Map001.mps"), "new map");
  EXPECT_EQ(dir.ReadFile("Data/Map/Deep/Map002.mps"), "second map");
  EXPECT_EQ(dir.ReadFile("Data/news.txt"), "news");
  EXPECT_FALSE(dir.Exists("Data/_NetDownloadData"));
}

TEST_F(DownloadMergeTest, AFailedCopyLosesNeitherTheGameFileNorTheDownload) {
  dir.WriteFile("Data/Big.dat", "the game's own file");
  dir.WriteFile("Data/_NetDownloadData/Big.dat", std::string(64 * 1024, 'n'));
  {
    // The download has 65,536 bytes and the limit is 4,096, so the copy fails partway. The limit
    // ends with the block, which leaves the second merge free to finish.
    test_support::FileSizeLimit diskFull(4096);
    MergeDownloadedData();
  }
  // The old contents survive only if the copy does not write straight over the game's file.
  EXPECT_EQ(dir.ReadFile("Data/Big.dat"), "the game's own file");
  EXPECT_EQ(dir.ReadFile("Data/_NetDownloadData/Big.dat"), std::string(64 * 1024, 'n'));
  // The next start finishes the merge.
  MergeDownloadedData();
  EXPECT_EQ(dir.ReadFile("Data/Big.dat"), std::string(64 * 1024, 'n'));
  EXPECT_FALSE(dir.Exists("Data/_NetDownloadData"));
}

TEST_F(DownloadMergeTest, ALinkInTheDownloadLeavesWhatItPointsToAlone) {
  dir.WriteFile("Elsewhere/victim.txt", "not the game's");
  // An ordinary file puts the download folder on disk, so that the link can be made inside it.
  dir.WriteFile("Data/_NetDownloadData/placeholder.txt", "x");
  std::filesystem::create_directory_symlink(dir.path() / "Elsewhere", dir.path() / "Data/_NetDownloadData/Outside");
  MergeDownloadedData();
  // Removing the download folder must not follow the link and delete what lies behind it, nor may
  // the merge copy that into the data folder.
  EXPECT_EQ(dir.ReadFile("Elsewhere/victim.txt"), "not the game's");
  EXPECT_FALSE(dir.Exists("Data/Outside/victim.txt"));
}

TEST_F(DownloadMergeTest, ALinkedDataSubfolderIsNotWrittenThrough) {
  std::filesystem::create_directories(dir.path() / "Elsewhere");
  std::filesystem::create_directories(dir.path() / "Data");
  // Here the link is on the receiving side: Data/Picture leads out of the data folder.
  std::filesystem::create_directory_symlink(dir.path() / "Elsewhere", dir.path() / "Data/Picture");
  dir.WriteFile("Data/_NetDownloadData/Picture/new.png", "png");
  MergeDownloadedData();
  EXPECT_FALSE(dir.Exists("Elsewhere/new.png"));
  // What could not be placed stays in the download folder, so the file is not lost.
  EXPECT_TRUE(dir.Exists("Data/_NetDownloadData/Picture/new.png"));
}

// Two cases in one: first a data folder with no download in it, then no data root at all. In both
// the existing file is left as it was.
TEST_F(DownloadMergeTest, NothingHappensWithoutADownloadFolderOrADataFolder) {
  dir.WriteFile("Data/keep.txt", "kept");
  MergeDownloadedData();
  EXPECT_EQ(dir.ReadFile("Data/keep.txt"), "kept");
  g_DataRoot.clear();
  MergeDownloadedData();
  EXPECT_EQ(dir.ReadFile("Data/keep.txt"), "kept");
}

}  // namespace
