// Placing unpacked files so that the whole can be taken back.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/shell/internet/undoable_placement.h"
#include "platform/win32/files/path.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary folder with "keep" for replaced files and "place" as the
// target. Tests prepare and inspect files through dir with relative names, and hand the same
// places to placement in Windows form through At.
class UndoablePlacementTest : public ::testing::Test {
 protected:
  UndoablePlacementTest() {
    fs::create_directories(dir.path() / "keep");
    fs::create_directories(dir.path() / "place");
  }

  // The Windows form of a path below the test's folder.
  std::string At(const std::string& relative) const {
    // The relative part is appended before slashes are turned, so "place/a/b/new.txt" ends as
    // "place\a\b\new.txt" and a trailing slash stays as a trailing backslash.
    std::string path = win32::WindowsFolderForm(dir.path().string()).value() + "\\" + relative;
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }

  // Everything below "place/".
  std::set<std::string> Placed() const {
    // Folders are listed as well as files, so an empty folder left behind by Undo would show. The
    // set makes the order of iteration irrelevant.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path() / "place"))
      names.insert(fs::relative(entry.path(), dir.path() / "place").string());
    return names;
  }

  // Must stay declared before placement, whose initializer calls At and so reads dir.
  test_support::TempDir dir;
  UndoablePlacement placement{At("keep/")};
};

TEST_F(UndoablePlacementTest, UndoPutsBackTheReplacedFilesAndRemovesTheNewOnes) {
  dir.WriteFile("place/old.txt", "mine");
  dir.WriteFile("unpacked/old.txt", "theirs");
  dir.WriteFile("unpacked/new.txt", "new");
  const std::set<std::string> before = Placed();
  ASSERT_TRUE(placement.Place(At("unpacked/old.txt"), At("place/old.txt")));
  // The last part is the file's own name: only "a" and "b" become folders, which leaves
  // a/b/new.txt free for the next step.
  ASSERT_TRUE(placement.MakeFolders(At("place/"), {"a", "b", "new.txt"}));
  ASSERT_TRUE(placement.Place(At("unpacked/new.txt"), At("place/a/b/new.txt")));
  EXPECT_EQ(dir.ReadFile("place/old.txt"), "theirs");
  EXPECT_EQ(dir.ReadFile("place/a/b/new.txt"), "new");

  EXPECT_TRUE(placement.Undo());
  // Equal sets mean that the folders "a" and "a/b" are gone too, not just the new file.
  EXPECT_EQ(Placed(), before);
  EXPECT_EQ(dir.ReadFile("place/old.txt"), "mine");
}

TEST_F(UndoablePlacementTest, WhatStandsInTheWayRefusesTheStep) {
  dir.WriteFile("place/folder/inside.txt", "mine");
  dir.WriteFile("place/file", "mine");
  dir.WriteFile("unpacked/folder", "theirs");
  // A file where a folder stands; a folder where a file stands.
  EXPECT_FALSE(placement.Place(At("unpacked/folder"), At("place/folder")));
  // "file" would have to be a folder to hold inner.txt, but a file has that name.
  EXPECT_FALSE(placement.MakeFolders(At("place/"), {"file", "inner.txt"}));
  // Undo after nothing but refused steps succeeds, and the checks below show that both targets and
  // the unpacked source are as they were.
  EXPECT_TRUE(placement.Undo());
  EXPECT_EQ(dir.ReadFile("place/folder/inside.txt"), "mine");
  EXPECT_EQ(dir.ReadFile("place/file"), "mine");
  EXPECT_EQ(dir.ReadFile("unpacked/folder"), "theirs");
}

// A replaced file that cannot go back (a folder took its place meanwhile)
// stays in the keep folder, never lost.
TEST_F(UndoablePlacementTest, AReplacedFileThatCannotGoBackStaysKept) {
  dir.WriteFile("place/old.txt", "mine");
  dir.WriteFile("unpacked/old.txt", "theirs");
  ASSERT_TRUE(placement.Place(At("unpacked/old.txt"), At("place/old.txt")));
  fs::remove(dir.path() / "place/old.txt");
  // Writing below "place/old.txt" makes that name a folder, and the file inside keeps it from
  // being empty.
  dir.WriteFile("place/old.txt/in-the-way", "");
  EXPECT_FALSE(placement.Undo());
  // The name a kept file gets is not relied on: whatever lies in the keep folder is read, and
  // exactly one file with the old content must be there.
  std::vector<std::string> kept;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() / "keep"))
    kept.push_back(dir.ReadFile("keep/" + entry.path().filename().string()));
  EXPECT_EQ(kept, std::vector<std::string>{"mine"});
}

}  // namespace
