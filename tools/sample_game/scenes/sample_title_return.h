#pragma once
// Back to the title: a common event that runs beside all others and, while
// the keyboard's Home key is down, returns to the title. The title entry
// builds the game afresh, and the title screen and the field show their
// pictures again.

#include <cstdint>

#include "game/data/common_events/common_event.h"

namespace sample_game {

// The common event, numbered `id`.
CommonEventRecord ReturnToTitleOnHome(std::int32_t id);

}  // namespace sample_game
