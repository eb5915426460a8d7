/*
 * Builds the sample game's tiles, walker sheets and title picture from rectangles, ellipses,
 * lettering and single pixels. Later shapes go over earlier ones, so the order of the calls inside
 * a painter is part of the picture. The tile painters share one signature, and DrawTileImage hands
 * them a fresh cell that it then copies into the sheet; walker cells are drawn straight into their
 * sheet at an offset. No state is kept between calls, and the speckles are computed from
 * coordinates and a fixed seed.
 */
#include "tools/sample_game/art/sample_art.h"

#include "tools/sample_game/art/pixel_letters.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/scenes/sample_trees.h"

namespace sample_game {

namespace {

constexpr Rgba kGrass{76, 140, 60};
constexpr Rgba kLeaf{44, 110, 52};
constexpr Rgba kLeafLight{92, 168, 76};
constexpr Rgba kBark{96, 64, 40};
constexpr Rgba kEarth{172, 138, 92};
constexpr Rgba kWater{52, 102, 178};
constexpr Rgba kStone{132, 132, 140};
constexpr Rgba kMortar{92, 92, 100};
constexpr Rgba kLampLight{255, 214, 110};
constexpr Rgba kIron{48, 44, 52};
constexpr Rgba kShadow{0, 0, 0, 96};

// Each tile draws into its own 32 x 32 canvas.
void SpeckledGround(Canvas& tile, Rgba base, std::uint32_t seed) {
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) {
      // The two limits cannot both hold for one value, so a pixel is lightened, darkened or left
      // at the base colour. Grass and path pass different seeds to get different patterns.
      const int speckle = Speckle(x, y, seed);
      Rgba colour = base;
      if (speckle > 220) colour = Mix(base, Rgba{255, 255, 255}, 40);
      if (speckle < 30) colour = Mix(base, Rgba{0, 0, 0}, 40);
      tile.Put(x, y, colour);
    }
  }
}

void Grass(Canvas& tile) { SpeckledGround(tile, kGrass, 1); }

void Flowers(Canvas& tile) {
  Grass(tile);
  const Rgba petals[3] = {{250, 250, 240}, {250, 210, 70}, {236, 120, 170}};
  const int spots[4][2] = {{6, 7}, {22, 5}, {12, 21}, {26, 24}};
  for (int i = 0; i < 4; ++i) {
    const int x = spots[i][0];
    const int y = spots[i][1];
    // Four flowers share three colours, so the last one takes the first colour again (3 % 3 = 0).
    const Rgba petal = petals[i % 3];
    tile.Put(x - 1, y, petal);
    tile.Put(x + 1, y, petal);
    tile.Put(x, y - 1, petal);
    tile.Put(x, y + 1, petal);
    tile.Put(x, y, Rgba{250, 190, 40});
  }
}

void Path(Canvas& tile) { SpeckledGround(tile, kEarth, 2); }

void Water(Canvas& tile) {
  tile.FillRect(0, 0, kTileSize, kTileSize, kWater);
  // Ripples: short light strokes on alternate rows.
  for (int y = 3; y < kTileSize; y += 8) {
    // y takes 3, 11, 19 and 27, and start comes to 15 each time because y * 5 grows by 40. The
    // long strokes cover columns 15 to 22; the short ones, four rows lower, cover 3 to 8, the last
    // of them on the tile's bottom row, 31.
    const int start = (y * 5) % 20;
    tile.FillRect(start, y, 8, 1, Mix(kWater, Rgba{255, 255, 255}, 90));
    tile.FillRect((start + 16) % 28, y + 4, 6, 1, Mix(kWater, Rgba{255, 255, 255}, 60));
  }
}

void Wall(Canvas& tile) {
  tile.FillRect(0, 0, kTileSize, kTileSize, kMortar);
  for (int row = 0; row < 4; ++row) {
    const int offset = row % 2 == 0 ? 0 : 8;
    for (int brick = -1; brick < 2; ++brick) {
      // Odd rows shift by half a brick. Brick -1 then gives x = -8, a stone over columns -7 to 6,
      // and brick 1 covers 25 to 38. The visible parts, 0 to 6 and 25 to 31, make one whole
      // 14-pixel stone where two wall tiles meet.
      const int x = brick * 16 + offset;
      tile.FillRect(x + 1, row * 8 + 1, 14, 6, kStone);
      tile.FillRect(x + 1, row * 8 + 1, 14, 1, Mix(kStone, Rgba{255, 255, 255}, 50));
    }
  }
}

void Tree(Canvas& tile) {
  tile.FillEllipse(16, 29, 11, 3, kShadow);
  tile.FillRect(13, 19, 6, 11, kBark);
  // The leaves come after the trunk to hide its top; the light disc has to stay last or the leaves
  // would cover it.
  tile.FillCircle(16, 12, 11, kLeaf);
  tile.FillCircle(10, 16, 7, kLeaf);
  tile.FillCircle(22, 16, 7, kLeaf);
  tile.FillCircle(13, 9, 5, kLeafLight);
}

void Bush(Canvas& tile) {
  tile.FillEllipse(16, 27, 13, 3, kShadow);
  tile.FillEllipse(10, 20, 8, 7, kLeaf);
  tile.FillEllipse(22, 20, 8, 7, kLeaf);
  tile.FillEllipse(16, 15, 8, 7, kLeaf);
  tile.FillEllipse(14, 13, 3, 2, kLeafLight);
  tile.FillEllipse(23, 18, 3, 2, kLeafLight);
}

void Lantern(Canvas& tile) {
  tile.FillEllipse(16, 29, 7, 2, kShadow);
  // The glow goes down before the iron and the glass, which would otherwise be tinted by it.
  tile.FillCircle(16, 10, 12, WithAlpha(kLampLight, 40));
  tile.FillCircle(16, 10, 8, WithAlpha(kLampLight, 70));
  tile.FillRect(15, 14, 3, 16, kIron);
  tile.FillRect(11, 28, 11, 2, kIron);
  tile.FillRect(11, 4, 11, 2, kIron);
  tile.FillRect(12, 6, 9, 8, kLampLight);
  tile.FillRect(14, 7, 5, 5, Rgba{255, 250, 220});
  tile.FillRect(11, 14, 11, 1, kIron);
}

void Chest(Canvas& tile) {
  const Rgba wood{150, 96, 48};
  const Rgba brass{222, 184, 80};
  tile.FillEllipse(16, 28, 12, 3, kShadow);
  tile.FillRect(5, 12, 22, 15, wood);
  tile.FillRect(5, 8, 22, 5, Mix(wood, Rgba{255, 255, 255}, 40));
  tile.FillRect(5, 12, 22, 1, kIron);
  tile.FillRect(9, 8, 2, 19, kIron);
  tile.FillRect(21, 8, 2, 19, kIron);
  // The clasp spans rows 11 to 15, across the iron line at row 12, so it is drawn after that line.
  tile.FillRect(14, 11, 4, 5, brass);
}

// One 32 x 32 cell of a walker dressed in `outfit`, facing `row` (0 down,
// 1 left, 2 right, 3 up) in walking pattern `pattern` (1 is standing).
void WalkerCell(Canvas& sheet, const Outfit& outfit, int cellX, int cellY, int row, int pattern) {
  const Rgba skin{240, 200, 160};
  const Rgba hair = outfit.hair;
  const Rgba tunic = outfit.tunic;
  const Rgba trousers = outfit.trousers;
  const Rgba eye{30, 24, 24};
  // Pattern 0 gives -1, pattern 1 gives 0 and pattern 2 gives 1; the sign picks the leg to lift
  // and the way the arms move.
  const int stride = pattern == 0 ? -1 : pattern == 2 ? 1 : 0;
  const int x = cellX;
  const int y = cellY;

  sheet.FillEllipse(x + 16, y + 30, 8, 2, kShadow);
  // Legs: one forward, one back as the pattern steps.
  sheet.FillRect(x + 12, y + 23 + (stride < 0 ? -1 : 0), 3, 7, trousers);
  sheet.FillRect(x + 17, y + 23 + (stride > 0 ? -1 : 0), 3, 7, trousers);
  // Body and arms swinging against the legs.
  sheet.FillRect(x + 10, y + 14, 12, 10, tunic);
  sheet.FillRect(x + 10, y + 22, 12, 2, Rgba{120, 84, 40});
  if (row == 0 || row == 3) {
    sheet.FillRect(x + 7, y + 15 + stride, 3, 7, tunic);
    sheet.FillRect(x + 22, y + 15 - stride, 3, 7, tunic);
    sheet.FillRect(x + 7, y + 22 + stride, 3, 2, skin);
    sheet.FillRect(x + 22, y + 22 - stride, 3, 2, skin);
  } else {
    const int front = row == 1 ? x + 11 : x + 18;
    // In side view a single arm swings two pixels each way: facing left, it starts at x + 9, x +
    // 11 and x + 13 for patterns 0 to 2.
    sheet.FillRect(front + stride * 2, y + 15, 3, 8, tunic);
    sheet.FillRect(front + stride * 2, y + 22, 3, 2, skin);
  }
  // Head, hair and eyes by the direction faced.
  sheet.FillCircle(x + 16, y + 9, 6, skin);
  switch (row) {
    case 0:
      sheet.FillRect(x + 10, y + 3, 13, 4, hair);
      sheet.Put(x + 13, y + 10, eye);
      sheet.Put(x + 19, y + 10, eye);
      break;
    case 1:
      sheet.FillRect(x + 11, y + 3, 12, 4, hair);
      sheet.FillRect(x + 18, y + 6, 5, 6, hair);
      sheet.Put(x + 12, y + 10, eye);
      break;
    case 2:
      sheet.FillRect(x + 10, y + 3, 12, 4, hair);
      sheet.FillRect(x + 10, y + 6, 5, 6, hair);
      sheet.Put(x + 20, y + 10, eye);
      break;
    default:
      // Seen from behind, a hair disc of the head's size sits one pixel higher, leaving a thin rim
      // of skin below and no eyes.
      sheet.FillCircle(x + 16, y + 8, 6, hair);
      break;
  }
}

// Hills as wide ellipses reaching below the picture.
void DrawHills(Canvas& picture) {
  picture.FillEllipse(150, 560, 380, 230, Rgba{34, 44, 78});
  picture.FillEllipse(500, 600, 360, 250, Rgba{22, 54, 44});
}

void DrawLanternOnHill(Canvas& picture, int x, int y) {
  // Five discs of radius 60 down to 12 overlap, so the glow builds up towards the middle, which
  // lies under all five.
  for (int radius = 60; radius >= 12; radius -= 12)
    picture.FillCircle(x, y - 30, radius, WithAlpha(kLampLight, 22));
  picture.FillRect(x - 2, y - 24, 5, 26, kIron);
  picture.FillRect(x - 10, y - 42, 21, 3, kIron);
  picture.FillRect(x - 8, y - 39, 17, 13, kLampLight);
  picture.FillRect(x - 5, y - 37, 11, 9, Rgba{255, 250, 220});
  picture.FillRect(x - 10, y - 26, 21, 2, kIron);
}

}  // namespace

Canvas DrawTileImage() {
  Canvas image(kTileSize * kTileSheetColumns, kTileSize * kTileSheetRows);
  // The position in this array is the tile number, so the order must follow SampleTile. A missing
  // entry would be a null pointer, called in the loop below.
  void (*const painters[kSampleTileCount])(Canvas&) = {
      Grass, Flowers, Path, Water, Wall, Tree, Bush, Lantern, Chest, DrawTreeCrown, DrawTreeTrunk};
  for (int tile = 0; tile < kSampleTileCount; ++tile) {
    Canvas cell(kTileSize, kTileSize);
    painters[tile](cell);
    // Tile 9, for example, goes to column 9 % 8 = 1 and row 9 / 8 = 1, at pixel (32, 32).
    image.Draw(cell, tile % kTileSheetColumns * kTileSize, tile / kTileSheetColumns * kTileSize);
  }
  return image;
}

Canvas DrawWalkerSheet(const Outfit& outfit) {
  Canvas sheet(3 * kTileSize, 4 * kTileSize);
  for (int row = 0; row < 4; ++row) {
    for (int pattern = 0; pattern < 3; ++pattern)
      WalkerCell(sheet, outfit, pattern * kTileSize, row * kTileSize, row, pattern);
  }
  return sheet;
}

Canvas DrawHeroSheet() { return DrawWalkerSheet(Outfit{{110, 66, 34}, {54, 92, 160}, {70, 56, 46}}); }

Canvas DrawTitlePicture() {
  constexpr int kWidth = 640;
  constexpr int kHeight = 480;
  Canvas picture(kWidth, kHeight);
  // Night sky in bands of 8 rows, darkest at the top.
  const auto sky = [](int y) { return Mix(Rgba{10, 14, 44}, Rgba{70, 48, 96}, y / 8 * 8 * 256 / kHeight); };
  // Integer division gives the eight rows of a band one colour: row 100 rounds down to 96, and 96
  // * 256 / 480 is 51.
  for (int y = 0; y < kHeight; ++y) picture.FillRect(0, y, kWidth, 1, sky(y));
  for (int y = 0; y < 340; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int speckle = Speckle(x, y, 7);
      // The second test thins out the stars. It needs its own seed: with seed 7 again the value
      // would still be 255 and every candidate would pass.
      if (speckle == 255 && Speckle(x, y, 8) > 200)
        picture.Put(x, y, Rgba{250, 250, 255});
      else if (speckle == 254 && Speckle(x, y, 9) > 160)
        picture.Put(x, y, Rgba{170, 170, 210});
    }
  }
  // A crescent moon: a pale disc with a disc of sky over part of it, each
  // row of that in the sky's colour there.
  picture.FillCircle(568, 62, 30, Rgba{246, 240, 200});
  constexpr int kShadeX = 580;
  constexpr int kShadeY = 54;
  constexpr int kShadeRadius = 27;
  for (int dy = -kShadeRadius; dy <= kShadeRadius; ++dy) {
    // Finds the widest half-row inside the disc: dy = 10 gives 25, since 625 + 100 fits in 729 and
    // 676 + 100 does not, so 51 pixels are filled.
    int half = 0;
    while ((half + 1) * (half + 1) + dy * dy <= kShadeRadius * kShadeRadius) ++half;
    picture.FillRect(kShadeX - half, kShadeY + dy, 2 * half + 1, 1, sky(kShadeY + dy));
  }
  // The hills follow the stars because the first one rises to row 330 and stars reach row 339. The
  // lantern comes last, its foot at row 363, a little below the second hill's crest.
  DrawHills(picture);
  DrawLanternOnHill(picture, 470, 362);

  const char* title = "LANTERN HILL";
  const int titleX = (kWidth - LetteringWidth(title, 6)) / 2;
  // The shadow goes first so that the letters cover it. The scale given to LetteringWidth must
  // equal the one drawn with, or the title is off centre.
  DrawLettering(picture, title, titleX + 4, 124, 6, Rgba{0, 0, 0, 160});
  DrawLettering(picture, title, titleX, 120, 6, Rgba{255, 222, 130});
  const char* subtitle = "A SAMPLE GAME";
  DrawLettering(picture, subtitle, (kWidth - LetteringWidth(subtitle, 3)) / 2, 190, 3, Rgba{200, 196, 230});
  return picture;
}

}  // namespace sample_game
