#pragma once
// A route command's arguments made absolute for the character that follows
// the route: the relative variable IDs of event scripts ("this event's self
// variable", "this character's field") name the character's own slots.

#include "game/data/map/move_route.h"

struct MapCharacter;

// The two route runners: the forced one (a route given by an event command,
// and the hero's own route) and the one of a map event's page route.
enum class RouteRunner {
  kForced,
  kCustom,
};

// A copy of `command` with its arguments rewritten for `character`:
// - this event's self variable becomes the character's own map self
//   variable; a hero or party member has none: reported, the argument 0;
// - this character's field becomes the character's own field (the forced
//   runner for every argument; both runners for the arguments read or
//   stored as variables, except the value of codes 28 and 55);
// - a common event's self variable has no meaning in a route: reported, 0.
MoveCommand RewrittenMoveCommand(const MoveCommand& command, const MapCharacter& character,
                                 RouteRunner runner);
