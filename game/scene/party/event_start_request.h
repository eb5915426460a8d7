#pragma once
// How the hero's checks ask for a map event to be run: the event's start
// request, which the main interpreter takes up when it is idle.

struct MapEvent;

// Asks the main interpreter to run the event's page: only an event with
// commands whose erase fade is not running asks.
void RequestEventStart(MapEvent& event);
