// The folders event commands may use: the game folder, and its save and
// download folders wherever they lead.

#include "game/shell/files/game_file_access.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "game/shell/state/startup_globals.h"
#include "platform/win32/files/path.h"
#include "platform/win32/files/text_file.h"
#include "tests/support/current_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The tests lay out folders by their host paths, while the checked functions take Windows paths. A
// folder that has no Windows form throws here and fails the test.
std::string WindowsForm(const fs::path& folder) { return win32::WindowsFolderForm(folder.string()).value(); }

// GamePathToOpen gives no path for a name that leads outside, so having one is the answer.
bool IsInsideGameFolder(const std::string& name, bool forWriting) {
  return GamePathToOpen(name, forWriting).has_value();
}

// The file's bytes read through the Windows path, as the commands read it;
// none when it cannot be opened.
std::optional<std::string> ReadThrough(const std::string& windowsPath) {
  std::FILE* file = win32::fopen(windowsPath.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  // The int keeps EOF apart from a byte of 0xFF, which a char could confuse.
  for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
  std::fclose(file);
  return bytes;
}

class GameFileAccessTest : public ::testing::Test {
 protected:
  GameFileAccessTest() {
    // The current folder is neither the game folder nor the outside one, so a name resolved
    // against it by mistake gives a wrong answer and is noticed.
    fs::current_path(elsewhere.path());
    g_GameFolder = WindowsForm(game.path()) + "/";
    game.WriteFile("Data/a.txt", "a");
    outside.WriteFile("secret.txt", "s");
  }
  ~GameFileAccessTest() override {
    g_GameFolder.clear();
    g_BaseFolder = "Data/";
    win32::ForgetSubstituteDrives();
  }

  test_support::TempDir game;
  test_support::TempDir outside;
  test_support::TempDir elsewhere;
  // Declared last and so destroyed first: the current folder is left before the temporary folders
  // are deleted.
  test_support::CurrentFolderGuard folderGuard;
};

TEST_F(GameFileAccessTest, NamesBelowTheGameFolderAreInsideWhateverTheCurrentFolder) {
  // The empty name is the game folder itself. Letter case does not matter, and neither the folders
  // of a new file nor the "x" that ".." cancels need to exist.
  for (const char* name :
       {"", "Data\\a.txt", "data/A.TXT", "Data/new/deeper/file.txt", "Data/./a.txt", "Data/x/../a.txt"}) {
    EXPECT_TRUE(IsInsideGameFolder(name, false)) << name;
    EXPECT_TRUE(IsInsideGameFolder(name, true)) << name;
  }
  EXPECT_TRUE(IsInsideGameFolder(WindowsForm(game.path()) + "\\Data\\a.txt", true));
}

TEST_F(GameFileAccessTest, NamesThatLeadOutAreOutside) {
  const std::string outsideFile = WindowsForm(outside.path()) + "\\secret.txt";
  // Each name leaves in its own way: from the root, by drive, relative to a drive, by network
  // share, by a full path with or without an extra backslash, or by climbing out. The last holds a
  // character that Windows names may not contain.
  for (const std::string& name :
       {std::string("/etc/hosts"), std::string("\\etc\\hosts"), std::string("C:\\x"), std::string("C:x"),
        std::string("\\\\host\\share\\x"), outsideFile, "\\" + outsideFile,
        game.WayTo(outside), std::string("Data\\..\\..\\x"), std::string("a|b")}) {
    EXPECT_FALSE(IsInsideGameFolder(name, false)) << name;
    EXPECT_FALSE(IsInsideGameFolder(name, true)) << name;
  }
}

TEST_F(GameFileAccessTest, WithoutAGameFolderTheCurrentFolderIsIt) {
  g_GameFolder.clear();
  fs::current_path(game.path());
  EXPECT_TRUE(IsInsideGameFolder("Data/a.txt", false));
  EXPECT_EQ(PathInGameFolder("x.txt"), WindowsForm(game.path()) + "\\x.txt");
  fs::current_path(elsewhere.path());
  // With no game folder set, the current folder is looked up at each call, so the path accepted a
  // moment ago is outside once the current folder has changed.
  EXPECT_FALSE(IsInsideGameFolder(WindowsForm(game.path()) + "\\Data\\a.txt", false));
}

TEST_F(GameFileAccessTest, AGameFolderThatDoesNotExistHoldsNothing) {
  g_GameFolder = WindowsForm(game.path()) + "/missing/";
  // Even the empty name is refused, since there is no folder on disk for it to stand for.
  EXPECT_FALSE(IsInsideGameFolder("", false));
  EXPECT_FALSE(IsInsideGameFolder("a.txt", true));
}

TEST_F(GameFileAccessTest, LinksAreJudgedByWhereTheyLead) {
  fs::create_directory_symlink(outside.path(), game.path() / "out");
  fs::create_symlink(outside.path() / "secret.txt", game.path() / "leak.txt");
  fs::create_directory_symlink(game.path() / "Data", game.path() / "alias");
  fs::create_symlink(outside.path() / "none.txt", game.path() / "dangling.txt");
  for (const bool writing : {false, true}) {
    EXPECT_FALSE(IsInsideGameFolder("out\\secret.txt", writing));
    // The part below the link need not exist: the link's own target already settles that the file
    // would be outside.
    EXPECT_FALSE(IsInsideGameFolder("out\\new\\file.txt", writing));
    EXPECT_FALSE(IsInsideGameFolder("leak.txt", writing));
    // A link is not refused for being a link; this one leads back into the game folder.
    EXPECT_TRUE(IsInsideGameFolder("alias\\a.txt", writing));
  }
  // A dangling link leads where it points once its file is made there.
  EXPECT_FALSE(IsInsideGameFolder("dangling.txt", false));
  EXPECT_FALSE(IsInsideGameFolder("dangling.txt", true));
  fs::create_symlink("Data/none.txt", game.path() / "dangling-inside.txt");
  fs::create_symlink(game.path() / "dangling-inside.txt", game.path() / "chained.txt");
  // For reading, the path names the target although that file does not exist, and the next line
  // shows the same through two links in a row.
  EXPECT_EQ(GamePathToOpen("dangling-inside.txt", false), g_GameFolder + "Data\\none.txt");
  EXPECT_EQ(GamePathToOpen("chained.txt", false), g_GameFolder + "Data\\none.txt");
  // Writing is stricter: a dangling link is refused even when its target would lie inside the game
  // folder.
  EXPECT_FALSE(IsInsideGameFolder("dangling-inside.txt", true));
}

// The path handed back names the file the check found, spelt as it is on
// disk, below the folder it lies in.
TEST_F(GameFileAccessTest, ThePathToOpenIsWhereTheNameWasFound) {
  test_support::TempDir saves;
  fs::create_directory_symlink(saves.path(), game.path() / "Save");
  fs::create_directory_symlink(game.path() / "Data", game.path() / "alias");
  fs::create_symlink("Data/a.txt", game.path() / "link.txt");
  const std::string& g = g_GameFolder;
  // Names found on disk take the spelling they have there, so "data/A.TXT" gives Data\a.txt, while
  // parts that do not exist keep the spelling asked for. Links within the game folder are replaced
  // by their targets, but Save keeps its own name although it leads elsewhere.
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"", g},
      {"Data", g + "Data"},
      {"data/", g + "Data"},
      {"data/A.TXT", g + "Data\\a.txt"},
      {"Data/x/../a.txt", g + "Data\\a.txt"},
      {"alias\\a.txt", g + "Data\\a.txt"},
      {"link.txt", g + "Data\\a.txt"},
      {"Data/new/deeper/file.txt", g + "Data\\new\\deeper\\file.txt"},
      {"save\\SaveData01.sav", g + "Save\\SaveData01.sav"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GamePathToOpen(c.name, false), c.path) << c.name;
    EXPECT_EQ(GamePathToOpen(c.name, true), c.path) << c.name;
  }
  // A full path into the folder behind Save comes back as a path through Save.
  EXPECT_EQ(GamePathToOpen(WindowsForm(saves.path()) + "\\SaveData01.sav", true), g + "Save\\SaveData01.sav");
}

// What is opened by the path is what was checked: not a file of the same
// name in the current folder, nor where a link leads after the check.
TEST_F(GameFileAccessTest, ThePathToOpenKeepsLeadingToTheFileThatWasChecked) {
  // A decoy of the same name in the current folder: reading "elsewhere" would mean that the path
  // was taken relative to it.
  elsewhere.WriteFile("Data/a.txt", "elsewhere");
  fs::create_symlink(game.path() / "Data/a.txt", game.path() / "link.txt");
  const std::optional<std::string> plain = GamePathToOpen("Data/a.txt", false);
  const std::optional<std::string> linked = GamePathToOpen("link.txt", false);
  // Both are dereferenced below, so the test has to stop here if either is missing.
  ASSERT_TRUE(plain && linked);
  fs::remove(game.path() / "link.txt");
  fs::create_symlink(outside.path() / "secret.txt", game.path() / "link.txt");
  EXPECT_EQ(ReadThrough(*plain), "a");
  EXPECT_EQ(ReadThrough(*linked), "a");
}

TEST_F(GameFileAccessTest, TheSaveAndDownloadFoldersMayLeadElsewhere) {
  test_support::TempDir saves;
  test_support::TempDir downloads;
  fs::create_directory_symlink(saves.path(), game.path() / "Save");
  fs::create_directories(game.path() / "Other");
  fs::create_directory_symlink(downloads.path(), game.path() / "Other/_NetDownloadData");
  // The base folder decides which download folder is meant, here the one in Other.
  g_BaseFolder = "Other/";
  EXPECT_TRUE(IsInsideGameFolder("Save/SaveData01.sav", true));
  EXPECT_TRUE(IsInsideGameFolder("Other\\_NetDownloadData\\x.png", true));
  EXPECT_TRUE(IsInsideGameFolder(WindowsForm(saves.path()) + "\\SaveData01.sav", true));
  // The permission covers the save folder and what is below it, not the folder that contains it.
  EXPECT_FALSE(IsInsideGameFolder(WindowsForm(saves.path().parent_path()) + "\\x", true));
  // Only the data folder's download folder is one.
  fs::create_directory_symlink(downloads.path(), game.path() / "_NetDownloadData");
  g_BaseFolder = "Data/";
  // The link has the right name but lies directly in the game folder, not in Data, so it is judged
  // like any other link that leads out.
  EXPECT_FALSE(IsInsideGameFolder("_NetDownloadData\\x.png", true));
}

}  // namespace
