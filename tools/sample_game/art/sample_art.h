#pragma once
// The sample game's pictures, drawn by code: the base tile image (eight
// 32-pixel tiles in one row, in the order of SampleTile), the hero's sheet
// (three walking patterns across, the directions down, left, right and up
// from the top) and the 640 x 480 title picture.

#include "tools/sample_game/art/canvas.h"

namespace sample_game {

inline constexpr int kTileSize = 32;

// The colours that tell the walkers of the character sheets apart.
struct Outfit {
  Rgba hair;
  Rgba tunic;
  Rgba trousers;
};

Canvas DrawTileImage();
// A sheet of a walker (the hero's figure) in `outfit`.
Canvas DrawWalkerSheet(const Outfit& outfit);
Canvas DrawHeroSheet();
Canvas DrawTitlePicture();

}  // namespace sample_game
