#pragma once
// Event numbers as the call and reserve commands give them: below 500000 a
// map event, 500000 to 599999 the common event at v - 500000, 600000 and
// above a common event relative to the running one (600100 is itself).

#include <algorithm>
#include <cstdint>

#include "game/data/common_events/common_event.h"

inline constexpr std::int32_t kCommonEventNumberBase = 500000;
inline constexpr std::int32_t kRelativeCommonEventBase = 600000;
inline constexpr std::int32_t kRelativeCommonEventSelf = 600100;
// Common self variable 0 of common event 0; each common event has 100.
inline constexpr std::int32_t kCommonSelfVariableBase = 15000000;

// The position a common-event number names for an interpreter running
// `commonEvent`. The relative form is clamped to the list.
inline std::int32_t ResolveCommonEventNumber(std::int32_t number, std::int32_t commonEvent) {
  if (number < kRelativeCommonEventBase) return number - kCommonEventNumberBase;
  const auto last = static_cast<std::int64_t>(g_CommonEvents.size()) - 1;
  const std::int64_t position = std::int64_t{commonEvent} + number - kRelativeCommonEventSelf;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, std::max<std::int64_t>(last, 0)));
}
