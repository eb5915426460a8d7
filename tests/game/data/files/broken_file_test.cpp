/*
 * Checks how a damaged file is renamed beside itself, which name it gets when earlier ones are
 * taken, and when the attempt is given up with an empty path. Most cases work on real files in a
 * temporary folder. The last one runs FailDataFileCheck, which ends the process, so it goes
 * through a death test.
 */
#include "game/data/files/broken_file.h"

#include <gtest/gtest.h>

#include <string>

#include "game/messages/message_lookup.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

using game_test_support::ReportRecorder;

class BrokenFileTest : public test_support::TempDirTest {};

TEST_F(BrokenFileTest, TheFileGetsTheSuffixBroken) {
  dir.WriteFile("BasicData/TileSetData.dat", "data");
  EXPECT_EQ(SetAsideBrokenFile(dir / "BasicData/TileSetData.dat"), dir / "BasicData/TileSetData.dat.broken");
  EXPECT_FALSE(dir.Exists("BasicData/TileSetData.dat"));
  EXPECT_EQ(dir.ReadFile("BasicData/TileSetData.dat.broken"), "data");
}

TEST_F(BrokenFileTest, ATakenNameGetsOneMoreXEachTime) {
  dir.WriteFile("a.dat", "new");
  dir.WriteFile("a.dat.broken", "first");
  dir.WriteFile("a.dat.brokenx", "second");
  EXPECT_EQ(SetAsideBrokenFile(dir / "a.dat"), dir / "a.dat.brokenxx");
  EXPECT_EQ(dir.ReadFile("a.dat.broken"), "first");
  EXPECT_EQ(dir.ReadFile("a.dat.brokenx"), "second");
  EXPECT_EQ(dir.ReadFile("a.dat.brokenxx"), "new");
}

TEST_F(BrokenFileTest, GivesUpWhenEveryNameItTriesIsTaken) {
  dir.WriteFile("a.dat", "new");
  std::string name = "a.dat.broken";
  // Takes every name in the order they are tried. After the loop the name is one x longer than the
  // last file written, so the final check shows that no further name was used.
  for (std::int32_t i = 0; i < kBrokenFileNameTries; ++i, name += "x") dir.WriteFile(name, "old");
  EXPECT_EQ(SetAsideBrokenFile(dir / "a.dat"), "");
  EXPECT_EQ(dir.ReadFile("a.dat"), "new");
  EXPECT_FALSE(dir.Exists(name));
}

TEST_F(BrokenFileTest, GivesUpAtOnceWhenTheFileCannotBeMoved) {
  // As for a file inside a data archive: there is no such file on disk.
  EXPECT_EQ(SetAsideBrokenFile(dir / "Data.vrim/BasicData/CommonEvent.dat"), "");
  EXPECT_FALSE(dir.Exists("Data.vrim"));
}

TEST(BrokenFileDeathTest, AFileThatCannotBeMovedIsStillReportedAndEndsTheProgram) {
  ReportRecorder recorder;
  g_Language = 1;
  const std::string path = recorder.dir() / "Data.vrim/map.mps";
  // The call runs in a child process, so its effects in memory are lost here. The message can be
  // checked afterwards because the error log outlives the child.
  EXPECT_EXIT(FailDataFileCheck(path), testing::ExitedWithCode(1), "");
  EXPECT_NE(recorder.ErrorLogBytes().find("The file " + path +
                                          " may be corrupted or missing. The file has been renamed."),
            std::string::npos)
      << recorder.ErrorLogBytes();
}

}  // namespace
