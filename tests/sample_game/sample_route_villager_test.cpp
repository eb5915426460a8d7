// The walking villager of the sample meadow, loaded from the generated
// files: its page route walks it round its square, tile by tile, at the
// pace its move speed gives, and round again.

#include "tools/sample_game/scenes/sample_route_villager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/data/map/tile_set_file.h"
#include "game/scene/characters/character_tables.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/routes/route_runner.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "tests/game/support/report_recorder.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/sample_maps.h"

namespace {

constexpr std::int32_t kRouteVillagerId = 3;

class SampleRouteVillagerTest : public ::testing::Test {
 protected:
  SampleRouteVillagerTest() {
    g_SystemDatabase = sample_game::SampleSystemDatabase();
    g_GameInfo = sample_game::SampleGameInfo();
    g_TileSize = g_GameInfo.setting(kGameSettingTileSize);
    g_FrameStep = 1;
    g_DataRoot = std::string(SAMPLE_GAME_DIR) + "/Data/";
    g_CurrentMap = CurrentMap();
    g_Hero = Hero();
    g_RunState.SceneState = 1;
    ResetAnimationIntervals();
    EXPECT_TRUE(LoadTileSets(g_CurrentMap.tileSets, g_DataRoot + kTileSetFileName));
  }
  ~SampleRouteVillagerTest() override {
    g_SystemDatabase = saved_.systemDatabase;
    g_GameInfo = saved_.info;
    g_TileSize = saved_.tileSize;
    g_FrameStep = saved_.frameStep;
    g_DataRoot = saved_.dataRoot;
    g_CurrentMap = saved_.map;
    g_Hero = saved_.hero;
    g_RunState = saved_.runState;
    ResetAnimationIntervals();
  }

  game_test_support::ReportRecorder recorder;

 private:
  struct Saved {
    Database systemDatabase = g_SystemDatabase;
    GameInfo info = g_GameInfo;
    std::int32_t tileSize = g_TileSize;
    std::int32_t frameStep = g_FrameStep;
    std::string dataRoot = g_DataRoot;
    CurrentMap map = g_CurrentMap;
    Hero hero = g_Hero;
    RunState runState = g_RunState;
  } saved_;
};

// What choosing the villager's page gives it for its walk: the page's route
// running from its first command and the movement settings of its route.
void TakeRouteOfFirstPage(MapEvent& event, const MapEventData& stored) {
  const MoveRoute& route = stored.pages.at(0).moveRoute;
  event.runningRoute = route;
  event.routeIndex = 0;
  event.moveType = route.moveType;
  event.animationSpeed = route.speed;
  event.moveSpeed = route.secondSpeed;
  event.moveFrequency = route.frequency;
  event.walkingAnimation = (route.options & 0x02) != 0 ? 1 : 0;
  event.steppingAnimation = (route.options & 0x01) != 0 ? 1 : 0;
}

struct Arrival {
  std::int32_t frame;
  std::int32_t x;  // tiles
  std::int32_t y;
  bool operator==(const Arrival&) const = default;
};

void PrintTo(const Arrival& a, std::ostream* out) {
  *out << "frame " << a.frame << " (" << a.x << ", " << a.y << ")";
}

TEST_F(SampleRouteVillagerTest, ItsPageRouteWalksItRoundItsSquareAndRoundAgain) {
  LoadMap(sample_game::kMeadowMap);
  ASSERT_EQ(g_RunState.SceneState, 1);
  // The hero stands where a new game starts, out of the villager's way.
  g_Hero.SetCharacterPosition(sample_game::kStartX, sample_game::kStartY, 0);
  MapEvent* villager = g_CurrentMap.FindMapEventById(kRouteVillagerId);
  ASSERT_NE(villager, nullptr);
  const MapEventData* stored = nullptr;
  for (const MapEventData& data : g_CurrentMap.mapData.events) {
    if (data.id == kRouteVillagerId) stored = &data;
  }
  ASSERT_NE(stored, nullptr);
  TakeRouteOfFirstPage(*villager, *stored);
  ASSERT_EQ(villager->moveType, kMoveCustomRoute);

  // Each side is walked a tile at a time; a tile is 2 half tiles of
  // 2 x g_TileSize quarter pixels, walked at the speed value of the
  // route's level.
  const std::int32_t framesPerTile = 2 * 2 * g_TileSize / MoveSpeedValue(villager->moveSpeed, false);
  ASSERT_GT(framesPerTile, 0);
  // The corners of the square and the tiles between them, in walking order.
  const std::int32_t x0 = sample_game::kRouteVillagerX;
  const std::int32_t y0 = sample_game::kRouteVillagerY;
  const std::vector<std::pair<std::int32_t, std::int32_t>> tiles{
      {x0 + 1, y0},     {x0 + 2, y0}, {x0 + 2, y0 + 1}, {x0 + 2, y0 + 2},
      {x0 + 1, y0 + 2}, {x0, y0 + 2}, {x0, y0 + 1},     {x0, y0},
  };
  // The first step comes in the first frame (the villager has stood still
  // for a frame, its frequency asks for no more); each next one in the frame
  // the last arrives; the end of a lap takes a frame of its own to start
  // the route again.
  std::vector<Arrival> expected;
  for (std::int32_t lap = 0; lap < 2; ++lap) {
    for (std::size_t k = 0; k < tiles.size(); ++k) {
      const std::int32_t frame = 1 + lap * (static_cast<std::int32_t>(tiles.size()) * framesPerTile + 1) +
                                 static_cast<std::int32_t>(k) * framesPerTile;
      expected.push_back({frame, tiles[k].first, tiles[k].second});
    }
  }

  // The map event's frame as far as its page's walk goes: the motion, then
  // the custom route once the event has stood still long enough.
  std::vector<Arrival> steps;
  for (std::int32_t frame = 1; frame <= expected.back().frame + framesPerTile; ++frame) {
    const std::int32_t x = villager->x;
    const std::int32_t y = villager->y;
    villager->UpdateCharacterMotion();
    if (AutonomousMoveIsDue(*villager)) RunCustomMoveRoute(*villager);
    if (villager->x != x || villager->y != y) steps.push_back({frame, villager->x / 2, villager->y / 2});
  }
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(villager->drawnX, 2 * x0 * 2 * g_TileSize);
  EXPECT_EQ(villager->drawnY, 2 * y0 * 2 * g_TileSize);
  EXPECT_TRUE(recorder.reports().empty());
}

}  // namespace
