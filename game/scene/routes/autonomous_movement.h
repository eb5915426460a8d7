#pragma once
// The autonomous movement of map events besides the custom route: random
// walking and walking toward the hero. The event's update calls them once
// the event has stood still long enough (its move frequency); the custom
// route is RunCustomMoveRoute (route_runner.h).

struct MapEvent;

// Move type 2: of six chances four step in a random direction, one steps
// forward and one waits (the standing time starts again).
void MoveRandomly(MapEvent& event);
// Move type 3: far from the hero (20 half tiles or more in the two
// distances together) a random step; nearer, four chances of six step
// toward the hero, one at random and one forward.
void MoveTowardHero(MapEvent& event);
