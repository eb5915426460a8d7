/*
 * Takes the player from the command line to the end of the main loop. PrepareGameData settles the
 * globals that later steps read: the options, the folders built from them, the archive key, then
 * g_GameInfo. StartGame turns these and Game.ini into screen and window settings, starts the
 * library, and after that loads the archives, the databases and the map scene. RunMainLoop then
 * plays scenes and goes back to the title section when asked. The order matters, since the steps
 * pass most results on through globals.
 */
#include "game/app/startup/run_game.h"

#include <cstdint>

#include "game/data/database/database_file.h"
#include "game/data/database/name_index.h"
#include "game/data/files/game_info.h"
#include "game/data/files/game_info_file.h"
#include "game/messages/message_lookup.h"
#include "game/scene/map_scene.h"
#include "game/shell/errors/debug_window.h"
#include "game/shell/errors/error_log.h"
#include "game/app/errors/error_report_screen.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/files/archive_key_file.h"
#include "game/shell/files/download_merge.h"
#include "game/shell/files/game_ini.h"
#include "game/app/startup/archive_keys.h"
#include "game/shell/startup/archive_preload.h"
#include "game/app/startup/command_line.h"
#include "game/shell/startup/private_fonts.h"
#include "game/app/startup/program_folder.h"
#include "game/app/startup/room_hooks.h"
#include "game/app/startup/software_drawing_notice.h"
#include "game/shell/startup/shutdown.h"
#include "game/app/startup/startup_language.h"
#include "game/app/startup/startup_progress.h"
#include "game/app/startup/startup_screen.h"
#include "game/app/startup/title_section.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/clipboard_text.h"
#include "game/app/system/graphics_reload.h"
#include "game/shell/system/steam_stats.h"
#include "game/shell/system/window_callbacks.h"
#include "game/sound/midi_bridge.h"
#include "library/app/RzLibrary.h"
#include "library/core/log/RzLog.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/input/RzInput.h"
#include "library/sound/playback/RzSoundPlayback.h"

namespace {

// The achievements' object lives for the whole run.
void StartSteamStats() {
  static SteamStats steamStats;
  g_SteamStats = &steamStats;
  g_SteamStats->LoadSteamStatNames(g_SystemDatabase);
}

constexpr std::int32_t kIconResource = 101;
constexpr std::int32_t kWindowStyle = 7;
constexpr std::int32_t kOldestNewVolumeCurve = 210;
constexpr std::int32_t kMidiDefaultDevice = -1;
constexpr std::int32_t kMidiOtherDevice = -1100;

MapScene g_MapScene;

// Needs g_TestPlay from ReadCommandLineIntoGlobals, and the message language chosen, before its
// first call.
void LogInTestPlay(const char* message) {
  if (g_TestPlay != 0) RuZiv::Log_AddNarrowError(LookupMessage(message));
}

// The debugWindow option is not kept here; OpenDebugWindowWhenAsked reads the words again for it.
void ReadCommandLineIntoGlobals(const std::vector<std::string>& words) {
  g_CommandLine = JoinCommandLine(words);
  const CommandLineOptions options = ReadCommandLine(words);
  g_TestPlay = options.testPlay;
  g_BaseFolder = options.baseFolder;
}

// Game.dat in the data folder, else beside the program. The first reader
// tells what is wrong when neither reads; reading the first once more would
// only show the same message again.
bool ReadGameInfo() {
  return LoadGameInfo(GameDatPath(), true) || LoadGameInfo(g_GameFolder + "Game.dat", false);
}

void TakeArchiveKeyFile() {
  const std::string key = ReadWriteGameFileData("", "vrim", kArchiveKeyFileRead, "");
  // An empty answer leaves the file extension and the key that SelectStartupArchiveKey has chosen
  // as they are.
  if (key.empty()) return;
  RuZiv::Archive_SetFileExtensionNarrow("vrim");
  RuZiv::Archive_SetKeyTextNarrow(key.c_str());
}

void RaiseSmallSettings() {
  // Values below 4 become 4 and larger ones stay: 0 and 3 both give 4, 7 stays 7.
  for (const GameInfoSetting setting : {kGameSettingAtLeast4First, kGameSettingAtLeast4Second}) {
    if (g_GameInfo.settingBytes[setting] < 4) g_GameInfo.settingBytes[setting] = 4;
  }
}

// Game.ini's start marker: a start that died before the marker was cleared
// again switches to software drawing, which then stays in Game.ini.
void ApplyStartMarker(std::int32_t start) {
  // Either branch writes the marker as 1 before the library starts, and StartGame writes it back
  // to 0 later. If the process dies between, the next start reads 1 and takes the first branch.
  // The field g_GameIni.SoftModeFlag is set as well, because the later WriteGameIni calls pass it
  // on and would otherwise undo the switch in the file.
  if (start == 1 || g_GameIni.SoftModeFlag == 1) {
    WriteGameIni(1, 1, 0);
    g_GameIni.SoftModeFlag = 1;
    RuZiv::Graphics_ForbidHardware(0);
    RuZiv::Graphics_Hardware_AllowD3D11(0);
    RuZiv::Graphics_SetGraphCreateOptionA(0);
  } else {
    WriteGameIni(1, g_GameIni.SoftModeFlag, 0);
  }
}

void ShowLibraryStartFailure() {
  ShowStartupMessageBox(
      LookupMessage(
          "起動に失敗しました。\r\nすでにGame."
          "exeが実行されている可能性があります。\r\n\r\n※タスクバー上にもGame"
          "を確認できない場合は、\r\n　Ctrl+Alt+Delの「タスクマネージャ」からGameプロセスを切ってください。"),
      LookupMessage("エラー"));
  // This end is a handled one: with the marker left at 1 the next start would switch to software
  // drawing.
  WriteGameIni(0, g_GameIni.SoftModeFlag, 0);
}

void OpenDebugWindowWhenAsked(const std::vector<std::string>& words) {
  // SetUpWindowFromSettings may have set WindowModeFlag to 0 on a 24-bit desktop, so this has to
  // run after it.
  if (ReadCommandLine(words).debugWindow && g_GameIni.WindowModeFlag != 0) OpenDebugWindow(g_Instance);
}

void OpenMidiPlayer() {
  if (g_GameInfo.setting(kGameSettingMidiPlayback) != 1) return;
  if (LoadMidiPlayerLibrary() != 0) {
    ShowStartupMessageBox(
        LookupMessage("実行ファイルの場所に「 GuruGuruSMF4.dll 」が見つかりませんでした。\r\nMIDI再生な"
                      "しで起動します。"),
        LookupMessage("初期化失敗"), StartupMessageButtons::kOkCancel);
    // Whichever button was pressed, the start goes on without MIDI, and ClearMidiSongList later
    // sees the 0.
    g_MidiAvailable = 0;
    return;
  }
  GetMidiBridge()->MidiOpenDevice(
      g_GameInfo.setting(kGameSettingMidiDevice) == 0 ? kMidiDefaultDevice : kMidiOtherDevice, 0);
}

// The steps up to Game.dat: folders, archives, language, the game data.
bool PrepareGameData(const std::vector<std::string>& words) {
  ReadCommandLineIntoGlobals(words);
  RuZiv::Log_SetFileOutput(g_TestPlay);
  ChooseMessageLanguageFromSystem();
  LogInTestPlay("Main 初期化開始\n");
  RuZiv::Input_EnableDirectInput(1);
  RuZiv::Window_SetIconResource(kIconResource);
  RuZiv::Graphics_ForbidHardware(1);
  // The search needs g_BaseFolder from the command line; g_DataRoot and GameDatPath need the
  // folder it finds.
  g_GameFolder = FindGameFolder(g_BaseFolder);
  g_DataRoot = g_GameFolder + g_BaseFolder;
  RuZiv::Archive_EnableLookup(1);
  MergeDownloadedData();
  SelectStartupArchiveKey(GameDatPath());
  TakeArchiveKeyFile();
  const bool read = ReadGameInfo();
  // Mode 1 holds up to and including version 210, mode 0 from 211 on. This and the language check
  // run even when Game.dat could not be read; StartGame then stops on the returned value.
  RuZiv::Sound_SetVolumeCurveMode(
      g_GameInfo.value(kGameValueCompatibilityVersion) <= kOldestNewVolumeCurve ? 1 : 0);
  CheckDataLanguage();
  return read;
}

}  // namespace

std::string GameDatPath() { return g_GameFolder + g_BaseFolder + "BasicData/Game.dat"; }

StartupResult StartGame(win32::HINSTANCE instance, const std::vector<std::string>& words) {
  InstallRoomHooks();
  g_Instance = instance;
  const std::int32_t desktopDepth = DesktopColourDepth();
  if (!PrepareGameData(words)) return StartupResult::kNoGameData;

  RegisterPrivateFonts();
  RuZiv::Window_SetRunInBackground(1);
  RaiseSmallSettings();
  g_MidiAvailable = 1;
  LogInTestPlay("ゲーム基本情報ファイル読み込み完了\n");
  SetUpScreenFromGameData(desktopDepth);
  // A damaged Game.dat may hold a rate outside 1-60; the game then runs at 60.
  const std::int32_t frameRate = g_GameInfo.setting(kGameSettingFrameRate);
  // Whole-number division drops the rest: 60 gives 1, 30 gives 2, 25 gives 2 and 40 gives 1. The
  // range check also keeps a rate of 0 away from the division.
  g_FrameStep = frameRate >= 1 && frameRate <= 60 ? 60 / frameRate : 1;
  InitSystemStateLayout(g_SystemState);
  RuZiv::Window_SetTitle((g_GameInfo.text(kGameTextTitle) + "  " +
                          LookupMessage("起動中です、この処理にはしばらく時間がかかることがあります"))
                             .c_str());

  std::int32_t start = 0;
  ReadGameIni(&start, &g_GameIni.SoftModeFlag, &g_GameIni.WindowModeFlag, &g_GameIni.SEandBGM,
              &g_GameIni.FrameSkip);
  SetUpWindowFromSettings(desktopDepth);
  ApplyStartMarker(start);
  RuZiv::Window_SelectStyle(kWindowStyle);
  RuZiv::Window_SetSizeScale(1.0, -1.0);
  if (RuZiv::Library_Start() == -1) {
    ShowLibraryStartFailure();
    return StartupResult::kLibraryFailed;
  }
  ReportSoftwareDrawing(start);

  ShowStartupProgress(0);
  PreloadArchives();
  g_GameWindow = RuZiv::Window_GetHwnd();
  RuZiv::Window_SetMessageHook(TrackWindowMaximize);
  RuZiv::Graphics_SetGraphCreateOptionB(0);
  DeleteErrorLog();
  SetErrorReportScreen(&GameErrorReportScreen());
  RuZiv::Window_SetHookHandled(0);
  ShowStartupProgress(1);
  OpenDebugWindowWhenAsked(words);
  OpenMidiPlayer();
  // On a good start the marker is cleared here, after the archives, the debug window and the MIDI
  // player; a process ended during one of these counts as an unfinished start.
  WriteGameIni(0, g_GameIni.SoftModeFlag, 0);
  g_ClipboardAtStart = GetClipboardText();
  // StartSteamStats reads its names from g_SystemDatabase, so the load comes first.
  LoadDatabases(g_DataRoot, false);
  IndexDatabaseNames();
  StartSteamStats();
  ConstructMapScene(g_MapScene);
  RuZiv::Graphics_Restore_SetHandler(reinterpret_cast<void*>(&RestoreGraphicsAfterLoss));
  LogInTestPlay("タイトル処理開始\n");
  return StartupResult::kReady;
}

void RunMainLoop() {
  // The first entry passes true, so that outside a test play the databases are not read a second
  // time; a return to the title passes false.
  TitleSection(GameDatPath(), true);
  while (RuZiv::Library_PumpMessages() == 0) {
    RunCurrentScene(g_MapScene);
    // TitleSection sets SceneState to 1, so the next turn plays on; 0 asks for the title again and
    // -1 leaves the loop.
    if (g_RunState.SceneState == 0) {
      g_RunState.g_TitleRestart = 1;
      TitleSection(GameDatPath(), false);
    } else if (g_RunState.SceneState == -1) {
      break;
    }
  }
  DestroyMapScene(g_MapScene);
}

int RunGame(win32::HINSTANCE instance, const std::vector<std::string>& words) {
  if (StartGame(instance, words) != StartupResult::kReady) return kFailedRunExitCode;
  RunMainLoop();
  return 0;
}
