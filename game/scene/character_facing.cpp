/*
 * Turns a character by the hero's position, with directions as keypad digits. Each axis distance
 * is first shortened across a looping edge, then the signs and the ratio of the two pick the
 * digit. Both turning functions share that result and take 0 as a reason to leave the character
 * alone.
 */
#include "game/scene/character_facing.h"

#include <cstdint>
#include <cstdlib>

#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map_character.h"
#include "game/scene/map_queries.h"

namespace {

// The direction toward the hero for a character dx, dy half tiles from it
// (character position minus hero position); 0 when they stand together.
std::int16_t DirectionTowardHero(std::int64_t dx, std::int64_t dy) {
  if (dx == 0 && dy == 0) return 0;
  const bool heroRight = dx <= 0;
  const bool heroBelow = dy <= 0;
  const std::int64_t absX = std::llabs(dx);
  const std::int64_t absY = std::llabs(dy);
  // Distances of -6 and -2 are still diagonal (2 * 3 >= 6) and give 3; -7 and -2 are not, and give
  // 6.
  if (dx != 0 && dy != 0 && absX * 3 >= absY && absY * 3 >= absX) {
    if (heroRight) return heroBelow ? 3 : 9;
    return heroBelow ? 1 : 7;
  }
  if (absY < absX) return heroRight ? 6 : 4;
  return heroBelow ? 2 : 8;
}

}  // namespace

std::int64_t ShorterDistanceAcross(std::int64_t distance, std::int32_t tiles, bool loops) {
  if (!loops) return distance;
  // On a looping axis of 20 tiles a side is 40 half tiles, so a distance of 36 becomes -4 and the
  // direction flips. At exactly half, 20, the distance stays. One side is tried each way, which is
  // enough while both positions lie on the map.
  const std::int64_t side = 2LL * tiles;
  if (std::llabs(distance - side) < std::llabs(distance)) return distance - side;
  if (std::llabs(distance + side) < std::llabs(distance)) return distance + side;
  return distance;
}

std::int16_t DirectionToHero(const MapCharacter& character) {
  const std::int64_t dx = ShorterDistanceAcross(static_cast<std::int64_t>(character.x) - g_Hero.x,
                                                GetMapWidth(), g_CurrentMap.loopX != 0);
  const std::int64_t dy = ShorterDistanceAcross(static_cast<std::int64_t>(character.y) - g_Hero.y,
                                                GetMapHeight(), g_CurrentMap.loopY != 0);
  return DirectionTowardHero(dx, dy);
}

void FaceTowardHero(MapCharacter& character) {
  const std::int16_t direction = DirectionToHero(character);
  if (direction != 0) character.Face(direction);
}

void FaceAwayFromHero(MapCharacter& character) {
  const std::int16_t direction = DirectionToHero(character);
  // Opposite keypad digits add up to 10, so 3 becomes 7.
  if (direction != 0) character.Face(static_cast<std::int16_t>(10 - direction));
}
