/*
 * Builds stored events from pages and live events from those, straight into g_CurrentMap, so a
 * test needs no map file. The fixture empties the stored and the live list together, and AddEvent
 * appends to both, so an event has the same index in each.
 */
#include "tests/game/scene/events/event_world.h"

#include <utility>

#include "game/scene/current_map.h"
#include "game/scene/events/map_event_pages.h"
#include "game/shell/state/startup_globals.h"

namespace event_test {

EventPage Page(std::string graphic, std::uint8_t trigger, std::uint8_t conditionOperator,
               std::int32_t variable, std::int32_t value) {
  EventPage page;
  page.graphic.fileName = std::move(graphic);
  page.conditions.trigger = trigger;
  if (conditionOperator != 0) {
    page.conditions.operators[0] = conditionOperator;
    page.conditions.variableIds[0] = variable;
    page.conditions.values[0] = value;
  }
  page.commands = interpreter_test::ListOf({});
  page.commandCount = static_cast<std::int32_t>(page.commands.size());
  return page;
}

MapEventData StoredEvent(std::int32_t id, std::int32_t x, std::int32_t y, std::vector<EventPage> pages) {
  MapEventData data(id);
  data.x = x;
  data.y = y;
  data.pageCount = static_cast<std::int32_t>(pages.size());
  data.pages = std::move(pages);
  return data;
}

EventTest::EventTest() : savedTileSize_(g_TileSize) {
  // With 16-pixel tiles half a tile is 8 pixels or 32 quarter pixels, the factor in the drawn
  // positions.
  g_TileSize = 16;
  g_CurrentMap.mapEvents.clear();
  g_CurrentMap.mapData.events.clear();
  // Growing past the capacity would move the live events and leave earlier references dangling.
  g_CurrentMap.mapEvents.reserve(kMaxTestEvents);
}

EventTest::~EventTest() { g_TileSize = savedTileSize_; }

MapEvent& EventTest::AddEvent(const MapEventData& data) {
  g_CurrentMap.mapData.events.push_back(data);
  return g_CurrentMap.mapEvents.emplace_back(ConstructMapEvent(g_CurrentMap.mapId, data));
}

}  // namespace event_test
