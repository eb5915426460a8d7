/*
 * Swaps a new route into the character with its progress reset, then advances it through the same
 * stepper and runner that later frames use.
 */
#include "game/scene/characters/forced_route.h"

#include <utility>

#include "game/scene/map_character.h"
#include "game/scene/routes/route_runner.h"
#include "game/scene/routes/route_stepper.h"

void StartForcedMoveRoute(MapCharacter& character, MoveRoute route) {
  // Empty saved commands mean no route is parked; the copy must precede the overwrite below.
  if (character.savedRoute.commands.empty()) {
    character.savedRoute = character.runningRoute;
    character.savedRouteIndex = character.routeIndex;
  }
  character.runningRoute = std::move(route);
  character.routeIndex = 0;
  character.routeTargetMissingReported = 0;
  character.routeRunning = 1;
  character.directionBeforeEvent = 0;
  character.waitTimer = 0;
  RunForcedMoveRoute(character);
}

void RunForcedMoveRoute(MapCharacter& character) {
  AdvanceMoveRoute(RouteStepper(character), RouteRunner::kForced);
}
