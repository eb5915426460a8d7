// Choosing and taking a map event's page, and building a live event.

#include "game/scene/events/map_event_pages.h"

#include <algorithm>
#include <cstddef>

#include "game/data/variables/variable_store.h"
#include "game/scene/characters/character_tables.h"
#include "game/scene/events/event_triggers.h"
#include "game/scene/map_scene.h"
#include "game/shell/state/startup_globals.h"

namespace {

// Variable IDs a page condition may give relative to its event.
constexpr std::int32_t kMapSelfVariableFirst = 1000000;
constexpr std::int32_t kThisEventSelfVariableFirst = 1100000;
constexpr std::int32_t kMapSelfVariableLast = 1199999;
constexpr std::int32_t kThisCharacterFieldFirst = 9190000;
constexpr std::int32_t kThisCharacterFieldLast = 9199999;
constexpr std::int32_t kCharacterFieldBase = 9100000;

bool Within(std::int32_t id, std::int32_t first, std::int32_t last) { return id >= first && id <= last; }

// The ID's slot (its last digit) in the event's own block of ten. The
// product is taken wide: event ids come from the map file.
std::int32_t EventSlot(std::int32_t base, std::int32_t eventId, std::int32_t id) {
  return static_cast<std::int32_t>(base + static_cast<std::int64_t>(eventId) * 10 + id % 10);
}

std::int32_t ReadLeft(std::int32_t id, std::int32_t eventId) {
  if (Within(id, kMapSelfVariableFirst, kMapSelfVariableLast))
    id = EventSlot(kMapSelfVariableFirst, eventId, id);
  else if (Within(id, kThisCharacterFieldFirst, kThisCharacterFieldLast))
    id = EventSlot(kCharacterFieldBase, eventId, id);
  return g_VariableStore.GetVar(id);
}

std::int32_t ReadRight(std::int32_t value, std::int32_t eventId) {
  if (Within(value, kThisEventSelfVariableFirst, kMapSelfVariableLast))
    value = EventSlot(kMapSelfVariableFirst, eventId, value);
  else if (Within(value, kThisCharacterFieldFirst, kThisCharacterFieldLast))
    value = EventSlot(kCharacterFieldBase, eventId, value);
  return g_VariableStore.GetVar(value);
}

// The event without a page: nothing shown, nothing blocked, nothing run.
void BlankEvent(MapEvent& event) {
  event.activePage = -1;
  event.graphicNumber = -1;
  event.ChooseCharacterGraphicMode("");
  event.moveType = kMoveNone;
  event.passThrough = 1;
  event.triggerKind = 0;
  event.commands.clear();
  event.interpreters.clear();
}

void TakeDisplaySettings(MapEvent& event, const EventPage& page) {
  event.ChooseCharacterGraphicMode(page.graphic.fileName);
  event.walkingAnimation = PageOptionSet(page, kPageWalkingAnimation) ? 1 : 0;
  event.steppingAnimation = PageOptionSet(page, kPageSteppingAnimation) ? 1 : 0;
  event.opacity = page.graphic.opacity;
  event.blendType = page.graphic.blendMode;
  // The route's setting bytes: move type, animation speed, move speed,
  // move frequency.
  event.moveType = page.moveRoute.moveType;
  event.moveSpeed = page.moveRoute.secondSpeed;
  event.moveFrequency = page.moveRoute.frequency;
  event.animationSpeed = page.moveRoute.speed;
}

// A page's facing and resting column are taken only when they differ from
// the page before's, so that a change to a page with the same ones keeps
// what the event turned to.
void TakeDirectionAndPattern(MapEvent& event, const EventPage& page) {
  if (page.graphic.direction != event.pageDirection) {
    event.direction = page.graphic.direction;
    event.pageDirection = page.graphic.direction;
    event.directionBeforeEvent = 0;
  }
  if (page.graphic.pattern != event.restPattern) {
    event.pattern = page.graphic.pattern;
    event.restPattern = page.graphic.pattern;
  }
}

// While a forced route runs, the page's route waits as the saved route.
void TakeRoute(MapEvent& event, const EventPage& page) {
  if (event.routeRunning != 0) {
    event.savedRoute = page.moveRoute;
    event.savedRouteIndex = 0;
  } else {
    event.runningRoute = page.moveRoute;
    event.routeIndex = 0;
  }
}

void TakeBehaviour(MapEvent& event, const EventPage& page) {
  event.twoRowCollision = PageOptionSet(page, kPageTwoRowCollision) ? 1 : 0;
  event.directionFixed = PageOptionSet(page, kPageDirectionFixed) ? 1 : 0;
  event.passThrough = PageOptionSet(page, kPagePassThrough) ? 1 : 0;
  event.aboveAll = PageOptionSet(page, kPageAboveAll) ? 1 : 0;
  event.triggerKind = page.conditions.trigger;
  event.commands = page.commands;
  // The shadow number and the touch extents; the character always has the
  // first entry.
  event.pageFlags = page.settingBytes.empty() ? std::vector<std::uint8_t>{0} : page.settingBytes;
  event.stepSize = CharacterGameSetting(kGameSettingMoveUnit) == 1 ? 2 : 1;
}

// A parallel page runs in an interpreter of its own, on its own copy of
// the commands.
void GiveParallelInterpreter(MapEvent& event) {
  event.interpreters.clear();
  if (event.triggerKind != kTriggerParallel) return;
  EventInterpreter& interpreter = event.interpreters.emplace_back();
  interpreter.InitInterpreter(0, 0);
  interpreter.ownList = event.commands;
}

}  // namespace

bool PageConditionsHold(const PageConditions& conditions, std::int32_t eventId) {
  return PageConditionsHold(
      conditions, [eventId](std::int32_t id) { return ReadLeft(id, eventId); },
      [eventId](std::int32_t value) { return ReadRight(value, eventId); });
}

std::int32_t UsablePageCount(const MapEvent& event) {
  const auto held = static_cast<std::int64_t>(event.eventData.pages.size());
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(event.eventData.pageCount, 0, held));
}

std::int32_t HighestHoldingPage(const MapEvent& event) {
  for (std::int32_t n = UsablePageCount(event) - 1; n >= 0; --n) {
    if (PageConditionsHold(event.eventData.pages[static_cast<std::size_t>(n)].conditions, event.id)) return n;
  }
  return -1;
}

void SelectEventPage(MapEvent& event) {
  const std::int32_t candidate = event.erased != 0 ? -1 : HighestHoldingPage(event);
  if (candidate == event.activePage) return;
  if (candidate < 0) {
    // The index goes back to "none" too: otherwise the page would count as
    // still active once its conditions held again, and the event would stay
    // blank.
    BlankEvent(event);
    return;
  }
  event.activePageData = event.eventData.pages[static_cast<std::size_t>(candidate)];
  event.activePage = candidate;
  event.startRequest = 0;
  const EventPage& page = event.activePageData;
  event.graphicNumber = page.graphic.graphicNumber;
  if (g_KeepEventGraphics == 0) TakeDisplaySettings(event, page);
  TakeDirectionAndPattern(event, page);
  TakeRoute(event, page);
  event.eraseRemaining = -1;
  event.eraseTotal = -1;
  TakeBehaviour(event, page);
  GiveParallelInterpreter(event);
  CheckEventAutoTriggers(event);
}

MapEvent ConstructMapEvent(std::int32_t mapId, const MapEventData& data) {
  MapEvent event;
  event.eventData = data;
  event.mapId = mapId;
  event.id = data.id;
  event.pageCount = data.pageCount;
  event.erased = 0;
  event.startRequest = 0;
  event.passThrough = 1;
  event.activePage = -1;
  event.triggerKind = 0;
  event.eraseRemaining = -1;
  event.eraseTotal = -1;
  event.SetCharacterPosition(data.x, data.y, 0);
  if (UsablePageCount(event) > 0) {
    const std::int32_t chosen = std::max(HighestHoldingPage(event), 0);
    if (PageOptionSet(event.eventData.pages[static_cast<std::size_t>(chosen)], kPageStartsHalfTileHigher)) {
      event.y -= 1;
      event.drawnY = event.y * g_TileSize * 2;
    }
  }
  SelectEventPage(event);
  return event;
}
