// The current map's per-frame update and the refresh of its events' pages.

#include "game/data/variables/variable_store.h"
#include "game/scene/current_map.h"
#include "game/scene/events/map_event_pages.h"
#include "game/scene/map/map_scroll.h"
#include "game/scene/map/map_zoom.h"
#include "game/scene/map/screen_shake.h"
#include "game/shell/state/run_state.h"

void RefreshMapEvents() {
  CurrentMap& map = g_CurrentMap;
  if (map.mapId >= 0) {
    // Page conditions that name the map read the loaded one.
    g_VariableStore.oneShotMapNumber = map.mapId;
    for (MapEvent& event : map.mapEvents) SelectEventPage(event);
    for (ParallelCommonEvent& slot : map.parallelCommonEvents) RefreshParallelCommonEvent(slot);
  }
  g_EventPagesDirty = 0;
}

void UpdateMap() {
  CurrentMap& map = g_CurrentMap;
  g_RunState.g_CommandsThisFrame = 0;
  if (g_EventPagesDirty != 0) RefreshMapEvents();
  AdvanceMapScroll();
  UpdateScreenShake();
  UpdateShakeOffsets();
  AdvanceMapZoom();
  for (MapEvent& event : map.mapEvents) UpdateMapEvent(event);
  map.frameCounter =
      static_cast<std::int32_t>((static_cast<std::int64_t>(map.frameCounter) + 1) % kMapFrameCounterWrap);
}
