#pragma once
// Map events for the event tests, on the variable tests' small game (map 3,
// 20 x 15 tiles of open floor, normal variables V0-V2): stored events built
// from pages given in code, live events made from them as the map's loading
// makes them, and the globals they read put back afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/map/map_data.h"
#include "game/scene/map_character.h"
#include "tests/game/interpreter/flow_script.h"
#include "tests/game/interpreter/interpreter_test_kit.h"

namespace event_test {

using interpreter_test::kV0;
using interpreter_test::kV1;
using interpreter_test::kV2;

// A page shown as `graphic` with `trigger`, whose first condition (when
// `conditionOperator` is not 0) compares `variable` with `value`.
EventPage Page(std::string graphic, std::uint8_t trigger = kTriggerConfirmKey,
               std::uint8_t conditionOperator = 0, std::int32_t variable = 0, std::int32_t value = 0);
// The operator byte of a condition in use with comparison `comparison`.
constexpr std::uint8_t InUse(std::uint8_t comparison) {
  return static_cast<std::uint8_t>((comparison << 4) | kConditionInUse);
}

inline constexpr std::size_t kMaxTestEvents = 16;

// A stored event with these pages at tile (x, y).
MapEventData StoredEvent(std::int32_t id, std::int32_t x, std::int32_t y, std::vector<EventPage> pages);

class EventTest : public interpreter_test::InterpreterTest {
 protected:
  EventTest();
  ~EventTest() override;

  // The stored event goes into the map data, its live event (built as the
  // map's loading builds it) at the end of the map's event list. The
  // references stay valid for up to kMaxTestEvents events.
  MapEvent& AddEvent(const MapEventData& data);

 private:
  std::int32_t savedTileSize_;
};

}  // namespace event_test
