#pragma once
// The one live map of the game. So far only its number, its live events and
// the state of a scroll command; the map data, tile set, shake and zoom state
// join it later.

#include <cstdint>
#include <vector>

#include "game/scene/map_character.h"

struct CurrentMap {
  // The map event whose id is `id`; null when the map has none.
  MapEvent* FindMapEventById(std::int32_t id);

  // Number of the loaded map; -1 when none is loaded.
  std::int32_t mapId = -1;
  // The live events, in the order of the map file.
  std::vector<MapEvent> mapEvents;
  // Distance a scroll command still has to move the view, per axis, in
  // quarter pixels; 0 or less when no scroll runs.
  std::int32_t scrollRemainingX = 0;
  std::int32_t scrollRemainingY = 0;
  // Size in tiles and whether the map loops horizontally and vertically.
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint8_t loopsX = 0;
  std::uint8_t loopsY = 0;
  // The map scroll in quarter pixels.
  std::int32_t scrollX = 0;
  std::int32_t scrollY = 0;
};

extern CurrentMap g_CurrentMap;

// Set by whatever may have changed a page condition (variable operations
// among others): the event pages are chosen again before the map's next
// update and before the main interpreter picks its next event.
extern std::uint8_t g_EventPagesDirty;

// Chooses every map event's page again and clears g_EventPagesDirty. For now
// only the flag is cleared: pages are chosen when the map scene is built.
void RefreshMapEvents();

// Whether a scroll command is still moving the view.
bool MapIsScrolling();

// Set when the system state names a new panorama or fog image: the map
// scene loads it in its next frame and clears the request.
extern std::uint8_t g_PanoramaChangeRequested;
extern std::uint8_t g_FogChangeRequested;
