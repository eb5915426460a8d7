// Names of files inside and outside the game folder (the current folder).

#include "game/shell/game_file_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/current_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Test folders come with forward slashes, while the names under test are written with backslashes:
// "/tmp/x" becomes "\tmp\x".
std::string WindowsForm(const fs::path& path) {
  std::string text = path.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

class GameFileAccessTest : public ::testing::Test {
 protected:
  // Both links lie in the game folder but lead outside it, one through a folder and one directly
  // to a file. The current folder changes last, because it is what defines the game folder.
  GameFileAccessTest() {
    game.WriteFile("Data/a.csv", "x");
    outside.WriteFile("b.csv", "x");
    fs::create_directory_symlink(outside.path(), game.path() / "out");
    fs::create_symlink(outside.path() / "b.csv", game.path() / "b.csv");
    fs::current_path(game.path());
  }

  // Members are built before the constructor body, so the guard exists before current_path is
  // changed.
  test_support::CurrentFolderGuard folder;
  test_support::TempDir game;
  test_support::TempDir outside;
};

struct NameCase {
  std::string name;
  bool inside;
};

// What counts is where a name ends up: "Data\..\c.csv" comes back to the game folder, one more
// ".." leaves it.
TEST_F(GameFileAccessTest, OnlyNamesBelowTheGameFolderAreInside) {
  const std::string rootedGame = WindowsForm(game.path());
  const NameCase cases[] = {
      {"a.csv", true},
      {"Data\\a.csv", true},
      {"data/A.CSV", true},
      {"Data\\new\\c.csv", true},
      {"Data\\..\\c.csv", true},
      {rootedGame + "\\Data\\a.csv", true},
      {"..\\c.csv", false},
      {"Data\\..\\..\\c.csv", false},
      {WindowsForm(fs::relative(outside.path(), game.path()) / "b.csv"), false},
      {WindowsForm(outside.path() / "b.csv"), false},
      {"C:" + WindowsForm(outside.path() / "b.csv"), false},
      {"out\\b.csv", false},
      {"b.csv", false},
      {".", false},
      {"", false},
      {"bad|name.csv", false},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(IsInsideGameFolder(c.name, false), c.inside) << c.name;
    EXPECT_EQ(IsInsideGameFolder(c.name, true), c.inside) << c.name;
  }
}

TEST_F(GameFileAccessTest, AFolderCanBeReadFromButNotWrittenOver) {
  EXPECT_TRUE(IsInsideGameFolder("Data", false));
  EXPECT_FALSE(IsInsideGameFolder("Data", true));
  // A trailing backslash must not hide that the name is a folder.
  EXPECT_FALSE(IsInsideGameFolder("Data\\", true));
}

}  // namespace
