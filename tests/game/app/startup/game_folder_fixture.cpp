/*
 * Gives each start-up test a temporary game folder and takes a snapshot of the process-wide state
 * that a start changes. The constructor takes the snapshot, makes the folder current and swaps the
 * process end for an exception. The test then writes its data files, starts the game and may shut
 * it down. The destructor first ends a library still running and only then puts the snapshot back,
 * because the shutdown itself changes some of the saved state. A global that a start newly changes
 * needs a field in the snapshot and a line in the destructor.
 */
#include "tests/game/app/startup/game_folder_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/data/database/database.h"
#include "game/data/database/database_file.h"
#include "game/data/files/game_info.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/startup/archive_preload.h"
#include "game/shell/startup/shutdown.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/app/RzLibrary.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/file/archive/RzArchive_Access.h"
#include "platform/win32/system/memory_status.h"
#include "tests/support/gamedata/common_event_writer.h"
#include "tests/support/gamedata/database_writer.h"
#include "tests/support/gamedata/game_dat_writer.h"
#include "tests/support/gamedata/tile_set_writer.h"

namespace startup_test {
namespace {

// A system database that holds the start position (type 7, data 0: map,
// x, y in tiles), three normal variables (type 14 has a data per variable)
// and nothing else.
Database SystemDatabaseWithStart() {
  Database database(DatabaseKind::System);
  // Sixteen types are enough for the highest index used below, 14.
  database.types.resize(16);
  database.typeInfos.resize(16);
  database.types[14].data.resize(kNormalVariableCount);
  DatabaseData start;
  start.numbers = {kStartMap, kStartX, kStartY};
  // Three item codes go with the three numbers of the start data, map, x and y in that order.
  database.types[7].itemCodes = {1000, 1001, 1002};
  database.types[7].data = {start};
  return database;
}

}  // namespace

// Each field's initializer reads its global, so creating the object is what takes the snapshot. It
// must be created before anything is changed.
struct GameFolderTest::Saved {
  std::int32_t testPlay = g_TestPlay;
  std::string baseFolder = g_BaseFolder;
  std::string gameFolder = g_GameFolder;
  std::string dataRoot = g_DataRoot;
  std::int32_t language = g_Language;
  GameIniSettings gameIni = g_GameIni;
  bool gameIniRead = g_GameIniRead;
  std::function<void(int)> endProcess = g_EndProcess;
  std::int32_t frameStep = g_FrameStep;
  std::int32_t screenWidth = g_ScreenWidth;
  std::int32_t screenHeight = g_ScreenHeight;
  std::int32_t screenZoom = g_ScreenZoom;
  std::int32_t tileSize = g_TileSize;
  std::string commandLine = g_CommandLine;
  std::string systemLanguageName = g_SystemLanguageName;
  std::int32_t midiAvailable = g_MidiAvailable;
  // The title section writes the live system state (window placements,
  // frame skip...), which later tests read.
  SystemState systemState = g_SystemState;
  // The layer's window and system state: a shut-down game leaves its window
  // marked destroyed, after which no font can be made.
  RuZiv::WindowState windowState = RuZiv::g_WindowState;
  RuZiv::SystemWinState systemWin = RuZiv::g_SystemWin;
};

// The snapshot is taken in the initializer list, ahead of the body that changes g_EndProcess and
// g_GameIniRead. By their order in the class, dir_ and folder_ are built before it and destroyed
// after it, folder_ ahead of dir_.
GameFolderTest::GameFolderTest() : saved_(std::make_unique<Saved>()) {
  std::filesystem::current_path(dir_.path());
  // The exception carries the exit code out of the shutdown to the test. Without it, ending the
  // process would end the whole test run.
  g_EndProcess = [](int exitCode) { throw ProcessEnded{exitCode}; };
  // An earlier test may have read its own Game.ini. Clearing the mark keeps those settings from
  // passing for this folder's.
  g_GameIniRead = false;
  ClearShownStartupMessages();
}

GameFolderTest::~GameFolderTest() {
  // A test may have shut the library down itself, so this runs only while it is still started. It
  // comes before the restores below, which would otherwise be overwritten by the shutdown.
  if (RuZiv::g_SystemWin.started != 0) RuZiv::Library_Shutdown();
  SetErrorReportScreen(nullptr);
  DropPreloadedArchives();
  RuZiv::Archive_SetKeyText(nullptr);
  RuZiv::Archive_SetFileExtension(u"");
  // No value ends the faking of the free memory.
  win32::SetAvailablePhysicalMemoryForTesting(std::nullopt);
  g_TestPlay = saved_->testPlay;
  g_BaseFolder = saved_->baseFolder;
  g_GameFolder = saved_->gameFolder;
  g_DataRoot = saved_->dataRoot;
  g_Language = saved_->language;
  g_GameIni = saved_->gameIni;
  g_GameIniRead = saved_->gameIniRead;
  g_EndProcess = saved_->endProcess;
  g_FrameStep = saved_->frameStep;
  g_ScreenWidth = saved_->screenWidth;
  g_ScreenHeight = saved_->screenHeight;
  g_ScreenZoom = saved_->screenZoom;
  g_TileSize = saved_->tileSize;
  g_CommandLine = saved_->commandLine;
  g_SystemLanguageName = saved_->systemLanguageName;
  g_MidiAvailable = saved_->midiAvailable;
  g_SystemState = saved_->systemState;
  RuZiv::g_WindowState = saved_->windowState;
  RuZiv::g_SystemWin = saved_->systemWin;
  // These three are not in the snapshot. They go back to their empty state, so nothing of this
  // test's game is left for the next one.
  g_GameWindow = nullptr;
  g_RunState = RunState();
  g_GameInfo = GameInfo();
  ClearShownStartupMessages();
}

// Each value of parts other than kAll leaves out or spoils one file, and the rest of the game is
// written as usual, so a failed start can be traced to that file.
void GameFolderTest::WriteGame(GameParts parts, std::int8_t frameRate) {
  using namespace test_gamedata;
  if (parts != GameParts::kWithoutGameDat) {
    GameInfo info;
    info.settingBytes[kGameSettingTileSize] = 16;
    info.settingBytes[kGameSettingFrameRate] = frameRate;
    info.texts[kGameTextTitle] = "Least";
    dir_.WriteFile("Data/BasicData/Game.dat",
                   WriteGameDat(GameDatRecord::FromGameInfo(info), Storage::Plain()));
  }
  WriteDatabaseFiles(dir_, "Data/", kSystemDatabaseBaseName, SystemDatabaseWithStart(), Storage::Plain());
  WriteDatabaseFiles(dir_, "Data/", kUserDatabaseBaseName, Database(DatabaseKind::User), Storage::Plain());
  WriteDatabaseFiles(dir_, "Data/", kVariableDatabaseBaseName, Database(DatabaseKind::Variable),
                     Storage::Plain());
  if (parts != GameParts::kWithoutCommonEvents) {
    CommonEventFileRecord commonEvents;
    // Only the opening marker differs. The file is there and otherwise written like a good one,
    // which sets this case apart from the missing file.
    if (parts == GameParts::kCommonEventsWithWrongMarkers) commonEvents.openingMarker = 0x8E;
    dir_.WriteFile("Data/BasicData/CommonEvent.dat", WriteCommonEventData(commonEvents, Storage::Plain()));
  }
  dir_.WriteFile("Data/BasicData/TileSetData.dat", WriteTileSetData(TileSetDataRecord{}, Storage::Plain()));
}

std::string GameFolderTest::GameIniBytes() const {
  // Binary mode keeps the line ends as written. When the file is missing, the stream has nothing
  // to read and the result is an empty string.
  std::ifstream file(dir_.path() / "Game.ini", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void GameFolderTest::WriteGameIni(const std::string& bytes) const { dir_.WriteFile("Game.ini", bytes); }

// The exception comes from the hook the constructor set. A shutdown that returns normally, or
// throws something else, fails the test.
void GameFolderTest::ShutDown() { EXPECT_THROW(ShutdownGame(), ProcessEnded); }

}  // namespace startup_test
