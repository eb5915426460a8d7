// The return to the title, the end of the game, the system command's
// sub-commands and the internet command's side in the interpreter.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "game/shell/internet/internet_task.h"
#include "game/shell/startup/shutdown.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/steam_stats.h"
#include "platform/win32/files/path.h"
#include "platform/win32/modules/modules.h"
#include "platform/win32/windows/shell_execute.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/support/current_folder.h"
#include "tests/support/temp_dir.h"

namespace interpreter_test {
namespace {

namespace fs = std::filesystem;

// Builds a system command with the sub-command as its only number and one text, whose form depends
// on the sub-command.
EventCommand System(std::int32_t sub, const std::string& text) {
  return WithStrings(Command(CmdSystem, {sub}), {text});
}

// Fixture for commands that work on files and on the game's globals. Each test gets its own
// temporary folder as the current one, so names such as "a.txt" resolve inside it, and the globals
// are reset at the end.
class SystemCommandsTest : public InterpreterTest {
 protected:
  SystemCommandsTest() {
    fs::current_path(folder.path());
    // A value other than 0 and -1, which the title and end commands set, so that either change
    // shows.
    g_RunState.SceneState = 1;
  }
  ~SystemCommandsTest() override {
    // Comes first, while the interpreter member still exists: a transfer may hold a pointer to its
    // transferWait, and stopping the transfer writes there.
    StopDownload();
    g_SystemState = SystemState();
    g_GameFolder.clear();
  }

  // Runs one command for one frame. The list and the interpreter are members, so a test can look
  // at the interpreter's state afterwards.
  void Run(EventCommand command, std::int32_t commonEvent = -1) {
    list = ListOf({std::move(command)});
    interpreter.StartInterpreter(&list, -1, commonEvent);
    RunFrame({&interpreter});
  }

  test_support::TempDir folder;
  // The order of these members matters: the guard is built before the constructor's body changes
  // the current folder, and it is destroyed before the temporary folder is.
  test_support::CurrentFolderGuard folderGuard;
  CommandList list;
  EventInterpreter interpreter;
};

TEST_F(SystemCommandsTest, ReturnToTitleAndEndGameSetTheSceneAndEndTheScript) {
  // Another command follows, so the script must end with one still in its list.
  list = ListOf({Command(CmdReturnToTitle), Command(CmdComment)});
  interpreter.StartInterpreter(&list, -1, -1);
  RunFrame({&interpreter});
  EXPECT_EQ(g_RunState.SceneState, 0);
  EXPECT_EQ(g_RunState.returnToTitleValue, 2);
  EXPECT_FALSE(interpreter.IsInterpreterRunning());

  // The first half left 0 here. Going back to 1 separates the two commands.
  g_RunState.SceneState = 1;
  Run(Command(CmdEndGame));
  EXPECT_EQ(g_RunState.SceneState, -1);
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
}

TEST_F(SystemCommandsTest, CreateFolder) {
  Run(System(16, "made"));
  EXPECT_TRUE(fs::is_directory(folder.path() / "made"));
}

TEST_F(SystemCommandsTest, CopyReplacesTheDestination) {
  folder.WriteFile("a.txt", "new");
  folder.WriteFile("b.txt", "old");
  // The text has the form source>>destination, both relative to the current folder.
  Run(System(18, "a.txt>>b.txt"));
  EXPECT_EQ(folder.ReadFile("b.txt"), "new");
}

// A failed copy must neither empty nor remove the destination, and it is not reported.
TEST_F(SystemCommandsTest, CopyFromAMissingSourceKeepsTheDestination) {
  folder.WriteFile("b.txt", "old");
  Run(System(18, "missing.txt>>b.txt"));
  EXPECT_EQ(folder.ReadFile("b.txt"), "old");
  EXPECT_TRUE(reports().empty());
}

TEST_F(SystemCommandsTest, SeparatorsMissingAreReported) {
  Run(System(18, "a.txt b.txt"));
  Run(System(20, "pic.png 1,2,3"));
  // Reports from both commands add up in order. The size is asserted first, since the lines below
  // index into the list.
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_NE(reports()[0].find("[Copy Error] Not found \">>\""), std::string::npos) << reports()[0];
  EXPECT_NE(reports()[1].find("[MapSetting Error] Not found \"=>\""), std::string::npos) << reports()[1];
}

// The text reads image=>number,value,value/value,value, and the entry is the number plus one: 3 is
// stored at entry 4 with 4, 8, 2 and 10, one in each of the four lists. Without the part after the
// slash the last two values are 1. A number below 1 stores nothing and asks for no reload.
TEST_F(SystemCommandsTest, ExtraChipImages) {
  struct Case {
    std::string text;
    std::size_t entry;  // 0: nothing stored
    std::vector<std::int32_t> values;
  };
  const Case cases[] = {
      {"pic.png=>3,4,8/2,10", 4, {4, 8, 2, 10}},
      {"pic.png=>2,1,1", 3, {1, 1, 1, 1}},
      {"pic.png=>0,1,1", 0, {}},
      {"pic.png=>-5,1,1", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g_SystemState = SystemState();
    g_RunState.g_TileSetReloadRequest = 0;
    Run(System(20, c.text));
    if (c.entry == 0) {
      EXPECT_TRUE(g_SystemState.chipImageNames.empty());
      EXPECT_EQ(g_RunState.g_TileSetReloadRequest, 0);
      continue;
    }
    // The list grows just far enough to hold the entry, so its size is the entry plus one.
    ASSERT_EQ(g_SystemState.chipImageNames.size(), c.entry + 1);
    EXPECT_EQ(g_SystemState.chipImageNames[c.entry], "pic.png");
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(g_SystemState.chipLists[i][c.entry], c.values[i]) << i;
    // The flag the map scene's frame reloads the tile images on.
    EXPECT_EQ(g_RunState.g_TileSetReloadRequest, 1);
  }
  Run(System(20, "RESET"));
  EXPECT_TRUE(g_SystemState.chipImageNames.empty());
  EXPECT_TRUE(g_SystemState.chipLists[0].empty());
}

// The highest accepted number is 100015: it goes to entry 100016 and makes a list of 100017. From
// 100016 on the command is refused before the list grows, so a number like 2000000000 cannot
// demand a huge allocation.
TEST_F(SystemCommandsTest, ExtraChipEntriesBeyondTheHighestTheMapNamesAreRefused) {
  struct Case {
    std::string text;
    std::size_t listSize;  // 0: refused with a report
  };
  const Case cases[] = {
      {"pic.png=>100015,1,1", 100017},
      {"pic.png=>100016,1,1", 0},
      {"pic.png=>10000000,1,1", 0},
      {"pic.png=>2000000000,1,1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g_SystemState = SystemState();
    // Each turn counts its own reports, so those of the turn before must go.
    ClearReports();
    Run(System(20, c.text));
    EXPECT_EQ(g_SystemState.chipImageNames.size(), c.listSize);
    if (c.listSize != 0) {
      EXPECT_TRUE(reports().empty());
      continue;
    }
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports()[0].find("[MapSetting Error]"), std::string::npos) << reports()[0];
  }
}

// A pattern is at least a pixel of its image: counts beyond the widest
// image are kept at that width and reported, so that the images' load at
// every map change makes no more graphs than an image can hold.
TEST_F(SystemCommandsTest, PatternCountsBeyondTheWidestImageAreBoundedAndReported) {
  struct Case {
    std::string text;
    std::int32_t patterns;
    bool reported;
  };
  // 16384 itself passes silently and 16385 is the first count to be lowered. The largest 32-bit
  // value must end at the same bound.
  const Case cases[] = {
      {"pic.png=>3,0,0/16384,1", 16384, false},
      {"pic.png=>3,0,0/16385,1", 16384, true},
      {"pic.png=>3,0,0/1000000,1", 16384, true},
      {"pic.png=>3,0,0/2147483647,1", 16384, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g_SystemState = SystemState();
    ClearReports();
    Run(System(20, c.text));
    // Unlike an entry number that is too high, a count that is too high does not refuse the entry:
    // number 3 is still stored at entry 4, which makes five names.
    ASSERT_EQ(g_SystemState.chipImageNames.size(), 5u);
    EXPECT_EQ(g_SystemState.chipLists[kChipPatterns][4], c.patterns);
    ASSERT_EQ(reports().size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_NE(reports()[0].find("[MapSetting Error]"), std::string::npos) << reports()[0];
    }
  }
}

TEST_F(SystemCommandsTest, AchievementRequestsGoToThePlatformObject) {
  win32::RemoveModule("steam_api.dll");
  SteamStats stats;
  Run(System(19, "1"));  // no object yet: nothing
  g_SteamStats = &stats;
  // The reset leaves no store pending, so the pending store seen after the next command comes from
  // the request for 7.
  Run(System(19, "ResetALL"));
  EXPECT_FALSE(stats.storePending());
  Run(System(19, "7"));
  EXPECT_TRUE(stats.storePending());
  // The object is a local of this test, so the global pointer must be cleared before it goes.
  g_SteamStats = nullptr;
}

TEST_F(SystemCommandsTest, RestartReleasesEverythingAndStartsAgain) {
  struct Restarted {};
  // A real restart would take the test process with it. The replacement throws instead, which
  // leaves the command at that point and shows that it was reached.
  g_RestartProcess = [] { throw Restarted(); };
  EXPECT_THROW(Run(System(14, "")), Restarted);
  g_RestartProcess = nullptr;
}

TEST_F(SystemCommandsTest, OtherSubCommandsDoNothing) {
  folder.WriteFile("a.txt", "a");
  // The text is a valid copy order and its source exists, so a number wrongly handled as a copy
  // would leave b.txt behind.
  for (std::int32_t sub : {0, 15, 21, 99}) Run(System(sub, "a.txt>>b.txt"));
  EXPECT_FALSE(folder.Exists("b.txt"));
  EXPECT_TRUE(reports().empty());
}

// Replaces the launcher that opens addresses with one that only records them, so no browser starts
// during the tests.
class InternetCommandTest : public SystemCommandsTest {
 protected:
  InternetCommandTest() {
    win32::SetShellOpenLauncher([this](const std::string& target) {
      opened.push_back(target);
      return true;
    });
  }
  // The launcher captures this fixture and writes to its member, so it must be taken out before
  // the fixture goes.
  ~InternetCommandTest() override { win32::SetShellOpenLauncher(nullptr); }
  std::vector<std::string> opened;
};

TEST_F(InternetCommandTest, OnlyWebAddressesAreOpened) {
  Run(WithStrings(Command(CmdInternet, {0, -1}), {"https://example.com/page", ""}));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/page"});
  opened.clear();
  // Other schemes, plain paths and program names each give one report. "http:" is refused as well,
  // since no address follows the scheme.
  for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "calc.exe", "javascript:x", "http:"}) {
    ClearReports();
    Run(WithStrings(Command(CmdInternet, {0, -1}), {url, ""}));
    EXPECT_EQ(reports().size(), 1u) << url;
  }
  // Checked after the loop, so a single launch by any of the five texts would show.
  EXPECT_TRUE(opened.empty());
}

TEST_F(InternetCommandTest, AStartedTransferTakesTheEncodedQueryAndTheAbsoluteResult) {
  g_GameFolder = win32::WindowsFolderForm(folder.path().string()).value() + "/";
  // Port 9 of this machine: nobody answers, the transfer fails quietly.
  Run(WithStrings(Command(CmdInternet, {2, 1600005, 1 << 2}), {"http://127.0.0.1:9/a.txt?x=1 2", ""}), 12);
  // The space in the query is sent as a plus sign, while the rest of the address stays as written.
  EXPECT_EQ(g_InternetTask.url, "http://127.0.0.1:9/a.txt?x=1+2");
  // The id 1600005 means the sixth own variable of the running common event. For event 12 it
  // becomes 15000000 + 12 * 100 + 5 = 15001205, which still names the same variable when another
  // event is running.
  EXPECT_EQ(g_InternetTask.variableId, 15001205);
  EXPECT_EQ(interpreter.transferWait, 1);
  StopDownload();
  // Stopping the transfer also ends the interpreter's wait, which would otherwise never be
  // released.
  EXPECT_EQ(interpreter.transferWait, 0);
}

// The transfer holds the address of the interpreter's wait field, so moving the interpreter must
// redirect that pointer. Otherwise the end of the transfer would be written into the old object,
// and the new one would wait on.
TEST_F(InternetCommandTest, AMovedInterpreterTakesItsWaitAlong) {
  g_GameFolder = win32::WindowsFolderForm(folder.path().string()).value() + "/";
  Run(WithStrings(Command(CmdInternet, {2, 0}), {"http://127.0.0.1:9/a.txt", ""}));
  ASSERT_EQ(g_InternetTask.statusInt, &interpreter.transferWait);
  EventInterpreter moved(std::move(interpreter));
  EXPECT_EQ(g_InternetTask.statusInt, &moved.transferWait);
  EventInterpreter assigned;
  // Assignment is a separate path from construction and has to redirect the pointer too.
  assigned = std::move(moved);
  EXPECT_EQ(g_InternetTask.statusInt, &assigned.transferWait);
  StopDownload();
  EXPECT_EQ(assigned.transferWait, 0);
}

// The inner block ends the interpreter's life while the transfer is still known. Its destruction
// must clear the pointer, or the transfer would later write into freed memory.
TEST_F(InternetCommandTest, AnInterpreterThatGoesAwayIsForgotten) {
  g_GameFolder = win32::WindowsFolderForm(folder.path().string()).value() + "/";
  {
    EventInterpreter waiting;
    CommandList commands =
        ListOf({WithStrings(Command(CmdInternet, {2, 0}), {"http://127.0.0.1:9/a.txt", ""})});
    waiting.StartInterpreter(&commands, -1, -1);
    RunFrame({&waiting});
    // Shows that the pointer was really set, so the null after the block comes from the
    // destruction.
    EXPECT_EQ(g_InternetTask.statusInt, &waiting.transferWait);
  }
  EXPECT_EQ(g_InternetTask.statusInt, nullptr);
}

}  // namespace
}  // namespace interpreter_test
