// The command line's words, the folder the game runs in and the name of the
// data folder's single archive.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "game/app/startup/command_line.h"
#include "game/app/startup/program_folder.h"
#include "game/shell/startup/archive_preload.h"
#include "platform/win32/files/path.h"
#include "tests/support/fresh_test_process.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> Fillers(std::size_t count) { return std::vector<std::string>(count, "x"); }

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(CommandLineTest, Forms) {
  const std::string longFolder(300, 'f');
  struct Case {
    const char* name;
    std::vector<std::string> words;
    CommandLineOptions expected;
  };
  const Case cases[] = {
      {"empty", {}, {0, "Data/", false}},
      {"test play", {"Test_Of_Main"}, {1, "Data/", false}},
      {"debug window", {"Use_Debug_Window", "Test_Of_Main"}, {1, "Data/", true}},
      {"base folder", {"-b", "Game2"}, {0, "Game2/", false}},
      {"nested base folder", {"-b", "x/y"}, {0, "x/y/", false}},
      {"last -b wins", {"-b", "A", "Test_Of_Main", "-b", "B"}, {1, "B/", false}},
      {"-b last gives the root", {"Test_Of_Main", "-b"}, {1, "/", false}},
      {"the folder is not read as a switch", {"-b", "Test_Of_Main"}, {0, "Test_Of_Main/", false}},
      {"words are compared whole", {"Test_Of_Main2", "-B", "x"}, {0, "Data/", false}},
      {"an empty word ends the look", {"", "Test_Of_Main"}, {0, "Data/", false}},
      {"only 40 words are looked at", Joined(Fillers(40), {"Test_Of_Main"}), {0, "Data/", false}},
      {"the 40th word still counts", Joined(Fillers(39), {"Test_Of_Main"}), {1, "Data/", false}},
      {"a 40th -b takes the 41st word", Joined(Fillers(39), {"-b", "Far"}), {0, "Far/", false}},
      // Neither the length of a word nor the number of words has a limit.
      {"a folder name of 300 bytes", {"-b", longFolder}, {0, longFolder + "/", false}},
      {"more than 50 words", Joined(Joined({"Use_Debug_Window"}, Fillers(60)), {"y"}), {0, "Data/", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadCommandLine(c.words), c.expected);
  }
}

TEST(CommandLineTest, TheWholeLineKeepsEveryWord) {
  EXPECT_EQ(JoinCommandLine({}), "");
  EXPECT_EQ(JoinCommandLine({"Test_Of_Main", "-b", "My Game"}), "Test_Of_Main -b My Game");
  const std::vector<std::string> many = Joined(Fillers(70), {std::string(500, 'w')});
  EXPECT_EQ(JoinCommandLine(many).size(), 70 * 2 + 500);
}

TEST(CommandLineTest, ArgumentsBecomeGameText) {
  const char* argv[] = {"Game", "-b", "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF", "caf\xC3\xA9", ""};
  const std::vector<std::string> words = CommandLineWordsFromArguments(5, argv);
  // データ in CP932; é has no CP932 form and stays as it came.
  EXPECT_EQ(words, (std::vector<std::string>{"-b", "\x83\x66\x81\x5B\x83\x5E", "caf\xC3\xA9", ""}));
}

// A player without a game beside it looks in the current folder, and it is
// that folder a missing game is reported of.
TEST(ProgramFolderTest, TheExecutablesFolderWinsWhenItHoldsAGame) {
  struct Case {
    bool exeHoldsGame;
    bool currentHoldsGame;
    const char* expected;
  };
  for (const Case c : {Case{true, true, "exe"}, Case{true, false, "exe"}, Case{false, false, "current"},
                       Case{false, true, "current"}}) {
    SCOPED_TRACE(std::string(c.exeHoldsGame ? "exe game, " : "exe empty, ") +
                 (c.currentHoldsGame ? "current game" : "current empty"));
    const auto holdsGame = [&](const std::string& folder) {
      return folder == "exe" ? c.exeHoldsGame : c.currentHoldsGame;
    };
    EXPECT_EQ(ChooseProgramFolder("exe", "current", holdsGame), c.expected);
  }
}

// A player linked into a game folder and started from another folder runs
// the game beside the link, by whichever path it was started.
TEST(ProgramFolderTest, APlayerLinkedIntoAGameFolderRunsThatGame) {
  constexpr char kLabel[] = "game folder: ";
  if (test_support::InFreshTestProcess()) {
    std::cout << kLabel << FindGameFolder("Data/") << std::endl;
    return;
  }
  const test_support::TempDir root;
  root.WriteFile("game/Data/BasicData/Game.dat", "");
  root.WriteFile("elsewhere/note.txt", "");
  test_support::LinkTestProgram(root.path() / "game/Game");
  const std::string expected =
      GameFolderForm(win32::WindowsFolderForm((root.path() / "game").string()).value());
  for (const std::string& startedAs : {(root.path() / "game/Game").string(), std::string("../game/Game")}) {
    SCOPED_TRACE(startedAs);
    const test_support::FreshRun run = test_support::RunTestAfreshFrom(root.path() / "elsewhere", startedAs);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(kLabel + expected + "\n"), std::string::npos) << run.output;
  }
}

TEST(ProgramFolderTest, GameFolderForm) {
  struct Case {
    std::string folder;
    std::string expected;
  };
  // One kind of separator throughout, the root's and the drive's too.
  const Case cases[] = {
      {"C:\\Games\\Rpg\\", "C:/Games/Rpg/"},
      {"\\home\\player\\game\\", "/home/player/game/"},
      {"\\home\\player\\game", "/home/player/game/"},
      // 0x5C as the second byte of a double-byte character is no separator.
      {"C:\\\x95\x5C\\x\\", "C:/\x95\x5C/x/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GameFolderForm(c.folder), c.expected) << c.expected;
}

TEST(ProgramFolderTest, SingleArchiveName) {
  EXPECT_EQ(SingleArchiveName("Data/"), "Data.vrim");
  EXPECT_EQ(SingleArchiveName("Game2/"), "Game2.vrim");
  EXPECT_EQ(SingleArchiveName("x/y/"), "x.vrimy.vrim");
  EXPECT_EQ(SingleArchiveName("/"), ".vrim");
}

}  // namespace
