/*
 * Brings edited game data into a running test play. The full reload goes from common events
 * through databases, name index and tile sets to sound and interpreter, and only then loads the
 * map, so the map is built on the new data. The two shorter entry points handle common events
 * alone.
 */
#include "game/scene/test_play_reload.h"

#include <cstdint>

#include "game/data/common_events/common_event.h"
#include "game/data/common_events/common_event_index.h"
#include "game/data/database/database.h"
#include "game/data/database/database_file.h"
#include "game/data/database/name_index.h"
#include "game/data/map/tile_set_file.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/pictures/graphic_cache.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/map_renderer.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "library/core/system/RzCallTrace.h"

void ReloadCommonEventsForTestPlay() { ReloadCommonEventsAndNames(g_CommonEvents, g_DataRoot); }

void ReloadAndPrecompileCommonEventsForTestPlay() {
  ReloadCommonEventsForTestPlay();
  PrecompileCommonEvents();
}

void ReloadDataForTestPlay() {
  RuZiv::CallTrace_Record("ReloadDataForTestPlay");
  CurrentMap& map = g_CurrentMap;
  // Copied before anything is reloaded and written back as the last step, so scrolling done by the
  // map load does not move the view.
  const std::int32_t scrollX = map.scrollX;
  const std::int32_t scrollY = map.scrollY;
  ReloadCommonEventsForTestPlay();
  g_SystemState.panoramaImage = -1;
  LoadDatabases(g_DataRoot, true);
  IndexDatabaseNames();
  // Compiled only after the events and databases are re-read and the names indexed, so nothing is
  // compiled against old data.
  PrecompileCommonEvents();
  LoadTileSets(map.tileSets, g_DataRoot + kTileSetFileName);
  g_SoundManager.ResetSoundManager();
  g_MainInterpreter.InitInterpreter(0, 1);
  LinkDatabases();
  // Before the first map of a game there is no map to read again.
  if (map.mapId >= 0) {
    LoadMap(map.mapId);
    PlayMapMusic();
  }
  // Edited images are read afresh: the tiles, and every other cached image
  // as it is next drawn.
  FreeAllGraphics();
  RebuildSprites();
  map.scrollX = scrollX;
  map.scrollY = scrollY;
}
