// The test play's reload (F11) reads edited tile images again: the map
// drawn after it shows the new pixels.

#include <gtest/gtest.h>

#include <vector>

#include "game/scene/current_map.h"
#include "game/scene/drawing/map_renderer.h"
#include "game/scene/test_play_reload.h"
#include "game/shell/errors/startup_message_box.h"
#include "tests/game/scene/drawing/tile_drawing_world.h"
#include "tests/game/support/test_play_data.h"

namespace drawing_test {
namespace {

constexpr char kMapFile[] = "MapData/Edited.mps";
constexpr char kBaseImage[] = "MapChip/Base.png";

class TestPlayReloadDrawingTest : public TileDrawingTest {
 protected:
  // Runs before the base destructor frees the graphics, so the global renderer holds nothing from
  // this test when the next one starts.
  ~TestPlayReloadDrawingTest() override { g_MapRenderer = MapRenderer{}; }
  void WriteOneColourBase(std::uint32_t colour) {
    // One row of eight tiles, 128 x 16 pixels, in a single colour, so the result does not depend
    // on which pixel of a tile is checked.
    WritePixels(kBaseImage, 8 * kTile, kTile, std::vector<std::uint32_t>(8 * kTile * kTile, colour));
  }
};

TEST_F(TestPlayReloadDrawingTest, AChangedTileImageShowsAfterTheReload) {
  game_test_support::TestPlayData data(world.recorder.dir());
  ClearShownStartupMessages();
  TileSet tileSet = DefaultTileSet();
  tileSet.imageNames[0] = kBaseImage;
  tileSet.tileTags.assign(24, 0);
  tileSet.tileSettings.assign(24, 0);
  g_CurrentMap.tileSets = {tileSet};
  world.AddMapEntry(1, map_test::EntryFor(kMapFile));
  data.Write(g_SystemDatabase, {tileSet});
  world.WriteMap(kMapFile, map_test::FilledMap(30, 20, 3));
  WriteOneColourBase(0x336699);
  LoadMap(1);
  RebuildSprites();
  SetMapViewOrigin(0, 0);
  DrawMap();
  // Pixel 40 lies in cell 40 / 16 = 2 on both axes. Seeing the old colour first proves that the
  // image was already loaded before the reload.
  ASSERT_EQ(ScreenPixel(40, 40), 0x336699u);

  // The file name stays the same, so an image kept from the first drawing would still show
  // 0x336699.
  WriteOneColourBase(0x993366);
  ReloadDataForTestPlay();
  SetMapViewOrigin(0, 0);
  DrawMap();
  EXPECT_EQ(ScreenPixel(40, 40), 0x993366u);
}

}  // namespace
}  // namespace drawing_test
