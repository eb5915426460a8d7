#pragma once
// A villager on the meadow who walks a square by a move route of its page:
// two tiles right, two down, two left, two up, and round again, waiting
// where someone stands in the way.

#include <cstdint>

#include "game/data/map/map_data.h"

namespace sample_game {

// The corner the walk starts from (the square's top left), in tiles, and
// the length of each side in tiles.
inline constexpr std::int32_t kRouteVillagerX = 13;
inline constexpr std::int32_t kRouteVillagerY = 14;
inline constexpr std::int32_t kRouteVillagerSide = 2;

// `id` is the event's number on its map.
MapEventData RouteVillager(std::int32_t id);

}  // namespace sample_game
