#pragma once
// The parts of a numeric-keypad direction (2 down, 4 left, 6 right, 8 up,
// 1, 3, 7, 9 the diagonals) that steps and routes work with.

#include <cstdint>

// -1, 0 or +1: the direction's horizontal part.
constexpr std::int32_t DirectionColumn(std::int32_t direction) {
  if (direction == 3 || direction == 6 || direction == 9) return 1;
  if (direction == 1 || direction == 4 || direction == 7) return -1;
  return 0;
}

// -1, 0 or +1: the direction's vertical part (down is +1).
constexpr std::int32_t DirectionRow(std::int32_t direction) {
  if (direction == 1 || direction == 2 || direction == 3) return 1;
  if (direction == 7 || direction == 8 || direction == 9) return -1;
  return 0;
}

constexpr bool IsDiagonalDirection(std::int32_t direction) {
  return DirectionColumn(direction) != 0 && DirectionRow(direction) != 0;
}

// The way back: 1 and 9, 2 and 8, 3 and 7, 4 and 6 swap; anything else
// stays.
constexpr std::int32_t OppositeDirection(std::int32_t direction) {
  return direction >= 1 && direction <= 9 && direction != 5 ? 10 - direction : direction;
}
