#pragma once
// The touch test of a map event's step: whether the event, stepping to a
// position, bumps into the hero and so asks to be started.

#include <cstdint>

struct MapEvent;

// After an event's step attempt toward half tile (x, y): an event whose
// page starts on touch and that cannot be stepped on asks to be started
// when the hero stands within its reach of that position.
void CheckEventTouchHero(MapEvent& event, std::int32_t x, std::int32_t y);
