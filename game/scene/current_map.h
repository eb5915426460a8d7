#pragma once
// The one live map of the game. So far only its number and its live events;
// the map data, tile set, scroll, shake and zoom state join it later.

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
};

extern CurrentMap g_CurrentMap;
