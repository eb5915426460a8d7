// Where a character is drawn and whether it is moving: the queries that the
// renderer, collisions and event commands make of a character's position.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/scene/current_map.h"
#include "game/scene/map/map_scroll.h"
#include "game/scene/map_character.h"
#include "game/scene/map_queries.h"
#include "game/shell/state/startup_globals.h"

namespace {

// A quarter-pixel distance in pixels: rounded up when not negative, cut
// toward zero otherwise.
std::int64_t ToPixels(std::int64_t quarterPixels) {
  // 5 quarter pixels give 2 pixels, -5 give -1.
  return quarterPixels >= 0 ? (quarterPixels + 3) / 4 : quarterPixels / 4;
}

// Quarter pixels of a half-tile position at rest.
std::int64_t RestingQuarterPixels(std::int32_t halfTiles) {
  // Half a tile is g_TileSize / 2 pixels, hence g_TileSize * 2 quarter pixels: 64 for a 32-pixel
  // tile.
  return static_cast<std::int64_t>(halfTiles) * g_TileSize * 2;
}

std::int32_t Narrowed(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

bool MapCharacter::UpdateBetweenTilesFlag() {
  // The result is also stored, because IsCharacterBusy reads the flag without working it out
  // again.
  moving = drawnX != RestingQuarterPixels(x) || drawnY != RestingQuarterPixels(y);
  return moving != 0;
}

bool MapCharacter::IsCharacterBusy() const {
  // The two earlier frames count as well, so a brief rest between two steps does not pass for a
  // stop.
  return moving != 0 || movingLastFrame != 0 || movingTwoFramesAgo != 0;
}

std::uint8_t MapCharacter::GetCharacterTileTag() const { return GetTileTagAt(x, y); }

std::int32_t MapCharacter::CharacterScreenX(bool wrap) const {
  // The half tile moves x from the tile's left edge to its middle.
  std::int64_t sx = ToPixels(static_cast<std::int64_t>(drawnX) - g_CurrentMap.scrollX) + g_TileSize / 2;
  if (g_CurrentMap.loopX != 0) {
    const std::int64_t mapWidth = static_cast<std::int64_t>(GetMapWidth()) * g_TileSize;
    // Adds as many whole map widths as bring x to 0 or more: at width 640, -700 needs two and
    // becomes 580.
    if (wrap && mapWidth > 0 && sx < 0) sx += (-sx + mapWidth - 1) / mapWidth * mapWidth;
    const std::int64_t screenWidth = GameScreenSize(false);
    // Far to the right, the copy one map width to the left is used instead. With a map of 800 and
    // a screen of 640 pixels the limit is 720, so 721 becomes -79.
    if (sx > std::max<std::int64_t>(0, (mapWidth - screenWidth) / 2) + screenWidth) sx -= mapWidth;
  }
  return Narrowed(sx + shakeOffsetX);
}

std::int32_t MapCharacter::CharacterScreenY(bool wrap) const {
  // A whole tile is added here, so y is the tile's lower edge, raised by the height.
  std::int64_t sy = ToPixels(static_cast<std::int64_t>(drawnY) - g_CurrentMap.scrollY) + g_TileSize - height;
  // 0 when the tile size is 0 or above 160; the arc is then left out instead of dividing by zero.
  const std::int32_t arcDivisor = g_TileSize > 0 ? 160 / g_TileSize : 0;
  if (jumpRemaining > 0 && arcDivisor > 0) {
    const std::int64_t fromPeak = std::llabs(static_cast<std::int64_t>(jumpRemaining) - jumpPeak);
    const std::int64_t peak = jumpPeak;
    // A parabola, zero at both ends of the jump. With a peak of 10 and 32-pixel tiles (divisor 5),
    // 10 frames left lift the character by 100 * 3 / 5 = 60 pixels.
    sy -= (peak * peak - fromPeak * fromPeak) * 3 / arcDivisor;
  }
  if (g_CurrentMap.loopY != 0) {
    const std::int64_t mapHeight = static_cast<std::int64_t>(GetMapHeight()) * g_TileSize;
    if (wrap && mapHeight > 0 && sy < 0) sy += (-sy + mapHeight - 1) / mapHeight * mapHeight;
    if (sy > mapHeight) sy -= mapHeight;
    // A lower edge at 0 lies just above the screen, so it moves to the bottom of the map.
    if (sy <= 0) sy += mapHeight;
  }
  // The shake comes after the wrapping, so it cannot throw a character at the edge to the other
  // side.
  return Narrowed(sy + shakeOffsetY);
}
