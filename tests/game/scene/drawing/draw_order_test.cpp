// The draw order: the tile-row phase and correction for every tile size,
// the order of characters on one sort row, the band drawn above all, where
// the upper tiles of a character's row come (in both tile modes, down to
// the map's last row), and bands no longer than the walk.

#include "game/scene/drawing/draw_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/map/map_world.h"

namespace {

TEST(TileRowPhase, FollowsTheSubTilePositionForEveryTileSize) {
  struct Case {
    std::int32_t tile;
    std::int32_t vy;
    bool extended;
    std::int32_t phase;
    std::int32_t correction;
  };
  // Worked out by hand from the table of conditions.
  const Case cases[] = {
      {16, 0, false, 0, 0},   {16, 9, false, 0, 7},   {16, 8, false, 1, 8},    {16, 3, true, 0, 13},
      {16, 8, true, 1, 8},    {16, -3, false, 0, 3},  {16, -8, false, 1, 8},   {32, 0, false, 2, 32},
      {32, 20, false, 0, 12}, {32, 24, false, 0, 8},  {32, 25, false, 2, 39},  {32, 16, false, 1, 16},
      {32, 16, true, 2, 16},  {32, -5, false, 2, 37}, {32, -10, false, 3, 42}, {32, -16, false, 1, 16},
      {40, 30, false, 0, 10}, {40, 31, false, 2, 49}, {40, 40, false, 2, 40},  {40, -20, false, 1, 20},
      {48, 36, false, 0, 12}, {48, 37, false, 2, 59}, {48, 5, false, 1, 43},   {48, -9, false, 3, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tile << " " << c.vy << " " << c.extended);
    const TileRowPhase got = TileRowPhaseOf(c.vy, c.tile, c.extended);
    EXPECT_EQ(got.phase, c.phase);
    EXPECT_EQ(got.correction, c.correction);
  }
}

class DrawOrderTest : public ::testing::Test {
 protected:
  DrawOrderTest() : savedWidth_(g_ScreenWidth), savedHeight_(g_ScreenHeight), savedZoom_(g_ScreenZoom) {
    g_ScreenWidth = 320;
    g_ScreenHeight = 240;
    g_ScreenZoom = 1;
    world.UseMap(20, 30);
  }
  ~DrawOrderTest() override {
    g_ScreenWidth = savedWidth_;
    g_ScreenHeight = savedHeight_;
    g_ScreenZoom = savedZoom_;
  }
  // Places the character at rest on tile (x, row).
  static void Stand(MapCharacter& character, std::int32_t x, std::int32_t row) {
    character.x = 2 * x;
    character.y = 2 * row;
    character.drawnX = character.x * g_TileSize * 2;
    character.drawnY = character.y * g_TileSize * 2;
  }
  std::vector<std::int32_t> Walk(std::int32_t vy) {
    DrawOrderList list = ConstructDrawOrderList();
    return Walk(list, vy);
  }
  // Builds `list` for this frame and walks it.
  static std::vector<std::int32_t> Walk(DrawOrderList& list, std::int32_t vy) {
    BuildDrawOrder(list);
    std::vector<std::int32_t> items;
    for (std::int32_t item = NextDrawOrderItem(list, vy); item != kDrawOrderEnd;
         item = NextDrawOrderItem(list, vy))
      items.push_back(item);
    return items;
  }
  static std::ptrdiff_t At(const std::vector<std::int32_t>& items, std::int32_t item) {
    const auto found = std::find(items.begin(), items.end(), item);
    EXPECT_TRUE(found != items.end()) << "item " << item << " is not in the walk";
    return found - items.begin();
  }

  map_test::MapWorld world;

 private:
  std::int32_t savedWidth_;
  std::int32_t savedHeight_;
  std::int32_t savedZoom_;
};

TEST_F(DrawOrderTest, OneRowDrawsEventsThenThePartyFromTheLastSlotThenTheHero) {
  g_CurrentMap.mapEvents.resize(3);
  Stand(g_CurrentMap.mapEvents[0], 2, 5);
  Stand(g_CurrentMap.mapEvents[1], 3, 5);
  Stand(g_CurrentMap.mapEvents[2], 4, 9);
  g_CurrentMap.mapEvents[2].aboveAll = 1;
  Stand(g_Hero, 5, 5);
  ASSERT_GE(g_Hero.partyMembers.size(), 2u);
  for (MapCharacter& member : g_Hero.partyMembers) Stand(member, 6, 5);
  const std::vector<std::int32_t> items = Walk(0);
  EXPECT_LT(At(items, 0), At(items, 1));
  EXPECT_LT(At(items, 1), At(items, kDrawOrderFirstPartyMember - 1));
  EXPECT_LT(At(items, kDrawOrderFirstPartyMember - 1), At(items, kDrawOrderFirstPartyMember));
  EXPECT_LT(At(items, kDrawOrderFirstPartyMember), At(items, kDrawOrderHero));
  // The event above all comes after every tile row, also those below it.
  EXPECT_EQ(items.back(), 2);
  EXPECT_GT(At(items, 2), At(items, kDrawOrderTileRowBase - 12));
}

TEST_F(DrawOrderTest, AHeroIsCoveredByTheUpperTilesOfItsRowAndCoversThoseAbove) {
  for (const std::int32_t tile : {16, 32}) {
    SCOPED_TRACE(tile);
    const std::int32_t saved = g_TileSize;
    g_TileSize = tile;
    Stand(g_Hero, 3, 5);
    for (MapCharacter& member : g_Hero.partyMembers) Stand(member, 3, 20);
    const std::vector<std::int32_t> items = Walk(0);
    EXPECT_EQ(At(items, kDrawOrderTileRowBase - 4) + 1, At(items, kDrawOrderHero));
    EXPECT_EQ(At(items, kDrawOrderHero) + 1, At(items, kDrawOrderTileRowBase - 5));
    // Every tile row is emitted once.
    for (const std::int32_t item : items) {
      if (item <= kDrawOrderLastOther) {
        EXPECT_EQ(std::count(items.begin(), items.end(), item), 1) << item;
      }
    }
    g_TileSize = saved;
  }
}

TEST_F(DrawOrderTest, APartyMemberAboveTheScreenIsClampedToTheFirstRow) {
  Stand(g_Hero, 3, 5);
  g_CurrentMap.scrollY = 10 * 16 * 4;  // the view starts at tile row 10
  for (MapCharacter& member : g_Hero.partyMembers) Stand(member, 3, 2);
  const std::vector<std::int32_t> items = Walk(160);
  EXPECT_LT(At(items, kDrawOrderFirstPartyMember), At(items, kDrawOrderTileRowBase - 10));
}

TEST_F(DrawOrderTest, TheExtendedModeDrawsTheHeroOnTheLastRowBetweenItsTileRows) {
  struct Case {
    std::int32_t mapHeight;
    std::int32_t viewRow;  // the first tile row in view
  };
  // Shorter than the screen (15 rows), as high, and taller with the view
  // at the bottom.
  const Case cases[] = {{10, 0}, {15, 0}, {24, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapHeight);
    world.UseMap(20, c.mapHeight);
    g_SystemState.tileSetValue = 1;
    g_CurrentMap.scrollY = c.viewRow * 16 * 4;
    const std::int32_t row = c.mapHeight - 1;
    Stand(g_Hero, 3, row);
    for (MapCharacter& member : g_Hero.partyMembers) Stand(member, 3, c.viewRow);
    const std::vector<std::int32_t> items = Walk(c.viewRow * 16);
    EXPECT_EQ(At(items, kDrawOrderTileRowBase - (row - 1)) + 1, At(items, kDrawOrderHero));
    EXPECT_EQ(At(items, kDrawOrderHero) + 1, At(items, kDrawOrderTileRowBase - row));
  }
}

TEST_F(DrawOrderTest, SwitchingTheExtendedModeOffPutsTheStandardOrderBack) {
  Stand(g_Hero, 3, 12);
  for (MapCharacter& member : g_Hero.partyMembers) Stand(member, 3, 4);
  const std::vector<std::int32_t> standard = Walk(0);
  DrawOrderList list = ConstructDrawOrderList();
  g_SystemState.tileSetValue = 1;
  Walk(list, 0);
  g_SystemState.tileSetValue = 0;
  EXPECT_EQ(Walk(list, 0), standard);
  EXPECT_EQ(list.RowOffset, 0);
}

TEST_F(DrawOrderTest, TheBandsHoldTheRowsWalkedNotTheMapsHeight) {
  // A 240-pixel screen of 16-pixel tiles walks its 15 rows and 30 more, in
  // sort rows of 8 pixels: stored rows 0 to 90, and 30 more in the
  // extended mode.
  constexpr std::size_t kStandardRows = (15 + 30) * 2 + 1;
  for (const std::int32_t mapHeight : {100, 1000000}) {
    for (const std::int32_t mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << mapHeight << " " << mode);
      world.UseMap(4, mapHeight);
      g_SystemState.tileSetValue = mode;
      Stand(g_Hero, 1, 5);
      DrawOrderList list = ConstructDrawOrderList();
      const std::vector<std::int32_t> items = Walk(list, 0);
      At(items, kDrawOrderHero);
      for (const DrawOrderList::Band& band : list.bands) {
        EXPECT_EQ(band.rows.size(), kStandardRows + 30 * mode);
        EXPECT_EQ(band.counts.size(), kStandardRows + 30 * mode);
      }
    }
  }
}

}  // namespace
