#include "game/scene/character_facing.h"

#include <cstdint>
#include <cstdlib>

#include "game/scene/hero.h"
#include "game/scene/map_character.h"

namespace {

// The direction toward the hero for a character dx, dy half tiles from it
// (character position minus hero position); 0 when they stand together.
std::int16_t DirectionTowardHero(std::int32_t dx, std::int32_t dy) {
  if (dx == 0 && dy == 0) return 0;
  const bool heroRight = dx <= 0;
  const bool heroBelow = dy <= 0;
  const std::int64_t absX = std::llabs(dx);
  const std::int64_t absY = std::llabs(dy);
  if (dx != 0 && dy != 0 && absX * 3 >= absY && absY * 3 >= absX) {
    if (heroRight) return heroBelow ? 3 : 9;
    return heroBelow ? 1 : 7;
  }
  if (absY < absX) return heroRight ? 6 : 4;
  return heroBelow ? 2 : 8;
}

}  // namespace

void FaceTowardHero(MapCharacter& character) {
  if (character.directionFixed) return;
  const std::int16_t direction = DirectionTowardHero(character.x - g_Hero.x, character.y - g_Hero.y);
  if (direction != 0) character.direction = direction;
}
