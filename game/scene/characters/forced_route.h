#pragma once
// The forced move route: a route given to a character by the move-route
// event command. It runs every frame until it ends; meanwhile the route the
// character had (a map event's page route) waits as its saved route and
// comes back, at the command where it stopped, when the forced route ends.
// The hero's own route runs through the same runner.

#include "game/data/map/move_route.h"

struct MapCharacter;

// Gives `character` the forced route `route` from its first command and
// takes that command at once. The route the character was following is
// parked, unless a route is parked already (a forced route replacing
// another keeps the page route parked).
void StartForcedMoveRoute(MapCharacter& character, MoveRoute route);

// Advances the character's running route (forced, or the hero's own) as far
// as this frame allows; called by the character's motion while a forced
// route runs and by the hero's update.
void RunForcedMoveRoute(MapCharacter& character);
