#pragma once
// The hero on a small open map with the input held by the test: the game
// moves in eight directions by half tiles, nothing is pressed, everything is
// allowed; the input is put back when the fixture goes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "game/scene/hero.h"
#include "game/shell/state/game_input.h"
#include "tests/game/scene/characters/test_map.h"

namespace scene_test {

// The hero's own permissions: decision, then up, down, left and right, after
// the game's seven.
inline constexpr std::size_t kHeroConfirm = kAllowDecision + 7;
inline constexpr std::size_t kHeroUp = kAllowUp + 7;
inline constexpr std::size_t kHeroDown = kAllowDown + 7;
inline constexpr std::size_t kHeroLeft = kAllowLeft + 7;
inline constexpr std::size_t kHeroRight = kAllowRight + 7;

class HeroFixture : public ::testing::Test {
 protected:
  HeroFixture() : map_(40, 30), savedInput_(g_GameInput) {
    g_GameInfo.settingBytes[kGameSettingMoveDirections] = 8;
    ResetGameInput(g_GameInput);
  }
  ~HeroFixture() override { g_GameInput = savedInput_; }

  // The direction keys held: `direction` in numeric-keypad layout, 0 none.
  static void Hold(std::int32_t direction) {
    g_GameInput.dir8 = direction;
    g_GameInput.dir4 = direction % 2 == 0 ? direction : 0;
  }
  static void Forbid(std::size_t heroPermission) { g_GameInput.inputAllowed[heroPermission] = 0; }

  // One step of the hero by the keys, then frames until it stands again.
  static void WalkOneStep(std::int32_t direction) {
    Hold(direction);
    UpdateHero();
    Hold(0);
    for (int frame = 0; frame < 1000 && g_Hero.UpdateBetweenTilesFlag(); ++frame) UpdateHero();
  }

  TestMap map_;

 private:
  GameInput savedInput_;
};

}  // namespace scene_test
