/*
 * Raises an event's start flag; asking again while raised changes nothing.
 */
#include "game/scene/party/event_start_request.h"

#include "game/scene/map_character.h"

void RequestEventStart(MapEvent& event) {
  if (!event.commands.empty() && event.eraseTotal == -1) event.startRequest = 1;
}
