// Command 124's map positions: the tiles, tags and events at a position, and
// whether the hero could stand there.

#include <algorithm>
#include <cstdint>

#include "game/data/files/game_info.h"
#include "game/interpreter/variables/extended_value_sources.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map/passability.h"
#include "game/scene/map_queries.h"

namespace {

// From this compatibility version a half-tile position's tag is the tag
// under a character standing there.
constexpr std::int16_t kCharacterTagVersion = 203;

// Half tiles from a position in the command's unit; the same 32-bit
// wrap-around as the tile queries' own arithmetic.
std::int32_t HalfTiles(std::int32_t value, bool halfTiles) {
  return halfTiles ? value : static_cast<std::int32_t>(static_cast<std::uint32_t>(value) * 2U);
}

std::int32_t Plus(std::int32_t value, std::int32_t step) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(step));
}

std::int32_t FirstEventAt(std::int32_t x, std::int32_t y, bool halfTiles) {
  for (const MapEvent& event : g_CurrentMap.mapEvents) {
    if (event.eraseTotal != -1) continue;
    const bool here = halfTiles ? event.x == x && event.y == y : event.x / 2 == x && event.y / 2 == y;
    if (here) return event.id;
  }
  return -1;
}

bool PositionIsPassable(std::int32_t x, std::int32_t y, bool halfTiles) {
  if (halfTiles) return IsPositionPassable(x, y);
  const std::int32_t hx = HalfTiles(x, false);
  const std::int32_t hy = HalfTiles(y, false);
  switch (g_GameInfo.setting(kGameSettingCharacterDisplay)) {
    case 0:
      return IsPassable(hx, hy, 0, -1, 0);
    case 1:
      return IsPassable(hx, hy, 0, -1, 0) && IsPassable(hx, Plus(hy, -1), 0, -1, 0);
    default:
      return false;
  }
}

std::int32_t TopTile(std::int32_t x, std::int32_t y) {
  for (std::int32_t layer = kMapLayerCount - 1; layer > 0; --layer) {
    const std::int32_t tile = GetTileAt(x, y, layer);
    if (tile != 0) return tile;
  }
  return GetTileAt(x, y, 0);
}

// The first tag of the tiles at the position, from layer 2 down.
std::int32_t FirstLayerTag(std::int32_t x, std::int32_t y) {
  for (std::int32_t layer = kMapLayerCount - 1; layer >= 0; --layer) {
    const std::uint8_t tag = TileTagOf(GetTileAt(x, y, layer));
    if (tag != 0) return tag;
  }
  return 0;
}

std::int32_t PositionTag(std::int32_t x, std::int32_t y, bool halfTiles) {
  if (!halfTiles) return GetTileTagAt(HalfTiles(x, false), HalfTiles(y, false));
  if (g_GameInfo.value(kGameValueCompatibilityVersion) >= kCharacterTagVersion) return GetTileTagAt(x, y);
  return FirstLayerTag(x, y);
}

// A tile position's tag on one layer is the larger one of the lower half of
// the tile.
std::int32_t LayerTag(std::int32_t x, std::int32_t y, bool halfTiles, std::int32_t layer) {
  if (halfTiles) return TileTagOf(GetTileAt(x, y, layer));
  const std::int32_t hx = HalfTiles(x, false);
  const std::int32_t below = Plus(HalfTiles(y, false), 1);
  return std::max(TileTagOf(GetTileAt(hx, below, layer)), TileTagOf(GetTileAt(Plus(hx, 1), below, layer)));
}

}  // namespace

std::int32_t PositionSourceValue(std::int32_t x, std::int32_t y, bool halfTiles, std::int32_t item) {
  const std::int32_t hx = HalfTiles(x, halfTiles);
  const std::int32_t hy = HalfTiles(y, halfTiles);
  switch (item) {
    case 0:
      return PositionTag(x, y, halfTiles);
    case 1:
      return FirstEventAt(x, y, halfTiles);
    case 2:
      return PositionIsPassable(x, y, halfTiles) ? 0 : 1;
    case 3:
      return PositionIsPassable(x, y, halfTiles) && IsBlockedByOtherEvent(g_Hero, hx, hy) == 1 ? 0 : 1;
    case 4:
      return TopTile(hx, hy);
    case 5:
    case 6:
    case 7:
      return GetTileAt(hx, hy, item - 5);
    case 8:
    case 9:
    case 10:
      return LayerTag(x, y, halfTiles, item - 8);
    default:
      return 0;
  }
}
