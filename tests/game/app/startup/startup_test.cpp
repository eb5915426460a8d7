// The start-up from the command line to the main loop, the title section
// and the shutdown, on a game folder of the least data, with the library
// on SDL's dummy drivers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/app/startup/run_game.h"
#include "game/app/startup/title_section.h"
#include "game/data/common_events/common_event.h"
#include "game/data/database/database.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/event_interpreter.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/graphic_cache.h"
#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_list.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/internet/internet_task.h"
#include "game/shell/startup/shutdown.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/app/RzLibrary.h"
#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window_types.h"
#include "tests/game/app/startup/game_folder_fixture.h"
#include "tests/support/loopback_listeners.h"
#include "tests/support/png_pixels.h"

namespace startup_test {
namespace {

// Game.ini as the user left it, with settings that differ from the defaults.
GameIniSettings UserSettings(std::int32_t start) {
  GameIniSettings settings;
  settings.Start = start;
  settings.WindowModeFlag = 1;
  settings.SEandBGM = 2;
  settings.FrameSkip = 1;
  settings.Proxy = "proxy.example";
  settings.Display_Number = 2;
  return settings;
}

std::string IniText(const GameIniSettings& settings) {
  std::string text;
  for (const char c : FormatGameIni(settings)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

class StartupTest : public GameFolderTest {};

// Without a Game.dat that reads the run fails before the library starts:
// the reader's message once, naming the Game.dat looked for in the current
// folder (the test program's folder holds no game) with one kind of
// separator, a failed run's exit code, and Game.ini left as it was.
TEST_F(StartupTest, MissingGameDataIsReportedOnceOfTheFolderLookedIn) {
  const std::string userIni = IniText(UserSettings(0));
  const std::string gameDat = std::filesystem::current_path().string() + "/Data/BasicData/Game.dat";
  for (const bool archive : {false, true}) {
    // The archive's name alone makes the folder one that holds a game.
    SCOPED_TRACE(archive ? "an archive that is none" : "no game at all");
    ClearShownStartupMessages();
    WriteGame(GameParts::kWithoutGameDat);
    if (archive) dir_.WriteFile("Data.vrim", "not an archive");
    WriteGameIni(userIni);

    EXPECT_EQ(RunGame(nullptr, {}), kFailedRunExitCode);
    EXPECT_EQ(RuZiv::g_SystemWin.started, 0);
    const std::vector<StartupMessage>& shown = ShownStartupMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(gameDat), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].text.find('\\'), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].caption, LookupMessage("読み込みエラー"));

    ShutDown();
    EXPECT_EQ(GameIniBytes(), userIni);
  }
}

// Start is the start marker: 1 means the last start died on the way, and the
// game then starts in software drawing and keeps that setting.
TEST_F(StartupTest, StartMarkerInGameIni) {
  struct Case {
    std::int32_t start;
    std::int32_t softModeAfter;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.start);
    WriteGame();
    WriteGameIni(IniText(UserSettings(c.start)));

    ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
    EXPECT_EQ(g_GameIni.SoftModeFlag, c.softModeAfter);
    GameIniSettings expected = UserSettings(0);
    expected.SoftModeFlag = c.softModeAfter;
    // Frame skip is written as 0 until the game has run.
    expected.FrameSkip = 0;
    EXPECT_EQ(ParseGameIni(GameIniBytes()), expected);
    RuZiv::Library_Shutdown();
  }
}

TEST_F(StartupTest, ShutdownWritesGameIniOnlyWhenItWasRead) {
  WriteGame();
  WriteGameIni(IniText(UserSettings(0)));
  ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
  TitleSection(GameDatPath(), true);
  g_SystemState.frameSkipLevel = 2;
  ShutDown();
  GameIniSettings expected = UserSettings(0);
  expected.FrameSkip = 2;
  EXPECT_EQ(ParseGameIni(GameIniBytes()), expected);
}

// Common events that cannot be read end the game at the title entry, after
// their reader's one message, with a failed run's exit code.
TEST_F(StartupTest, UnreadableCommonEventsAtTheTitleEndTheGame) {
  const std::string path = std::filesystem::current_path().string() + "/Data/BasicData/CommonEvent.dat";
  const struct {
    const char* name;
    GameParts parts;
    const char* message;  // formatted with the file's path
  } cases[] = {
      {"missing", GameParts::kWithoutCommonEvents, "コモンイベントデータの読み込みに失敗しました"},
      {"wrong markers", GameParts::kCommonEventsWithWrongMarkers,
       "コモンイベントファイル \"%s\"が破損しています。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_.path() / "Data");
    WriteGame(c.parts);
    ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
    ClearShownStartupMessages();
    std::optional<int> exitCode;
    try {
      TitleSection(GameDatPath(), true);
    } catch (const ProcessEnded& ended) {
      exitCode = ended.exitCode;
    }
    EXPECT_EQ(exitCode, kFailedRunExitCode);
    ASSERT_EQ(ShownStartupMessages().size(), 1u);
    EXPECT_EQ(ShownStartupMessages()[0].text, FormatText(LookupMessage(c.message), path.c_str()));
  }
}

TEST_F(StartupTest, ReturningToTheTitleKeepsTheGlobalsAndTheirLinks) {
  WriteGame();
  ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
  TitleSection(GameDatPath(), true);
  EventInterpreter* const mainInterpreter = &g_MainInterpreter;
  SystemState* const systemState = &g_SystemState;
  CommonEventList* const commonEvents = &g_CommonEvents;
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    g_RunState.SceneState = 0;
    g_VariableStore.stringVars.assign(3, "left over");
    g_VariableStore.intVarSets[0].assign(kNormalVariableCount, 7);
    TitleSection(GameDatPath(), false);
    EXPECT_EQ(&g_MainInterpreter, mainInterpreter);
    EXPECT_EQ(&*g_SystemState.mainInterpreter, mainInterpreter);
    EXPECT_EQ(&g_CommonEvents, commonEvents);
    EXPECT_EQ(g_VariableStore.systemState, systemState);
    EXPECT_TRUE(g_VariableStore.stringVars.empty());
    // The variables the game declares exist, as many as it declares.
    EXPECT_EQ(g_VariableStore.intVarSets[0], std::vector<std::int32_t>(kNormalVariableCount, 0));
    EXPECT_EQ(g_RunState.SceneState, 1);
    // The new game starts with a transfer to the start position, in half tiles.
    EXPECT_EQ(g_RunState.transferMapId, kStartMap);
    EXPECT_EQ(g_RunState.transferX, kStartX * 2);
    EXPECT_EQ(g_RunState.transferY, kStartY * 2);
    for (const Database* database : {&g_SystemDatabase, &g_UserDatabase, &g_VariableDatabase}) {
      EXPECT_EQ(database->systemDb, &g_SystemDatabase);
      EXPECT_EQ(database->userDb, &g_UserDatabase);
      EXPECT_EQ(database->variableDb, &g_VariableDatabase);
    }
  }
}

// Files the game before the return had loaded stay on disk: shown again
// after the return, each is loaded again into a graph that exists, whether
// it was in the pictures' image cache or in the graphics cache of the map
// and the texts.
TEST_F(StartupTest, ReturningToTheTitleLoadsCachedImagesAgain) {
  WriteGame();
  constexpr int kSide = 6;
  std::filesystem::create_directories(dir_.path() / "Data/Picture");
  ASSERT_TRUE(test_support::WritePngPixels((dir_.path() / "Data/Picture/Lamp.png").string(), kSide, kSide,
                                           std::vector<std::uint32_t>(kSide * kSide, 0xFFCC00)));
  ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
  TitleSection(GameDatPath(), true);
  const struct {
    const char* cache;
    std::function<std::int32_t()> load;
  } cases[] = {
      {"picture images",
       [] {
         PictureRecord& record = g_PictureList.records.emplace_back();
         return PictureControl(record, "Picture/Lamp.png", 1, 1) ? record.imageHandle : -1;
       }},
      {"graphics cache",
       [] {
         return LoadGraphic("Picture/Lamp.png", 1, 1, kDivideByCounts)
                    ? g_GraphicHandles[static_cast<std::size_t>(GraphicSlotOf("Picture/Lamp.png"))][0]
                    : -1;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cache);
    ASSERT_GT(c.load(), 0);
    g_RunState.SceneState = 0;
    TitleSection(GameDatPath(), false);
    const std::int32_t graph = c.load();
    int width = 0;
    int height = 0;
    EXPECT_EQ(RuZiv::Graphics_Graph_QuerySize(graph, &width, &height), 0);
    EXPECT_EQ(width, kSide);
    EXPECT_EQ(height, kSide);
  }
  ClearPictureList(g_PictureList, true);
  FreeAllGraphics();
}

TEST_F(StartupTest, ReturningToTheTitleStopsARunningTransfer) {
  WriteGame();
  ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
  TitleSection(GameDatPath(), true);
  test_support::SilentServer server;
  g_GameIni.Proxy = "NO";
  ASSERT_TRUE(StartDownload(g_InternetTask, server.Url(), "", false, 0, &g_MainInterpreter.transferWait,
                            false, "", false));
  EXPECT_EQ(g_MainInterpreter.transferWait, 1);
  g_RunState.SceneState = 0;
  TitleSection(GameDatPath(), false);
  EXPECT_FALSE(g_InternetTask.worker.joinable());
  EXPECT_EQ(g_InternetTask.busy, 0);
  EXPECT_EQ(g_MainInterpreter.transferWait, 0);
}

TEST_F(StartupTest, MainLoopEndsWhenTheWindowCloses) {
  WriteGame();
  ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
  win32::PostMessageA(g_GameWindow, win32::WM_CLOSE, 0, 0);
  RunMainLoop();
  EXPECT_EQ(g_RunState.SceneState, 1);
  ShutDown();
  EXPECT_EQ(ParseGameIni(GameIniBytes()).Start, 0);
}

// The frame step is 60 divided by the game's frame rate; a damaged Game.dat
// with a rate outside 1-60 runs at 60 frames a second instead of dividing
// by zero.
TEST_F(StartupTest, FrameStepFromTheFrameRate) {
  struct Case {
    std::int8_t frameRate;
    std::int32_t frameStep;
  };
  for (const Case c : {Case{60, 1}, Case{30, 2}, Case{1, 60}, Case{0, 1}, Case{-4, 1}, Case{61, 1}}) {
    SCOPED_TRACE(c.frameRate);
    WriteGame(GameParts::kAll, c.frameRate);
    ASSERT_EQ(StartGame(nullptr, {}), StartupResult::kReady);
    EXPECT_EQ(g_FrameStep, c.frameStep);
    RuZiv::Library_Shutdown();
  }
}

}  // namespace
}  // namespace startup_test
