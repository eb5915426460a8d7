// The hero's walk by the direction keys and the view that follows it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene/current_map.h"
#include "game/scene/hero.h"
#include "game/shell/state/game_input.h"
#include "tests/game/scene/characters/test_map.h"

namespace {

using scene_test::TestMap;

class HeroWalkTest : public ::testing::Test {
 protected:
  HeroWalkTest() : map_(40, 30), savedInput_(g_GameInput) {
    g_GameInfo.settingBytes[kGameSettingMoveDirections] = 8;
    ResetGameInput(g_GameInput);
  }
  ~HeroWalkTest() override { g_GameInput = savedInput_; }

  static void Hold(std::int32_t direction) {
    g_GameInput.dir8 = direction;
    g_GameInput.dir4 = direction % 2 == 0 ? direction : 0;
  }
  static void Forbid(std::size_t heroPermission) { g_GameInput.inputAllowed[heroPermission] = 0; }

  TestMap map_;

 private:
  GameInput savedInput_;
};

// The hero's own permissions: up, down, left, right after the game's seven.
constexpr std::size_t kHeroUp = kAllowUp + 7;
constexpr std::size_t kHeroDown = kAllowDown + 7;
constexpr std::size_t kHeroRight = kAllowRight + 7;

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

}  // namespace
