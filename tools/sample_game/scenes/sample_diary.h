#pragma once
// The scribe beside the path: asked, it writes variable 2 down as 1 and
// keeps a copy of the game (save slot 1), then changes it to 2 and reads
// its copy back (a load into the running game), so the variable is 1 again.

#include <cstdint>

#include "game/data/map/map_data.h"

namespace sample_game {

// Normal variable 2: 1 when saved, 2 until the save is loaded again.
inline constexpr std::int32_t kDiaryVariable = 2000002;
inline constexpr std::int32_t kDiarySaveSlot = 1;

// `id` is the event's number on its map.
MapEventData Scribe(std::int32_t id);

}  // namespace sample_game
