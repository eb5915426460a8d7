// Applying a checked save to the running game: everything a save replaces
// starts afresh, as at a title entry, and then takes the save's blocks.

#include "game/data/database/database.h"
#include "game/data/database/database_file.h"
#include "game/data/database/name_index.h"
#include "game/data/variables/save_version.h"
#include "game/pictures/graphic_cache.h"
#include "game/pictures/picture_list.h"
#include "game/pictures/picture_reload.h"
#include "game/pictures/text/text_resources.h"
#include "game/save/load_game.h"
#include "game/save/replay_block.h"
#include "game/save/system_state_save.h"
#include "game/scene/current_map.h"
#include "game/scene/effects/screen_transition.h"
#include "game/scene/hero.h"
#include "game/scene/scene_graphics_reload.h"
#include "game/scene/test_play_reload.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/frame_skip.h"
#include "game/shell/state/replay_record.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "library/graphics/RzGraphicsGraph.h"

namespace {

// Everything the save's blocks are read into starts afresh; the databases
// are read again from the game data, and in a test play the common events
// too, so that the editor's changes are seen.
void ResetRunningGameForLoad() {
  g_CurrentMap.parallelCommonEvents.clear();
  g_CurrentMap.mapEvents.clear();
  g_SoundManager.PlaySound(kSoundBgm, -1, 0, 0, -1);
  g_SoundManager.PlaySound(kSoundBgs, -1, 0, 0, -1);
  FreeAllGraphics();
  RuZiv::Graphics_Graph_DeleteAll();
  ReloadWorkScreens();
  g_RunState.g_TitleRestart = 1;
  ResetCurrentMap(g_CurrentMap);
  g_TextResources.ResetFontCache();
  LoadIconImages();

  g_SystemState = SystemState();
  g_VariableStore = VariableStore(g_SystemDatabase, g_CommonEvents.size());
  g_VariableStore.systemState = &g_SystemState;
  g_Hero = Hero();
  ClearPictureList(g_PictureList, true);
  g_VariableDatabase = Database(DatabaseKind::Variable);
  if (g_TestPlay != 0) ReloadAndPrecompileCommonEventsForTestPlay();
  g_SystemState.frameSkipLevel = g_GameIni.FrameSkip;
  SetFrameSkipLevel(g_SystemState.frameSkipLevel);
  g_SoundManager.ClearSoundPlayLists();
  LoadDatabases(g_DataRoot, false);
  IndexDatabaseNames();
}

// What the running game derives from the loaded state at once: the event
// pages are chosen again, the mouse cursor is shown or hidden, the hero
// takes the saved shadow and the transition's image is loaded.
void TakeLoadedSettings() {
  g_EventPagesDirty = 1;
  ShowCursorAsSaved(g_SystemState);
  if (!g_Hero.pageFlags.empty())
    g_Hero.pageFlags[0] = static_cast<std::uint8_t>(g_SystemState.heroShadowNumber & 0xFF);
  TakeTransitionSettings(g_SystemState.transitionGraphic, g_SystemState.transitionTime,
                         g_SystemState.transitionHold);
}

}  // namespace

bool SaveStore::ApplyPendingLoad() {
  if (!pendingLoad) return false;
  PendingLoad load = std::move(*pendingLoad);
  pendingLoad.reset();

  ResetRunningGameForLoad();
  g_SaveVersion = load.saveVersion;
  load.save.Seek(load.bodyStart);
  g_RunState.g_CurrentInterpreter = nullptr;
  const StateParts parts{g_CurrentMap, g_SystemState, g_VariableStore,
                         g_Hero,       g_PictureList, g_VariableDatabase};
  bool read = ReadStateBlocks(parts, true, load.save);
  if (read) {
    TakeLoadedSettings();
    read = ReadReplayBlock(g_ReplayRecord, load.save);
  }
  if (!read) {
    // The same bytes were read whole when the save was checked; only a
    // part the running game reads anew (its map file) can fail here.
    SetAsideBrokenSave(load.path, load.path);
    return false;
  }
  g_SystemState.saveSlot = load.slot;
  ClearSaveStore();
  // Nothing has been drawn since the load was asked for, so the screen still
  // shows the last frame before it; the work screens it would have been
  // captured in before were made anew with everything else.
  if (load.transition) ExecuteTransition(g_RunState);
  return true;
}
