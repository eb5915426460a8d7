// What the map scene measures against the screen, it measures against the
// game's screen: a 320 x 240 game, shown magnified twice in a 640 x 480
// window, follows the hero from its own centre line, wraps characters on a
// looping map by its own width and takes a panorama of its own size, as a
// 640 x 480 game does in a window of that size.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "game/data/files/game_info.h"
#include "game/scene/current_map.h"
#include "game/scene/effects/scrolling_layer.h"
#include "game/scene/hero.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/effects/effects_world.h"

namespace effects_test {
namespace {

struct Screen {
  const char* name;
  std::int32_t zoom;
  // The game's screen in pixels; the window is this times the zoom.
  std::int32_t width;
  std::int32_t height;
};

constexpr Screen kScreens[] = {{"AGameOf640x480", 1, 640, 480}, {"AGameOf320x240", 2, 320, 240}};

class GameScreenTest : public EffectsTest {
 protected:
  GameScreenTest() : savedInput_(g_GameInput) { ResetGameInput(g_GameInput); }
  ~GameScreenTest() override { g_GameInput = savedInput_; }

  static void Use(const Screen& screen) {
    g_GameInfo.shortValues[kGameValueScreenWidth] = static_cast<std::int16_t>(screen.width);
    g_GameInfo.shortValues[kGameValueScreenHeight] = static_cast<std::int16_t>(screen.height);
    g_ScreenZoom = screen.zoom;
    g_ScreenWidth = screen.width * screen.zoom;
    g_ScreenHeight = screen.height * screen.zoom;
  }

 private:
  GameInput savedInput_;
};

// Walking right from the map's left edge, the view first moves on the step
// that takes the hero past the centre line, (screen width - tile) / 2 pixels
// from the screen's left edge: with tiles of 16 pixels and half tiles of 8,
// 312 pixels (onto half tile 40) on a 640-pixel screen, 152 (onto half
// tile 20) on a 320-pixel one.
TEST_F(GameScreenTest, TheViewFollowsTheHeroFromTheGameScreensCentreLine) {
  const std::int32_t firstFollowed[] = {40, 20};
  for (std::size_t i = 0; i < std::size(kScreens); ++i) {
    SCOPED_TRACE(kScreens[i].name);
    Use(kScreens[i]);
    world.UseMap(100, 100);
    g_Hero = Hero();
    g_Hero.SetCharacterPosition(0, 20, 1);
    g_CurrentMap.scrollX = 0;
    std::int32_t followedAt = -1;
    while (followedAt < 0 && g_Hero.x < 100) {
      ASSERT_TRUE(g_Hero.StepRight(true));
      for (int frame = 0; frame < 100 && g_Hero.UpdateBetweenTilesFlag(); ++frame) UpdateHero();
      if (g_CurrentMap.scrollX != 0) followedAt = g_Hero.x;
    }
    EXPECT_EQ(followedAt, firstFollowed[i]);
  }
}

// On a looping map a character further right than the screen's width past
// the map's centring margin, max(0, (map width - screen width) / 2), is
// drawn one map width to the left. The map is 1600 pixels wide; a
// character 1000 pixels from the view's left edge is within the 640-pixel
// screen's bound (480 + 640) but beyond the 320-pixel one's (640 + 320).
TEST_F(GameScreenTest, ACharacterWrapsPastTheGameScreensWidth) {
  const std::int32_t drawnAt[] = {1000, 1000 - 1600};
  for (std::size_t i = 0; i < std::size(kScreens); ++i) {
    SCOPED_TRACE(kScreens[i].name);
    Use(kScreens[i]);
    world.UseMap(100, 100, true, false);
    MapCharacter character;
    // Its anchor is half a tile right of its drawn position.
    character.drawnX = (1000 - 8) * 4;
    EXPECT_EQ(character.CharacterScreenX(false), drawnAt[i]);
  }
}

// A panorama as large as the game's screen is taken without a word; one
// pixel narrower is reported with the size the screen needs.
TEST_F(GameScreenTest, APanoramaOfTheGameScreensSizeIsLargeEnough) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Use(screen);
    const auto sky = [](std::int32_t x, std::int32_t y) {
      return Pack(40, 90, static_cast<std::uint32_t>(x + y) % 200 + 1);
    };
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    WriteImage("Picture/Full" + size + ".png", screen.width, screen.height, sky);
    WriteImage("Picture/Narrow" + size + ".png", screen.width - 1, screen.height, sky);

    world.recorder.ClearReports();
    ScrollingLayerState panorama = InitScrollingLayer(ScrollingLayerKind::kPanorama);
    g_SystemState.panoramaImageName = "Picture/Full" + size + ".png";
    LoadScrollingLayerImage(panorama, ScrollingLayerKind::kPanorama);
    EXPECT_GE(panorama.slot, 0);
    EXPECT_TRUE(world.recorder.reports().empty());

    g_SystemState.panoramaImageName = "Picture/Narrow" + size + ".png";
    LoadScrollingLayerImage(panorama, ScrollingLayerKind::kPanorama);
    EXPECT_GE(panorama.slot, 0);
    ASSERT_EQ(world.recorder.reports().size(), 1u);
    EXPECT_NE(world.recorder.reports()[0].find(size), std::string::npos);
  }
}

}  // namespace
}  // namespace effects_test
