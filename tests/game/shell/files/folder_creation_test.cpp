/*
 * Makes folders below a base folder from Windows-style paths and looks at the disk to see which
 * came into being. CreateFoldersForPath takes everything before the last separator as folders and
 * returns the rest as the file name, without creating that file. The base lies one level inside a
 * temporary folder, so a folder that escaped from it would show up beside it.
 */
#include "game/shell/files/folder_creation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/win32/files/path.h"
#include "tests/support/current_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class FolderCreationTest : public ::testing::Test {
 protected:
  FolderCreationTest() : base(parent.path() / "base") {
    fs::create_directories(base);
    baseForm = win32::WindowsFolderForm(base.string()).value() + "/";
  }
  ~FolderCreationTest() override { win32::ForgetSubstituteDrives(); }

  // The calls make the base the current folder, a setting of the whole process that must not
  // outlast the test.
  test_support::CurrentFolderGuard folderGuard;
  test_support::TempDir parent;
  fs::path base;
  std::string baseForm;
};

TEST_F(FolderCreationTest, CreatesEachFolderOfThePathAndGivesTheFileName) {
  EXPECT_EQ(CreateFoldersForPath("Save\\Slot\\file.sav", baseForm), "file.sav");
  EXPECT_TRUE(fs::is_directory(base / "Save/Slot"));
  EXPECT_FALSE(fs::exists(base / "Save/Slot/file.sav"));
  EXPECT_EQ(fs::current_path(), fs::canonical(base));
  // Existing folders are fine.
  EXPECT_EQ(CreateFoldersForPath("Save/x.sav", baseForm), "x.sav");
  EXPECT_EQ(CreateFoldersForPath("plain.txt", baseForm), "plain.txt");
}

TEST_F(FolderCreationTest, NoFolderIsMadeAboveTheBaseFolder) {
  EXPECT_EQ(CreateFoldersForPath("..\\up\\x.txt", baseForm), "x.txt");
  // The ".." parts are skipped rather than resolved: "a/../../b" makes a/b, where resolving it
  // would have led outside the base.
  EXPECT_EQ(CreateFoldersForPath("a/../../b/y.txt", baseForm), "y.txt");
  EXPECT_FALSE(fs::exists(parent.path() / "up"));
  EXPECT_FALSE(fs::exists(parent.path() / "b"));
  EXPECT_TRUE(fs::is_directory(base / "up"));
  EXPECT_TRUE(fs::is_directory(base / "a/b"));
}

TEST_F(FolderCreationTest, ADoubleByteCharacterEndingInABackslashByteIsOneName) {
  // "表" is 0x95 0x5C; "表示" makes one folder, not a folder "\x95".
  EXPECT_EQ(CreateFoldersForPath("\x95\x5C\x8E\xA6\\x.txt", baseForm), "x.txt");
  EXPECT_TRUE(fs::is_directory(base / fs::path(u8"表示")));
  EXPECT_EQ(CreateFoldersForPath("\x95\x5C.txt", baseForm), "\x95\x5C.txt");
  // One entry in the base shows that no stray folder was made from the first byte alone, and that
  // the bare file name made none either.
  EXPECT_EQ(std::distance(fs::directory_iterator(base), fs::directory_iterator()), 1);
}

}  // namespace
