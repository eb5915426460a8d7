#pragma once
// The step of a forced move route (given to a character by the move-route
// event command) that the character's motion takes each frame.

struct MapCharacter;

// Runs the character's forced route for this frame. A least body until the
// move routes are built: the route stays where it is.
void RunForcedMoveRoute(MapCharacter& character);
