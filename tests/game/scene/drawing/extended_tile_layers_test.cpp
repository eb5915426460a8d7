// The extended tile mode: chips drawn from the extended table's images with
// their frames and offsets, columns without tiles jumped over, and the two
// bounds of the mode: the priority looked up beyond a short priority table,
// and a strong zoom-out whose area would reach beyond the layer marks; the
// table is the system state's, and switching the mode on loads its images.
// Magnified twice (a 320 x 240 game) the tiles cover the whole screen and
// a frame keeps its size and offset; offsets far beyond the screen light
// nothing at either magnification; an image loads no more frames than it
// has pixels across.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/scene/current_map.h"
#include "game/scene/drawing/tile_set_graphics.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/drawing/extended_tile_table.h"
#include "tests/game/scene/drawing/tile_drawing_world.h"

namespace drawing_test {
namespace {

constexpr std::uint32_t kFrameColours[2] = {0x501010, 0x105010};
constexpr std::int32_t kOffsetX = 3;
constexpr std::int32_t kOffsetY = -2;

class ExtendedTileLayersTest : public TileDrawingTest {
 protected:
  ExtendedTileLayersTest() {
    std::vector<std::uint32_t> pixels(2 * kTile * kTile);
    for (std::int32_t y = 0; y < kTile; ++y) {
      for (std::int32_t x = 0; x < 2 * kTile; ++x) pixels[y * 2 * kTile + x] = kFrameColours[x / kTile];
    }
    WritePixels("MapChip/Ext.png", 2 * kTile, kTile, pixels);
    world.UseMap(20, 15);
    g_SystemState.tileSetValue = 1;
    // Base chip n is extended tile n + 17; the table reaches beyond the
    // map's 64 passability entries.
    FillTable(17 + 100, "MapChip/Ext.png", 2, 10, kOffsetX, kOffsetY);
  }

  void DrawAllPasses(TileSetGraphics& graphics) {
    DrawTileLayers(graphics, 0, 0);
    for (std::int32_t row = -2; row < 20; ++row) DrawTileLayers(graphics, 1, row);
    DrawTileLayers(graphics, 2, 0);
  }
};

// Frame `frame` of an extended tile at its offset in tile cell (column, row).
std::uint32_t ExtendedTileAt(std::int32_t x, std::int32_t y, std::int32_t column, std::int32_t row,
                             std::int32_t frame) {
  const std::int32_t left = column * kTile + kOffsetX;
  const std::int32_t top = row * kTile + kOffsetY;
  if (x >= left && x < left + kTile && y >= top && y < top + kTile) return kFrameColours[frame];
  return kBackground;
}

TEST_F(ExtendedTileLayersTest, ChipsShowTheirFrameAtTheirOffsetAcrossEmptyColumns) {
  // Chip 60 looks up the priority of entry 78, beyond the table of 64.
  world.SetChip(0, 2, 2, 60);
  world.SetChip(0, 13, 2, 5);
  g_CurrentMap.frameCounter = 10;
  TileSetGraphics graphics = MakeTileSetGraphics();
  DrawAllPasses(graphics);
  ExpectScreen([](std::int32_t x, std::int32_t y) {
    for (const std::int32_t column : {2, 13}) {
      if (ExtendedTileAt(x, y, column, 2, 1) != kBackground) return kFrameColours[1];
    }
    return kBackground;
  });
}

TEST_F(ExtendedTileLayersTest, SwitchingTheModeOnLoadsTheTablesImagesBeforeDrawing) {
  world.SetChip(0, 4, 3, 7);
  g_SystemState.tileSetValue = 0;
  TileSetGraphics graphics = MakeTileSetGraphics();
  g_SystemState.tileSetValue = 1;
  DrawAllPasses(graphics);
  ExpectScreen([](std::int32_t x, std::int32_t y) { return ExtendedTileAt(x, y, 4, 3, 0); });
}

TEST_F(ExtendedTileLayersTest, AStrongZoomOutDrawsWithinTheMarks) {
  for (std::int32_t x = 0; x < 20; ++x) {
    for (std::int32_t y = 0; y < 15; ++y) world.SetChip(0, x, y, 1);
  }
  g_CurrentMap.loopX = g_CurrentMap.loopY = 1;
  for (const std::int32_t zoom : {10, 1}) {
    SCOPED_TRACE(zoom);
    g_CurrentMap.zoom.zoom = zoom;
    g_CurrentMap.zoom.centreX = 160;
    g_CurrentMap.zoom.centreY = 120;
    TileSetGraphics graphics = MakeTileSetGraphics();
    DrawAllPasses(graphics);
    EXPECT_EQ(graphics.extendedMarks.size(), static_cast<std::size_t>(kExtendedMarkSize * kExtendedMarkSize));
    // The centre of the zoom stays where it was and is covered.
    EXPECT_NE(ScreenPixel(160, 120), kBackground);
  }
}

// A 320 x 240 game magnified twice: the area of cells drawn is the whole
// game screen, so a map of its size is covered out to the right and bottom
// edges of the 640 x 480 screen.
TEST_F(ExtendedTileLayersTest, MagnifiedTwiceTheTilesReachTheRightAndBottomEdges) {
  constexpr std::uint32_t kFloor = 0x306040;
  WritePixels("MapChip/Floor.png", kTile, kTile, std::vector<std::uint32_t>(kTile * kTile, kFloor));
  FillTable(18, "MapChip/Floor.png", 1, 1, 0, 0);
  for (std::int32_t x = 0; x < 20; ++x) {
    for (std::int32_t y = 0; y < 15; ++y) world.SetChip(0, x, y, 0);
  }
  MagnifyTwice();
  TileSetGraphics graphics = MakeTileSetGraphics();
  DrawAllPasses(graphics);
  ExpectScreen([](std::int32_t, std::int32_t) { return kFloor; }, 2 * kScreenWidth, 2 * kScreenHeight);
}

// Magnified twice, an animated tile shows one frame (a tile wide, not the
// whole image) at its offset, both doubled.
TEST_F(ExtendedTileLayersTest, MagnifiedTwiceAnAnimatedTileShowsOneFrameAtItsDoubledOffset) {
  world.SetChip(0, 5, 4, 9);
  g_CurrentMap.frameCounter = 10;
  MagnifyTwice();
  TileSetGraphics graphics = MakeTileSetGraphics();
  DrawAllPasses(graphics);
  ExpectScreen([](std::int32_t x, std::int32_t y) { return ExtendedTileAt(x / 2, y / 2, 5, 4, 1); },
               2 * kScreenWidth, 2 * kScreenHeight);
}

// An offset may name a place the whole int range beyond the screen, also
// magnified twice: such a tile lights nothing (and its place is worked out
// without overflowing), while the same tile without offset shows where it
// belongs.
TEST_F(ExtendedTileLayersTest, OffsetsFarBeyondTheScreenLightNothingAtEitherMagnification) {
  constexpr std::uint32_t kFloor = 0x306040;
  constexpr std::int32_t kColumn = 5;
  constexpr std::int32_t kRow = 4;
  WritePixels("MapChip/Floor.png", kTile, kTile, std::vector<std::uint32_t>(kTile * kTile, kFloor));
  world.SetChip(0, kColumn, kRow, 0);
  const std::int32_t offsets[] = {0,         (1 << 30) + 100,  INT32_MAX - 100,
                                  INT32_MAX, -(1 << 30) - 100, INT32_MIN};
  for (const std::int32_t zoom : {1, 2}) {
    if (zoom == 2) MagnifyTwice();
    for (const std::int32_t offset : offsets) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", offset " << offset);
      FillTable(18, "MapChip/Floor.png", 1, 1, offset, offset);
      TileSetGraphics graphics = MakeTileSetGraphics();
      ClearScreen();
      DrawAllPasses(graphics);
      ExpectScreen(
          [&](std::int32_t x, std::int32_t y) {
            // The tile's place in game pixels, then magnified.
            const std::int64_t left = std::int64_t{kColumn} * kTile + offset;
            const std::int64_t top = std::int64_t{kRow} * kTile + offset;
            const std::int64_t gx = x / zoom;
            const std::int64_t gy = y / zoom;
            return gx >= left && gx < left + kTile && gy >= top && gy < top + kTile ? kFloor : kBackground;
          },
          zoom * kScreenWidth, zoom * kScreenHeight);
    }
  }
}

// An entry naming more patterns than its image has pixels across loads one
// frame per pixel column, not a graph per pattern named.
TEST_F(ExtendedTileLayersTest, AnImageLoadsNoMoreFramesThanItHasPixelsAcross) {
  FillTable(18, "MapChip/Ext.png", 4000, 1, 0, 0);
  const TileSetGraphics graphics = MakeTileSetGraphics();
  ASSERT_EQ(graphics.extendedCells.size(), 18u);
  EXPECT_EQ(graphics.extendedCells[17].size(), static_cast<std::size_t>(2 * kTile));
  EXPECT_EQ(graphics.extendedFrameSizes[17], (std::array<std::int32_t, 2>{1, kTile}));
}

}  // namespace
}  // namespace drawing_test
