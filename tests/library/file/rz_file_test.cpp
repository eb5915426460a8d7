/*
 * Checks reading files through integer handles, from looking up a size by name to open, read and
 * close. Each test writes its own files into the fixture's temporary folder. The tests pin down
 * the return values callers depend on: a good handle is above 0, a failed open gives 0, the end of
 * a file reads as 0 bytes, and a refused handle gives -1.
 */
#include "library/file/RzFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using RzFileTest = test_support::TempDirTest;

TEST_F(RzFileTest, ReadsAWholeFileByItsSizeAndThenNothingMore) {
  // The length is passed because the text starts with a zero byte, which would otherwise end it at
  // once: 2 bytes, 9 of "game data" and 1 make 12.
  dir.WriteFile("Data/BasicData/Game.dat", std::string("\x00\x01game data\xFF", 12));
  const std::string path = dir / "Data/BasicData/Game.dat";

  ASSERT_EQ(File_GetSizeByName(path.c_str()), 12);
  const std::int32_t handle = File_Open(path.c_str(), 0);
  ASSERT_GT(handle, 0);
  std::vector<char> buffer(20, '?');
  // Asking for more than is left gives the count really read, not an error.
  EXPECT_EQ(File_Read(buffer.data(), 20, handle), 12);
  EXPECT_EQ(std::string(buffer.data(), 12), std::string("\x00\x01game data\xFF", 12));
  EXPECT_EQ(File_Read(buffer.data(), 20, handle), 0);
  EXPECT_EQ(File_Close(handle), 0);
}

// Both the folder and the file name differ in case from what is on disk.
TEST_F(RzFileTest, NamesAreFoundWithoutRegardToCase) {
  dir.WriteFile("Data/Game.dat", "abc");
  const std::string path = dir / "DATA/game.DAT";
  EXPECT_EQ(File_GetSizeByName(path.c_str()), 3);
  const std::int32_t handle = File_Open(path.c_str(), 0);
  EXPECT_GT(handle, 0);
  File_Close(handle);
}

TEST_F(RzFileTest, AMissingFileOrAFolderGivesHandleZeroAndSizeMinusOne) {
  for (const std::string& path : {dir / "missing.dat", dir.path().string()}) {
    EXPECT_EQ(File_Open(path.c_str(), 0), 0) << path;
    EXPECT_EQ(File_GetSizeByName(path.c_str()), -1) << path;
  }
}

// Size 0 with a valid handle sets an empty file apart from a missing one, which gives size -1 and
// handle 0.
TEST_F(RzFileTest, AnEmptyFileOpensWithSizeZeroAndReadsNothing) {
  dir.WriteFile("empty.dat", "");
  const std::string path = dir / "empty.dat";
  EXPECT_EQ(File_GetSizeByName(path.c_str()), 0);
  const std::int32_t handle = File_Open(path.c_str(), 0);
  ASSERT_GT(handle, 0);
  char byte = 0;
  EXPECT_EQ(File_Read(&byte, 1, handle), 0);
  File_Close(handle);
}

TEST_F(RzFileTest, AClosedOrMadeUpHandleIsRefused) {
  dir.WriteFile("a.dat", "a");
  const std::string path = dir / "a.dat";
  const std::int32_t handle = File_Open(path.c_str(), 0);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(File_Close(handle), 0);
  char byte = 0;
  EXPECT_EQ(File_Read(&byte, 1, handle), -1);
  EXPECT_EQ(File_Close(handle), -1);
  // 0 is what a failed File_Open returns, so reading with an unchecked result gives -1.
  EXPECT_EQ(File_Read(&byte, 1, 0), -1);
  EXPECT_EQ(File_Read(&byte, 1, -5), -1);

  // A handle is never handed out twice, so the stale one stays refused.
  const std::int32_t next = File_Open(path.c_str(), 0);
  EXPECT_NE(next, handle);
  EXPECT_EQ(File_Read(&byte, 1, handle), -1);
  File_Close(next);
}

}  // namespace
