// The steps and turns of routes that choose their own direction: toward and
// away from the hero, at random, backward, and turning round.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map_character.h"
#include "game/scene/routes/autonomous_movement.h"
#include "game/scene/routes/route_stepper.h"
#include "game/scene/routes/route_steps.h"
#include "game/shell/state/game_random.h"
#include "tests/game/scene/characters/test_map.h"
#include "tests/game/scene/routes/route_fixtures.h"

namespace {

using route_test::StandingAt;
using scene_test::TestMap;

// The game's generator written out: a Lehmer step, repeated while the state
// is above the largest draw.
std::uint32_t NextDraw(std::uint32_t state) {
  // One step is always taken, and a result above 2000000000 is stepped again, so a draw never
  // exceeds that limit. Seed 1 gives 16807 and seed 2 gives 33614, small enough for the tests' low
  // bits and remainders to be worked out by hand.
  do {
    // The product is formed in 64 bits because a state above 255546 times 16807 no longer fits in
    // 32.
    state = static_cast<std::uint32_t>(static_cast<std::uint64_t>(state) * 16807 % 2147483647);
  } while (state > 2000000000);
  return state;
}

// GoogleTest builds a new fixture for each test, so every test starts with eight ways and version
// 230, whatever the one before it chose. The generator's state is read on construction and put
// back on destruction, which lets the tests seed it freely.
class RouteStepsTest : public ::testing::Test {
 protected:
  RouteStepsTest() : map_(40, 30), savedRandom_(GameRandom(kGameRandomRead)) {
    SetWays(8);
    g_GameInfo.shortValues[kGameValueCompatibilityVersion] = 230;
  }
  ~RouteStepsTest() override { GameRandom(kGameRandomSet, savedRandom_); }

  static void SetWays(std::int8_t ways) { g_GameInfo.settingBytes[kGameSettingMoveDirections] = ways; }
  static void PlaceHero(std::int32_t x, std::int32_t y) {
    g_Hero.x = x;
    g_Hero.y = y;
  }

  // The size is in whole tiles: 40 by 30 makes 80 by 60 of the half tiles in which characters and
  // the hero are placed.
  TestMap map_;

 private:
  std::uint32_t savedRandom_;
};

// Facings are numbered like a numeric keypad: 2 down, 4 left, 6 right, 8 up, with 1, 3, 7 and 9
// for the diagonals between them. Since y grows downward, a step with facing 8 lowers y by one.
struct StepCase {
  std::string name;
  std::int32_t heroX;
  std::int32_t heroY;
  std::int32_t x;  // where the character (from 10, 10) ends up
  std::int32_t y;
  std::int16_t facing;
};

// Only the sign of each distance counts here, not its size. A hero at (30, 11) is 20 across and 1
// down from (10, 10), and the step still goes to (11, 11). An axis with no distance is left alone,
// which gives the four straight cases.
TEST_F(RouteStepsTest, WithEightWaysAStepTowardTheHeroTakesTheDiagonalOrTheOneAxisLeft) {
  const std::vector<StepCase> cases{
      {"right and below", 14, 14, 11, 11, 3},
      {"right and above", 14, 6, 11, 9, 9},
      {"left and below", 6, 14, 9, 11, 1},
      {"left and above", 6, 6, 9, 9, 7},
      {"right", 14, 10, 11, 10, 6},
      {"below", 10, 14, 10, 11, 2},
      {"above", 10, 6, 10, 9, 8},
      {"left", 6, 10, 9, 10, 4},
      {"a long way right, a little below: still the diagonal", 30, 11, 11, 11, 3},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceHero(c.heroX, c.heroY);
    MapCharacter character = StandingAt(1, 10, 10);
    character.eightDirectionGraphic = 1;
    StepTowardHero(RouteStepper(character));
    EXPECT_EQ(character.x, c.x);
    EXPECT_EQ(character.y, c.y);
    EXPECT_EQ(character.direction, c.facing);
    // The mark is 1 after the straight steps too, so it follows the eight-way setting and not the
    // diagonal itself. The four-way test expects 0.
    EXPECT_EQ(character.chaseSlide, 1);
  }
}

// A hero at (16, 12) is 6 across and 2 down, so x moves first. At (4, 12) the longer way is left,
// and when that is refused the 2 down are used instead. At (4, 10) there is no second axis to fall
// back on, so the character stays but still turns to 4.
TEST_F(RouteStepsTest, WithFourWaysAStepTowardTheHeroTakesTheLongerAxisThenTheOther) {
  SetWays(4);
  const std::vector<StepCase> cases{
      {"mostly right", 16, 12, 11, 10, 6},
      {"mostly below", 12, 16, 10, 11, 2},
      {"mostly left, the way left walled: down instead", 4, 12, 10, 11, 2},
      {"straight left, walled: only a turn", 4, 10, 10, 10, 4},
  };
  // The wall must close the step left from (10, 10) and leave the step down to (10, 11) open, or
  // the third case could not tell a fallback from a refused move.
  map_.PutWallAt(8, 11);
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceHero(c.heroX, c.heroY);
    MapCharacter character = StandingAt(1, 10, 10);
    StepTowardHero(RouteStepper(character));
    EXPECT_EQ(character.x, c.x);
    EXPECT_EQ(character.y, c.y);
    EXPECT_EQ(character.direction, c.facing);
    EXPECT_EQ(character.chaseSlide, 0);
  }
}

// The hero is 4 across and 4 down, so neither axis is longer. The first draws are 16807, 33614,
// 50421 and 67228: seeds 1 and 3 give an odd draw and go down, seeds 2 and 4 an even one and go
// right, so both outcomes are covered.
TEST_F(RouteStepsTest, WithFourWaysEqualDistancesAreSettledByARandomBit) {
  SetWays(4);
  PlaceHero(14, 14);
  for (std::uint32_t seed : {1U, 2U, 3U, 4U}) {
    SCOPED_TRACE(seed);
    GameRandom(kGameRandomSet, seed);
    const bool verticalFirst = (NextDraw(seed) & 1U) != 0;
    MapCharacter character = StandingAt(1, 10, 10);
    StepTowardHero(RouteStepper(character));
    EXPECT_EQ(character.x, verticalFirst ? 10 : 11);
    EXPECT_EQ(character.y, verticalFirst ? 11 : 10);
  }
}

// Going right from 2 to 78 is 76 half tiles, while going left across the edge is 4, so the step
// must lower x although the hero's x is larger.
TEST_F(RouteStepsTest, OnALoopingMapTheStepGoesTheShorterWayAcrossTheEdge) {
  g_CurrentMap.loopX = 1;
  PlaceHero(78, 10);  // the map is 80 half tiles wide
  MapCharacter character = StandingAt(1, 2, 10);
  StepTowardHero(RouteStepper(character));
  EXPECT_EQ(character.x, 1);
  EXPECT_EQ(character.direction, 4);
}

// Fleeing weighs the two distances even with eight ways: 4 and 4 give a diagonal, but 10 across
// and 1 down give a straight step left. A step toward the hero would take the diagonal there.
// Versions 220 and 219 stand on the two sides of the change in behaviour.
TEST_F(RouteStepsTest, AStepAwayFromTheHeroFleesDiagonallyOnlyWithEightWaysInNewerGames) {
  struct Case {
    std::string name;
    std::int8_t ways;
    std::int16_t version;
    StepCase step;
  };
  const std::vector<Case> cases{
      {"eight ways: diagonal", 8, 220, {"", 14, 14, 9, 9, 7}},
      {"eight ways: straight below", 8, 220, {"", 10, 14, 10, 9, 8}},
      {"eight ways: far more across than down", 8, 220, {"", 20, 11, 9, 10, 4}},
      {"eight ways, older game: the longer axis", 8, 219, {"", 16, 12, 9, 10, 4}},
      {"four ways: the longer axis", 4, 230, {"", 12, 16, 10, 9, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWays(c.ways);
    g_GameInfo.shortValues[kGameValueCompatibilityVersion] = c.version;
    PlaceHero(c.step.heroX, c.step.heroY);
    MapCharacter character = StandingAt(1, 10, 10);
    character.eightDirectionGraphic = 1;
    StepAwayFromHero(character);
    EXPECT_EQ(character.x, c.step.x);
    EXPECT_EQ(character.y, c.step.y);
    EXPECT_EQ(character.direction, c.step.facing);
  }
}

// With eight directions a right turn runs 2, 1, 4, 7, 8, 9, 6, 3 and back to 2; with four it runs
// 2, 4, 8, 6. Left turns run the same rings the other way.
TEST_F(RouteStepsTest, TurningGoesRoundTheEightDirectionsOrTheFourStraightOnes) {
  struct Case {
    bool eightDirections;
    std::int16_t from;
    std::int16_t right;
    std::int16_t left;
  };
  const std::vector<Case> cases{
      {true, 2, 1, 3},
      {true, 1, 4, 2},
      {true, 4, 7, 1},
      {true, 7, 8, 4},
      {true, 8, 9, 7},
      {true, 9, 6, 8},
      {true, 6, 3, 9},
      {true, 3, 2, 6},
      {false, 2, 4, 6},
      {false, 4, 8, 2},
      {false, 8, 6, 4},
      {false, 6, 2, 8},
      // A diagonal facing on a graphic of four directions stays.
      {false, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.eightDirections ? " of eight" : " of four"));
    MapCharacter character = StandingAt(1, 10, 10);
    character.eightDirectionGraphic = c.eightDirections ? 1 : 0;
    character.direction = c.from;
    TurnRight(character);
    EXPECT_EQ(character.direction, c.right);
    character.direction = c.from;
    TurnLeft(character);
    EXPECT_EQ(character.direction, c.left);
  }
  // No facing is set, so the 2 expected below is the one a new character starts with, kept because
  // the direction is fixed.
  MapCharacter fixed = StandingAt(1, 10, 10);
  fixed.directionFixed = 1;
  TurnRight(fixed);
  EXPECT_EQ(fixed.direction, 2);
}

// The two tables differ in their first four entries, so steps and facings must not share one. Seed
// 1 draws 16807, whose low three bits are 7: both tables give 9. With four ways the low two bits
// are 3, and the step goes 8 while the facing becomes 2.
TEST_F(RouteStepsTest, RandomStepsAndFacingsTakeTheGeneratorsLowBits) {
  constexpr std::array<std::int32_t, 8> kStepDirections{2, 4, 6, 8, 1, 3, 7, 9};
  constexpr std::array<std::int16_t, 8> kFacings{8, 6, 4, 2, 1, 3, 7, 9};
  for (const std::int8_t ways : {std::int8_t{8}, std::int8_t{4}}) {
    SetWays(ways);
    const std::uint32_t mask = ways == 8 ? 7U : 3U;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(std::to_string(ways) + " ways, seed " + std::to_string(seed));
      const std::uint32_t draw = NextDraw(seed);
      GameRandom(kGameRandomSet, seed);
      MapCharacter stepper = StandingAt(1, 10, 10);
      stepper.eightDirectionGraphic = 1;
      StepRandomDirection(RouteStepper(stepper));
      const std::int32_t direction = kStepDirections[draw & mask];
      EXPECT_EQ(stepper.lastStepDirection, direction);

      // Seeding again makes the facing use the same first draw as the step did.
      GameRandom(kGameRandomSet, seed);
      MapCharacter facer = StandingAt(1, 10, 10);
      facer.eightDirectionGraphic = 1;
      FaceRandomDirection(facer);
      EXPECT_EQ(facer.direction, kFacings[draw & mask]);
    }
  }
}

TEST_F(RouteStepsTest, AStepBackwardKeepsTheFacingAndTheFixedSetting) {
  for (const std::uint8_t fixed : {std::uint8_t{0}, std::uint8_t{1}}) {
    MapCharacter character = StandingAt(1, 10, 10);
    character.direction = 6;
    character.directionFixed = fixed;
    // Facing 6 is right, so backward lowers x from 10 to 9.
    StepBackward(character);
    EXPECT_EQ(character.x, 9);
    EXPECT_EQ(character.direction, 6);
    EXPECT_EQ(character.directionFixed, fixed);
  }
}

// The first draw modulo 6 picks the action: 0 to 3 a random step, 4 a step forward, 5 a wait. For
// these seeds the remainder equals the seed's own modulo 6, so twelve seeds meet each chance
// twice. Seed 1 gives 1, and its second draw, 282475249, has low bits 1, so the step goes 4.
TEST_F(RouteStepsTest, RandomMovementStepsWaitsOrGoesForwardBySixChances) {
  constexpr std::array<std::int32_t, 8> kStepDirections{2, 4, 6, 8, 1, 3, 7, 9};
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const std::uint32_t first = NextDraw(seed);
    GameRandom(kGameRandomSet, seed);
    MapEvent event = StandingAt<MapEvent>(1, 10, 10);
    // Facing up makes a forward step show as y 9, and a counter that is not zero lets the wait's
    // reset be seen.
    event.direction = 8;
    event.stepCounter = 40;
    MoveRandomly(event);
    const std::uint32_t chance = first % 6;
    if (chance <= 3) {
      EXPECT_EQ(event.lastStepDirection, kStepDirections[NextDraw(first) & 7U]);
    } else if (chance == 4) {
      EXPECT_EQ(event.y, 9);
    } else {
      EXPECT_EQ(event.x, 10);
      EXPECT_EQ(event.y, 10);
      EXPECT_EQ(event.stepCounter, 0);
    }
  }
}

// Near or far goes by the sum of both distances. Near, the first draw is spent on the chance of
// six. Far, no chance is drawn, so that same first draw already picks the direction of the random
// step: seed 1 has low bits 7 and goes 9.
TEST_F(RouteStepsTest, MovementTowardTheHeroWandersWhenTheHeroIsFarAway) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const std::uint32_t first = NextDraw(seed);
    GameRandom(kGameRandomSet, seed);
    PlaceHero(20, 10);  // 10 + 0 half tiles: near
    MapEvent near = StandingAt<MapEvent>(1, 10, 10);
    near.direction = 8;
    MoveTowardHero(near);
    const std::uint32_t chance = first % 6;
    if (chance <= 3) {
      // The hero is level with the event, so a step toward it changes x alone, even with eight
      // ways.
      EXPECT_EQ(near.x, 11);
    } else if (chance == 5) {
      EXPECT_EQ(near.y, 9);
    }

    GameRandom(kGameRandomSet, seed);
    PlaceHero(20, 20);  // 10 + 10: far
    MapEvent far = StandingAt<MapEvent>(1, 10, 10);
    MoveTowardHero(far);
    constexpr std::array<std::int32_t, 8> kStepDirections{2, 4, 6, 8, 1, 3, 7, 9};
    EXPECT_EQ(far.lastStepDirection, kStepDirections[first & 7U]);
  }
}

}  // namespace
