/*
 * Owns the one live map and returns it to the no-map state; the constructor runs the same reset as
 * later callers.
 */
#include "game/scene/current_map.h"

CurrentMap g_CurrentMap;
// Constant-initialised, so it already holds its value when g_CurrentMap's constructor clears it
// during start-up.
std::uint8_t g_EventPagesDirty = 0;

CurrentMap::CurrentMap() : currentTileSet(DefaultTileSet()), tileSets(1, DefaultTileSet()) {
  ResetCurrentMap(*this);
}

// The pointer goes into mapEvents, so clearing or growing that list can invalidate it.
MapEvent* CurrentMap::FindMapEventById(std::int32_t id) {
  for (MapEvent& event : mapEvents) {
    if (event.id == id) return &event;
  }
  return nullptr;
}

void ResetCurrentMap(CurrentMap& map) {
  map.mapId = -1;
  map.scrollX = 0;
  map.scrollY = 0;
  map.zoom = MapZoomState();
  g_EventPagesDirty = 0;
  map.frameCounter = 0;
  // The pixel offsets stay until the next update derives them again.
  const std::int32_t offsetX = map.shake.offsetX;
  const std::int32_t offsetY = map.shake.offsetY;
  map.shake = ScreenShakeState();
  map.shake.offsetX = offsetX;
  map.shake.offsetY = offsetY;
  map.mapEvents.clear();
  map.parallelCommonEvents.clear();
  map.extraValues.clear();
}

bool MapIsScrolling() { return g_CurrentMap.scrollRemainingX > 0 || g_CurrentMap.scrollRemainingY > 0; }
