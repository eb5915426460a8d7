#pragma once
// The sample game's maps to walk about in: a meadow twice the screen's size
// each way (so the view scrolls), with a lake, stone walls and trees to
// bump into, and a cellar under it, reached by the trapdoor on the meadow
// and left by its stairs. The cellar has a tile set of its own, drawn here.

#include <cstdint>

#include "game/data/map/map_data.h"
#include "game/data/map/tile_set.h"
#include "tools/sample_game/art/canvas.h"

namespace sample_game {

inline constexpr char kMeadowMapFile[] = "MapData/Meadow.mps";
inline constexpr char kCellarMapFile[] = "MapData/Cellar.mps";
inline constexpr char kCellarTileImageFile[] = "MapChip/Cellar.png";

// Numbers in the map list of the system database.
inline constexpr std::int32_t kMeadowMap = 1;
inline constexpr std::int32_t kCellarMap = 2;
// The tile set the cellar uses.
inline constexpr std::int32_t kCellarTileSet = 1;

// Where a new game starts, in tiles: on the meadow's path.
inline constexpr std::int32_t kStartMap = kMeadowMap;
inline constexpr std::int32_t kStartX = 20;
inline constexpr std::int32_t kStartY = 16;

// The cellar's tiles, left to right in its tile image.
enum CellarTile : std::int32_t {
  kCellarFloor = 0,
  kCellarBricks = 1,
  kCellarStairs = 2,
  kCellarBarrel = 3,
  kCellarChannel = 4,
};
inline constexpr std::int32_t kCellarTileCount = 5;

MapData SampleMeadowMap();
MapData SampleCellarMap();
TileSet SampleCellarTileSet();
// kCellarTileCount 32-pixel tiles in one row, as wide as every base tile
// image (eight tiles).
Canvas DrawCellarTileImage();

}  // namespace sample_game
