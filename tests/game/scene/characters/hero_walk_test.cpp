// The hero's walk by the direction keys and the view that follows it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/scene/map_queries.h"
#include "game/shell/state/game_input.h"
#include "tests/game/scene/characters/hero_fixture.h"

namespace {

using scene_test::kHeroDown;
using scene_test::kHeroLeft;
using scene_test::kHeroRight;
using scene_test::kHeroUp;

using HeroWalkTest = scene_test::HeroFixture;

TEST_F(HeroWalkTest, ADiagonalKeyStepsAlongTheDirectionsThatAreAllowed) {
  struct Case {
    std::string name;
    std::vector<std::size_t> forbidden;
    std::int32_t x;
    std::int32_t y;
    std::int16_t facing;
  };
  const std::vector<Case> cases{
      {"both allowed", {}, 11, 11, 3},
      {"only down", {kHeroRight}, 10, 11, 2},
      {"only right", {kHeroDown}, 11, 10, 6},
      {"neither: no step, no turn", {kHeroDown, kHeroRight}, 10, 10, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGameInput(g_GameInput);
    for (const std::size_t permission : c.forbidden) Forbid(permission);
    g_Hero = Hero();
    g_Hero.eightDirectionGraphic = 1;
    g_Hero.SetCharacterPosition(10, 10, 1);
    g_Hero.direction = 8;
    Hold(3);
    UpdateHero();
    EXPECT_EQ(g_Hero.x, c.x);
    EXPECT_EQ(g_Hero.y, c.y);
    EXPECT_EQ(g_Hero.direction, c.facing);
  }
}

TEST_F(HeroWalkTest, TheHeroTakesItsNextStepOnlyOnceItStands) {
  g_Hero.SetCharacterPosition(10, 10, 1);
  Hold(6);
  UpdateHero();
  EXPECT_EQ(g_Hero.x, 11);
  UpdateHero();
  EXPECT_EQ(g_Hero.x, 11);
  // Speed 3 of the party: 8 quarter pixels a frame, 64 to a half tile.
  for (int frame = 2; frame < 8; ++frame) UpdateHero();
  EXPECT_EQ(g_Hero.drawnX, 11 * 64);
  UpdateHero();
  EXPECT_EQ(g_Hero.x, 12);
}

TEST_F(HeroWalkTest, TheViewFollowsTheHeroOnceItPassesTheCentreLine) {
  // The centre line: (640 - 32) x 2 = 1216 quarter pixels from the view's
  // left edge, (480 - 32) x 2 = 896 from its top.
  struct Case {
    std::string name;
    std::int32_t direction;
    std::int32_t startX;  // half tiles
    std::int32_t startY;
    std::int32_t scrollX;  // before, quarter pixels
    std::int32_t scrollY;
    std::int32_t movedX;  // after one frame
    std::int32_t movedY;
  };
  const std::vector<Case> cases{
      {"right of the centre, walking right", 6, 30, 20, 64 * 30 - 1216 - 64, 0, 8, 0},
      {"left of the centre, walking right", 6, 10, 20, 0, 0, 0, 0},
      {"below the centre, walking down", 2, 20, 30, 0, 64 * 30 - 896 - 64, 0, 8},
      {"right of the centre, walking left", 4, 30, 20, 64 * 30 - 1216 - 64, 0, 0, 0},
      {"at the map's right edge", 6, 70, 20, 2560, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Hero = Hero();
    g_Hero.SetCharacterPosition(c.startX, c.startY, 1);
    g_CurrentMap.scrollX = c.scrollX;
    g_CurrentMap.scrollY = c.scrollY;
    Hold(c.direction);
    UpdateHero();
    EXPECT_EQ(g_CurrentMap.scrollX - c.scrollX, c.movedX);
    EXPECT_EQ(g_CurrentMap.scrollY - c.scrollY, c.movedY);
  }
}

TEST_F(HeroWalkTest, EachDirectionStepsAsTheMovementSettingAndThePermissionsAllow) {
  // From (10, 10) facing up. The diagonals of the eight-way reading fall back
  // to the part that is allowed; a straight step needs its own permission;
  // the four-way setting reads only the four-way value; any other setting
  // does not move the hero.
  struct Case {
    std::string name;
    std::int32_t setting;
    std::int32_t dir8;
    std::int32_t dir4;
    std::vector<std::size_t> forbidden;
    std::int32_t x;
    std::int32_t y;
    std::int16_t facing;
  };
  const std::vector<Case> cases{
      {"1 both", 8, 1, 0, {}, 9, 11, 1},
      {"1 only down", 8, 1, 0, {kHeroLeft}, 10, 11, 2},
      {"1 only left", 8, 1, 0, {kHeroDown}, 9, 10, 4},
      {"1 neither", 8, 1, 0, {kHeroDown, kHeroLeft}, 10, 10, 8},
      {"7 both", 8, 7, 0, {}, 9, 9, 7},
      {"7 only up", 8, 7, 0, {kHeroLeft}, 10, 9, 8},
      {"7 only left", 8, 7, 0, {kHeroUp}, 9, 10, 4},
      {"9 both", 8, 9, 0, {}, 11, 9, 9},
      {"9 only up", 8, 9, 0, {kHeroRight}, 10, 9, 8},
      {"9 only right", 8, 9, 0, {kHeroUp}, 11, 10, 6},
      {"9 neither", 8, 9, 0, {kHeroUp, kHeroRight}, 10, 10, 8},
      {"2 allowed", 8, 2, 2, {}, 10, 11, 2},
      {"2 forbidden: no turn", 8, 2, 2, {kHeroDown}, 10, 10, 8},
      {"4 allowed", 8, 4, 4, {}, 9, 10, 4},
      {"6 forbidden", 8, 6, 6, {kHeroRight}, 10, 10, 8},
      {"8 allowed", 8, 8, 8, {}, 10, 9, 8},
      {"four ways read the four-way value", 4, 3, 6, {}, 11, 10, 6},
      {"four ways, its direction forbidden", 4, 3, 6, {kHeroRight}, 10, 10, 8},
      {"another setting moves nothing", 0, 3, 6, {}, 10, 10, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGameInput(g_GameInput);
    g_GameInfo.settingBytes[kGameSettingMoveDirections] = static_cast<std::uint8_t>(c.setting);
    for (const std::size_t permission : c.forbidden) Forbid(permission);
    g_Hero = Hero();
    g_Hero.eightDirectionGraphic = 1;
    g_Hero.SetCharacterPosition(10, 10, 1);
    g_Hero.direction = 8;
    g_GameInput.dir8 = c.dir8;
    g_GameInput.dir4 = c.dir4;
    UpdateHero();
    EXPECT_EQ(g_Hero.x, c.x);
    EXPECT_EQ(g_Hero.y, c.y);
    EXPECT_EQ(g_Hero.direction, c.facing);
  }
}

TEST_F(HeroWalkTest, WalkingOffALoopingMapBringsTheHeroInOnTheOtherSideWithNothingMovedOnScreen) {
  // A 40 x 30 map: 80 x 60 half tiles of 64 quarter pixels, 5120 x 3840
  // quarter pixels. The view starts `viewBehind` quarter pixels before the
  // hero, on the side of the centre line where it does not follow the step;
  // the wrap then moves it by exactly one map size, so the hero stays where
  // it was on the screen. A locked view does not move at all.
  constexpr std::int32_t kHalfTile = 64;
  constexpr std::int32_t kMapQuarterWidth = 40 * 32 * 4;
  constexpr std::int32_t kMapQuarterHeight = 30 * 32 * 4;
  struct Case {
    std::string name;
    std::int32_t direction;
    std::int32_t startX;
    std::int32_t startY;
    std::int32_t viewBehind;
    bool locked;
    std::int32_t x;
    std::int32_t y;
    std::int32_t scrollMovedX;
    std::int32_t scrollMovedY;
  };
  const std::vector<Case> cases{
      {"off the right edge", 6, 79, 20, 400, false, 0, 20, -kMapQuarterWidth, 0},
      {"off the left edge", 4, 0, 20, 2000, false, 79, 20, kMapQuarterWidth, 0},
      {"off the bottom edge", 2, 20, 59, 400, false, 20, 0, 0, -kMapQuarterHeight},
      {"off the top edge", 8, 20, 0, 1600, false, 20, 59, 0, kMapQuarterHeight},
      {"off the right edge, view locked", 6, 79, 20, 400, true, 0, 20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_CurrentMap.loopX = 1;
    g_CurrentMap.loopY = 1;
    g_SystemState.windowValues[0] = c.locked ? 1 : 0;
    g_Hero = Hero();
    g_Hero.SetCharacterPosition(c.startX, c.startY, 1);
    const std::int32_t startScrollX = g_Hero.drawnX - c.viewBehind;
    const std::int32_t startScrollY = g_Hero.drawnY - c.viewBehind;
    g_CurrentMap.scrollX = startScrollX;
    g_CurrentMap.scrollY = startScrollY;
    WalkOneStep(c.direction);
    EXPECT_EQ(g_Hero.x, c.x);
    EXPECT_EQ(g_Hero.y, c.y);
    EXPECT_EQ(g_Hero.drawnX, c.x * kHalfTile);
    EXPECT_EQ(g_Hero.drawnY, c.y * kHalfTile);
    EXPECT_EQ(g_CurrentMap.scrollX - startScrollX, c.scrollMovedX);
    EXPECT_EQ(g_CurrentMap.scrollY - startScrollY, c.scrollMovedY);
  }
}

}  // namespace
