/*
 * Takes a single step for a character, with a touch test put in front when the character is a map
 * event. The pointer event_ is set only by the MapEvent constructor and tells the two kinds apart.
 */
#include "game/scene/routes/route_stepper.h"

#include "game/scene/characters/step_directions.h"
#include "game/scene/events/event_triggers.h"
#include "game/scene/map/passability.h"
#include "game/scene/map_character.h"

RouteStepper::RouteStepper(MapEvent& event) : character_(event), event_(&event) {}

bool RouteStepper::Step(std::int32_t direction, bool turn) const {
  if (event_ != nullptr) {
    MapEvent& event = *event_;
    // Tested before the step, while x and y still hold the starting spot.
    if (!CanMoveInDirection(event, event.x, event.y, direction) || GetCharacterHitSize(event, 0) != 0 ||
        GetCharacterHitSize(event, 1) != 0) {
      CheckEventTouchHero(event, event.x + DirectionColumn(direction) * event.stepSize,
                          event.y + DirectionRow(direction) * event.stepSize);
    }
  }
  return character_.Step(direction, turn);
}
