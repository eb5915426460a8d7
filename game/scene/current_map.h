#pragma once
// The one live map of the game. So far only its number, its live events, its
// tile layers and tile tags, its loop flags, the view's scroll position and
// the state of a scroll command; the rest of the map data, the tile set,
// shake and zoom state join it later.

#include <array>
#include <cstdint>
#include <vector>

#include "game/data/map/map_data.h"
#include "game/scene/map_character.h"
#include "game/scene/tile_set.h"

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
  // The loaded map's tile layers, chips by layer, x and y; their size is
  // the map's size in tiles.
  std::array<MapLayer, kMapLayerCount> layers;
  // The map wraps around horizontally / vertically.
  std::uint8_t loopX = 0;
  std::uint8_t loopY = 0;
  // The view's position (the screen's top-left corner) in quarter pixels.
  std::int32_t scrollX = 0;
  std::int32_t scrollY = 0;
  // The tag of every tile index of the map's tile set (see GetTileAt).
  std::vector<std::uint8_t> tileTags;
  // The game's tile sets, by number, read from the tile-set file at every
  // title entry.
  TileSetList tileSets;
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
