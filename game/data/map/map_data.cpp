/*
 * Builds, resizes and searches the map held in memory and tests the conditions of event pages. A
 * new MapData goes through ClearMapData, which must set the default header before ResetMapLayers
 * takes the layer size from it. PageConditionsHold fetches both sides of a condition through the
 * caller's functions and leaves the comparison to ConditionComparisonHolds.
 */
#include "game/data/map/map_data.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "game/messages/message_lookup.h"

MapHeader::MapHeader() : name(LookupMessage("なし")) {}

EventPage::EventPage() { InsertPageCommand(*this, 0); }

MapData::MapData() { ClearMapData(*this); }

void InsertPageCommand(EventPage& page, std::int32_t line) {
  const std::int32_t last = std::min(page.commandCount, static_cast<std::int32_t>(page.commands.size()));
  const std::int32_t at = std::clamp(line, 0, std::max(last, 0));
  page.commands.insert(page.commands.begin() + at, EventCommand());
}

MapLayer::MapLayer(std::int32_t layerWidth, std::int32_t layerHeight, std::int32_t chip)
    : width(std::max(layerWidth, 0)), height(std::max(layerHeight, 0)) {
  // These are the clamped members, so a negative side gives an empty layer instead of a huge size.
  chips.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), chip);
}

void ResetMapLayers(MapData& map, bool resetAll, std::int32_t oldWidth, std::int32_t oldHeight) {
  for (MapLayer& layer : map.layers) {
    // A new layer is needed because a cell's index depends on the height: (2, 3) is chip 33 at
    // height 15 but 43 at height 20.
    MapLayer resized(map.header.width, map.header.height);
    if (!resetAll) {
      // Taking the layer's real size into account as well keeps both at() calls inside their
      // layers, even if the old size passed in is too large.
      const std::int32_t keptWidth = std::min({resized.width, oldWidth, layer.width});
      const std::int32_t keptHeight = std::min({resized.height, oldHeight, layer.height});
      for (std::int32_t x = 0; x < keptWidth; ++x) {
        for (std::int32_t y = 0; y < keptHeight; ++y) resized.at(x, y) = layer.at(x, y);
      }
    }
    layer = std::move(resized);
  }
}

void ClearMapData(MapData& map) {
  map.reserved.fill(0);
  map.header = MapHeader();
  map.events.clear();
  ResetMapLayers(map, true, 0, 0);
}

std::int32_t FindMapEvent(const MapData& map, std::int32_t eventId) {
  for (std::size_t i = 0; i < map.events.size(); ++i) {
    if (map.events[i].id == eventId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool ConditionComparisonHolds(std::uint8_t conditionOperator, std::int32_t left, std::int32_t right,
                              std::int32_t storedValue) {
  // The low nibble plays no part here: 0x21 gives 2, a test for equality.
  switch (conditionOperator >> 4) {
    case kConditionGreater:
      return left > right;
    case kConditionGreaterOrEqual:
      return left >= right;
    case kConditionEqual:
      return left == right;
    case kConditionLessOrEqual:
      return left <= right;
    case kConditionLess:
      return left < right;
    case kConditionNotEqual:
      return left != right;
    case kConditionAndEqualsValue:
      return (left & right) == storedValue;
    default:
      return false;
  }
}

bool PageConditionsHold(const PageConditions& conditions,
                        const std::function<std::int32_t(std::int32_t variableId)>& readLeft,
                        const std::function<std::int32_t(std::int32_t value)>& readRight) {
  for (std::size_t i = 0; i < conditions.operators.size(); ++i) {
    const std::uint8_t conditionOperator = conditions.operators[i];
    // Conditions behind an unused one are ignored, even if in use themselves. With the first one
    // unused, the page holds unconditionally.
    if ((conditionOperator & kConditionInUse) == 0) break;
    const std::int32_t left = readLeft(conditions.variableIds[i]);
    const std::int32_t right = readRight(conditions.values[i]);
    if (!ConditionComparisonHolds(conditionOperator, left, right, conditions.values[i])) return false;
  }
  return true;
}
