// Facing, steps in the eight directions and jumps: the moves that set a
// character's tile position; its drawn position then walks there frame by
// frame.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game/scene/characters/character_tables.h"
#include "game/scene/characters/step_directions.h"
#include "game/scene/map/passability.h"
#include "game/scene/map_character.h"

namespace {

// A diagonal on a graphic of four directions: the horizontal part when the
// character already faces the other horizontal way (it turns round), else
// the vertical part.
std::int16_t FourDirectionFacing(std::int32_t diagonal, std::int16_t current) {
  const std::int16_t horizontal = DirectionColumn(diagonal) < 0 ? 4 : 6;
  const std::int16_t vertical = DirectionRow(diagonal) > 0 ? 2 : 8;
  const std::int16_t opposite = horizontal == 4 ? 6 : 4;
  return current == opposite ? horizontal : vertical;
}

}  // namespace

void MapCharacter::Face(std::int16_t newDirection) {
  if (directionFixed != 0) return;
  direction = IsDiagonalDirection(newDirection) && eightDirectionGraphic == 0
                  ? FourDirectionFacing(newDirection, direction)
                  : newDirection;
  stepCounter = 0;
}

void MapCharacter::TakeStep(std::int32_t stepDirection, std::int32_t facing, std::int32_t dx,
                            std::int32_t dy) {
  Face(static_cast<std::int16_t>(facing));
  x += dx;
  y += dy;
  stepCounter = 0;
  if (partyLeader != 0) RecordTrailStep(*this, stepDirection);
  lastStepDirection = stepDirection;
}

bool MapCharacter::Step(std::int32_t stepDirection, bool turn) {
  if (IsDiagonalDirection(stepDirection)) return StepDiagonal(stepDirection, turn);
  if (DirectionColumn(stepDirection) == 0 && DirectionRow(stepDirection) == 0) return false;
  if (turn) Face(static_cast<std::int16_t>(stepDirection));
  if (!CanMoveInDirection(*this, x, y, stepDirection)) return false;
  TakeStep(stepDirection, stepDirection, DirectionColumn(stepDirection) * stepSize,
           DirectionRow(stepDirection) * stepSize);
  return true;
}

// The diagonal is taken only when both of its straight paths are open (the
// vertical part then the horizontal one, and the other way round). Else a
// sliding character takes one of the two parts: the vertical one unless its
// last step already was that, then the horizontal one, then the vertical one.
bool MapCharacter::StepDiagonal(std::int32_t stepDirection, bool turn) {
  if (turn) Face(static_cast<std::int16_t>(stepDirection));
  const std::int32_t dx = DirectionColumn(stepDirection) * stepSize;
  const std::int32_t dy = DirectionRow(stepDirection) * stepSize;
  const std::int32_t vertical = dy > 0 ? 2 : 8;
  const std::int32_t horizontal = dx < 0 ? 4 : 6;
  const bool verticalOpen = CanMoveInDirection(*this, x, y, vertical);
  const bool horizontalOpen = CanMoveInDirection(*this, x, y, horizontal);
  if (verticalOpen && CanMoveInDirection(*this, x, y + dy, horizontal) && horizontalOpen &&
      CanMoveInDirection(*this, x + dx, y, vertical)) {
    TakeStep(stepDirection, stepDirection, dx, dy);
    return true;
  }
  if (slideOnDiagonals == 0 && chaseSlide == 0) return false;
  if (lastStepDirection != vertical && verticalOpen) {
    TakeStep(vertical, stepDirection, 0, dy);
  } else if (horizontalOpen) {
    TakeStep(horizontal, stepDirection, dx, 0);
  } else if (verticalOpen) {
    TakeStep(vertical, stepDirection, 0, dy);
  } else {
    return false;
  }
  return true;
}

// The jump's length in sixtieths grows with its distance and shrinks with
// the speed: (distance - speed + 15) / 2 up and as long down.
bool MapCharacter::JumpBy(std::int32_t dx, std::int32_t dy) {
  const std::int64_t jumpX = static_cast<std::int64_t>(dx) * stepSize;
  const std::int64_t jumpY = static_cast<std::int64_t>(dy) * stepSize;
  const auto landingX = static_cast<std::int32_t>(x + jumpX);
  const auto landingY = static_cast<std::int32_t>(y + jumpY);
  if (jumpX != 0 || jumpY != 0) {
    if (std::llabs(jumpY) < std::llabs(jumpX)) {
      Face(jumpX < 0 ? 4 : 6);
    } else {
      Face(jumpY < 0 ? 8 : 2);
    }
    if (!CanMoveInDirection(*this, landingX, landingY, 0)) return false;
  }
  ResetMotionState();
  x = landingX;
  y = landingY;
  const auto distance =
      static_cast<std::int64_t>(std::floor(std::sqrt(static_cast<double>(jumpX * jumpX + jumpY * jumpY))));
  const auto half = static_cast<std::int32_t>((distance - SpeedLevel(moveSpeed) + 15) / 2);
  jumpPeak = half;
  jumpRemaining = 2 * half;
  stepCounter = 0;
  return true;
}
