#include "tools/sample_game/scenes/sample_trees.h"

#include "tools/sample_game/art/sample_art.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/event_words.h"

namespace sample_game {

namespace {

constexpr Rgba kCrownLeaf{38, 100, 50};
constexpr Rgba kCrownLight{84, 160, 72};
constexpr Rgba kTrunkBark{92, 60, 36};
constexpr Rgba kTreeShadow{0, 0, 0, 96};
// The passability word's mark for tiles drawn above the characters.
constexpr std::int32_t kAboveCharacters = 0x100;

// The crown is one round mass of leaves centred low in the crown tile; the
// trunk tile shows the rest of it at its top.
void Leaves(Canvas& tile, int centreY) {
  tile.FillCircle(16, centreY, 15, kCrownLeaf);
  tile.FillCircle(8, centreY + 6, 8, kCrownLeaf);
  tile.FillCircle(24, centreY + 6, 8, kCrownLeaf);
  tile.FillCircle(11, centreY - 5, 6, kCrownLight);
  tile.FillCircle(21, centreY + 2, 3, kCrownLight);
}

}  // namespace

void DrawTreeCrown(Canvas& tile) { Leaves(tile, 22); }

void DrawTreeTrunk(Canvas& tile) {
  tile.FillEllipse(16, 29, 11, 3, kTreeShadow);
  tile.FillRect(12, 0, 8, 30, kTrunkBark);
  tile.FillRect(14, 0, 2, 30, Mix(kTrunkBark, Rgba{255, 255, 255}, 30));
  Leaves(tile, 22 - kTileSize);
}

void SetTallTreeSettings(TileSet& tileSet) {
  tileSet.tileSettings[kAutoTileCount + kTileTreeCrown] = kAboveCharacters;
  tileSet.tileSettings[kAutoTileCount + kTileTreeTrunk] = kBlocked;
}

void PlantTallTrees(MapLayer& layer, std::int32_t first, std::int32_t last, std::int32_t crownRow) {
  for (std::int32_t x = first; x <= last; ++x) {
    layer.at(x, crownRow) = kTileTreeCrown;
    layer.at(x, crownRow + 1) = kTileTreeTrunk;
  }
}

}  // namespace sample_game
