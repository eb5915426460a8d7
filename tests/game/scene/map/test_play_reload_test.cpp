/*
 * Checks that reloading data in the middle of a test play picks up edited files without losing the
 * player's view. The first test loads a map, overwrites the map file and tile sets on disk,
 * reloads and compares; the second reloads before a map was loaded. The data writer shares the
 * world's folder, so the world must be built first.
 */
#include "game/scene/test_play_reload.h"

#include <gtest/gtest.h>

#include "game/data/database/database.h"
#include "game/scene/current_map.h"
#include "game/scene/map_queries.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/map/map_world.h"
#include "tests/game/support/test_play_data.h"

namespace {

using map_test::EntryFor;
using map_test::FilledMap;
using map_test::MapWorld;

constexpr char kEditedMapFile[] = "MapData/Edited.mps";

// Only wallTile, below 40, gets a nonzero word, so moving the wall from 17 to 18 shows which list
// is in use.
TileSetList TileSetsWithWall(std::int32_t wallTile) {
  TileSet tileSet = DefaultTileSet();
  tileSet.tileTags.assign(40, 0);
  tileSet.tileSettings.assign(40, 0);
  tileSet.tileSettings[static_cast<std::size_t>(wallTile)] = 0x0F;
  return {tileSet};
}

TEST(TestPlayReload, TheEditedMapAndTileSetsAreReadAgainWithTheViewKept) {
  MapWorld world;
  game_test_support::TestPlayData data(world.recorder.dir());
  ClearShownStartupMessages();
  world.AddMapEntry(1, EntryFor(kEditedMapFile));
  world.WriteMap(kEditedMapFile, FilledMap(30, 20, 1));
  g_CurrentMap.tileSets = TileSetsWithWall(17);
  LoadMap(1);
  ASSERT_EQ(g_RunState.SceneState, 1);
  // Both values still fit the smaller map: 25 x 64 - 1280 and 20 x 64 - 960 both allow a scroll up
  // to 320.
  g_CurrentMap.scrollX = 100;
  g_CurrentMap.scrollY = 200;
  g_SystemState.panoramaImage = 5;

  // The editor changes the map and the tile set.
  world.WriteMap(kEditedMapFile, FilledMap(25, 20, 2));
  // The database is written with the map entry in it, so the reload can find the map file by
  // number 1 again.
  data.Write(g_SystemDatabase, TileSetsWithWall(18));
  ReloadDataForTestPlay();

  EXPECT_EQ(g_RunState.SceneState, 1);
  EXPECT_EQ(g_CurrentMap.mapId, 1);
  EXPECT_EQ(GetMapWidth(), 25);
  EXPECT_EQ(GetTileAt(0, 0, 0), 2 + 16);
  EXPECT_EQ(g_CurrentMap.passability[18], 0x0F);
  EXPECT_EQ(g_CurrentMap.passability[17], 0);
  EXPECT_EQ(g_CurrentMap.scrollX, 100);
  EXPECT_EQ(g_CurrentMap.scrollY, 200);
  // The map's entry leaves the panorama as the reload set it: none.
  EXPECT_EQ(g_SystemState.panoramaImage, -1);
  EXPECT_EQ(g_SystemDatabase.DbGetString(0, 1, 0), kEditedMapFile);
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST(TestPlayReload, BeforeTheFirstMapNoMapIsRead) {
  MapWorld world;
  game_test_support::TestPlayData data(world.recorder.dir());
  ClearShownStartupMessages();
  data.Write(g_SystemDatabase, TileSetsWithWall(18));
  ReloadDataForTestPlay();
  EXPECT_EQ(g_RunState.SceneState, 1);
  EXPECT_EQ(g_CurrentMap.mapId, -1);
  EXPECT_EQ(g_CurrentMap.tileSets[0].tileSettings[18], 0x0F);
  EXPECT_TRUE(ShownStartupMessages().empty());
}

}  // namespace
