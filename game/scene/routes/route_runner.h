#pragma once
// Following a move route: the commands of the character's running route are
// carried out from its route index on, as many in a frame as the commands
// allow. A move or a turn ends the frame's share; settings, variables, the
// opacity and sounds take no time, so several run in one frame; a wait
// holds the route until the character's wait timer has run out.

#include <cstdint>

#include "game/scene/routes/route_arguments.h"

struct MapEvent;
class RouteStepper;

// Bits of MoveRoute::routeOptions besides kRouteRepeats: a move that is
// refused is skipped instead of being tried again every frame.
inline constexpr std::uint8_t kRouteSkipsRefusedMoves = 0x02;

// Advances the running route of the stepper's character. Unless the forced
// runner runs with the move-route timing setting on, nothing happens while
// the character jumps or is between tiles. At the route's end a repeating
// route starts again at its first command (in the next frame); a forced
// route gives way to the route it had parked, at that route's index.
void AdvanceMoveRoute(const RouteStepper& stepper, RouteRunner runner);

// The page route of a map event whose move type is the custom route; its
// steps are event steps. The event's update calls it at the event's move
// frequency.
void RunCustomMoveRoute(MapEvent& event);
