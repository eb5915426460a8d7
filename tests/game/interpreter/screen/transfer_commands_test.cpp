// The transfer command and the scroll command as the interpreter runs them:
// their argument forms (the hero, this event, a character by number or by
// value, positions in tiles or half tiles, by variable, the stored positions
// of the system database) against the pending transfer, the characters'
// places and the view scroll they leave for the map scene; refused values
// report and change nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/data/commands/command_codes.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map/map_scroll.h"
#include "game/scene/map_scene.h"
#include "game/shell/state/system_state.h"
#include "tests/game/interpreter/screen/screen_command_fixture.h"

namespace screen_command_test {
namespace {

// The options word: bit 0 half tiles, bits 4-7 the transition kind.
constexpr std::int32_t kHalf = 1;
constexpr std::int32_t Transition(std::int32_t kind) { return kind << 4; }

// The current map of the fixture is map 1; the map list has maps 0-5.
constexpr std::int32_t kMaps = 6;

class TransferCommandTest : public ScreenCommandTest {
 protected:
  TransferCommandTest() {
    g_SystemDatabase.DbSetDataCount(0, kMaps);
    g_Hero.direction = 4;
  }

  // Entry `entry` of the stored positions holds (map, x, y).
  static void SetStoredPosition(std::int32_t entry, std::int32_t map, std::int32_t x, std::int32_t y) {
    DatabaseType& type = g_SystemDatabase.types[7];
    type.itemCodes = {1000, 1001, 1002};
    g_SystemDatabase.typeInfos[7].itemDefaults.assign(3, 0);
    type.data.resize(static_cast<std::size_t>(entry) + 1);
    g_SystemDatabase.typeInfos[7].dataNames.resize(type.data.size());
    type.data[static_cast<std::size_t>(entry)].numbers = {map, x, y};
  }

  // The pending transfer as "map x y", or "none".
  static std::string Pending() {
    if (g_RunState.transferPending == 0) return "none";
    return std::to_string(g_RunState.transferMapId) + " " + std::to_string(g_RunState.transferX) + " " +
           std::to_string(g_RunState.transferY);
  }
};

struct HeroCase {
  const char* name;
  std::vector<std::int32_t> arguments;
  std::string pending;
  std::size_t reports;
};

TEST_F(TransferCommandTest, HeroTransferFormsLeaveThisPendingTransfer) {
  g_VariableStore.SetVar(kV0, 4);
  g_VariableStore.SetVar(kV1, -2);
  SetStoredPosition(2, 5, 3, kV2);
  g_VariableStore.SetVar(kV2, 7);
  const std::vector<HeroCase> cases = {
      {"tiles, current map", {-1, 5, 7, -1}, "1 10 14", 0},
      {"half tiles", {-1, 5, 7, -1, kHalf}, "1 5 7", 0},
      {"tiles with options", {-1, 5, 7, -1, 0}, "1 10 14", 0},
      {"map by variable", {-1, 3, 4, kV0}, "4 6 8", 0},
      {"map written", {-1, 3, 4, 2}, "2 6 8", 0},
      {"position by variable", {-1, kV0, kV0, -1, kHalf}, "1 4 4", 0},
      // A target of -2 read from a value is the hero on the current map,
      // whatever map the command names.
      {"hero by value", {kV1, 2, 3, 4}, "1 4 6", 0},
      {"stored position, cell by variable", {-10001, 2, 0, 0}, "5 6 14", 0},
      // Written positions beyond the map are left to the scene, which
      // brings them inside.
      {"written position beyond the map", {-1, 25, 3, -1}, "1 50 6", 0},
  };
  for (const HeroCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_RunState.transferPending = 0;
    world.recorder.ClearReports();
    EventInterpreter interpreter = Run({Command(CmdTransfer, c.arguments)});
    EXPECT_EQ(Pending(), c.pending);
    EXPECT_EQ(g_RunState.transferDirection, 4);
    // The interpreter stops for the frame, so that the scene carries it out
    // before the next command runs.
    EXPECT_TRUE(interpreter.IsInterpreterRunning());
    EXPECT_EQ(reports().size(), c.reports);
  }
}

TEST_F(TransferCommandTest, TheSceneCarriesTheTransferOutOnTheCurrentMap) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> arguments;
    std::int32_t x;
    std::int32_t y;
    std::size_t reports;
  };
  const std::vector<Case> cases = {
      {"tiles", {-1, 5, 7, -1}, 10, 14, 0},
      {"half tiles", {-1, 5, 7, 1, kHalf}, 5, 7, 0},
      // A written place beyond the map's edge is brought inside, with a
      // report, by the scene.
      {"written beyond the edge", {-1, 25, 3, -1}, 38, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.recorder.ClearReports();
    Run({Command(CmdTransfer, c.arguments)});
    ASSERT_EQ(g_RunState.transferPending, 1);
    PerformMapTransfer();
    EXPECT_EQ(g_RunState.transferPending, 0);
    EXPECT_EQ(g_CurrentMap.mapId, 1);
    EXPECT_EQ(g_Hero.x, c.x);
    EXPECT_EQ(g_Hero.y, c.y);
    EXPECT_EQ(reports().size(), c.reports);
  }
}

TEST_F(TransferCommandTest, ValuesOutOfRangeAreReportedAndNothingIsTransferred) {
  g_VariableStore.SetVar(kV1, -1000);
  g_VariableStore.SetVar(kV2, 0);
  SetStoredPosition(1, 4, -2, 3);
  SetStoredPosition(2, 77, 1, 1);
  struct Case {
    const char* name;
    std::vector<std::int32_t> arguments;
    std::int32_t v0;
    std::size_t reports;
  };
  const std::vector<Case> cases = {
      {"target value -1000", {kV1, 1, 1, -1}, 0, 0},
      {"map by variable that does not exist", {-1, 1, 1, kV0}, kMaps, 1},
      {"negative map by variable", {-1, 1, 1, kV0}, -5, 1},
      {"x by variable beyond the current map", {-1, kV0, 2, -1}, 20, 1},
      {"y by variable beyond the current map in half tiles", {-1, 2, kV0, -1, kHalf}, 30, 1},
      {"negative x by variable onto another map", {-1, kV0, 2, 3}, -1, 1},
      {"stored position outside the map", {-10001, 1, 0, 0}, 0, 1},
      {"stored position on a map that does not exist", {-10001, 2, 0, 0}, 0, 1},
      // The read of a missing entry reports it (and the interpreter the
      // failed read after the command); the transfer is dropped.
      {"stored position that does not exist", {-10001, 9, 0, 0}, 0, 2},
      {"refused with a transition", {-1, kV0, 2, -1, Transition(1)}, 20, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_VariableStore.SetVar(kV0, c.v0);
    world.recorder.ClearReports();
    const Hero heroBefore = g_Hero;
    EventInterpreter interpreter = Run({Command(CmdTransfer, c.arguments)});
    EXPECT_EQ(Pending(), "none");
    EXPECT_EQ(g_RunState.transitionRunning, 0);
    EXPECT_FALSE(interpreter.IsInterpreterRunning());
    EXPECT_EQ(reports().size(), c.reports);
    EXPECT_EQ(g_Hero.x, heroBefore.x);
  }
  // What the report says.
  world.recorder.ClearReports();
  g_VariableStore.SetVar(kV0, 9);
  Run({Command(CmdTransfer, {-1, 1, 1, kV0})});
  g_VariableStore.SetVar(kV0, -3);
  Run({Command(CmdTransfer, {-1, kV0, 2, 3})});
  ASSERT_EQ(reports().size(), 2U);
  EXPECT_EQ(reports()[0].substr(0, reports()[0].find('|')), "場所移動：移動先のマップ9はありません");
  EXPECT_EQ(reports()[1].substr(0, reports()[1].find('|')),
            "場所移動：移動先[X-6 Y4]がマップ3の外にあります");
  EXPECT_EQ(reports()[1].substr(reports()[1].rfind('|') + 1), "この場所移動は行いません");
}

TEST_F(TransferCommandTest, CharacterTransferFormsMoveTheCharacterOnTheCurrentMap) {
  g_VariableStore.SetVar(kV0, 0);
  g_VariableStore.SetVar(kV1, 6);
  struct Case {
    const char* name;
    std::vector<std::int32_t> arguments;
    std::int32_t runningEvent;
    MapCharacter* character;
    std::int32_t x;
    std::int32_t y;
  };
  MapCharacter& event12 = variables.Event(12);
  MapCharacter& event0 = variables.Event(0);
  const std::vector<Case> cases = {
      {"this event", {-2, 5, 6, -1}, 12, &event12, 10, 12},
      {"event by number, half tiles", {12, 3, 4, -1, kHalf}, -1, &event12, 3, 4},
      {"event by value, position by variable", {kV0, kV1, 2, -1}, -1, &event0, 12, 4},
      {"first party member", {-3, 2, 2, -1}, -1, &g_Hero.partyMembers[0], 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run({Command(CmdTransfer, c.arguments)}, c.runningEvent);
    EXPECT_EQ(c.character->x, c.x);
    EXPECT_EQ(c.character->y, c.y);
    EXPECT_EQ(Pending(), "none");
  }
  EXPECT_TRUE(reports().empty());

  // No such character, or a place by variable outside the map: nothing moves.
  const std::int32_t x12 = event12.x;
  Run({Command(CmdTransfer, {55, 1, 1, -1})});
  g_VariableStore.SetVar(kV1, 40);
  Run({Command(CmdTransfer, {12, kV1, 1, -1, kHalf})});
  EXPECT_EQ(event12.x, x12);
  EXPECT_EQ(reports().size(), 1U);
}

TEST_F(TransferCommandTest, ASecondHeroTransferWaitsUntilTheSceneHasCarriedOutTheFirst) {
  EventInterpreter interpreter;
  Start(interpreter, {Command(CmdTransfer, {-1, 1, 1, 2}), Command(CmdTransfer, {-1, 3, 3, 4})});
  interpreter_test::RunFrame({&interpreter});
  EXPECT_EQ(Pending(), "2 2 2");
  for (int frame = 0; frame < 4; ++frame) {
    interpreter_test::RunFrame({&interpreter});
    EXPECT_EQ(interpreter.line, 1);
    EXPECT_EQ(Pending(), "2 2 2");
  }
  g_RunState.transferPending = 0;
  interpreter_test::RunFrame({&interpreter});
  EXPECT_EQ(Pending(), "4 6 6");
}

TEST_F(TransferCommandTest, TransitionKindsStartTheTransitionFromTheScreenAsItStood) {
  g_RunState.transitionFrames = 10;
  for (std::int32_t kind : {0, 1, 2, 3}) {
    SCOPED_TRACE(kind);
    g_RunState.transferPending = 0;
    g_RunState.transitionRunning = 0;
    g_RunState.captureRequested = 0;
    Run({Command(CmdTransfer, {-1, 2, 2, -1, Transition(kind)})});
    EXPECT_EQ(g_RunState.transitionRunning, kind == 1 || kind == 2 ? 1 : 0);
    EXPECT_EQ(g_RunState.captureRequested, kind == 2 ? 1 : 0);
  }
  // A character transfer takes its transition too; while a transition runs
  // a hero transfer waits.
  g_RunState.transitionRunning = 0;
  Run({Command(CmdTransfer, {12, 2, 2, -1, Transition(1)})});
  EXPECT_EQ(g_RunState.transitionRunning, 1);
  g_RunState.transferPending = 0;
  EventInterpreter interpreter = Run({Command(CmdTransfer, {-1, 2, 2, -1})});
  EXPECT_EQ(interpreter.line, 0);
  EXPECT_EQ(Pending(), "none");
}

// Scroll ---------------------------------------------------------------------

constexpr std::int32_t ScrollWord(std::int32_t operation, std::int32_t speed, bool wait = false,
                                  bool pixels = false) {
  return operation | speed << 4 | (wait ? 1 << 8 : 0) | (pixels ? 1 << 9 : 0);
}

// The scroll the command started, in quarter pixels, as "dx dy".
std::string StartedScroll() {
  const CurrentMap& map = g_CurrentMap;
  const std::int32_t dx = map.scrollDirectionX == 6 ? map.scrollRemainingX : -map.scrollRemainingX;
  const std::int32_t dy = map.scrollDirectionY == 2 ? map.scrollRemainingY : -map.scrollRemainingY;
  return std::to_string(dx) + " " + std::to_string(dy);
}

class ScrollCommandTest : public ScreenCommandTest {};

TEST_F(ScrollCommandTest, ScrollByDistanceInTilesOrPixels) {
  g_VariableStore.SetVar(kV0, -2);
  struct Case {
    const char* name;
    std::vector<std::int32_t> arguments;
    std::string scroll;
  };
  // A tile is 4 x 16 quarter pixels, a pixel 4.
  const std::vector<Case> cases = {
      {"three tiles right", {ScrollWord(0, 3), 3, 0}, "192 0"},
      {"three pixels right", {ScrollWord(0, 3, false, true), 3, 0}, "12 0"},
      {"up by variable, tiles", {ScrollWord(0, 3), 1, kV0}, "64 -128"},
      {"left by variable, pixels", {ScrollWord(0, 3, false, true), kV0, 5}, "-8 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_CurrentMap.scrollRemainingX = g_CurrentMap.scrollRemainingY = 0;
    EventInterpreter interpreter = Run({Command(CmdScreenScroll, c.arguments)});
    EXPECT_EQ(StartedScroll(), c.scroll);
    EXPECT_FALSE(interpreter.IsInterpreterRunning());
  }
  // Speed level 3 moves 2^4 quarter pixels a frame along a straight line.
  Run({Command(CmdScreenScroll, {ScrollWord(0, 3), 3, 0})});
  EXPECT_EQ(g_CurrentMap.scrollSpeedX, 16);
}

TEST_F(ScrollCommandTest, TheWaitBitHoldsTheEventUntilTheScrollHasEnded) {
  world.UseMap(60, 15);
  EventInterpreter interpreter;
  Start(interpreter, {Command(CmdScreenScroll, {ScrollWord(0, 8, true), 2, 0}), Command(CmdComment)});
  interpreter_test::RunFrame({&interpreter});
  EXPECT_EQ(interpreter.scrollWait, 1);
  EXPECT_TRUE(interpreter.IsInterpreterRunning());
  AdvanceMapScroll();
  interpreter_test::RunFrame({&interpreter});
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
  EXPECT_EQ(g_CurrentMap.scrollX, 128);
}

TEST_F(ScrollCommandTest, BackToTheHeroCentresItWithinTheMap) {
  struct Case {
    const char* name;
    std::int32_t screenWidth;
    std::int32_t screenHeight;
    std::int32_t width;
    std::int32_t height;
    bool loops;
    std::int32_t heroX;
    std::int32_t heroY;
    std::string scroll;
  };
  // Tile size 16. The hero at half tile h stands 8h pixels in; on a 320 x
  // 240 screen the centre less half a tile is (320 - 16) / 2 = 152 pixels
  // across and 112 down, on a 640 x 480 screen 312 and 232. In quarter
  // pixels, from a view at (100, 50).
  const std::vector<Case> cases = {
      {"inside", 320, 240, 40, 30, false, 50, 40,
       std::to_string(4 * (400 - 152) - 100) + " " + std::to_string(4 * (320 - 112) - 50)},
      // The view stops where the screen's far edge meets the map's: (40 -
      // 20) x 16 pixels across, (30 - 15) x 16 down.
      {"near the far edge", 320, 240, 40, 30, false, 78, 58,
       std::to_string(20 * 64 - 100) + " " + std::to_string(15 * 64 - 50)},
      // A 640 x 480 screen is 40 x 30 tiles: (60 - 40) x 16 and (45 - 30) x 16.
      {"near the far edge of a larger screen", 640, 480, 60, 45, false, 118, 88,
       std::to_string(20 * 64 - 100) + " " + std::to_string(15 * 64 - 50)},
      // A map narrower than the screen does not scroll: the target is 0.
      {"narrow map", 320, 240, 12, 10, false, 20, 10, "-100 -50"},
      {"map narrower than a larger screen", 640, 480, 30, 20, false, 58, 38, "-100 -50"},
      {"looping map", 320, 240, 12, 10, true, 4, 2,
       std::to_string(4 * (32 - 152) - 100) + " " + std::to_string(4 * (16 - 112) - 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GameInfo.shortValues[kGameValueScreenWidth] = static_cast<std::int16_t>(c.screenWidth);
    g_GameInfo.shortValues[kGameValueScreenHeight] = static_cast<std::int16_t>(c.screenHeight);
    world.UseMap(c.width, c.height, c.loops, c.loops);
    g_CurrentMap.scrollX = 100;
    g_CurrentMap.scrollY = 50;
    g_Hero.x = c.heroX;
    g_Hero.y = c.heroY;
    EventInterpreter interpreter = Run({Command(CmdScreenScroll, {ScrollWord(1, 4), 0, 0})});
    EXPECT_EQ(StartedScroll(), c.scroll);
  }
}

TEST_F(ScrollCommandTest, LockAndUnlockTheView) {
  Run({Command(CmdScreenScroll, {ScrollWord(2, 0), 0, 0})});
  EXPECT_EQ(g_SystemState.windowValues[0], 1);
  Run({Command(CmdScreenScroll, {ScrollWord(3, 0), 0, 0})});
  EXPECT_EQ(g_SystemState.windowValues[0], 0);
}

}  // namespace
}  // namespace screen_command_test
