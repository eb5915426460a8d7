#include "game/app/startup/title_section.h"

#include <cstdint>

#include "game/data/common_events/common_event.h"
#include "game/data/common_events/common_event_file.h"
#include "game/data/common_events/common_event_index.h"
#include "game/data/database/database.h"
#include "game/data/database/database_file.h"
#include "game/data/database/name_index.h"
#include "game/data/files/game_info.h"
#include "game/data/files/game_info_file.h"
#include "game/data/map/tile_set_file.h"
#include "game/data/variables/variable_store.h"
#include "game/interpreter/event_interpreter.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/graphic_cache.h"
#include "game/pictures/picture_list.h"
#include "game/pictures/picture_reload.h"
#include "game/pictures/text/text_resources.h"
#include "game/save/game_state.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/scene_graphics_reload.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/internet/internet_task.h"
#include "game/shell/startup/shutdown.h"
#include "game/app/startup/startup_progress.h"
#include "game/shell/state/frame_skip.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/game_random.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/system/steam_stats.h"
#include "game/sound/sound_manager.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/sound/system/RzSound.h"

namespace {

constexpr std::int32_t kBackBuffer = -2;
constexpr std::int32_t kRestoreSeed = 2;
constexpr std::int32_t kFirstPartySlot = 1;
constexpr std::int32_t kLastPartySlot = 4;
constexpr std::int32_t kStartPositionType = 7;

// The game played before drew from the graphics cache and the pictures'
// images: both let go of their graphs before every graph is deleted, so that
// a file shown again is loaded again rather than found cached with a graph
// that no longer exists. The work screens and window images are made anew.
void ReleaseGraphics() {
  FreeAllGraphics();
  ClearPictureList(g_PictureList, true);
  RuZiv::Graphics_Graph_DeleteAll();
  ReloadWorkScreens();
  ReloadWindowImages();
}

void TakeDisplaySettingsFromGameData() {
  if (!g_SystemLanguageName.empty() && g_SystemLanguageName != "Japanese") g_Language = 1;
  g_DataSmoothing = g_GameInfo.setting(kGameSettingSmoothScaling);
  RuZiv::Window_SetRunInBackground(g_GameInfo.setting(kGameSettingRunInBackground));
  g_RunInBackground = g_GameInfo.setting(kGameSettingRunInBackground);
  RuZiv::Window_SetCursorVisible(g_SystemState.cursorVisible);
}

void LoadCommonEventsOrEnd() {
  g_CommonExportFileIndex.clear();
  g_CommonEventNameIndex.clear();
  g_CommonEvents = CommonEventList();
  if (!LoadCommonEvents(g_CommonEvents, g_DataRoot, kCommonEventFileName)) ShutdownGame(kFailedRunExitCode);
  IndexCommonEventNames(g_CommonEvents);
}

// Stops everything, lets the stops take effect, and starts afresh: the
// temporary manager's end deletes every sound and empties the caches again.
void ResetSounds() {
  for (std::int32_t kind = kSoundBgm; kind <= kSoundSe; ++kind) g_SoundManager.PlaySound(kind, -1, 0, 0, -1);
  for (int update = 0; update < 3; ++update) g_SoundManager.UpdateSounds();
  RuZiv::Sound_DeleteAll();
  g_SoundManager = SoundManager();
  g_SoundManager.ResizeSoundFlagLists();
  g_SoundManager.UpdateSounds();
}

void ResetReplay() {
  if (g_ReplayPlaying == 0) {
    g_ReplayRecord = ReplayRecord();
  } else if (!g_ReplayRecord.values.empty()) {
    GameRandom(kRestoreSeed, static_cast<std::uint32_t>(g_ReplayRecord.values.front()));
  }
}

void RebuildGameObjects() {
  g_VariableDatabase = Database(DatabaseKind::Variable);
  LoadDatabaseFiles(g_VariableDatabase, g_DataRoot, "BasicData/CDataBase");
  // Sized by the system database's variable counts and the common events,
  // both read by now: a store built empty would hold no variable at all.
  g_VariableStore = VariableStore(g_SystemDatabase, g_CommonEvents.size());
  g_SystemState = SystemState();
  g_Hero = Hero();
  g_Hero.ChooseCharacterGraphicMode(g_GameInfo.text(kGameTextHeroGraphic));
  g_CurrentMap = CurrentMap();
  g_PictureList = PictureList();
  // Snapshots and marks of the game played before are gone.
  g_SaveStore = SaveStore();
  ResetGameInput();
  g_VariableStore.systemState = &g_SystemState;
  for (std::int32_t slot = kFirstPartySlot; slot <= kLastPartySlot; ++slot)
    g_VariableStore.SetSystemVariable(slot, -1);
  g_Hero.ResetCharacterDisplaySettings();
  RuZiv::Graphics_DrawTarget_Set(kBackBuffer);
  g_SystemState.frameSkipLevel = g_GameIni.FrameSkip;
  SetFrameSkipLevel(g_SystemState.frameSkipLevel);
}

// The map scene starts with no map and a transfer to the start position
// that the system database gives (in tiles; the transfer takes half tiles).
void SetStartPosition() {
  g_RunState.SceneState = 1;
  g_CurrentMap.mapId = -1;
  g_RunState.transferPending = 0;
  g_RunState.transferMapId = g_SystemDatabase.DbGetInt(kStartPositionType, 0, 0);
  g_RunState.transferX = g_SystemDatabase.DbGetInt(kStartPositionType, 0, 1) * 2;
  g_RunState.transferY = g_SystemDatabase.DbGetInt(kStartPositionType, 0, 2) * 2;
}

}  // namespace

void TitleSection(const std::string& gameDatPath, bool firstEntry) {
  // A transfer of the game that ends would otherwise store its answer into
  // the new game's variables.
  if (!firstEntry) StopDownload();
  ReleaseGraphics();
  if (!LoadGameInfo(gameDatPath, false)) LoadGameInfo(g_GameFolder + "Game.dat", true);
  TakeDisplaySettingsFromGameData();
  LoadCommonEventsOrEnd();
  ShowStartupProgress(2);
  ResetSounds();
  g_StopEventsThisFrame = 0;
  ResetReplay();
  // The start-up has just read the databases; a test play reads them again
  // all the same, so that an edit made meanwhile is seen.
  if (!firstEntry || g_TestPlay != 0) LoadDatabases(g_DataRoot, false);
  if (g_TestPlay != 0 && g_SteamStats != nullptr) g_SteamStats->LoadSteamStatNames(g_SystemDatabase);
  g_TextResources.SelectFonts();
  LoadIconImages();
  ReloadWorkScreens();
  g_RunState = RunState();
  InitSoundTypeLimits(g_RunState.soundTypeLimits);
  RebuildGameObjects();
  SetStartPosition();
  ReloadWorkScreens();
  LoadTileSets(g_CurrentMap.tileSets, g_DataRoot + kTileSetFileName);
  if (g_TestPlay != 0) {
    IndexDatabaseNames();
    g_RunState.g_InfoMode = 1;
  } else {
    g_RunState.g_InfoMode = -10;
  }
  ShowStartupProgress(3);
  PrecompileCommonEvents();
  ShowStartupProgress(4);
  g_MainInterpreter.InitInterpreter(0, 1);
  LinkDatabases();
}
