// What the tile commands change shows in the next drawing of the tile
// layers: the overwritten cells' pixels against the tile images' own pixels
// (each pixel of the test images tells the tile and place it comes from),
// and a changed setting word gives the tile its new drawing priority once
// the frame has taken up the refresh the command asked for.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "game/data/commands/command_codes.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/tile_set_graphics.h"
#include "game/shell/state/run_state.h"
#include "tests/game/interpreter/interpreter_test_kit.h"
#include "tests/game/scene/drawing/tile_drawing_world.h"

namespace drawing_test {
namespace {

using interpreter_test::Command;
using interpreter_test::ListOf;
using interpreter_test::RunFrame;

constexpr std::int32_t kBaseRows = 8;
constexpr std::int32_t kAutoTileFrames = 3;
constexpr std::int32_t kGround = 7;

class TileCommandsDrawingTest : public TileDrawingTest {
 protected:
  TileCommandsDrawingTest() {
    WriteBaseImage("MapChip/Base.png", kBaseRows);
    WriteAutoTileImage("MapChip/Water.png", kAutoTileFrames);
    world.UseMap(12, 9);
    g_CurrentMap.baseTileImageName = "MapChip/Base.png";
    g_CurrentMap.autoTileImageNames[0] = "MapChip/Water.png";
    g_CurrentMap.passability.assign(16 + 8 * kBaseRows, 0);
    g_CurrentMap.basePassability = g_CurrentMap.passability;
    for (std::int32_t x = 0; x < 12; ++x) {
      for (std::int32_t y = 0; y < 9; ++y) world.SetChip(0, x, y, kGround);
    }
    graphics = MakeTileSetGraphics();
  }

  void Run(EventCommand command) {
    list = ListOf({std::move(command)});
    interpreter.StartInterpreter(&list, -1, -1);
    RunFrame({&interpreter});
  }

  void Draw() {
    ClearScreen();
    graphics.viewOriginX = 0;
    graphics.viewOriginY = 0;
    DrawTileLayers(graphics, 0, 0);
    for (std::int32_t row = -2; row < 20; ++row) DrawTileLayers(graphics, 1, row);
    DrawTileLayers(graphics, 2, 0);
  }

  // Fails unless every pixel of cell (cx, cy) is `expected(px, py)`.
  template <typename Expected>
  void ExpectCell(std::int32_t cx, std::int32_t cy, Expected expected) const {
    for (std::int32_t py = 0; py < kTile; ++py) {
      for (std::int32_t px = 0; px < kTile; ++px) {
        const std::uint32_t got = ScreenPixel(cx * kTile + px, cy * kTile + py);
        ASSERT_EQ(got, expected(px, py))
            << "cell (" << cx << ", " << cy << ") pixel (" << px << ", " << py << ")";
      }
    }
  }

  TileSetGraphics graphics;
  CommandList list;
  EventInterpreter interpreter;
};

TEST_F(TileCommandsDrawingTest, OverwrittenBaseTilesShowInTheNextDrawing) {
  Draw();
  ExpectCell(3, 2, [](std::int32_t px, std::int32_t py) { return BaseTileColour(kGround, px, py); });
  // Base tile 20, written in the old numbering as 28.
  Run(Command(CmdChipOverwrite, {1, 3, 2, 2, 1, 28}));
  Draw();
  for (std::int32_t cx : {3, 4})
    ExpectCell(cx, 2, [](std::int32_t px, std::int32_t py) { return BaseTileColour(20, px, py); });
  for (const auto& [cx, cy] : {std::pair{2, 2}, std::pair{5, 2}, std::pair{3, 1}, std::pair{3, 3}})
    ExpectCell(cx, cy, [](std::int32_t px, std::int32_t py) { return BaseTileColour(kGround, px, py); });
}

// An auto-tile cell is drawn quarter by quarter: each quarter shows its
// corner pattern's part of the auto-tile image. The top-left cell of a
// block joins only to the right and below: patterns 0, 2, 1 and 4.
TEST_F(TileCommandsDrawingTest, AnOverwrittenAutoTileBlockShowsItsJoins) {
  Run(Command(CmdChipOverwrite, {2, 6, 4, 3, 3, 1}));
  Draw();
  struct Joined {
    std::int32_t cx;
    std::int32_t cy;
    std::int32_t parts[2][2];  // [quarter row][quarter column]
  };
  const Joined cells[] = {
      {6, 4, {{0, 2}, {1, 4}}},
      {7, 5, {{4, 4}, {4, 4}}},
      {8, 6, {{4, 1}, {2, 0}}},
  };
  for (const Joined& cell : cells) {
    SCOPED_TRACE(cell.cx * 100 + cell.cy);
    ExpectCell(cell.cx, cell.cy, [&](std::int32_t px, std::int32_t py) {
      const std::int32_t half = kTile / 2;
      const std::int32_t qx = px / half;
      const std::int32_t qy = py / half;
      // Frame 0 of the animation: the first column pair.
      return AutoTileColour(qx, 2 * cell.parts[qy][qx] + qy, px - qx * half, py - qy * half);
    });
  }
  ExpectCell(5, 4, [](std::int32_t px, std::int32_t py) { return BaseTileColour(kGround, px, py); });
}

TEST_F(TileCommandsDrawingTest, AChangedSettingWordGivesTheTileItsNewPriority) {
  constexpr std::int32_t kTileIndex = 16 + 20;
  constexpr std::int32_t kAboveEverything = 0x10;
  EXPECT_EQ(TilePriority(graphics, kTileIndex), 0);
  g_RunState.g_TileSetReloadRequest = 0;
  Run(Command(CmdTileSetting, {28, kAboveEverything}));
  ASSERT_EQ(g_RunState.g_TileSetReloadRequest, 1);
  // What the frame does when it finds the request.
  RefreshTileSetGraphics(graphics);
  EXPECT_EQ(TilePriority(graphics, kTileIndex), 2);
}

}  // namespace
}  // namespace drawing_test
