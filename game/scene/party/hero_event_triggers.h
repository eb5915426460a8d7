#pragma once
// The hero's checks that start map events: by touching them as it steps or
// stands, and by the confirm key on the event in front of it, across a
// counter too. Each asks the event to be run (RequestEventStart); nothing is
// asked while the main interpreter runs.

#include <cstdint>

#include "game/data/map/map_data.h"

// A set of page trigger kinds (PageTrigger), one bit per kind.
using TriggerKinds = std::uint32_t;
constexpr TriggerKinds TriggerKindBit(PageTrigger kind) { return TriggerKinds{1} << kind; }

// Asks every event standing under the hero whose trigger kind is among
// `kinds` to start (event-touch events are found one half tile further to
// each side). Returns whether any was asked.
bool TriggerEventsUnderHero(TriggerKinds kinds);

// Asks the first event in front of the hero whose trigger kind is among
// `kinds`, that is not jumping and cannot be walked onto, to start; when
// there is none and a counter lies in front, the first such event one tile
// further. Returns whether one was asked.
bool TriggerEventsInFront(TriggerKinds kinds);

// Asks every hero-touch and event-touch event at half-tile (x, y) that is
// not jumping and cannot be walked onto to start: the hero bumps into it.
// Returns whether any was asked.
bool TriggerEventsByTouchAt(std::int32_t x, std::int32_t y);
