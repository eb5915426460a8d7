#pragma once
// How map events ask to be run. Nothing is run here: a start request is
// set, and the main interpreter's next-event choice starts the first event
// that asks.

#include <cstdint>

struct MapEvent;

// The event asks to be run, when it has commands and no erase fade runs.
void RequestEventStart(MapEvent& event);
// The request is withdrawn (the main interpreter started the event).
void ClearEventStartRequest(MapEvent& event);

// The triggers an event tests by itself each frame and after a page
// change: an event-touch page starts when the hero stands within its touch
// extents and the event can be stepped on (the idle main interpreter
// permitting); an automatic page asks every time.
void CheckEventAutoTriggers(MapEvent& event);

// After the event's step attempt toward half tile (x, y): an event-touch
// page that cannot be stepped on starts when the hero stands within its
// touch extents around that spot (while the main interpreter is idle and
// the event belongs to the loaded map).
void CheckEventTouchHero(MapEvent& event, std::int32_t x, std::int32_t y);

// Whether the hero at (heroX, heroY) lies within the event's touch extents
// around (x, y): rows from the extent above (one more for a hero two rows
// high) to the extent below (one more for such a hero when the event is
// one row high), columns one half tile beyond the extent either way.
bool HeroWithinTouchReach(const MapEvent& event, std::int32_t x, std::int32_t y, std::int32_t heroX,
                          std::int32_t heroY);
