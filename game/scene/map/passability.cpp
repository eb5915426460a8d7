/*
 * Answers whether a character may step, land or stand somewhere, reading g_CurrentMap and g_Hero
 * without changing them. CanMoveInDirection runs RowMayMove for the rows of the character's box;
 * that checks the map edge, then the tiles on both sides of the step with IsPassable, then the
 * other characters. A character is two half tiles wide, so the tile test takes columns x and x +
 * 1, and it reads row y + 1, the foot row. Layers are searched from the top down until a word
 * refuses or settles the answer.
 */
#include "game/scene/map/passability.h"

#include <cstddef>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map_character.h"
#include "game/scene/map_queries.h"

namespace {

constexpr std::int32_t kLowestLayer = 0;
constexpr std::int32_t kHighestLayer = kMapLayerCount - 1;
// The tile index of an empty autotile slot: such a tile on an upper layer
// leaves the decision to the layers below.
constexpr std::int32_t kEmptyTile = 0;

// Adds as unsigned so that coordinates near the int limits wrap instead of overflowing, which
// would be undefined.
std::int32_t Plus(std::int32_t value, std::int32_t delta) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(delta));
}

// Which half of a tile a half-tile coordinate is: 0 or 1, also for
// negative coordinates (a looping map's positions left of or above it), so
// that they meet the same walls as the positions they wrap to.
std::int32_t HalfOf(std::int32_t coordinate) { return coordinate & 1; }

std::int32_t WrappedInto(std::int32_t value, std::int64_t size) {
  // A remainder by 0 is undefined, so such sizes leave the value alone. The second remainder
  // handles negative values: -1 with size 40 gives (-1 + 40) % 40 = 39.
  if (size <= 0) return value;
  return static_cast<std::int32_t>(((static_cast<std::int64_t>(value) % size) + size) % size);
}

// A coordinate brought into the map on a looping axis; unchanged otherwise.
std::int32_t WrapX(std::int32_t x) {
  return g_CurrentMap.loopX != 0 ? WrappedInto(x, 2 * static_cast<std::int64_t>(GetMapWidth())) : x;
}
std::int32_t WrapY(std::int32_t y) {
  return g_CurrentMap.loopY != 0 ? WrappedInto(y, 2 * static_cast<std::int64_t>(GetMapHeight())) : y;
}

bool HasGraphic(const MapCharacter& character) {
  return !character.graphicFileName.empty() || character.graphicNumber != -1;
}

// Diagonals and 0 give no bit, so for them the side rules of WordLetsThrough drop out and the test
// for all four sides remains.
std::int32_t SideBitOf(std::int32_t direction) {
  switch (direction) {
    case 2:
      return kBlockBottom;
    case 4:
      return kBlockLeft;
    case 6:
      return kBlockRight;
    case 8:
      return kBlockTop;
    default:
      return 0;
  }
}

// What one layer's word says of a column's half at quarter (p, q): false
// when that quarter is solid.
bool QuarterIsOpen(std::int32_t word, std::int32_t p, std::int32_t q) {
  if (p == 0 && q == 1) return (word & kBlockLeft) == 0;
  if (p == 1 && q == 0) return (word & kBlockRight) == 0;
  if (p == 0 && q == 0) return (word & kBlockTop) == 0;
  return (word & kBlockBottom) == 0;
}

struct Crossing {
  std::int32_t x;  // the character's position
  std::int32_t y;
  std::int32_t direction;
  std::int32_t mode;  // 1 half-tile steps, 2 whole-tile steps
};

// The rules of IsPassable for the word of one layer under column `column`
// (0 the character's left column, 1 its right one).
bool WordLetsThrough(std::int32_t word, const Crossing& crossing, std::int32_t column) {
  const std::int32_t d = crossing.direction;
  const std::int32_t footRow = Plus(crossing.y, 1);
  if ((word & kQuarterMode) != 0) {
    // One solid quarter refuses a whole-tile step; a half-tile step tests the quarter under this
    // column's foot. With x 5, y 4 and column 1 that is half 0 across and half 1 down, the
    // bottom-left.
    if (crossing.mode == 2 && (word & kBlockAllSides) != 0) return false;
    return QuarterIsOpen(word, HalfOf(Plus(crossing.x, column)), HalfOf(footRow));
  }
  const std::int32_t p = HalfOf(crossing.x);
  // At odd x the box straddles two tiles: x 5 covers columns 5 and 6, in tiles 2 and 3. Moving
  // right takes the left column over the right side of tile 2, moving left takes the right column
  // over the left side of tile 3.
  if (d == 6 && column == 0 && (word & kBlockRight) != 0 && p == 1) return false;
  if (d == 4 && column == 1 && (word & kBlockLeft) != 0 && p == 1) return false;
  if (crossing.mode == 1 && (word & SideBitOf(d)) != 0) {
    // At even x both columns share one tile, so testing column 0 is enough.
    if ((d == 6 || d == 4) && column == 0 && p == 0) return false;
    // The foot row y + 1 is the tile's lower half at even y, next to the bottom side, and its
    // upper half at odd y, next to the top side.
    if (d == 2 && HalfOf(crossing.y) == 0) return false;
    if (d == 8 && HalfOf(crossing.y) == 1) return false;
  }
  if (crossing.mode == 2 && (word & SideBitOf(d)) != 0) return false;
  return (word & kBlockAllSides) != kBlockAllSides;
}

bool ColumnLetsThrough(const Crossing& crossing, std::int32_t column) {
  const std::int32_t x = Plus(crossing.x, column);
  const std::int32_t footRow = Plus(crossing.y, 1);
  for (std::int32_t layer = kHighestLayer; layer >= kLowestLayer; --layer) {
    const std::int32_t tile = GetTileAt(x, footRow, layer);
    if (tile == -1) return false;
    if (tile == kEmptyTile && layer != kLowestLayer) continue;
    const std::int32_t word = PassabilityOf(tile);
    // The refusal comes before the pass-down bit, so an upper layer can block even when it would
    // leave the decision to the layers below.
    if (!WordLetsThrough(word, crossing, column)) return false;
    if ((word & kLayerPassesDown) == 0) return true;
  }
  return true;
}

// The tile at (x, y) of one layer carries the counter bit.
bool IsCounter(std::int32_t x, std::int32_t y, std::int32_t layer) {
  return (PassabilityOf(GetTileAt(x, y, layer)) & kCounterTile) != 0;
}

// Whether the target (nx, ny) of a character at row `y` is refused by the
// events or the hero standing there.
bool CharactersBlock(const MapCharacter& mover, std::int32_t nx, std::int32_t ny) {
  // Two-column boxes overlap when their left columns differ by at most 1: with nx 6 the mover
  // covers 6 and 7, and an event at 7 covers 7 and 8. The caller must pass nx and ny already
  // wrapped, as they are compared with wrapped positions.
  const auto columnsMeet = [nx](std::int32_t otherX) {
    const std::int32_t at = WrapX(otherX);
    return at == nx || at == WrapX(Plus(nx, -1)) || at == WrapX(Plus(nx, 1));
  };
  const bool moverIsParty = mover.partyLeader != 0 || mover.partyMember != 0;
  for (const MapEvent& event : g_CurrentMap.mapEvents) {
    if (event.id == mover.id) continue;
    const std::int32_t eventY = WrapY(event.y);
    const bool rowsMeet = eventY == ny || (event.twoRowCollision != 0 && eventY == WrapY(Plus(ny, 1)));
    if (!rowsMeet || !columnsMeet(event.x) || event.passThrough != 0) continue;
    // Invisible events do not stop the party.
    if (!moverIsParty || HasGraphic(event)) return true;
  }
  // The leader is the hero and would otherwise collide with its own box.
  if (mover.partyLeader == 0) {
    const MapCharacter& hero = g_Hero;
    const bool rowsMeet = ny == hero.y || (hero.twoRowCollision != 0 && ny == WrapY(Plus(hero.y, -1)));
    if (rowsMeet && columnsMeet(hero.x) && hero.passThrough == 0 && HasGraphic(mover)) return true;
  }
  return false;
}

// One row of CanMoveInDirection: the character's box row at `y`.
bool RowMayMove(const MapCharacter& character, std::int32_t x, std::int32_t y, std::int32_t d) {
  const std::int32_t s = character.stepSize;
  const std::int32_t dx = (d == 3 || d == 6 || d == 9) ? s : (d == 1 || d == 4 || d == 7) ? -s : 0;
  const std::int32_t dy = (d == 1 || d == 2 || d == 3) ? s : (d == 7 || d == 8 || d == 9) ? -s : 0;
  std::int32_t nx = Plus(x, dx);
  std::int32_t ny = Plus(y, dy);
  // For a two-row box the edge is tested one row lower. The second call, for y - 1, thus tests the
  // target row itself: a target of 0 checks rows 1 and 0.
  const std::int32_t lowerRow = (s == 1 && character.twoRowCollision != 0) ? 1 : 0;
  if (!IsInsideMap(nx, Plus(ny, lowerRow))) return false;
  nx = WrapX(nx);
  ny = WrapY(ny);
  // Comes after the edge test, so ignoring collisions does not let a character off the map.
  if (character.passThrough != 0) return true;
  // The tiles left are tested in d and those entered in the opposite direction, so a side blocks
  // from either tile: a step in 6 is checked again as 4. Direction 0 becomes 10, which matches no
  // side.
  if (!IsPassable(x, y, d, -1, s) || !IsPassable(nx, ny, 10 - d, -1, s)) return false;
  return !CharactersBlock(character, nx, ny);
}

}  // namespace

std::int32_t PassabilityOf(std::int32_t tile) {
  const std::vector<std::int32_t>& words = g_CurrentMap.passability;
  // The -1 of GetTileAt also reads as 0, an open word, so callers that must refuse such positions
  // test for -1 first.
  if (tile < 0 || static_cast<std::size_t>(tile) >= words.size()) return 0;
  return words[static_cast<std::size_t>(tile)];
}

bool CanMoveInDirection(const MapCharacter& character, std::int32_t x, std::int32_t y,
                        std::int32_t direction) {
  if (!RowMayMove(character, x, y, direction)) return false;
  // A two-row box also tests its upper row.
  if (character.stepSize == 1 && character.twoRowCollision != 0)
    return RowMayMove(character, x, Plus(y, -1), direction);
  return true;
}

bool IsPassable(std::int32_t x, std::int32_t y, std::int32_t direction, std::int32_t, std::int32_t mode) {
  if (!IsInsideMap(x, Plus(y, 1))) return false;
  const Crossing crossing{x, y, direction, mode};
  return ColumnLetsThrough(crossing, 0) && ColumnLetsThrough(crossing, 1);
}

bool IsPositionPassable(std::int32_t x, std::int32_t y) {
  const std::int64_t halfWidth = 2 * static_cast<std::int64_t>(GetMapWidth());
  const std::int64_t halfHeight = 2 * static_cast<std::int64_t>(GetMapHeight());
  if (g_CurrentMap.loopX == 0 && (x < 0 || x >= halfWidth)) return false;
  if (g_CurrentMap.loopY == 0 && (y < 0 || y >= halfHeight)) return false;
  for (std::int32_t layer = kHighestLayer; layer >= kLowestLayer; --layer) {
    const std::int32_t tile = GetTileAt(x, y, layer);
    if (tile == -1) return false;
    if (tile == kEmptyTile && layer != kLowestLayer) continue;
    const std::int32_t word = PassabilityOf(tile);
    if ((word & kBlockAllSides) == kBlockAllSides) return false;
    // Checked before the quarter mode, so unlike in ColumnLetsThrough a word that passes down
    // leaves its quarters untested.
    if ((word & kLayerPassesDown) != 0) continue;
    if ((word & kQuarterMode) == 0) {
      if ((word & kPositionPassesDown) != 0) continue;
      return true;
    }
    return QuarterIsOpen(word, HalfOf(x), HalfOf(y));
  }
  return true;
}

std::int32_t IsBlockedByOtherEvent(const MapCharacter& character, std::int32_t x, std::int32_t y) {
  for (const MapEvent& event : g_CurrentMap.mapEvents) {
    if (event.id == character.id) continue;
    const bool rowsMeet = WrapY(event.y) == WrapY(y) || (event.twoRowCollision != 0 && y == Plus(event.y, 1));
    const std::int32_t eventX = WrapX(event.x);
    const bool columnsMeet = eventX == WrapX(x) || eventX == WrapX(Plus(x, -1));
    if (!rowsMeet || !columnsMeet || event.passThrough != 0) continue;
    // Events without a graphic are ignored for the leader but not for party members, which
    // CharactersBlock does let past them.
    if (character.partyLeader == 0 || HasGraphic(event)) return 0;
  }
  return 1;
}

bool CanBeSteppedOn(const MapCharacter& character) {
  if (HasGraphic(character) && character.passThrough == 0) return false;
  // The move unit 0 or 1 plus 1 gives the mode, half-tile or whole-tile; direction 0 leaves out
  // the side rules.
  return IsPassable(character.x, character.y, 0, -1, g_GameInfo.setting(kGameSettingMoveUnit) + 1);
}

bool IsCounterTileAt(std::int32_t x, std::int32_t y) {
  if (g_CurrentMap.mapId == -1) return false;
  for (std::int32_t layer = kHighestLayer; layer >= kLowestLayer; --layer) {
    if (g_GameInfo.setting(kGameSettingMoveUnit) != 0) {
      if (IsCounter(x, y, layer)) return true;
      continue;
    }
    // Half-tile movement searches three columns by two rows, and a layer counts only when none of
    // the six positions gives -1.
    bool anyOutside = false;
    bool anyCounter = false;
    for (std::int32_t row = 0; row <= 1; ++row) {
      for (std::int32_t column = -1; column <= 1; ++column) {
        const std::int32_t tile = GetTileAt(Plus(x, column), Plus(y, row), layer);
        anyOutside = anyOutside || tile == -1;
        anyCounter = anyCounter || (PassabilityOf(tile) & kCounterTile) != 0;
      }
    }
    if (!anyOutside && anyCounter) return true;
  }
  return false;
}

std::uint8_t GetCharacterHitSize(const MapEvent& event, std::int32_t axis) {
  // Entry 0 is not an extent, so axis 0 reads entry 1 and axis 1 entry 2; the size test keeps both
  // in range.
  if (event.activePage < 0 || event.pageFlags.size() < 3 || axis < 0 || axis > 1) return 0;
  return event.pageFlags[static_cast<std::size_t>(1 + axis)];
}
