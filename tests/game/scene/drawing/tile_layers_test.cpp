// The tile layers on the software screen against a reference worked out per
// screen pixel from the chips: the map cell under the pixel (floor division
// of view origin + pixel), the highest layer whose chip can be drawn, and
// the pixel of that chip's image: a base tile's block of the base image, or
// for an autotile the quarter of its part block that lies in the pixel's
// corner, in the current frame's column pair.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/pictures/graphic_cache.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/tile_set_graphics.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/drawing/tile_drawing_world.h"

namespace drawing_test {
namespace {

constexpr std::int32_t kAutoTileFrames = 3;
constexpr std::int32_t kBaseRows = 64;

std::int32_t FloorDiv(std::int32_t a, std::int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The reference: what pixel (x, y) of the screen shows.
std::uint32_t ReferencePixel(std::int32_t vx, std::int32_t vy, std::int32_t x, std::int32_t y,
                             std::int32_t maxLayer = 2) {
  const CurrentMap& map = g_CurrentMap;
  const std::int32_t width = map.mapData.header.width;
  const std::int32_t height = map.mapData.header.height;
  std::int32_t mx = FloorDiv(vx + x, kTile);
  std::int32_t my = FloorDiv(vy + y, kTile);
  const std::int32_t px = vx + x - mx * kTile;
  const std::int32_t py = vy + y - my * kTile;
  if (map.loopX == 0 && (mx < 0 || mx >= width)) return kBackground;
  if (map.loopY == 0 && (my < 0 || my >= height)) return kBackground;
  mx = (mx % width + width) % width;
  my = (my % height + height) % height;
  for (std::int32_t layer = maxLayer; layer >= 0; --layer) {
    const std::int32_t chip = map.mapData.layers[layer].at(mx, my);
    if (chip >= 0 && chip < 8 * kBaseRows) return BaseTileColour(chip, px, py);
    const std::int32_t slot = chip / 100000;
    if (chip >= 100000 && slot == 2) {
      const std::int32_t half = kTile / 2;
      const std::int32_t qx = px / half;
      const std::int32_t qy = py / half;
      // The part of each corner: digits top-left, top-right, bottom-left, bottom-right.
      const std::int32_t digits[2][2] = {{chip / 1000 % 10, chip / 100 % 10}, {chip / 10 % 10, chip % 10}};
      const std::int32_t part = digits[qy][qx];
      const std::int32_t frame = map.frameCounter / 20 % kAutoTileFrames;
      return AutoTileColour(2 * frame + qx, 2 * part + qy, px - qx * half, py - qy * half);
    }
  }
  return kBackground;
}

class TileLayersTest : public TileDrawingTest {
 protected:
  TileLayersTest() {
    WriteBaseImage("MapChip/Base.png", kBaseRows);
    WriteAutoTileImage("MapChip/Water.png", kAutoTileFrames);
    world.UseMap(12, 9);
    g_CurrentMap.baseTileImageName = "MapChip/Base.png";
    g_CurrentMap.autoTileImageNames[0] = "MapChip/Water.png";
    g_CurrentMap.passability.assign(16 + 8 * kBaseRows, 0);
    // A pattern of base tiles on layer 0, autotiles of every corner part on
    // layer 1 in some cells, and a few base tiles on layer 2.
    for (std::int32_t x = 0; x < 12; ++x) {
      for (std::int32_t y = 0; y < 9; ++y) {
        world.SetChip(0, x, y, (x * 7 + y * 3) % 40);
        if ((x + y) % 3 == 0)
          g_CurrentMap.mapData.layers[1].at(x, y) =
              200000 + ((x + y) % 5) * 1000 + (x % 5) * 100 + (y % 5) * 10 + (x * y) % 5;
        if ((x * y) % 7 == 1) world.SetChip(2, x, y, 100 + x);
      }
    }
    graphics = MakeTileSetGraphics();
  }

  void DrawAllPasses(std::int32_t vx, std::int32_t vy) {
    graphics.viewOriginX = vx;
    graphics.viewOriginY = vy;
    DrawTileLayers(graphics, 0, 0);
    for (std::int32_t row = -2; row < 20; ++row) DrawTileLayers(graphics, 1, row);
    DrawTileLayers(graphics, 2, 0);
  }

  TileSetGraphics graphics;
};

TEST_F(TileLayersTest, ScrolledViewsMatchTheReference) {
  struct Case {
    const char* name;
    std::int32_t vx;
    std::int32_t vy;
    bool loop;
    std::int32_t frameCounter;
  };
  const Case cases[] = {
      {"Origin", 0, 0, false, 0},
      {"SubTileScroll", 7, 21, false, 19},
      {"NegativeSubTileScroll", -5, -11, false, 20},
      {"LoopingNegative", -37, -70, true, 59},
      {"LoopingFarRight", 150, 120, true, 60},
      {"AnimationWraps", 3, 2, true, 20 * 4 + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_CurrentMap.loopX = g_CurrentMap.loopY = c.loop ? 1 : 0;
    g_CurrentMap.frameCounter = c.frameCounter;
    ClearScreen();
    DrawAllPasses(c.vx, c.vy);
    ExpectScreen([&](std::int32_t x, std::int32_t y) { return ReferencePixel(c.vx, c.vy, x, y); });
  }
}

TEST_F(TileLayersTest, OneFrameAutotileNeverChanges) {
  WriteAutoTileImage("MapChip/Still.png", 1);
  g_CurrentMap.autoTileImageNames[0] = "MapChip/Still.png";
  graphics = MakeTileSetGraphics();
  g_CurrentMap.frameCounter = 0;
  DrawAllPasses(0, 0);
  const std::uint32_t first = ScreenPixel(0, 0);  // cell (0, 0) holds an autotile on layer 1
  g_CurrentMap.frameCounter = 20 * 5;
  DrawAllPasses(0, 0);
  EXPECT_EQ(ScreenPixel(0, 0), first);
}

// Each pass draws only its share: the screen is cleared between the passes,
// and what every pass leaves is exactly the layers that pass is for, so no
// layer of any cell is drawn twice or left out.
TEST_F(TileLayersTest, ThePassesShareTheLayersOfEveryCell) {
  // Tile 45 stands above the characters behind its row, tile 46 above
  // everything (the pattern uses neither).
  g_CurrentMap.passability[16 + 45] = 0x100;
  g_CurrentMap.passability[16 + 46] = 0x10;
  world.SetChip(0, 2, 3, 45);  // priority 1 under a priority 0 tile: both wait for the row
  world.SetChip(1, 2, 3, 7);
  world.SetChip(2, 2, 3, 9);
  world.SetChip(1, 4, 3, 46);  // above everything: waits for the last pass
  world.SetChip(2, 4, 3, 8);
  graphics = MakeTileSetGraphics();
  graphics.viewOriginX = graphics.viewOriginY = 0;

  DrawTileLayers(graphics, 0, 0);
  const auto cellOf = [](std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) {
    return x / kTile == cx && y / kTile == cy;
  };
  ExpectScreen([&](std::int32_t x, std::int32_t y) {
    if (cellOf(x, y, 2, 3)) return kBackground;
    if (cellOf(x, y, 4, 3)) return ReferencePixel(0, 0, x, y, 0);
    return ReferencePixel(0, 0, x, y);
  });

  ClearScreen();
  DrawTileLayers(graphics, 1, 3);
  ExpectScreen([&](std::int32_t x, std::int32_t y) {
    if (cellOf(x, y, 2, 3)) return ReferencePixel(0, 0, x, y);
    return kBackground;
  });

  ClearScreen();
  DrawTileLayers(graphics, 1, 3);  // the row again: nothing is left to draw
  DrawTileLayers(graphics, 2, 0);
  ExpectScreen([&](std::int32_t x, std::int32_t y) {
    if (cellOf(x, y, 4, 3)) return ReferencePixel(0, 0, x, y);
    return kBackground;
  });

  ClearScreen();
  DrawTileLayers(graphics, 2, 0);
  ExpectScreen([](std::int32_t, std::int32_t) { return kBackground; });
}

TEST_F(TileLayersTest, TheLastCellOfTheBaseImageIsDrawnAndTheOneAfterItSkipped) {
  world.SetChip(2, 1, 1, 8 * kBaseRows - 1);
  world.SetChip(2, 2, 1, 8 * kBaseRows);
  g_CurrentMap.mapData.layers[1].at(2, 1) = 100000;  // empty autotile
  graphics = MakeTileSetGraphics();
  DrawAllPasses(0, 0);
  EXPECT_EQ(ScreenPixel(kTile + 3, kTile + 4), BaseTileColour(8 * kBaseRows - 1, 3, 4));
  EXPECT_EQ(ScreenPixel(2 * kTile + 3, kTile + 4),
            BaseTileColour(g_CurrentMap.mapData.layers[0].at(2, 1), 3, 4));
}

// A damaged map with a negative chip is reported once, that chip draws
// nothing and the rest of the map is drawn; the game goes on.
TEST_F(TileLayersTest, ANegativeChipIsReportedOnceAndDrawsNothing) {
  world.SetChip(2, 3, 2, -5);
  graphics = MakeTileSetGraphics();
  DrawAllPasses(0, 0);
  DrawAllPasses(0, 0);
  ASSERT_EQ(world.recorder.reports().size(), 1u);
  EXPECT_EQ(world.recorder.reports()[0],
            "【エラー】|"
            "存在しないタイル番号でマップを表示しています、指定箇所を今使用中のチップで上書きしてください|"
            "　=>　タイルID -5 　座標(レイヤー3 X:3 Y:2)");
  ExpectScreen([&](std::int32_t x, std::int32_t y) {
    if (x / kTile == 3 && y / kTile == 2) return ReferencePixel(0, 0, x, y, 1);
    return ReferencePixel(0, 0, x, y);
  });
}

TEST_F(TileLayersTest, WrongImageSizesAreReportedAndTheMapIsDrawn) {
  WriteBaseImage("MapChip/Narrow.png", 2);
  WritePixels("MapChip/Narrow.png", 6 * kTile, 2 * kTile,
              std::vector<std::uint32_t>(6 * kTile * 2 * kTile, 0x405060));
  g_CurrentMap.baseTileImageName = "MapChip/Narrow.png";
  WritePixels("MapChip/Small.png", kTile, 4 * kTile, std::vector<std::uint32_t>(kTile * 4 * kTile, 0x405060));
  g_CurrentMap.autoTileImageNames[0] = "MapChip/Small.png";
  graphics = MakeTileSetGraphics();
  ASSERT_EQ(world.recorder.reports().size(), 2u);
  EXPECT_EQ(world.recorder.reports()[0],
            "このままでは強制終了の可能性があります。|"
            "「タイルセット設定」で適切なタイル用ファイルを選択してください|"
            "基本タイルセットの横サイズが128ピクセルになっていません！ => 横96ピクセル");
  EXPECT_EQ(
      world.recorder.reports()[1],
      "このままでは強制終了の可能性があります。|"
      "「タイルセット設定」で適切なタイル用ファイルを選択してください|"
      "オートタイル「MapChip/Small.png」が既定値より小さいサイズです！ => 横16 x 縦64ピクセル(既定 16 x 80)");
  DrawAllPasses(0, 0);
  EXPECT_EQ(ScreenPixel(0, 0), 0x405060u);
}

}  // namespace
}  // namespace drawing_test
