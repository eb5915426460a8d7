/*
 * Picks a single step for a map event that wanders or chases the hero. Both functions wrap the
 * event in an event stepper, so RouteStepper::Step makes its touch test before the step, then
 * leave the choice of direction to the route step helpers.
 */
#include "game/scene/routes/autonomous_movement.h"

#include <cstdint>
#include <cstdlib>

#include "game/scene/character_facing.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map_character.h"
#include "game/scene/map_queries.h"
#include "game/scene/routes/route_stepper.h"
#include "game/scene/routes/route_steps.h"
#include "game/shell/state/game_random.h"

namespace {

constexpr std::int64_t kFarFromHero = 20;

std::uint32_t SixChances() { return GameRandom(kGameRandomDraw) % 6; }

}  // namespace

void MoveRandomly(MapEvent& event) {
  const RouteStepper stepper(event);
  const std::uint32_t chance = SixChances();
  if (chance <= 3) {
    StepRandomDirection(stepper);
  } else if (chance == 4) {
    StepForward(stepper);
  } else {
    event.stepCounter = 0;
  }
}

void MoveTowardHero(MapEvent& event) {
  const RouteStepper stepper(event);
  // Widened before the subtraction, so no pair of 32-bit coordinates can overflow.
  const std::int64_t dx = ShorterDistanceAcross(static_cast<std::int64_t>(event.x) - g_Hero.x, GetMapWidth(),
                                                g_CurrentMap.loopX != 0);
  const std::int64_t dy = ShorterDistanceAcross(static_cast<std::int64_t>(event.y) - g_Hero.y, GetMapHeight(),
                                                g_CurrentMap.loopY != 0);
  // The two distances are added: 12 across and 8 down make 20 and already count as far, while 12
  // and 7 still chase.
  if (std::llabs(dx) + std::llabs(dy) >= kFarFromHero) {
    StepRandomDirection(stepper);
    return;
  }
  const std::uint32_t chance = SixChances();
  if (chance <= 3) {
    StepTowardHero(stepper);
  } else if (chance == 4) {
    StepRandomDirection(stepper);
  } else {
    StepForward(stepper);
  }
}
