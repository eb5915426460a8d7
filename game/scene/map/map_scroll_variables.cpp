/*
 * Converts the scroll of g_CurrentMap between its stored quarter pixels and whole pixels. AxisOf
 * hands out a reference to the stored scroll of the chosen axis, so the writer's assignment
 * changes the map itself. Reading wraps by the map's size whether or not the axis loops, while
 * writing clamps to one of two ranges, chosen by looping.
 */
#include "game/scene/map/map_scroll_variables.h"

#include <algorithm>
#include <cstdint>

#include "game/data/variables/system_variable_actions.h"
#include "game/scene/current_map.h"
#include "game/scene/map_queries.h"

namespace {

// The screen shows 20 x 15 tiles; the scroll is the view's left or top edge
// measured from the point that centres it.
constexpr double kHalfScreenTiles[2] = {10.0, 7.5};
constexpr std::int32_t kScreenTiles[2] = {20, 15};

struct ScrollAxis {
  std::int32_t& scroll;  // quarter pixels
  std::int32_t tiles;
  bool loops;
};

ScrollAxis AxisOf(bool vertical) {
  CurrentMap& map = g_CurrentMap;
  if (vertical) return {map.scrollY, GetMapHeight(), map.loopY != 0};
  return {map.scrollX, GetMapWidth(), map.loopX != 0};
}

}  // namespace

std::int32_t ReadMapScrollPixels(bool vertical) {
  const ScrollAxis axis = AxisOf(vertical);
  const std::int64_t pixels = axis.scroll / 4;
  const std::int64_t mapPixels = static_cast<std::int64_t>(axis.tiles) * TileSize();
  // A size of 0 would make the remainder below undefined, so the scroll is returned unwrapped.
  if (mapPixels <= 0) return static_cast<std::int32_t>(pixels);
  const double lastStart = (axis.tiles - kHalfScreenTiles[vertical]) * TileSize();
  // With 20 tiles of 16 pixels horizontally, mapPixels is 320 and lastStart 160, so 200 reads as
  // 200 - 320 = -120.
  std::int64_t r = pixels % mapPixels;
  while (static_cast<double>(r) > lastStart) r -= mapPixels;
  return static_cast<std::int32_t>(r);
}

void WriteMapScrollPixels(bool vertical, std::int32_t value) {
  const ScrollAxis axis = AxisOf(vertical);
  const std::int64_t t = TileSize();
  const double half = kHalfScreenTiles[vertical];
  std::int64_t v = value;
  if (axis.loops) {
    // Horizontally the products are whole; vertically they are truncated.
    const std::int64_t low = vertical ? static_cast<std::int64_t>(-half * t) - 1 : 1 - 10 * t;
    const std::int64_t high =
        vertical ? static_cast<std::int64_t>((axis.tiles - half) * t) + 1 : (axis.tiles - 10) * t;
    v = std::min(std::max(v, low), high);
  } else {
    const std::int64_t high = (axis.tiles - kScreenTiles[vertical]) * t + (vertical ? 1 : 0);
    // The upper bound is applied last, so on a map smaller than the screen the negative `high`
    // wins over 0.
    v = std::min(std::max<std::int64_t>(v, 0), high);
  }
  axis.scroll = static_cast<std::int32_t>(v * 4);
}
