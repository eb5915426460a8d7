#pragma once
// A walled garden in the meadow's south-west corner, its gate walled up.
// The gatekeeper standing before the gate opens it when asked: the gate's
// wall tile becomes path (the chip overwrite command), and the gatekeeper
// steps aside by a move route that the event's command gives it.

#include <cstdint>

#include "game/data/map/map_data.h"

namespace sample_game {

// The gate in the garden's east wall, and the gatekeeper's place in front
// of it (one tile of path between them), in tiles.
inline constexpr std::int32_t kGardenGateX = 8;
inline constexpr std::int32_t kGardenGateY = 26;
inline constexpr std::int32_t kGatekeeperX = kGardenGateX + 2;
inline constexpr std::int32_t kGatekeeperY = kGardenGateY;

// The garden's walls, flower beds and walled-up gate, drawn into the
// meadow's ground layer.
void BuildWalledGarden(MapData& meadow);

// `id` is the event's number on its map.
MapEventData Gatekeeper(std::int32_t id);

}  // namespace sample_game
