#include "game/scene/characters/forced_route.h"

void RunForcedMoveRoute(MapCharacter&) {}
