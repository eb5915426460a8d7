// The sample game's maps as the map scene loads them from the generated
// files: the meadow scrolls, its water, walls and trees stop the hero, and
// its trapdoor leads into the cellar.

#include "tools/sample_game/sample_maps.h"

#include <gtest/gtest.h>

#include <string>

#include "game/data/database/database.h"
#include "game/data/files/game_info.h"
#include "game/data/map/tile_set_file.h"
#include "game/data/variables/variable_store.h"
#include "game/data/commands/command_codes.h"
#include "game/interpreter/event_interpreter.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map/map_scroll.h"
#include "game/scene/map/passability.h"
#include "game/scene/map_queries.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "tests/game/support/report_recorder.h"
#include "tools/sample_game/scenes/sample_door.h"
#include "tools/sample_game/scenes/sample_effects.h"
#include "tools/sample_game/scenes/sample_glow_moss.h"
#include "tools/sample_game/sample_game_data.h"
#include "tools/sample_game/scenes/sample_transfers.h"
#include "tools/sample_game/scenes/sample_villagers.h"

namespace {

class SampleMapsTest : public ::testing::Test {
 protected:
  SampleMapsTest() {
    g_SystemDatabase = sample_game::SampleSystemDatabase();
    g_GameInfo = sample_game::SampleGameInfo();
    g_TileSize = g_GameInfo.setting(kGameSettingTileSize);
    g_DataRoot = std::string(SAMPLE_GAME_DIR) + "/Data/";
    g_CurrentMap = CurrentMap();
    g_Hero = Hero();
    g_RunState.SceneState = 1;
    ClearShownStartupMessages();
    EXPECT_TRUE(LoadTileSets(g_CurrentMap.tileSets, g_DataRoot + kTileSetFileName));
  }
  ~SampleMapsTest() override {
    g_SystemDatabase = saved_.systemDatabase;
    g_GameInfo = saved_.info;
    g_TileSize = saved_.tileSize;
    g_DataRoot = saved_.dataRoot;
    g_CurrentMap = saved_.map;
    g_Hero = saved_.hero;
    g_RunState = saved_.runState;
    ClearShownStartupMessages();
  }

  // Whether the hero, standing on tile (x, y), may take a half-tile step up.
  static bool HeroMayStepUpFrom(std::int32_t x, std::int32_t y, std::int32_t halfTilesUp) {
    return CanMoveInDirection(g_Hero, 2 * x, 2 * y - halfTilesUp, 8);
  }

  game_test_support::ReportRecorder recorder;

 private:
  struct Saved {
    Database systemDatabase = g_SystemDatabase;
    GameInfo info = g_GameInfo;
    std::int32_t tileSize = g_TileSize;
    std::string dataRoot = g_DataRoot;
    CurrentMap map = g_CurrentMap;
    Hero hero = g_Hero;
    RunState runState = g_RunState;
  } saved_;
};

TEST_F(SampleMapsTest, TheMeadowIsLargerThanTheScreenSoTheViewScrolls) {
  LoadMap(sample_game::kStartMap);
  ASSERT_EQ(g_RunState.SceneState, 1);
  EXPECT_GT(GetMapWidth() * g_TileSize, g_GameInfo.value(kGameValueScreenWidth));
  EXPECT_GT(GetMapHeight() * g_TileSize, g_GameInfo.value(kGameValueScreenHeight));
  CentreViewOn(2 * sample_game::kStartX, 2 * sample_game::kStartY);
  EXPECT_GT(g_CurrentMap.scrollX, 0);
  EXPECT_GT(g_CurrentMap.scrollY, 0);
  const std::int32_t before = g_CurrentMap.scrollX;
  ScrollMapRight(4 * g_TileSize);
  EXPECT_EQ(g_CurrentMap.scrollX, before + 4 * g_TileSize);
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST_F(SampleMapsTest, WaterWallsAndTreesStopTheHero) {
  LoadMap(sample_game::kMeadowMap);
  ASSERT_EQ(g_RunState.SceneState, 1);
  // Up the landing in the lake's rim (tile 10, 12) to the water's edge.
  EXPECT_TRUE(HeroMayStepUpFrom(10, 13, 0));
  EXPECT_TRUE(HeroMayStepUpFrom(10, 13, 2));
  EXPECT_FALSE(HeroMayStepUpFrom(10, 13, 3));  // into the water
  EXPECT_FALSE(HeroMayStepUpFrom(8, 13, 2));   // into the stone rim
  // The wall across the east and its gate at tile 28.
  EXPECT_FALSE(HeroMayStepUpFrom(25, 19, 1));
  EXPECT_TRUE(HeroMayStepUpFrom(28, 19, 1));
  // The trees around the meadow.
  EXPECT_FALSE(CanMoveInDirection(g_Hero, 2, 2, 4));
  EXPECT_FALSE(CanMoveInDirection(g_Hero, 2 * 38, 2 * 28, 2));
}

// The garden's gate is walled up until the gatekeeper, asked, turns its
// tile to path; then the gatekeeper is given its route aside.
TEST_F(SampleMapsTest, TheGatekeeperOpensTheGardenGate) {
  using sample_game::kGardenGateX;
  using sample_game::kGardenGateY;
  const std::int32_t frameStep = g_FrameStep;
  g_FrameStep = 1;
  LoadMap(sample_game::kMeadowMap);
  ASSERT_EQ(g_RunState.SceneState, 1);
  MapEvent& gatekeeper = *g_CurrentMap.FindMapEventById(8);
  EXPECT_EQ(gatekeeper.x, 2 * sample_game::kGatekeeperX);
  EXPECT_EQ(gatekeeper.y, 2 * sample_game::kGatekeeperY);
  EXPECT_EQ(g_CurrentMap.mapData.layers[0].at(kGardenGateX, kGardenGateY), sample_game::kTileWall);
  EXPECT_FALSE(CanMoveInDirection(g_Hero, 2 * (kGardenGateX + 1), 2 * kGardenGateY, 4));

  EventInterpreter interpreter;
  interpreter.StartInterpreter(&gatekeeper.commands, gatekeeper.id, -1);
  g_RunState.g_CommandsThisFrame = 0;
  interpreter.RunInterpreter();
  EXPECT_EQ(g_CurrentMap.mapData.layers[0].at(kGardenGateX, kGardenGateY), sample_game::kTilePath);
  EXPECT_TRUE(CanMoveInDirection(g_Hero, 2 * (kGardenGateX + 1), 2 * kGardenGateY, 4));
  EXPECT_EQ(gatekeeper.routeRunning, 0) << "the open gate shows for a moment first";
  for (int frame = 0; frame < 30 && gatekeeper.routeRunning == 0; ++frame) {
    g_RunState.g_CommandsThisFrame = 0;
    interpreter.RunInterpreter();
  }
  EXPECT_EQ(gatekeeper.routeRunning, 1);
  EXPECT_TRUE(recorder.reports().empty());
  g_FrameStep = frameStep;
}

// The talking villager says something else once met; the chest opens at a
// touch.
TEST_F(SampleMapsTest, TheVillagersSecondPageHoldsOnceMetAndTheChestOpensAtATouch) {
  LoadMap(sample_game::kMeadowMap);
  ASSERT_EQ(g_RunState.SceneState, 1);
  const MapEvent& villager = *g_CurrentMap.FindMapEventById(1);
  const MapEvent& chest = *g_CurrentMap.FindMapEventById(4);
  EXPECT_EQ(villager.activePage, 0);
  EXPECT_EQ(villager.graphicFileName, sample_game::kHeroSheetFile);
  EXPECT_EQ(chest.triggerKind, kTriggerHeroTouch);
  EXPECT_EQ(chest.graphicNumber, sample_game::kTileChest);
  const VariableStore savedStore = g_VariableStore;
  g_VariableStore = VariableStore(g_SystemDatabase, sample_game::SampleCommonEvents().size());
  g_VariableStore.SetVar(sample_game::kVillagerMetVariable, 1);
  RefreshMapEvents();
  EXPECT_EQ(villager.activePage, 1);
  g_VariableStore = savedStore;
}

TEST_F(SampleMapsTest, TheTrapdoorLeadsIntoTheCellar) {
  LoadMap(sample_game::kMeadowMap);
  ASSERT_EQ(g_RunState.SceneState, 1);
  // The trapdoor, then the two villagers, the one who walks a square, the
  // chest, the scribe, the key prompt, the cut-scene and the gatekeeper.
  ASSERT_EQ(g_CurrentMap.mapEvents.size(), 9u);
  const MapEventData trapdoor = g_CurrentMap.mapData.events[0];
  EXPECT_EQ(trapdoor.pages[0].conditions.trigger, kTriggerHeroTouch);
  // The music fades out over a second, the event waits for it, then the
  // hero goes down.
  const CommandList& commands = trapdoor.pages[0].commands;
  ASSERT_GE(commands.size(), 3u);
  const EventCommand fade = commands[0];
  EXPECT_EQ(fade.code(), CmdSound);
  ASSERT_GE(fade.args.size(), 4u);
  EXPECT_EQ(fade.args[1], sample_game::SoundCommandWord(0, 0, 1));  // BGM, the entry from argument 3
  EXPECT_EQ(fade.args[2], 60);
  EXPECT_EQ(fade.args[3], -1);  // stop
  // Then the screen effects of the way down: the transition settings, the
  // tone and the fog, before the wait and the transfer.
  const auto codeAt = [&](std::size_t i) { return commands[i].code(); };
  ASSERT_GE(commands.size(), 6u);
  EXPECT_EQ(codeAt(1), CmdTransitionSettings);
  EXPECT_EQ(commands[1].args[1], sample_game::kDissolveTransition);
  EXPECT_EQ(codeAt(2), CmdScreenTone);
  EXPECT_EQ(codeAt(3), CmdVariableOperation);
  EXPECT_EQ(commands[3].args[2], sample_game::kMistFog);
  EXPECT_EQ(codeAt(4), CmdWait);
  EXPECT_EQ(commands[4].args[1], 60);
  const EventCommand transfer = commands[5];
  EXPECT_EQ(transfer.code(), CmdTransfer);
  ASSERT_GE(transfer.args.size(), 6u);
  EXPECT_EQ(transfer.args[1], -1);  // the hero
  EXPECT_EQ(transfer.args[4], sample_game::kCellarMap);
  EXPECT_EQ(transfer.args[5] >> 4 & 0xF, 1);  // through the transition
  // An invisible event: the hero may step onto it.
  EXPECT_TRUE(CanBeSteppedOn(g_CurrentMap.mapEvents[0]));

  LoadMap(transfer.args[4]);
  ASSERT_EQ(g_RunState.SceneState, 1);
  EXPECT_EQ(g_CurrentMap.currentTileSet.name, "Cellar");
  EXPECT_EQ(g_CurrentMap.baseTileImageName, sample_game::kCellarTileImageFile);
  // Arriving below the stairs, the hero stands on the floor; the bricks
  // around the room stop it.
  const std::int32_t x = 2 * transfer.args[2];
  const std::int32_t y = 2 * transfer.args[3];
  EXPECT_TRUE(IsPassable(x, y, 0, -1, 1));
  EXPECT_FALSE(CanMoveInDirection(g_Hero, 2, 2, 4));
  // The stairs, the grate and the spring.
  ASSERT_EQ(g_CurrentMap.mapEvents.size(), 3u);
  // The stairs: the fade, the five effects of the way up, the wait and the
  // transfer back through the transition.
  const CommandList& up = g_CurrentMap.mapData.events[0].pages[0].commands;
  ASSERT_GE(up.size(), 8u);
  EXPECT_EQ(up[2].code(), CmdScreenTone);
  EXPECT_EQ(up[2].args[1] >> 24 & 1, 1);  // a flash
  EXPECT_EQ(up[4].args[2], -1);           // the fog off
  EXPECT_EQ(up[5].args[1], 9000121);      // the standard tiles back
  EXPECT_EQ(up[5].args[2], 0);
  EXPECT_EQ(up[7].code(), CmdTransfer);
  ASSERT_GE(up[7].args.size(), 6u);
  EXPECT_EQ(up[7].args[4], sample_game::kMeadowMap);
  EXPECT_TRUE(ShownStartupMessages().empty());
}

TEST_F(SampleMapsTest, TheGrateClimbsToTheMeadowByTheMapItsVariableNames) {
  const VariableStore savedStore = g_VariableStore;
  g_VariableStore = VariableStore(g_SystemDatabase, sample_game::SampleCommonEvents().size());
  LoadMap(sample_game::kCellarMap);
  ASSERT_EQ(g_RunState.SceneState, 1);
  ASSERT_EQ(g_CurrentMap.mapEvents.size(), 3u);
  const MapEventData& grate = g_CurrentMap.mapData.events[1];
  EXPECT_EQ(grate.x, sample_game::kGrateX);
  EXPECT_EQ(grate.y, sample_game::kGrateY);
  EXPECT_EQ(grate.pages[0].conditions.trigger, kTriggerHeroTouch);
  EXPECT_TRUE(CanBeSteppedOn(g_CurrentMap.mapEvents[1]));
  // The hero reaches it from the floor below.
  EXPECT_TRUE(HeroMayStepUpFrom(sample_game::kGrateX, sample_game::kGrateY + 1, 0));

  // Its commands, run as the map scene runs them, leave a transfer to the
  // map that the variable holds.
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&grate.pages[0].commands, grate.id, -1);
  for (int frame = 0; frame < 60 && g_RunState.transferPending == 0; ++frame) {
    g_RunState.g_CommandsThisFrame = 0;
    interpreter.RunInterpreter();
  }
  ASSERT_EQ(g_RunState.transferPending, 1);
  EXPECT_EQ(g_VariableStore.GetVar(sample_game::kGrateMapVariable), sample_game::kMeadowMap);
  EXPECT_EQ(g_RunState.transferMapId, sample_game::kMeadowMap);
  EXPECT_EQ(g_RunState.transferX, 2 * sample_game::kLakesideX);
  EXPECT_EQ(g_RunState.transferY, 2 * sample_game::kLakesideY);
  // The hero comes out on grass it may walk from.
  LoadMap(g_RunState.transferMapId);
  ASSERT_EQ(g_RunState.SceneState, 1);
  EXPECT_TRUE(HeroMayStepUpFrom(sample_game::kLakesideX, sample_game::kLakesideY, 0));
  EXPECT_TRUE(ShownStartupMessages().empty());
  EXPECT_TRUE(recorder.reports().empty());
  g_VariableStore = savedStore;
}

TEST_F(SampleMapsTest, TheSpringFillsTheChipImageTableWithTheCellarsTilesAndSwitchesTheModeOn) {
  const VariableStore savedStore = g_VariableStore;
  const SystemState savedState = g_SystemState;
  g_VariableStore = VariableStore(g_SystemDatabase, sample_game::SampleCommonEvents().size());
  LoadMap(sample_game::kCellarMap);
  ASSERT_EQ(g_RunState.SceneState, 1);
  ASSERT_EQ(g_CurrentMap.mapEvents.size(), 3u);
  const MapEventData& spring = g_CurrentMap.mapData.events[2];
  EXPECT_EQ(spring.x, sample_game::kSpringX);
  EXPECT_EQ(spring.y, sample_game::kSpringY);
  EXPECT_TRUE(CanBeSteppedOn(g_CurrentMap.mapEvents[2]));
  // The hero reaches it along the floor from below the stairs.
  EXPECT_TRUE(IsPassable(2 * sample_game::kSpringX, 2 * sample_game::kSpringY, 0, -1, 1));

  g_SystemState.tileSetValue = 0;
  EventInterpreter interpreter;
  interpreter.StartInterpreter(&spring.pages[0].commands, spring.id, -1);
  g_RunState.g_CommandsThisFrame = 0;
  interpreter.RunInterpreter();
  EXPECT_EQ(g_SystemState.tileSetValue, 1);
  EXPECT_EQ(g_RunState.g_TileSetReloadRequest, 1);
  // Base tile n is drawn from entry n + 17: every cellar tile has an image,
  // the barrel raised by half a tile, the channel in two frames.
  ASSERT_EQ(g_SystemState.chipImageNames.size(), 17u + sample_game::kCellarTileCount);
  for (std::int32_t tile = 0; tile < sample_game::kCellarTileCount; ++tile)
    EXPECT_FALSE(g_SystemState.chipImageNames[17 + static_cast<std::size_t>(tile)].empty()) << tile;
  EXPECT_EQ(g_SystemState.chipLists[kChipOffsetY][17 + sample_game::kCellarBarrel], -16);
  EXPECT_EQ(g_SystemState.chipLists[kChipPatterns][17 + sample_game::kCellarChannel], 2);
  EXPECT_TRUE(recorder.reports().empty());
  g_VariableStore = savedStore;
  g_SystemState = savedState;
}

}  // namespace
