// The move-route runner frame by frame: waits, moves and turns that end the
// frame's share of a route, instant commands that do not, refused moves with
// and without the skip flag, repeating routes, and a forced route that gives
// the page route back where it stopped.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/variables/variable_store.h"
#include "game/scene/characters/forced_route.h"
#include "game/scene/current_map.h"
#include "game/scene/map_character.h"
#include "game/scene/routes/route_runner.h"
#include "game/scene/routes/route_stepper.h"
#include "tests/game/scene/characters/test_map.h"
#include "tests/game/scene/routes/route_fixtures.h"
#include "tests/game/support/report_recorder.h"

namespace {

using route_test::ArriveAtTile;
using route_test::Command;
using route_test::Route;
using route_test::StandingAt;
using scene_test::TestMap;

// A character follows a route, either forced through StartForcedMoveRoute or held as a page route
// in runningRoute, while its index, position and direction are checked frame by frame. Starting a
// forced route already runs the first frame's share of it, and each UpdateCharacterMotion adds
// another. routeIndex names the next command to run. A route whose last command ended the frame is
// closed in the following frame, while one that reaches its end through instant commands is closed
// at once. Positions are in half tiles.
constexpr std::uint8_t kWait = 47;
constexpr std::uint8_t kStepDown = 0;
constexpr std::uint8_t kStepRight = 2;
constexpr std::uint8_t kStepUp = 3;
constexpr std::uint8_t kFaceUp = 11;
constexpr std::uint8_t kFaceRight = 10;
constexpr std::uint8_t kAddToVariable = 55;
constexpr std::int32_t kFirstNormalVariable = 2000000;

class MoveRouteRunnerTest : public ::testing::Test {
 protected:
  MoveRouteRunnerTest() : map_(20, 15), savedVariables_(g_VariableStore) {
    // Normal variable 2000000 + n is slot n of this set, so the cases can use 2000000 to 2000009,
    // all starting at 0.
    g_VariableStore.intVarSets[0].assign(10, 0);
  }
  ~MoveRouteRunnerTest() override { g_VariableStore = savedVariables_; }

  TestMap map_;

 private:
  // The copy is taken before the constructor body overwrites the set, and the destructor puts it
  // back, so changed variables do not leak into other tests.
  VariableStore savedVariables_;
};

TEST_F(MoveRouteRunnerTest, AWaitRunsOutBeforeTheStepThatFollowsItInALaterFrame) {
  struct Case {
    std::int32_t frameStep;
    std::int32_t waitOverFrame;
    std::int32_t stepFrame;
  };
  // The wait counts sixtieths: one a frame at 60 frames a second, two at 30.
  for (const Case& c : std::vector<Case>{{1, 30, 31}, {2, 15, 16}}) {
    SCOPED_TRACE("frame step " + std::to_string(c.frameStep));
    g_FrameStep = c.frameStep;
    MapCharacter character = StandingAt(1, 4, 4);
    StartForcedMoveRoute(character, Route({Command(kWait, {30}), Command(kStepDown)}));
    // The start has already run the wait command, so the timer is full before the first frame.
    EXPECT_EQ(character.waitTimer, 30);
    std::int32_t waitOverFrame = -1;
    std::int32_t stepFrame = -1;
    for (std::int32_t frame = 1; frame <= 40 && stepFrame < 0; ++frame) {
      character.UpdateCharacterMotion();
      // y changes as soon as the step begins, not when the character arrives, so this catches the
      // frame that ran the command.
      if (character.y != 4) stepFrame = frame;
      // Both frames are noted after the same update, so a step taken in the frame in which the
      // wait ran out would give equal numbers. They must differ by one: 30 and 31, or 15 and 16.
      if (character.waitTimer <= 0 && waitOverFrame < 0) waitOverFrame = frame;
    }
    EXPECT_EQ(waitOverFrame, c.waitOverFrame);
    EXPECT_EQ(stepFrame, c.stepFrame);
  }
}

TEST_F(MoveRouteRunnerTest, TenInstantCommandsRunInOneFrameAndAFacingCommandEndsTheFrame) {
  MapCharacter character = StandingAt(1, 4, 4);
  // Everything up to the facing command happens inside this call; no frame has been updated when
  // the settings are checked.
  StartForcedMoveRoute(character, Route({
                                      Command(29, {5}),    // move speed
                                      Command(30, {2}),    // move frequency
                                      Command(31, {4}),    // animation speed
                                      Command(32),         // stepping animation on
                                      Command(35),         // walking animation off
                                      Command(38),         // pass through on
                                      Command(40),         // above all on
                                      Command(45, {100}),  // opacity
                                      Command(52),         // rest pattern 2
                                      Command(58, {12}),   // height
                                      Command(kFaceUp),    //
                                      Command(kStepDown),  // the next frame's
                                  }));
  EXPECT_EQ(character.moveSpeed, 5);
  EXPECT_EQ(character.moveFrequency, 2);
  EXPECT_EQ(character.animationSpeed, 4);
  EXPECT_EQ(character.steppingAnimation, 1);
  EXPECT_EQ(character.walkingAnimation, 0);
  EXPECT_EQ(character.passThrough, 1);
  EXPECT_EQ(character.aboveAll, 1);
  EXPECT_EQ(character.opacity, 100);
  EXPECT_EQ(character.restPattern, 2);
  EXPECT_EQ(character.height, 12);
  EXPECT_EQ(character.direction, 8);
  // Ten instant commands and the facing command make eleven, so the index points at the step down,
  // which has not moved the character yet.
  EXPECT_EQ(character.routeIndex, 11);
  EXPECT_EQ(character.y, 4);

  character.UpdateCharacterMotion();
  EXPECT_EQ(character.y, 5);
  // The index now equals the number of commands. The route is not closed here, because the step
  // ended this frame's share.
  EXPECT_EQ(character.routeIndex, 12);
}

TEST_F(MoveRouteRunnerTest, ARefusedMoveIsTriedAgainEachFrameUnlessTheRouteSkipsIt) {
  // At the map's top row a step up is refused; the character still turns.
  struct Case {
    std::string name;
    std::uint8_t flags;
    std::vector<std::int16_t> indexes;     // after the start and each frame
    std::vector<std::int16_t> directions;  // the same
  };
  // In the skipped case the start passes over the step up but still ends its share there, leaving
  // index 1 and direction 8. The first frame turns the character right and leaves index 2, and the
  // second finds the end. In the retried case the index never leaves 0, so the turn right is never
  // reached.
  const std::vector<Case> cases{
      {"retried", 0, {0, 0, 0}, {8, 8, 8}},
      // The route's end gives back the empty route parked at index 0.
      {"skipped", 2, {1, 2, 0}, {8, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapCharacter character = StandingAt(1, 4, 0);
    character.direction = 2;
    StartForcedMoveRoute(character, Route({Command(kStepUp), Command(kFaceRight)}, c.flags));
    // The first entry is the state left by the start, which is why two frames give three values.
    std::vector<std::int16_t> indexes{character.routeIndex};
    std::vector<std::int16_t> directions{character.direction};
    for (int frame = 0; frame < 2; ++frame) {
      character.UpdateCharacterMotion();
      indexes.push_back(character.routeIndex);
      directions.push_back(character.direction);
    }
    EXPECT_EQ(indexes, c.indexes);
    EXPECT_EQ(directions, c.directions);
    EXPECT_EQ(character.y, 0);
  }
}

TEST_F(MoveRouteRunnerTest, ARetriedMoveIsTakenInTheFirstFrameTheWayIsOpen) {
  MapCharacter character = StandingAt(1, 4, 4);
  // The tile right of the character's footprint.
  map_.PutWallAt(6, 5);
  StartForcedMoveRoute(character, Route({Command(kStepRight), Command(kFaceUp)}, 0));
  character.UpdateCharacterMotion();
  EXPECT_EQ(character.x, 4);
  EXPECT_EQ(character.routeIndex, 0);
  // Map data is addressed in whole tiles: half tile (6, 5) lies in tile (3, 2), so this replaces
  // the wall just placed with floor.
  g_CurrentMap.mapData.layers[0].at(3, 2) = scene_test::kFloorChip;
  character.UpdateCharacterMotion();
  EXPECT_EQ(character.x, 5);
  // The taken step ends the frame, so the facing command after it is still to come.
  EXPECT_EQ(character.routeIndex, 1);
}

TEST_F(MoveRouteRunnerTest, AForcedRouteThatEndsGivesThePageRouteBackAtItsIndex) {
  MapEvent event = StandingAt<MapEvent>(1, 4, 4);
  const MoveRoute pageRoute = Route({Command(kStepRight), Command(kStepRight), Command(kStepDown)},
                                    kRouteRepeats | kRouteSkipsRefusedMoves);
  event.runningRoute = pageRoute;
  // The page route is interrupted after its first command, so a return to index 0 would be
  // noticed.
  event.routeIndex = 1;
  event.directionBeforeEvent = 4;
  // A wait left over from the page route must not delay the forced one; the facing command below
  // takes effect within the start.
  event.waitTimer = 7;

  StartForcedMoveRoute(event, Route({Command(kFaceUp)}));
  EXPECT_EQ(event.routeRunning, 1);
  // The running route and its index are parked in savedRoute and savedRouteIndex for as long as a
  // forced route runs.
  EXPECT_EQ(event.savedRoute, pageRoute);
  EXPECT_EQ(event.savedRouteIndex, 1);
  EXPECT_EQ(event.directionBeforeEvent, 0);
  EXPECT_EQ(event.direction, 8);

  // A second forced route keeps the page route parked.
  StartForcedMoveRoute(event, Route({Command(kWait, {2}), Command(kFaceRight)}));
  // The first forced route had not been closed yet, so parking again would have replaced the page
  // route with it and lost the page route for good.
  EXPECT_EQ(event.savedRoute, pageRoute);
  EXPECT_EQ(event.savedRouteIndex, 1);
  // The first two frames use up the wait of 2, and the third turns the character right.
  for (int frame = 0; frame < 3; ++frame) event.UpdateCharacterMotion();
  EXPECT_EQ(event.direction, 6);
  EXPECT_EQ(event.routeRunning, 1);

  // The forced route's end: the next frame.
  event.stepCounter = 50;
  event.UpdateCharacterMotion();
  EXPECT_EQ(event.routeRunning, 0);
  EXPECT_EQ(event.runningRoute, pageRoute);
  // The frame that closes the forced route runs nothing from the page route, so the index is still
  // 1 and the step right is left for the call below.
  EXPECT_EQ(event.routeIndex, 1);
  // The parking place is emptied, and stepCounter, set to 50 above, starts again from 0.
  EXPECT_TRUE(event.savedRoute.commands.empty());
  EXPECT_EQ(event.stepCounter, 0);

  // The page route goes on with its second step right.
  RunCustomMoveRoute(event);
  EXPECT_EQ(event.x, 5);
  EXPECT_EQ(event.routeIndex, 2);
}

TEST_F(MoveRouteRunnerTest, ARepeatingRouteOfInstantCommandsRunsOncePerFrame) {
  MapCharacter character = StandingAt(1, 4, 4);
  StartForcedMoveRoute(character, Route({Command(kAddToVariable, {kFirstNormalVariable, 1}),
                                         Command(kAddToVariable, {kFirstNormalVariable + 1, 2})},
                                        kRouteRepeats));
  // The start has made one full lap and stopped at the wrap. Without that stop a repeating route
  // of instant commands would never hand the frame back.
  EXPECT_EQ(character.routeIndex, 0);
  for (int frame = 0; frame < 4; ++frame) character.UpdateCharacterMotion();
  // One lap at the start and four in the frames make five: 5 x 1 here and 5 x 2 in the next
  // variable.
  EXPECT_EQ(g_VariableStore.GetVar(kFirstNormalVariable), 5);
  EXPECT_EQ(g_VariableStore.GetVar(kFirstNormalVariable + 1), 10);
  EXPECT_EQ(character.routeIndex, 0);
  EXPECT_EQ(character.routeRunning, 1);
}

TEST_F(MoveRouteRunnerTest, AForcedRouteOfInstantCommandsEndsInTheFrameItStarts) {
  MapCharacter character = StandingAt(1, 4, 4);
  StartForcedMoveRoute(character, Route({Command(29, {1}), Command(30, {1})}));
  EXPECT_EQ(character.routeRunning, 0);
  // No page route was running, so what comes back is the empty route that was parked at the start.
  EXPECT_TRUE(character.runningRoute.commands.empty());
  EXPECT_EQ(character.moveFrequency, 1);
}

TEST_F(MoveRouteRunnerTest, TheNextCommandWaitsForTheCharacterToArriveUnlessTheTimingSettingSaysNot) {
  struct Case {
    std::string name;
    std::int32_t timing;
    bool forced;
    std::int16_t indexAfterAFrame;
  };
  const std::vector<Case> cases{
      {"forced, waiting for arrival", 0, true, 1},
      {"forced, stepping at once", 1, true, 2},
      {"page route always waits", 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_SystemState.moveRouteTiming = c.timing;
    MapEvent event = StandingAt<MapEvent>(1, 4, 4);
    // The route is put in place directly instead of through StartForcedMoveRoute, so both runners
    // work on the same data and only the runner argument and the setting differ.
    event.runningRoute = Route({Command(kStepRight), Command(kStepRight), Command(kStepRight)});
    const RouteRunner runner = c.forced ? RouteRunner::kForced : RouteRunner::kCustom;
    AdvanceMoveRoute(RouteStepper(event), runner);
    ASSERT_EQ(event.routeIndex, 1);
    // The character is still on its way from the first step. A forced route with timing 1 takes
    // the second step anyway, giving index 2; the other two cases stay at 1.
    AdvanceMoveRoute(RouteStepper(event), runner);
    EXPECT_EQ(event.routeIndex, c.indexAfterAFrame);
    // Once the character has arrived, all three cases go on by exactly one command.
    ArriveAtTile(event);
    AdvanceMoveRoute(RouteStepper(event), runner);
    EXPECT_EQ(event.routeIndex, c.indexAfterAFrame + 1);
  }
}

TEST_F(MoveRouteRunnerTest, APageRouteThatDoesNotRepeatStaysAtItsEnd) {
  MapEvent event = StandingAt<MapEvent>(1, 4, 4);
  event.runningRoute = Route({Command(kFaceUp)});
  RunCustomMoveRoute(event);
  EXPECT_EQ(event.routeIndex, 1);
  // A value other than 0 shows that reaching the end again resets the counter.
  event.stepCounter = 99;
  RunCustomMoveRoute(event);
  RunCustomMoveRoute(event);
  EXPECT_EQ(event.routeIndex, 1);
  EXPECT_EQ(event.stepCounter, 0);
  // Unlike a forced route, a finished page route keeps its commands and rests with its index just
  // past the last one.
  EXPECT_EQ(event.runningRoute.commands.size(), 1u);
}

TEST_F(MoveRouteRunnerTest, AMissingArgumentReadsAsZero) {
  MapCharacter character = StandingAt(1, 4, 4);
  // Starting from 9 makes the 0 below come from the height command and not from the initial value.
  character.height = 9;
  StartForcedMoveRoute(character, Route({Command(58), Command(21), Command(kWait)}));
  EXPECT_EQ(character.height, 0);
  // A jump of 0, 0: in place.
  EXPECT_TRUE(character.IsJumping());
}

}  // namespace
