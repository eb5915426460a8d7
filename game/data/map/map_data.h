#pragma once
// One map as read from its map file: the header with the map's size and tile
// set, three layers of tile chips, and the map's events with their pages.
// The player only reads these records; the map scene builds its live
// characters from them.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/data/map/move_route.h"
#include "game/data/commands/event_command.h"

// A layer cell without a chip.
inline constexpr std::int32_t kNoChip = 100000;
inline constexpr std::int32_t kMapLayerCount = 3;
// Event ids run from 0 to this.
inline constexpr std::int32_t kMaxMapEventId = 5119;
inline constexpr std::size_t kMapReservedBytes = 5120;

struct MapHeader {
  // The catalogue's text for "なし" in the current language.
  MapHeader();

  std::string name;
  std::int32_t tileSet = 0;
  std::int32_t width = 20;   // tiles
  std::int32_t height = 15;  // tiles
  // The reader reads exactly this many events.
  std::int32_t eventCount = 0;

  bool operator==(const MapHeader&) const = default;
};

struct PageGraphic {
  std::int32_t graphicNumber = -1;  // -1: none
  std::string fileName;
  std::uint8_t direction = 2;  // numeric keypad: 2 down, 4 left, 6 right, 8 up
  std::uint8_t pattern = 1;
  std::uint8_t opacity = 255;
  std::uint8_t blendMode = 0;

  bool ShowsGraphic() const { return graphicNumber != -1 || !fileName.empty(); }
  bool operator==(const PageGraphic&) const = default;
};

// PageConditions::trigger: how the map scene starts the page.
enum PageTrigger : std::uint8_t {
  kTriggerConfirmKey = 0,
  kTriggerAutomatic = 1,
  kTriggerParallel = 2,
  kTriggerHeroTouch = 3,
  kTriggerEventTouch = 4,  // also when the event steps onto the hero
};

inline constexpr std::int32_t kPageConditionCount = 4;
// Bit 0 of an operator byte: the condition is in use. The high nibble is the
// comparison of left with right (ConditionComparison).
inline constexpr std::uint8_t kConditionInUse = 0x01;

enum ConditionComparison : std::uint8_t {
  kConditionGreater = 0,
  kConditionGreaterOrEqual = 1,
  kConditionEqual = 2,
  kConditionLessOrEqual = 3,
  kConditionLess = 4,
  kConditionNotEqual = 5,
  kConditionAndEqualsValue = 6,  // left & right == the stored value
  // 7-15 are never true.
};

struct PageConditions {
  std::uint8_t trigger = kTriggerConfirmKey;
  std::array<std::uint8_t, kPageConditionCount> operators{0x20, 0x20, 0x20, 0x20};
  std::array<std::int32_t, kPageConditionCount> variableIds{};
  std::array<std::int32_t, kPageConditionCount> values{};

  bool operator==(const PageConditions&) const = default;
};

struct EventPage {
  // One empty command in the list, command count 0 (InsertPageCommand).
  EventPage();

  PageGraphic graphic;
  PageConditions conditions;
  MoveRoute moveRoute;
  // The number of commands read; the list may hold more.
  std::int32_t commandCount = 0;
  CommandList commands;
  // Byte 0 the shadow number; the map scene copies the whole list.
  std::vector<std::uint8_t> settingBytes{0, 0, 0};

  bool operator==(const EventPage&) const = default;
};

struct MapEventData {
  // An event with one default page; the reader builds it with -1.
  explicit MapEventData(std::int32_t eventId = -1) : id(eventId) {}

  std::int32_t id = -1;
  std::string name;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t pageCount = 1;
  std::vector<std::uint8_t> settingBytes;
  std::vector<EventPage> pages{EventPage()};

  bool operator==(const MapEventData&) const = default;
};

// One tile layer: a chip per cell, column by column (x major) as in the map
// file, so that a map of any shape takes one block of memory per layer.
struct MapLayer {
  MapLayer() = default;
  // A layer of that size with every cell `chip`.
  MapLayer(std::int32_t width, std::int32_t height, std::int32_t chip = kNoChip);

  // The cell must lie inside the layer.
  std::int32_t& at(std::int32_t x, std::int32_t y) { return chips[Index(x, y)]; }
  std::int32_t at(std::int32_t x, std::int32_t y) const { return chips[Index(x, y)]; }
  bool Contains(std::int32_t x, std::int32_t y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  // kNoChip outside the layer.
  std::int32_t ChipOrEmpty(std::int32_t x, std::int32_t y) const {
    return Contains(x, y) ? at(x, y) : kNoChip;
  }

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::int32_t> chips;  // width x height

  bool operator==(const MapLayer&) const = default;

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + static_cast<std::size_t>(y);
  }
};

struct MapData {
  // A 20 x 15 map without chips or events (ClearMapData).
  MapData();

  // Kept zero; nothing reads it.
  std::array<std::uint8_t, kMapReservedBytes> reserved{};
  MapHeader header;
  // layers[layer].at(x, y)
  std::array<MapLayer, kMapLayerCount> layers;
  // In ascending id order; equal ids in file order.
  std::vector<MapEventData> events;

  bool operator==(const MapData&) const = default;
};

// Inserts an empty command at `line` of the page's list, `line` clamped to
// the page's command count (and to the list). The count is not changed.
void InsertPageCommand(EventPage& page, std::int32_t line);

// Sizes the layers to the header's width and height. With `resetAll` every
// cell becomes kNoChip; otherwise only the cells at or beyond the old width
// or height do and the others keep their chips.
void ResetMapLayers(MapData& map, bool resetAll, std::int32_t oldWidth, std::int32_t oldHeight);

// Zeroes the reserved block, gives the map a default header, resets the
// layers and removes every event.
void ClearMapData(MapData& map);

// Index of the first event with that id, -1 when there is none.
std::int32_t FindMapEvent(const MapData& map, std::int32_t eventId);

// Whether `left` compared with `right` by the operator byte's comparison
// holds; `storedValue` is the condition's stored value, which the AND
// comparison tests against.
bool ConditionComparisonHolds(std::uint8_t conditionOperator, std::int32_t left, std::int32_t right,
                              std::int32_t storedValue);

// Whether a page's conditions hold. They are tested from the first; the first
// one not in use ends the test, and those tested so far decide. `readLeft`
// gets a condition's variable ID, `readRight` its stored value; the callers
// decide which IDs address the event itself.
bool PageConditionsHold(const PageConditions& conditions,
                        const std::function<std::int32_t(std::int32_t variableId)>& readLeft,
                        const std::function<std::int32_t(std::int32_t value)>& readRight);
