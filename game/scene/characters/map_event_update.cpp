#include "game/scene/map_character.h"

void UpdateMapEvent(MapEvent& event) { event.UpdateCharacterMotion(); }
