// Start requests of map events: by themselves (automatic and event-touch
// pages) and after an event's step toward the hero.

#include "game/scene/events/event_triggers.h"

#include "game/data/map/map_data.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map/passability.h"
#include "game/shell/state/system_state.h"

void RequestEventStart(MapEvent& event) {
  if (!event.commands.empty() && event.eraseTotal == -1) event.startRequest = 1;
}

void ClearEventStartRequest(MapEvent& event) { event.startRequest = 0; }

bool HeroWithinTouchReach(const MapEvent& event, std::int32_t x, std::int32_t y, std::int32_t heroX,
                          std::int32_t heroY) {
  // Taken in 64 bits so that coordinates near the 32-bit limits cannot overflow in the sums below.
  const std::int64_t reachX = GetCharacterHitSize(event, 0);
  const std::int64_t reachY = GetCharacterHitSize(event, 1);
  const std::int64_t heroTwoRows = g_Hero.twoRowCollision != 0 ? 1 : 0;
  // With zero extents and the event in row 10, a one-row hero must stand in row 10. A two-row hero
  // counts in rows 9 to 11, or 9 to 10 when the event is two rows high as well.
  const std::int64_t below = event.twoRowCollision != 0 ? 0 : heroTwoRows;
  const std::int64_t hx = heroX;
  const std::int64_t hy = heroY;
  return hy >= y - reachY - heroTwoRows && hy <= y + reachY + below && hx >= x - reachX - 1 &&
         hx <= x + reachX + 1;
}

void CheckEventAutoTriggers(MapEvent& event) {
  // CanBeSteppedOn divides the event-touch pages: those that can be stepped on start here, the
  // others in CheckEventTouchHero.
  if (event.triggerKind == kTriggerEventTouch && !g_MainInterpreter.IsInterpreterRunning() &&
      HeroWithinTouchReach(event, event.x, event.y, g_Hero.x, g_Hero.y) && !event.IsJumping() &&
      CanBeSteppedOn(event)) {
    RequestEventStart(event);
  }
  // Asks even while the main interpreter runs; the request then stays set until it is cleared.
  if (event.triggerKind == kTriggerAutomatic) RequestEventStart(event);
}

void CheckEventTouchHero(MapEvent& event, std::int32_t x, std::int32_t y) {
  if (g_MainInterpreter.IsInterpreterRunning()) return;
  if (FindMapEvent(g_CurrentMap.mapData, event.id) < 0) return;
  // Measured from the spot passed in, not from the event's own position, so a blocked step can
  // still touch the hero.
  if (event.triggerKind == kTriggerEventTouch && HeroWithinTouchReach(event, x, y, g_Hero.x, g_Hero.y) &&
      !event.IsJumping() && !CanBeSteppedOn(event)) {
    RequestEventStart(event);
  }
}
