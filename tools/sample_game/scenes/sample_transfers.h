#pragma once
// A second way out of the cellar: the light under the sky grate, where the
// hero climbs back up to the meadow by the lake. Its transfer takes the
// destination map from a variable that the event sets first.

#include <cstdint>

#include "game/data/map/map_data.h"

namespace sample_game {

// Normal variable 30: the map the grate leads to.
inline constexpr std::int32_t kGrateMapVariable = 2000030;
// Under the grate in the cellar, and where the climb comes out on the
// meadow (below the lake's landing), in tiles.
inline constexpr std::int32_t kGrateX = 6;
inline constexpr std::int32_t kGrateY = 1;
inline constexpr std::int32_t kLakesideX = 10;
inline constexpr std::int32_t kLakesideY = 14;

// An invisible event that the hero steps onto.
MapEventData GrateClimb(std::int32_t id);

}  // namespace sample_game
