/*
 * Checks how the current map is loaded, queried, reset and updated, working on globals rather than
 * on an object passed around. The loading tests first write a map file and a map-list entry
 * through MapWorld, then call LoadMap with the entry's number and look at what arrived in
 * g_CurrentMap. g_RunState.SceneState tells the outcome: 1 after a load that worked, -1 after one
 * that ended the game, the latter with its text among the shown startup messages. The query tests
 * skip the files and lay chips on a map made by UseMap. Positions passed to the queries are in
 * half tiles, while chips and the events in a map file are placed in whole tiles.
 */
#include "game/scene/current_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/common_events/common_event.h"
#include "game/data/map/map_data.h"
#include "game/data/variables/variable_store.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/scene/map_queries.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/map/map_world.h"

namespace {

using map_test::EntryFor;
using map_test::FilledMap;
using map_test::MapEntry;
using map_test::MapWorld;

constexpr char kFirstMap[] = "MapData/First.mps";
constexpr char kSecondMap[] = "MapData/Second.mps";

// Base tile chips and the tile indexes they give.
constexpr std::int32_t kGrassChip = 1;
// Indexes 0 to 15 come before the base tiles, so base chip n gives n + 16 and grass is 17. An
// autotile chip gives its hundred-thousands less one: 300000 gives 2 and 1500000 gives 14.
constexpr std::int32_t kGrass = kGrassChip + 16;

// The shown messages outlive a single test, so they are cleared on both sides of each one; the
// tests that count messages rely on starting from none.
class CurrentMapTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearShownStartupMessages(); }
  void TearDown() override { ClearShownStartupMessages(); }

  // Two tile sets: 0 with 20 tile indexes, 1 with 40, each passability word
  // and tag telling its set and index.
  void GiveTileSets() {
    g_CurrentMap.tileSets.assign(2, DefaultTileSet());
    for (std::size_t set = 0; set < 2; ++set) {
      TileSet& tileSet = g_CurrentMap.tileSets[set];
      tileSet.name = "set" + std::to_string(set);
      // Image 0 is the base tile image and images 1 to 15 go to autotile slots 0 to 14, so slot 14
      // of set 1 is expected to be "set1_15.png".
      for (std::size_t i = 0; i < kTileSetImageCount; ++i)
        tileSet.imageNames[i] = tileSet.name + "_" + std::to_string(i) + ".png";
      const std::size_t count = set == 0 ? 20 : 40;
      tileSet.tileTags.assign(count, 0);
      tileSet.tileSettings.assign(count, 0);
      for (std::size_t i = 0; i < count; ++i) {
        // Tags must fit in a byte: the largest one here is 1 * 100 + 39 = 139. Index 17 of set 1
        // gets tag 117 and passability 1017, which the loading test looks for.
        tileSet.tileTags[i] = static_cast<std::uint8_t>(set * 100 + i);
        tileSet.tileSettings[i] = static_cast<std::int32_t>(set * 1000 + i);
      }
    }
  }

  MapWorld world;
};

// GetTileAt, IsInsideMap and GetTileTagAt on a 20 x 15 map, looping or not.
TEST_F(CurrentMapTest, TileQueriesWrapAndKeepCharactersInside) {
  struct Case {
    const char* name;
    bool loopX;
    bool loopY;
    // In half tiles: the 20 x 15 map spans x 0 to 39 and y 0 to 29. A character is two half tiles
    // wide, so on a map that does not loop x may be at most 38.
    std::int32_t x;
    std::int32_t y;
    std::int32_t tile;  // GetTileAt on layer 0
    bool inside;
  };
  // Column 19 holds chip 9 (tile 25), row 14 chip 300000 (autotile slot 2),
  // the rest the empty chip (slot 0).
  const std::vector<Case> cases{
      {"InsideTopLeft", false, false, 0, 0, 0, true},
      {"MinusOneWrapsToColumn19EvenWithoutLooping", false, false, -1, 0, 25, false},
      {"MinusOneOnALoopingMap", true, false, -1, 0, 25, true},
      {"RightHalfOfColumn19", false, false, 39, 0, 25, false},
      {"LeftHalfOfColumn19IsTheLastPlaceToStand", false, false, 38, 0, 25, true},
      {"PastTheRightEdgeWraps", false, false, 40, 0, 0, false},
      {"LastRowIsInside", false, false, 0, 29, 2, true},
      {"BelowTheMapWrapsToRow0", false, false, 0, 30, 0, false},
      {"BelowALoopingMap", false, true, 0, 30, 0, true},
      {"AboveALoopingMap", false, true, 0, -1, 2, true},
      {"FarLeftOfALoopingMap", true, true, -81, -61, 25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.UseMap(20, 15, c.loopX, c.loopY);
    for (std::int32_t y = 0; y < 15; ++y) world.SetChip(0, 19, y, 9);
    // Stops before column 19 so that the corner keeps chip 9. The far-left case lands there: -81
    // wraps to 39, which is column 19, and -61 wraps to 29, which is row 14.
    for (std::int32_t x = 0; x < 19; ++x) world.SetChip(0, x, 14, 300000);
    EXPECT_EQ(GetTileAt(c.x, c.y, 0), c.tile);
    EXPECT_EQ(IsInsideMap(c.x, c.y), c.inside);
  }
}

TEST_F(CurrentMapTest, TileIndexesOfChipsAndLayers) {
  world.UseMap(4, 3);
  world.SetChip(0, 1, 1, 0);        // base tile 0
  world.SetChip(1, 1, 1, 1500000);  // autotile slot 14
  world.SetChip(2, 1, 1, 99999);    // the last base tile
  // Half tiles 2 and 3 both belong to tile 1, so the three positions below read the same tile on
  // different layers.
  EXPECT_EQ(GetTileAt(2, 2, 0), 16);
  EXPECT_EQ(GetTileAt(3, 3, 1), 14);
  EXPECT_EQ(GetTileAt(2, 3, 2), 99999 + 16);
  EXPECT_EQ(GetTileAt(0, 0, 2), 0);  // the empty chip
  // A layer outside 0 to 2 gives -1, which stays distinct from the 0 of an empty chip.
  EXPECT_EQ(GetTileAt(2, 2, 3), -1);
  EXPECT_EQ(GetTileAt(2, 2, -1), -1);
}

TEST_F(CurrentMapTest, TheTileTagUnderACharacter) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> chips;  // per layer 0-2 at tile (1, 1); -1 none
    // The character covers columns x and x + 1, and its feet are in row y + 1. At (2, 1) both
    // halves are on tile (1, 1); at x = 1 the left half is on tile (0, 1); at y = 3 the feet are
    // in the empty tile row 2.
    std::int32_t x;
    std::int32_t y;
    std::uint8_t tag;
  };
  // Tags: base tile 1 -> 3, 2 -> 9, 3 -> 5; the empty chip has tag 0.
  const std::vector<Case> cases{
      {"LayerTwoWinsOverALargerTagBelow", {2, -1, 3}, 2, 1, 5},
      {"AnUntaggedUpperLayerLeavesItToTheOnesBelow", {2, 4, -1}, 2, 1, 9},
      {"TheFootRowIsTheLowerHalf", {2, -1, -1}, 2, 3, 0},
      {"TheLargerOfTheTwoColumns", {2, -1, -1}, 1, 1, 9},
      {"NoTagAnywhere", {4, -1, -1}, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh map, because a chip left on an upper layer by the case before would
    // hide the tags below it.
    world.UseMap(4, 3);
    world.Tag(1 + 16) = 3;
    world.Tag(2 + 16) = 9;
    world.Tag(3 + 16) = 5;
    world.SetChip(0, 0, 1, 1);  // the left neighbour: tag 3
    for (std::int32_t layer = 0; layer < 3; ++layer) {
      if (c.chips[static_cast<std::size_t>(layer)] >= 0)
        world.SetChip(layer, 1, 1, c.chips[static_cast<std::size_t>(layer)]);
    }
    EXPECT_EQ(GetTileTagAt(c.x, c.y), c.tag);
  }
  g_CurrentMap.mapId = -1;
  EXPECT_EQ(GetTileTagAt(2, 1), 0);
}

TEST_F(CurrentMapTest, TheLoopModeOfTheMapListSetsTheLoopFlags) {
  struct Case {
    std::int32_t mode;
    std::uint8_t loopX;
    std::uint8_t loopY;
  };
  world.WriteMap(kFirstMap, FilledMap(20, 15, kGrassChip));
  // Modes 1 to 3 act like two bits, 1 for x and 2 for y. Values outside 0 to 3 mean no looping,
  // even -1, which has both bits set.
  for (const Case& c : std::vector<Case>{{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 0}, {-1, 0, 0}}) {
    SCOPED_TRACE(c.mode);
    MapEntry entry = EntryFor(kFirstMap);
    entry.loopMode = c.mode;
    world.AddMapEntry(1, entry);
    // Both flags start opposite to the expected result, so a load that left either of them alone
    // would fail.
    g_CurrentMap.loopX = 1 - c.loopX;
    g_CurrentMap.loopY = 1 - c.loopY;
    LoadMap(1);
    ASSERT_EQ(g_RunState.SceneState, 1);
    EXPECT_EQ(g_CurrentMap.loopX, c.loopX);
    EXPECT_EQ(g_CurrentMap.loopY, c.loopY);
  }
}

TEST_F(CurrentMapTest, LoadingAMapTakesItsTileSetEventsAndCommonEvents) {
  GiveTileSets();
  MapData file = FilledMap(25, 18, kGrassChip, 1);
  for (std::int32_t id : {4, 9}) {
    MapEventData event(id);
    event.x = id;
    event.y = id + 1;
    event.pageCount = 2;
    file.events.push_back(event);
  }
  world.WriteMap(kFirstMap, file);
  world.WriteMap(kSecondMap, FilledMap(20, 15, kGrassChip, 0));
  world.AddMapEntry(3, EntryFor(kFirstMap));
  world.AddMapEntry(4, EntryFor(kSecondMap));
  g_CommonEvents.resize(4);
  g_CommonEvents[1].trigger = 0x03;  // parallel always
  g_CommonEvents[3].trigger = 0x22;  // parallel while a condition holds
  // Leftovers of an earlier map: the load has to clear the scroll and the dirty flag and put the
  // scroll speed back to 4.
  g_CurrentMap.scrollX = 77;
  g_CurrentMap.scrollRemainingX = 9;
  g_CurrentMap.scrollSpeedY = 1;
  g_EventPagesDirty = 1;

  LoadMap(3);
  ASSERT_EQ(g_RunState.SceneState, 1);
  const CurrentMap& map = g_CurrentMap;
  EXPECT_EQ(map.mapId, 3);
  EXPECT_EQ(GetMapWidth(), 25);
  EXPECT_EQ(GetMapHeight(), 18);
  EXPECT_EQ(map.currentTileSet.name, "set1");
  EXPECT_EQ(map.baseTileImageName, "set1_0.png");
  EXPECT_EQ(map.autoTileImageNames[0], "set1_1.png");
  EXPECT_EQ(map.autoTileImageNames[14], "set1_15.png");
  EXPECT_EQ(map.passability.size(), 40u);
  // Set 1 gives 1017 here, where set 0 would give 17, so the value proves which set was copied.
  EXPECT_EQ(map.passability[kGrass], 1000 + kGrass);
  EXPECT_EQ(map.basePassability, map.passability);
  EXPECT_EQ(map.tileTags[kGrass], 100 + kGrass);
  EXPECT_EQ(GetTileAt(10, 10, 0), kGrass);
  ASSERT_EQ(map.mapEvents.size(), 2u);
  EXPECT_EQ(map.mapEvents[1].id, 9);
  EXPECT_EQ(map.mapEvents[1].x, 18);  // half tiles
  EXPECT_EQ(map.mapEvents[1].y, 20);
  // Event 9 stands on tile (9, 10), which becomes half tile (18, 20), and its drawn x is 18 * 32 =
  // 576.
  EXPECT_EQ(map.mapEvents[1].drawnX, 18 * 16 * 2);
  EXPECT_EQ(map.scrollX, 0);
  EXPECT_EQ(map.scrollRemainingX, 0);
  EXPECT_EQ(map.scrollSpeedX, 4);
  EXPECT_EQ(map.scrollSpeedY, 4);
  EXPECT_EQ(g_EventPagesDirty, 0);
  // Slots are packed, not indexed by common event number: common events 1 and 3 take slots 0 and
  // 1.
  ASSERT_EQ(map.parallelCommonEvents.size(), 2u);
  EXPECT_EQ(map.parallelCommonEvents[0].commonEvent, 1);
  EXPECT_EQ(map.parallelCommonEvents[1].commonEvent, 3);

  // The slots stay across map changes, also when the common events change.
  g_CommonEvents[2].trigger = 0x03;
  g_CurrentMap.parallelCommonEvents[0].commonEvent = 1;
  LoadMap(4);
  ASSERT_EQ(g_RunState.SceneState, 1);
  EXPECT_EQ(g_CurrentMap.currentTileSet.name, "set0");
  EXPECT_TRUE(g_CurrentMap.mapEvents.empty());
  // Common event 2 has become parallel as well, so a list built anew would have three slots.
  EXPECT_EQ(g_CurrentMap.parallelCommonEvents.size(), 2u);
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST_F(CurrentMapTest, AnEventBeyondTheMapIsReportedAndPlacedOnItsLastTile) {
  MapData file = FilledMap(25, 18, kGrassChip);
  MapEventData event(12);
  event.x = 30;
  event.y = 3;
  file.events.push_back(event);
  world.WriteMap(kFirstMap, file);
  world.AddMapEntry(1, EntryFor(kFirstMap));
  LoadMap(1);
  ASSERT_EQ(g_RunState.SceneState, 1);
  ASSERT_EQ(g_CurrentMap.mapEvents.size(), 1u);
  // Column 30 is pulled back to the last column, 24, which is half tile 48. Row 3 is within the
  // map and simply becomes 6. The load still succeeds, with one report.
  EXPECT_EQ(g_CurrentMap.mapEvents[0].x, 48);
  EXPECT_EQ(g_CurrentMap.mapEvents[0].y, 6);
  EXPECT_EQ(world.recorder.reports().size(), 1u);
}

TEST_F(CurrentMapTest, AMapThatCannotBeReadEndsTheGameWithItsReport) {
  struct Case {
    const char* name;
    std::string fileName;
    std::string expectedText;
  };
  // The file exists but holds no map data, so this case gets past the check for a missing file and
  // fails on the contents.
  world.WriteFile("MapData/Broken.mps", std::string(40, 'x'));
  // The message for a missing file names the path with the data root in front, the one for a
  // damaged file only the name from the map list.
  const std::vector<Case> cases{
      {"Missing", "MapData/Gone.mps",
       FormatText(LookupMessage("マップファイル %s がありません"),
                  (g_DataRoot + "MapData/Gone.mps").c_str())},
      {"Unnamed", "", LookupMessage("マップファイル名が設定されていないマップに移動しようとしました。")},
      {"Damaged", "MapData/Broken.mps",
       FormatText(
           LookupMessage("エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。"),
           "MapData/Broken.mps")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearShownStartupMessages();
    // The case before left -1 here. Without going back to 1, the check after the load would pass
    // even if the load did nothing.
    g_RunState.SceneState = 1;
    world.AddMapEntry(2, EntryFor(c.fileName));
    LoadMap(2);
    EXPECT_EQ(g_RunState.SceneState, -1);
    ASSERT_EQ(ShownStartupMessages().size(), 1u);
    EXPECT_EQ(ShownStartupMessages()[0].text, c.expectedText);
  }
}

TEST_F(CurrentMapTest, AMapNamingATileSetThatDoesNotExistIsRefused) {
  GiveTileSets();
  // With two sets the valid numbers are 0 and 1, so 2 is the first one past the end.
  for (std::int32_t tileSet : {2, 1000000, -1}) {
    SCOPED_TRACE(tileSet);
    ClearShownStartupMessages();
    g_RunState.SceneState = 1;
    // The tile set number is part of the map file, not of the map-list entry, so the file is
    // written again for each number.
    world.WriteMap(kFirstMap, FilledMap(20, 15, kGrassChip, tileSet));
    world.AddMapEntry(5, EntryFor(kFirstMap));
    LoadMap(5);
    EXPECT_EQ(g_RunState.SceneState, -1);
    ASSERT_EQ(ShownStartupMessages().size(), 1u);
    EXPECT_EQ(ShownStartupMessages()[0].text,
              FormatText(
                  LookupMessage("エラー：マップ%dのタイルセット番号%dはありません（タイルセットは%d個です）"),
                  5, tileSet, 2));
  }
}

TEST_F(CurrentMapTest, ReloadingTheTileLayersOfAResizedMapTakesTheNewSize) {
  MapData file = FilledMap(20, 15, kGrassChip);
  MapEventData event(6);
  file.events.push_back(event);
  world.WriteMap(kFirstMap, file);
  world.AddMapEntry(1, EntryFor(kFirstMap));
  LoadMap(1);
  ASSERT_EQ(g_RunState.SceneState, 1);

  // Wider but lower than before, with another chip and no events, so that each value kept or
  // replaced by the reload can be told apart.
  world.WriteMap(kFirstMap, FilledMap(30, 10, 2));
  ReloadMapTileLayers(1);
  ASSERT_EQ(g_RunState.SceneState, 1);
  const MapData& data = g_CurrentMap.mapData;
  EXPECT_EQ(data.header.width, 30);
  EXPECT_EQ(data.header.height, 10);
  for (const MapLayer& layer : data.layers) {
    EXPECT_EQ(layer.width, 30);
    EXPECT_EQ(layer.height, 10);
  }
  EXPECT_EQ(GetMapWidth(), 30);
  // The last half tile of the new map, on tile (29, 9). With the old width of 20, x = 59 would
  // wrap to 19 and read column 9 instead.
  EXPECT_EQ(GetTileAt(59, 19, 0), 2 + 16);
  // Only the layers were read again.
  EXPECT_EQ(data.events.size(), 1u);
  // The rewritten file has no events, so a full load would have left none.
  EXPECT_EQ(g_CurrentMap.mapEvents.size(), 1u);

  world.AddMapEntry(1, EntryFor("MapData/Gone.mps"));
  ReloadMapTileLayers(1);
  EXPECT_EQ(g_RunState.SceneState, -1);
}

TEST_F(CurrentMapTest, ThePanoramaOfTheMapList) {
  world.WriteMap(kFirstMap, FilledMap(20, 15, kGrassChip));
  struct Case {
    const char* name;
    // Items kept in the map list: the panorama number counts from five items on, its text only
    // with all eight.
    std::int32_t items;
    std::int32_t panorama;
    std::string text;
    std::int32_t number;
    std::uint8_t changed;
    std::string imageName;
    // Scroll x, scroll y and the divisor, read from the lines after the image name. Lines may end
    // in \r\n or \n, and a number stops at the first other character, so "12x" gives 12.
    std::vector<std::int32_t> speedsAndDivisor;
  };
  const std::vector<Case> cases{
      {"FewerThanFiveItemsLeaveItAlone", 4, 3, "", 7, 0, "old.png", {1, 2, 3}},
      {"ANumber", 8, 3, "", 3, 0, "old.png", {1, 2, 3}},
      {"MinusOneIsNone", 8, -1, "", -1, 0, "old.png", {1, 2, 3}},
      {"OtherValuesChangeNothing", 8, -2, "", 7, 0, "old.png", {1, 2, 3}},
      {"TheTextGivesNameSpeedsAndDivisor", 8, -3, "sky.png\r\n-4\r\n12x\n3", 7, 1, "sky.png", {-4, 12, 3}},
      {"AnEmptyTextClearsIt", 8, -3, "", -1, 0, "", {0, 0, 0}},
      {"TheTextNeedsEightItems", 7, -3, "sky.png", 7, 0, "old.png", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting values that no text in the cases produces together, so an untouched panorama shows
    // as 7, "old.png" and 1, 2, 3.
    g_SystemState.panoramaImage = 7;
    g_SystemState.panoramaImageName = "old.png";
    g_SystemState.panoramaScrollX = 1;
    g_SystemState.panoramaScrollY = 2;
    g_SystemState.optionValues[1] = 3;
    g_RunState.panoramaChanged = 0;
    MapEntry entry = EntryFor(kFirstMap);
    entry.panorama = c.panorama;
    entry.panoramaText = c.text;
    world.AddMapEntry(1, entry);
    // Cut only after the entry has been added, since the entry fills the later items too.
    world.CutMapListItems(c.items);
    LoadMap(1);
    ASSERT_EQ(g_RunState.SceneState, 1);
    EXPECT_EQ(g_SystemState.panoramaImage, c.number);
    EXPECT_EQ(g_RunState.panoramaChanged, c.changed);
    EXPECT_EQ(g_SystemState.panoramaImageName, c.imageName);
    EXPECT_EQ((std::vector<std::int32_t>{g_SystemState.panoramaScrollX, g_SystemState.panoramaScrollY,
                                         g_SystemState.optionValues[1]}),
              c.speedsAndDivisor);
    // Back to eight items, so the next case adds its entry to a full list.
    world.CutMapListItems(8);
  }
}

TEST_F(CurrentMapTest, TheFrameCounterWrapsAfter2399999) {
  world.UseMap(20, 15);
  // The counter runs from 0 to 2399999 inclusive: the first update still reaches the top value,
  // the second starts over.
  g_CurrentMap.frameCounter = 2399998;
  UpdateMap();
  EXPECT_EQ(g_CurrentMap.frameCounter, 2399999);
  UpdateMap();
  EXPECT_EQ(g_CurrentMap.frameCounter, 0);
}

TEST_F(CurrentMapTest, ResettingKeepsTheMapDataTheLoopsAndTheScrollCommand) {
  world.UseMap(20, 15, true, false);
  CurrentMap& map = g_CurrentMap;
  map.scrollX = 5;
  map.scrollRemainingY = 8;
  map.frameCounter = 9;
  map.zoom.zoom = 150;
  map.zoom.zoomTarget = 150;
  map.shake.valueA = 300;
  map.shake.offsetX = 2;
  map.mapEvents.resize(2);
  map.extraValues = {1, 2};
  map.parallelCommonEvents.resize(1);
  g_EventPagesDirty = 1;
  ResetCurrentMap(map);
  EXPECT_EQ(map.mapId, -1);
  EXPECT_EQ(map.scrollX, 0);
  // The remaining scroll distance outlives the reset, although the scroll position itself goes
  // back to 0.
  EXPECT_EQ(map.scrollRemainingY, 8);
  EXPECT_EQ(map.frameCounter, 0);
  EXPECT_EQ(map.zoom.zoom, 100);
  EXPECT_EQ(map.zoom.zoomTarget, 100);
  EXPECT_EQ(map.zoom.zoomStart, 100);
  EXPECT_EQ(map.shake.valueA, 0);
  // Of the shake, valueA is cleared while the current offset stays as it was.
  EXPECT_EQ(map.shake.offsetX, 2);
  EXPECT_TRUE(map.mapEvents.empty());
  EXPECT_TRUE(map.extraValues.empty());
  EXPECT_TRUE(map.parallelCommonEvents.empty());
  EXPECT_EQ(g_EventPagesDirty, 0);
  EXPECT_EQ(map.loopX, 1);
  // The map data is still there although mapId is -1, so a width above 0 does not tell that a map
  // is loaded; mapId does.
  EXPECT_EQ(GetMapWidth(), 20);
}

TEST_F(CurrentMapTest, RefreshingTheEventsRefreshesTheParallelCommonEvents) {
  g_CommonEvents.resize(2);
  g_CommonEvents[0].trigger = 0x03;  // parallel always
  g_CommonEvents[1].trigger = 0x02;  // parallel while variable 0 > 0
  g_CurrentMap.parallelCommonEvents = {ParallelCommonEvent(), ParallelCommonEvent()};
  g_CurrentMap.parallelCommonEvents[1].commonEvent = 1;
  // Slot 1 starts with an interpreter although its condition does not hold, so finding it empty at
  // the end shows that the interpreter was removed.
  g_CurrentMap.parallelCommonEvents[1].interpreters.resize(1);
  // Without a loaded map the refresh still clears the dirty flag, but it starts no interpreter and
  // hands no map number to the variable store.
  g_CurrentMap.mapId = -1;
  g_EventPagesDirty = 1;
  RefreshMapEvents();
  EXPECT_EQ(g_EventPagesDirty, 0);
  EXPECT_TRUE(g_CurrentMap.parallelCommonEvents[0].interpreters.empty());

  EXPECT_EQ(g_VariableStore.oneShotMapNumber, -1);

  // Page conditions read the loaded map's number once.
  g_CurrentMap.mapId = 4;
  std::vector<ParallelCommonEvent> slots;
  // With the slots set aside this refresh cannot touch them, so the interpreter in slot 0 at the
  // end comes from UpdateMap.
  std::swap(slots, g_CurrentMap.parallelCommonEvents);
  RefreshMapEvents();
  EXPECT_EQ(g_VariableStore.oneShotMapNumber, 4);
  std::swap(slots, g_CurrentMap.parallelCommonEvents);

  // UpdateMap refreshes the events itself when the flag is set, and clears the flag in doing so.
  g_EventPagesDirty = 1;
  UpdateMap();
  EXPECT_EQ(g_EventPagesDirty, 0);
  EXPECT_EQ(g_CurrentMap.parallelCommonEvents[0].interpreters.size(), 1u);
  EXPECT_TRUE(g_CurrentMap.parallelCommonEvents[1].interpreters.empty());
}

TEST(CurrentMapDefaults, AFreshMapHasTheDefaultTileSetAndNoMap) {
  const CurrentMap map;
  EXPECT_EQ(map.mapId, -1);
  ASSERT_EQ(map.tileSets.size(), 1u);
  const TileSet& tileSet = map.tileSets[0];
  // Sixteen entries cover just the indexes before the base tiles; each tag equals its index, and
  // no passability is set.
  ASSERT_EQ(tileSet.tileTags.size(), 16u);
  EXPECT_EQ(tileSet.tileTags[15], 15);
  EXPECT_EQ(tileSet.tileSettings, std::vector<std::int32_t>(16, 0));
  EXPECT_EQ(map.mapData.header.width, 20);
  EXPECT_EQ(map.zoom.zoom, 100);
  EXPECT_EQ(map.scrollSpeedX, 4);
}

}  // namespace
