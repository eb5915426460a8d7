// Turning toward and away from the hero, across the edge of looping maps.

#include "game/scene/character_facing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "tests/game/scene/characters/test_map.h"

namespace {

using scene_test::TestMap;

// Checks how a character turns to face the hero or the opposite way, with directions in
// numeric-keypad layout. Each row is played twice, once toward and once away, and the starting
// direction is set again each time, so neither result builds on the other. The rows cover the
// slope that parts diagonal from straight, distances on looping maps and graphics with four
// directions. The last test covers a character whose direction is fixed.
struct Case {
  std::string name;
  std::int32_t dx;  // character minus hero, half tiles
  std::int32_t dy;
  bool loopX;
  bool eightDirections;
  std::int16_t before;
  std::int16_t toward;
  std::int16_t away;
};

TEST(FaceTowardHero, FacesTheHeroDiagonallyUpToARatioOfThree) {
  // On a 20 x 15 map: 40 x 30 half tiles.
  const std::vector<Case> cases{
      {"hero 3 right, 1 below: ratio 3 is diagonal", -3, -1, false, true, 2, 3, 7},
      {"hero 4 right, 1 below: along x", -4, -1, false, true, 2, 6, 4},
      {"hero 1 left, 3 above", 1, 3, false, true, 2, 7, 3},
      {"hero left and below", 2, -2, false, true, 2, 1, 9},
      {"hero right and above", -2, 2, false, true, 2, 9, 1},
      {"hero straight above", 0, 5, false, true, 2, 8, 2},
      {"hero straight left", 6, 0, false, true, 2, 4, 6},
      {"same place: unchanged", 0, 0, false, true, 4, 4, 4},
      {"four directions: right and below while facing left", -3, -1, false, false, 4, 6, 8},
      {"four directions: right and below while facing up", -3, -1, false, false, 8, 2, 8},
      {"looping: 35 to the right is 5 to the left", -35, 0, true, true, 2, 4, 6},
      {"not looping: 35 to the right stays right", -35, 0, false, true, 2, 6, 4},
      {"looping: half the map either way keeps its sign", -20, 0, true, true, 2, 6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool away : {false, true}) {
      TestMap map(20, 15);
      g_CurrentMap.loopX = c.loopX ? 1 : 0;
      // The hero stands near the right edge, 39 being the last half tile. A dx of -35 puts the
      // character at x = 3, which is 35 half tiles away directly but only 40 - 35 = 5 across the
      // seam of a looping map.
      g_Hero.x = 38;
      g_Hero.y = 10;
      MapCharacter character;
      character.x = g_Hero.x + c.dx;
      character.y = g_Hero.y + c.dy;
      character.eightDirectionGraphic = c.eightDirections ? 1 : 0;
      character.direction = c.before;
      if (away) {
        FaceAwayFromHero(character);
        EXPECT_EQ(character.direction, c.away) << "away";
      } else {
        FaceTowardHero(character);
        EXPECT_EQ(character.direction, c.toward) << "toward";
      }
    }
  }
}

TEST(FaceTowardHero, ACharacterWithItsDirectionFixedDoesNotTurn) {
  TestMap map(20, 15);
  MapCharacter character;
  character.x = 10;
  character.directionFixed = 1;
  // Facing up is neither result of a straight turn along x.
  character.direction = 8;
  FaceTowardHero(character);
  FaceAwayFromHero(character);
  EXPECT_EQ(character.direction, 8);
}

}  // namespace
