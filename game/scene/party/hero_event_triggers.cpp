#include "game/scene/party/hero_event_triggers.h"

#include "game/interpreter/event_interpreter.h"
#include "game/scene/current_map.h"
#include "game/scene/events/event_triggers.h"
#include "game/scene/hero.h"
#include "game/scene/map/passability.h"
#include "game/scene/map_queries.h"
#include "game/shell/state/system_state.h"

namespace {

bool KindIn(TriggerKinds kinds, std::int32_t kind) {
  return kind >= 0 && kind < 32 && ((kinds >> kind) & 1U) != 0;
}

std::int32_t ColumnOf(std::int32_t direction) {
  if (direction == 3 || direction == 6 || direction == 9) return 1;
  if (direction == 1 || direction == 4 || direction == 7) return -1;
  return 0;
}

std::int32_t RowOf(std::int32_t direction) {
  if (direction == 1 || direction == 2 || direction == 3) return 1;
  if (direction == 7 || direction == 8 || direction == 9) return -1;
  return 0;
}

// The rows an event reaches around `centre`: its touch extent above and
// below, `extraAbove` more above (a hero two rows high reaches one row
// higher), and one more below for an event two rows high.
bool RowsMeet(const MapEvent& event, std::int64_t centre, std::int64_t extraAbove) {
  const std::int64_t extent = GetCharacterHitSize(event, 1);
  const std::int64_t below = event.twoRowCollision != 0 ? 1 : 0;
  return centre - extent - extraAbove <= event.y && event.y <= centre + extent + below;
}

// The columns an event reaches around `centre`: its touch extent and
// `reach` more to each side.
bool ColumnsMeet(const MapEvent& event, std::int64_t centre, std::int64_t reach) {
  const std::int64_t extent = GetCharacterHitSize(event, 0);
  return centre - extent - reach <= event.x && event.x <= centre + extent + reach;
}

// An event the hero bumps into or checks: in the air it cannot be reached,
// and one the hero may walk onto is started by standing on it instead.
bool StartsFromOutside(const MapEvent& event) { return !event.IsJumping() && !CanBeSteppedOn(event); }

// The position in front on a looping axis, brought back into the map.
std::int64_t WrapFrontPosition(std::int64_t position, bool loops, std::int64_t halfTiles) {
  if (!loops) return position;
  if (position >= halfTiles - 1) return position - (halfTiles - 1);
  if (position < 0) return position + halfTiles;
  return position;
}

// Asks the first event with one of `kinds` around (x, y) that the hero
// cannot walk onto; `extraAbove` as for RowsMeet.
bool RequestFirstAround(TriggerKinds kinds, std::int64_t x, std::int64_t y, std::int64_t extraAbove) {
  for (MapEvent& event : g_CurrentMap.mapEvents) {
    if (!KindIn(kinds, event.triggerKind) || !RowsMeet(event, y, extraAbove) || !ColumnsMeet(event, x, 1) ||
        !StartsFromOutside(event))
      continue;
    RequestEventStart(event);
    return true;
  }
  return false;
}

std::int64_t HeroRowsAbove() { return g_Hero.twoRowCollision != 0 ? 1 : 0; }

}  // namespace

bool TriggerEventsUnderHero(TriggerKinds kinds) {
  if (g_MainInterpreter.IsInterpreterRunning()) return false;
  bool requested = false;
  for (MapEvent& event : g_CurrentMap.mapEvents) {
    if (!KindIn(kinds, event.triggerKind)) continue;
    // An event-touch event starts when the hero merely stands against it.
    const std::int64_t reach = event.triggerKind == kTriggerEventTouch ? 1 : 0;
    if (!RowsMeet(event, g_Hero.y, HeroRowsAbove()) || !ColumnsMeet(event, g_Hero.x, reach) ||
        event.IsJumping())
      continue;
    RequestEventStart(event);
    requested = true;
  }
  return requested;
}

bool TriggerEventsInFront(TriggerKinds kinds) {
  if (g_MainInterpreter.IsInterpreterRunning()) return false;
  const std::int32_t facing = g_Hero.direction;
  const bool twoRows = g_Hero.twoRowCollision != 0;
  const std::int64_t stepX = static_cast<std::int64_t>(ColumnOf(facing)) * g_Hero.stepSize;
  // A hero two rows high checks above its upper row.
  const std::int64_t stepY =
      RowOf(facing) < 0 && twoRows ? -2 : static_cast<std::int64_t>(RowOf(facing)) * g_Hero.stepSize;
  const std::int64_t frontX = WrapFrontPosition(g_Hero.x + stepX, g_CurrentMap.loopX != 0,
                                                static_cast<std::int64_t>(GetMapWidth()) * 2);
  const std::int64_t frontY = WrapFrontPosition(g_Hero.y + stepY, g_CurrentMap.loopY != 0,
                                                static_cast<std::int64_t>(GetMapHeight()) * 2);
  const std::int64_t extraAbove = (facing == 4 || facing == 5 || facing == 6) && twoRows ? 1 : 0;
  if (RequestFirstAround(kinds, frontX, frontY, extraAbove)) return true;
  // A counter: the check reaches one tile further, whatever the step size.
  if (!IsCounterTileAt(static_cast<std::int32_t>(frontX), static_cast<std::int32_t>(frontY))) return false;
  return RequestFirstAround(kinds, frontX + 2 * ColumnOf(facing), frontY + 2 * RowOf(facing), 0);
}

bool TriggerEventsByTouchAt(std::int32_t x, std::int32_t y) {
  if (g_MainInterpreter.IsInterpreterRunning()) return false;
  bool requested = false;
  for (MapEvent& event : g_CurrentMap.mapEvents) {
    if (event.triggerKind != kTriggerHeroTouch && event.triggerKind != kTriggerEventTouch) continue;
    if (!RowsMeet(event, y, HeroRowsAbove()) || !ColumnsMeet(event, x, 1) || !StartsFromOutside(event))
      continue;
    RequestEventStart(event);
    requested = true;
  }
  return requested;
}
