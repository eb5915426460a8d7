#pragma once
// The autonomous movement of a map event's page (its move type), which the
// event's frame starts once the event has stood still long enough.

struct MapEvent;

// Move type 1: the next step of the page's own route.
void RunCustomMoveRoute(MapEvent& event);
// Move type 2: a random step or turn, or a pause.
void MoveRandomly(MapEvent& event);
// Move type 3: mostly toward the hero.
void MoveTowardHero(MapEvent& event);
