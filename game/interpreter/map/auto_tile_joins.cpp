/*
 * Packs the corner patterns of an auto-tile cell into one decimal number.
 */
#include "game/interpreter/map/auto_tile_joins.h"

std::int32_t AutoTileCornerPattern(bool vertical, bool horizontal, bool diagonal) {
  // The diagonal matters only when both sides join; alone it gives 0.
  if (vertical && horizontal) return diagonal ? 4 : 3;
  if (vertical) return 1;
  if (horizontal) return 2;
  return 0;
}

std::int32_t AutoTileJoinCode(const std::array<bool, 9>& same) {
  const bool above = same[1];
  const bool left = same[3];
  const bool right = same[5];
  const bool below = same[7];
  const std::int32_t topLeft = AutoTileCornerPattern(above, left, same[0]);
  const std::int32_t topRight = AutoTileCornerPattern(above, right, same[2]);
  const std::int32_t bottomLeft = AutoTileCornerPattern(below, left, same[6]);
  const std::int32_t bottomRight = AutoTileCornerPattern(below, right, same[8]);
  // With only above, left and top-left the same: 4, 1, 2 and 0 make 4120.
  return topLeft * 1000 + topRight * 100 + bottomLeft * 10 + bottomRight;
}
