// What the idle main interpreter runs next, and the facing of the map event
// it runs.

#include "game/interpreter/event_interpreter.h"
#include "game/scene/character_facing.h"
#include "game/scene/current_map.h"
#include "game/scene/events/event_triggers.h"
#include "game/shell/state/run_state.h"

void EventInterpreter::StartNextEvent() {
  if (g_EventPagesDirty) RefreshMapEvents();
  if (g_RunState.g_ReservedCommonEvent >= 0 && StartReservedCommonEvent()) return;

  for (MapEvent& event : g_CurrentMap.mapEvents) {
    // An event fading out after an erase is not started.
    if (!event.startRequest || event.eraseTotal != -1) continue;
    // An automatic event keeps asking, and starts again after it ends for as
    // long as its page stays chosen.
    if (event.triggerKind != kAutomaticTrigger) {
      ClearEventStartRequest(event);
      FaceHeroForEvent(event);
    }
    ownList = event.commands;
    StartInterpreter(&ownList, event.id, -1);
    return;
  }
  StartAutomaticCommonEvent();
}

void FaceHeroForEvent(MapCharacter& event) {
  if (event.turnedToHero) return;
  event.directionBeforeEvent = event.direction;
  FaceTowardHero(event);
  event.turnedToHero = 1;
}

void RestoreFacingAfterEvent(MapCharacter& event) {
  if (!event.turnedToHero) return;
  event.turnedToHero = 0;
  if (!event.directionFixed && event.directionBeforeEvent != 0) {
    event.direction = static_cast<std::int16_t>(event.directionBeforeEvent);
  }
}
