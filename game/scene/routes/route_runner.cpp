/*
 * Drives a character along its running route, one call per turn of the caller. AdvanceMoveRoute
 * rewrites the command at the route index, carries it out and loops until a move, a turn, a wait
 * or the end of the route stops it. The index, the wait timer and the parked route live on the
 * character, so the next call resumes from there.
 */
#include "game/scene/routes/route_runner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "game/scene/map_character.h"
#include "game/scene/routes/route_commands.h"
#include "game/scene/routes/route_stepper.h"
#include "game/shell/state/system_state.h"

namespace {

// The route index is 16 bits wide: a route is followed to at most this many
// commands; any beyond are never reached.
constexpr std::size_t kRouteIndexLimit = 0xFFFF;

// The signed field is read back as unsigned: index 40000 is stored as -25536 and comes out as
// 40000 again.
std::size_t RouteIndexOf(const MapCharacter& character) {
  return static_cast<std::uint16_t>(character.routeIndex);
}

void MoveRouteIndexTo(MapCharacter& character, std::size_t index) {
  character.routeIndex = static_cast<std::int16_t>(static_cast<std::uint16_t>(index));
}

// The repeat bit is tested first, so a repeating forced route does not return to the parked one
// here. Otherwise the parked route is copied over before its commands are cleared; the other order
// would lose it.
void EndOfRoute(MapCharacter& character) {
  if ((character.runningRoute.routeOptions & kRouteRepeats) != 0) {
    MoveRouteIndexTo(character, 0);
    return;
  }
  if (character.routeRunning != 0) {
    character.routeRunning = 0;
    character.runningRoute = character.savedRoute;
    character.savedRoute.commands.clear();
    character.routeTargetMissingReported = 0;
    MoveRouteIndexTo(character, static_cast<std::uint16_t>(character.savedRouteIndex));
  }
  character.stepCounter = 0;
}

}  // namespace

void AdvanceMoveRoute(const RouteStepper& stepper, RouteRunner runner) {
  MapCharacter& character = stepper.character();
  const bool waitsForArrival = runner == RouteRunner::kCustom || g_SystemState.moveRouteTiming == 0;
  if (waitsForArrival && (character.IsJumping() || character.UpdateBetweenTilesFlag())) return;
  for (;;) {
    const std::size_t count = std::min(character.runningRoute.commands.size(), kRouteIndexLimit);
    const std::size_t index = RouteIndexOf(character);
    // The timer is tested before the end of the route, so a wait in last place runs out before
    // EndOfRoute is reached.
    if (index > count || character.waitTimer > 0) return;
    if (index == count) {
      // Returning even after a restart keeps an empty repeating route, or one made only of instant
      // commands, from looping forever.
      EndOfRoute(character);
      return;
    }
    const MoveCommand command =
        RewrittenMoveCommand(character.runningRoute.commands[index], character, runner);
    CarryOutMoveCommand(stepper, command);
    switch (KindOfMoveCommand(command.code)) {
      case MoveCommandKind::kFacing:
        MoveRouteIndexTo(character, index + 1);
        return;
      case MoveCommandKind::kMovement:
        // Being between tiles or jumping shows that the move started. If neither holds, the index
        // stays and the next call tries the same command again.
        if ((character.runningRoute.routeOptions & kRouteSkipsRefusedMoves) != 0 ||
            character.UpdateBetweenTilesFlag() || character.IsJumping()) {
          MoveRouteIndexTo(character, index + 1);
        }
        return;
      case MoveCommandKind::kInstant:
        MoveRouteIndexTo(character, index + 1);
        break;
    }
  }
}

void RunCustomMoveRoute(MapEvent& event) { AdvanceMoveRoute(RouteStepper(event), RouteRunner::kCustom); }
