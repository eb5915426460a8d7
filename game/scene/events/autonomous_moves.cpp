// Least bodies until the move routes are built: an event with a move type
// stands where it is.

#include "game/scene/events/autonomous_moves.h"

void RunCustomMoveRoute(MapEvent&) {}
void MoveRandomly(MapEvent&) {}
void MoveTowardHero(MapEvent&) {}
