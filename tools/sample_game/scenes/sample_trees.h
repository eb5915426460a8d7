#pragma once
// The sample game's tall trees: a crown tile drawn over the characters
// (they walk under it) on the row above a trunk tile that blocks the way.

#include <cstdint>

#include "game/data/map/map_data.h"
#include "game/data/map/tile_set.h"
#include "tools/sample_game/art/canvas.h"

namespace sample_game {

// 32 x 32 each: the crown's leaves reach down into the trunk's tile.
void DrawTreeCrown(Canvas& tile);
void DrawTreeTrunk(Canvas& tile);
// The crown above characters and passable, the trunk blocked.
void SetTallTreeSettings(TileSet& tileSet);
// A row of tall trees west of the start on the meadow: crowns on row
// `crownRow` from column `first` to `last`, trunks on the row below.
void PlantTallTrees(MapLayer& layer, std::int32_t first, std::int32_t last, std::int32_t crownRow);

}  // namespace sample_game
