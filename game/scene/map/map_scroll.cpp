/*
 * Moves the view by changing the current map's scrollX and scrollY. StartMapScroll only stores a
 * direction, a remaining distance and a speed for each axis; AdvanceMapScroll then spends them
 * call by call through the same four functions that make single moves, so both obey the same edge
 * and wrap rules. Sums are made in 64 bits and narrowed when stored.
 */
#include "game/scene/map/map_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/data/files/game_info.h"
#include "game/scene/current_map.h"
#include "game/scene/map_queries.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"

namespace {

// Speed level 8 moves the whole distance in one frame.
constexpr std::int32_t kScrollAtOnceLevel = 8;

// The map's size in quarter pixels on one axis.
std::int64_t MapQuarterPixels(bool vertical) {
  const std::int64_t tiles = vertical ? GetMapHeight() : GetMapWidth();
  return tiles * g_TileSize * 4;
}

std::int64_t ScreenQuarterPixels(bool vertical) {
  return static_cast<std::int64_t>(GameScreenSize(vertical)) * 4;
}

bool Loops(bool vertical) { return (vertical ? g_CurrentMap.loopY : g_CurrentMap.loopX) != 0; }

std::int32_t& ScrollOf(bool vertical) { return vertical ? g_CurrentMap.scrollY : g_CurrentMap.scrollX; }

// Keeps the low 32 bits, so a value beyond the range wraps around instead of stopping at the
// limit.
std::int32_t Narrowed(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The largest scroll that keeps the screen inside the map; 0 for a map
// smaller than the screen.
std::int64_t LastScroll(bool vertical) {
  return std::max<std::int64_t>(MapQuarterPixels(vertical) - ScreenQuarterPixels(vertical), 0);
}

void ScrollBack(bool vertical, std::int32_t amount) {
  std::int32_t& scroll = ScrollOf(vertical);
  if (Loops(vertical)) {
    const std::int64_t size = MapQuarterPixels(vertical);
    // An empty map would make the remainder below divide by zero, so the view stays where it is.
    if (size <= 0) return;
    // Adding the size first keeps the sum from going negative on a step past the left or top edge:
    // with size 5120, scroll 100 and amount 164 the result is 5056.
    scroll = Narrowed((static_cast<std::int64_t>(scroll) + size - amount) % size);
  } else {
    scroll = Narrowed(std::max<std::int64_t>(static_cast<std::int64_t>(scroll) - amount, 0));
  }
}

void ScrollOn(bool vertical, std::int32_t amount) {
  std::int32_t& scroll = ScrollOf(vertical);
  if (Loops(vertical)) {
    scroll = Narrowed(static_cast<std::int64_t>(scroll) + amount);
  } else {
    scroll =
        Narrowed(std::min<std::int64_t>(static_cast<std::int64_t>(scroll) + amount, LastScroll(vertical)));
  }
}

// The quarter pixels per frame of a speed level before the split along
// the line: 2^(level + 1) below level 8, 2^level above it.
double BaseSpeed(std::int32_t level) {
  // Level 7 gives 2^8 = 256 and level 9 gives 2^9 = 512. The value for level 8 is replaced in
  // StartMapScroll.
  const double exponent = level < kScrollAtOnceLevel ? level + 1.0 : static_cast<double>(level);
  return std::trunc(std::pow(2.0, exponent));
}

// One axis of the scroll command: min(speed, remaining) toward `direction`.
void AdvanceAxis(bool vertical, std::int32_t direction, std::int32_t& remaining, std::int32_t speed) {
  if (remaining <= 0) return;
  const std::int32_t amount = std::clamp(speed, -remaining, remaining);
  if (vertical) {
    if (direction == 2) ScrollMapDown(amount);
    if (direction == 8) ScrollMapUp(amount);
  } else {
    if (direction == 4) ScrollMapLeft(amount);
    if (direction == 6) ScrollMapRight(amount);
  }
  // The distance is used up even when the map's edge stopped the view, so a scroll against an edge
  // still ends.
  remaining = Narrowed(std::max<std::int64_t>(static_cast<std::int64_t>(remaining) - speed, 0));
}

}  // namespace

std::int64_t ViewCentringOffset(bool vertical) {
  const std::int64_t tile = g_TileSize;
  const std::int64_t screen = GameScreenSize(vertical);
  const std::int64_t offset = vertical ? g_SystemState.viewOffsetY : g_SystemState.viewOffsetX;
  // Half of the difference, in quarter pixels, is twice the difference: a screen of 320 and a tile
  // of 16 give 608, which is 152 pixels.
  return 2 * (screen - tile) + 4 * offset;
}

void ScrollMapLeft(std::int32_t amount) { ScrollBack(false, amount); }
void ScrollMapRight(std::int32_t amount) { ScrollOn(false, amount); }
void ScrollMapUp(std::int32_t amount) { ScrollBack(true, amount); }
void ScrollMapDown(std::int32_t amount) { ScrollOn(true, amount); }

std::int64_t ViewScrollCentredOn(bool vertical, std::int32_t at) {
  // Half a tile is 2 x tile size quarter pixels. With tile size 16, half tile 20 lies at 640; less
  // an offset of 608 the scroll is 32.
  const std::int64_t scroll = 2 * static_cast<std::int64_t>(g_TileSize) * at - ViewCentringOffset(vertical);
  return Loops(vertical) ? scroll : std::clamp<std::int64_t>(scroll, 0, LastScroll(vertical));
}

void CentreViewOn(std::int32_t x, std::int32_t y) {
  g_CurrentMap.scrollX = Narrowed(ViewScrollCentredOn(false, x));
  g_CurrentMap.scrollY = Narrowed(ViewScrollCentredOn(true, y));
}

void StartMapScroll(std::int32_t dx, std::int32_t dy, std::int32_t level) {
  CurrentMap& map = g_CurrentMap;
  const std::int64_t distanceX = std::llabs(static_cast<std::int64_t>(dx));
  const std::int64_t distanceY = std::llabs(static_cast<std::int64_t>(dy));
  // A distance of 0 also gets a direction here, but AdvanceAxis returns before using it because
  // nothing remains.
  map.scrollDirectionX = dx > 0 ? 6 : 4;
  map.scrollDirectionY = dy > 0 ? 2 : 8;
  map.scrollRemainingX = Narrowed(distanceX);
  map.scrollRemainingY = Narrowed(distanceY);
  const double distance = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  double baseX = BaseSpeed(level);
  double baseY = baseX;
  if (level == kScrollAtOnceLevel) {
    // More than the distance, in whole tiles, so that one frame covers it.
    const std::int64_t tile = 2 * static_cast<std::int64_t>(std::max(g_TileSize, 1));
    // The cap on the distance keeps the product at 2000000000 or less, within 32 bits.
    baseX = static_cast<double>(std::min<std::int64_t>(2000000000 / tile, distanceX) * tile);
    baseY = static_cast<double>(std::min<std::int64_t>(2000000000 / tile, distanceY) * tile);
  }
  // Each axis gets its share of the speed along the line: for (30, 40) the distance is 50, and
  // base 16 gives 9 across and 12 down. The minimum of 1 lets a nearly flat line still finish its
  // short axis, and a zero distance is answered before the division.
  const auto speed = [distance](std::int64_t along, double base) {
    if (distance <= 0.0) return std::int32_t{1};
    const double value = std::trunc(static_cast<double>(along) / distance * base);
    return static_cast<std::int32_t>(std::clamp(value, 1.0, 2147483647.0));
  };
  map.scrollSpeedX = speed(distanceX, baseX);
  map.scrollSpeedY = speed(distanceY, baseY);
}

void AdvanceMapScroll() {
  CurrentMap& map = g_CurrentMap;
  AdvanceAxis(false, map.scrollDirectionX, map.scrollRemainingX, map.scrollSpeedX);
  AdvanceAxis(true, map.scrollDirectionY, map.scrollRemainingY, map.scrollSpeedY);
}
