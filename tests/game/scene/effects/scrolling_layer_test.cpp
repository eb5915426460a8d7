// The panorama and the fog: their scroll speeds (the fog's divided by the
// frame step), the map-follow divisor, the image texts, the reports of
// missing and small images, and the wrapped image on the software screen
// checked pixel by pixel.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "game/pictures/graphic_cache.h"
#include "game/scene/current_map.h"
#include "game/scene/effects/scrolling_layer.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/effects/effects_world.h"

namespace effects_test {
namespace {

constexpr std::int32_t kImageWidth = 400;
constexpr std::int32_t kImageHeight = 300;
constexpr std::int32_t kW8 = kImageWidth * 8;
constexpr std::int32_t kH8 = kImageHeight * 8;

// Never black, so no pixel is the transparent colour.
std::uint32_t Panorama(std::int32_t x, std::int32_t y) {
  return Pack(static_cast<std::uint32_t>(x % 200 + 20), static_cast<std::uint32_t>(y % 200 + 30), 90);
}
std::uint32_t Fog(std::int32_t x, std::int32_t y) {
  return Pack(240, static_cast<std::uint32_t>((x * 7 + y) % 200 + 40),
              static_cast<std::uint32_t>(y % 250 + 1));
}

std::int32_t Mod(std::int32_t v, std::int32_t m) { return (v % m + m) % m; }

class LayerTest : public EffectsTest {
 protected:
  LayerTest() {
    WriteImage("Picture/Pano.png", kImageWidth, kImageHeight, Panorama);
    WriteImage("Picture/Fog.png", kImageWidth, kImageHeight, Fog);
    panorama = InitScrollingLayer(ScrollingLayerKind::kPanorama);
    fog = InitScrollingLayer(ScrollingLayerKind::kFog);
  }

  ScrollingLayerState panorama;
  ScrollingLayerState fog;
};

TEST_F(LayerTest, SpeedsAreEighthsPerSixtiethForThePanoramaAndPerFrameForTheFog) {
  struct Case {
    const char* name;
    ScrollingLayerKind kind;
    std::int32_t speed;
    std::int32_t frameStep;
    std::int32_t perFrame;
  };
  const Case cases[] = {
      {"PanoramaStepOne", ScrollingLayerKind::kPanorama, 3, 1, 3},
      {"PanoramaStepTwo", ScrollingLayerKind::kPanorama, 3, 2, 6},
      {"FogStepOne", ScrollingLayerKind::kFog, 3, 1, 3},
      {"FogStepTwo", ScrollingLayerKind::kFog, 3, 2, 1},
      {"PanoramaBackwards", ScrollingLayerKind::kPanorama, -5, 3, -15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_FrameStep = c.frameStep;
    SetLayerImageEntry(0, c.kind == ScrollingLayerKind::kFog ? "Picture/Fog.png" : "Picture/Pano.png",
                       c.speed, -c.speed, 0);
    ScrollingLayerState state = InitScrollingLayer(c.kind);
    if (c.kind == ScrollingLayerKind::kFog) {
      g_SystemState.fogImage = 0;
    } else {
      g_SystemState.panoramaImage = 0;
    }
    DrawScrollingLayer(state, c.kind);
    ASSERT_EQ(state.width, kImageWidth);
    const std::int32_t firstX = state.drawnX;
    const std::int32_t firstY = state.drawnY;
    EXPECT_EQ(firstX, Mod(c.perFrame, kW8));
    for (std::int32_t frame = 1; frame <= 50; ++frame) {
      ScrollLayer(state, c.kind);
      ASSERT_EQ(state.drawnX, Mod(firstX + frame * c.perFrame, kW8));
      ASSERT_EQ(state.drawnY, Mod(firstY - frame * c.perFrame, kH8));
    }
  }
}

TEST_F(LayerTest, TheDivisorFollowsTheMapScrollByItsShare) {
  SetLayerImageEntry(0, "Picture/Pano.png", 0, 0, 4);
  g_SystemState.panoramaImage = 0;
  DrawScrollingLayer(panorama, ScrollingLayerKind::kPanorama);
  const std::int32_t still = panorama.drawnX;
  // 100 pixels right: the panorama lies 25 pixels further left.
  g_CurrentMap.scrollX = 100 * 4;
  ScrollLayer(panorama, ScrollingLayerKind::kPanorama);
  EXPECT_EQ(panorama.drawnX, Mod(still - 25 * 8, kW8));
  // The shake moves it by as many eighths as the map moves pixels.
  g_CurrentMap.shake.offsetY = 5;
  ScrollLayer(panorama, ScrollingLayerKind::kPanorama);
  EXPECT_EQ(panorama.drawnY, 5);
  // Far against a divisor of 1 the first sum falls below 0; the offset
  // still lies within the image.
  SetLayerImageEntry(1, "Picture/Pano.png", 0, 0, 1);
  g_SystemState.panoramaImage = 1;
  g_CurrentMap.scrollX = 4000;
  ScrollingLayerState far = InitScrollingLayer(ScrollingLayerKind::kPanorama);
  DrawScrollingLayer(far, ScrollingLayerKind::kPanorama);
  EXPECT_EQ(far.drawnX, Mod(-8000, kW8));
}

// Speeds and divisors take any int, and a looping map's scroll is not
// wrapped: the offset is still the layer's own scroll of every step so far
// plus the map's follow and the shake, taken into the image, as whole
// numbers free of the int range.
TEST_F(LayerTest, SpeedsDivisorsAndMapScrollsOfAnyIntKeepTheOffsetWithinTheImage) {
  const std::int32_t speeds[] = {0, 3, -2000000000, INT32_MAX, INT32_MIN};
  const std::int32_t scrolls[] = {0, 400, (1 << 30) + 5, INT32_MAX, INT32_MIN};
  const std::int32_t divisors[] = {0, 1, -1, 7, INT32_MIN};
  constexpr std::int32_t kShakeX = 2;
  constexpr std::int32_t kShakeY = -3;
  constexpr std::int64_t kSteps = 4;
  const auto expectedOffset = [](std::int64_t perStep, std::int64_t steps, std::int32_t scroll,
                                 std::int32_t divisor, std::int32_t shake, std::int64_t size8) {
    const std::int64_t follow = divisor != 0 ? -std::int64_t{scroll} * 2 / divisor : 0;
    const std::int64_t sum = perStep * steps + follow + shake;
    return (sum % size8 + size8) % size8;
  };
  g_CurrentMap.shake.offsetX = kShakeX;
  g_CurrentMap.shake.offsetY = kShakeY;
  std::int32_t cases = 0;
  for (const ScrollingLayerKind kind : {ScrollingLayerKind::kPanorama, ScrollingLayerKind::kFog}) {
    const bool isFog = kind == ScrollingLayerKind::kFog;
    for (const std::int32_t step : {1, 2}) {
      g_FrameStep = step;
      for (std::size_t s = 0; s < std::size(speeds); ++s) {
        // The panorama moves by its speed times the frame step, the fog by
        // its speed over it.
        const std::int32_t speedX = speeds[s];
        const std::int32_t speedY = speeds[(s + 1) % std::size(speeds)];
        const auto perStep = [&](std::int32_t speed) {
          return isFog ? std::int64_t{speed / step} : std::int64_t{speed} * step;
        };
        for (const std::int32_t scroll : scrolls) {
          g_CurrentMap.scrollX = scroll;
          g_CurrentMap.scrollY = ~scroll;
          for (const std::int32_t divisor : divisors) {
            SCOPED_TRACE(testing::Message() << (isFog ? "fog" : "panorama") << ", frame step " << step
                                            << ", speeds " << speedX << ", " << speedY << ", map scroll "
                                            << scroll << ", divisor " << divisor);
            SetLayerImageEntry(0, isFog ? "Picture/Fog.png" : "Picture/Pano.png", speedX, speedY, divisor);
            (isFog ? g_SystemState.fogImage : g_SystemState.panoramaImage) = 0;
            ScrollingLayerState state = InitScrollingLayer(kind);
            // The change takes the first step.
            ChangeScrollingLayerImage(state, kind);
            ASSERT_EQ(state.width, kImageWidth);
            for (std::int64_t steps = 1; steps <= kSteps; ++steps) {
              if (steps > 1) ScrollLayer(state, kind);
              ASSERT_EQ(state.drawnX, expectedOffset(perStep(speedX), steps, scroll, divisor, kShakeX, kW8))
                  << "step " << steps;
              ASSERT_EQ(state.drawnY, expectedOffset(perStep(speedY), steps, ~scroll, divisor, kShakeY, kH8))
                  << "step " << steps;
            }
            ++cases;
          }
        }
      }
    }
  }
  EXPECT_EQ(cases, 2 * 2 * 5 * 5 * 5);
}

TEST_F(LayerTest, ImageTextsNameTheFileAndMayGiveSpeedsAndDivisor) {
  g_SystemState.fogScrollX = 11;
  g_SystemState.fogScrollY = 12;
  g_SystemState.optionValues[2] = 13;
  struct Case {
    const char* name;
    const char* text;
    std::int32_t speedX;
    std::int32_t speedY;
    std::int32_t divisor;
  };
  const Case cases[] = {
      {"FileOnly", "Picture/Fog.png", 11, 12, 13},
      {"FourLines", "Picture/Fog.png\r\n8\r\n-8\r\n5000", 8, -8, 999},
      {"TwoLines", "Picture/Fog.png\n-3", -3, -8, 999},
      {"DivisorBelowTheLimit", "Picture/Fog.png\n1\n2\n-4000", 1, 2, -999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_SystemState.fogImageName = c.text;
    g_RunState.fogChanged = 1;
    LoadScrollingLayerImage(fog, ScrollingLayerKind::kFog);
    EXPECT_EQ(g_RunState.fogChanged, 0);
    EXPECT_EQ(fog.number, -2);
    EXPECT_EQ(g_SystemState.fogImage, -2);
    EXPECT_EQ(g_SystemState.fogImageName, "Picture/Fog.png");
    EXPECT_EQ(fog.width, kImageWidth);
    EXPECT_EQ(g_SystemState.fogScrollX, c.speedX);
    EXPECT_EQ(g_SystemState.fogScrollY, c.speedY);
    EXPECT_EQ(g_SystemState.optionValues[2], c.divisor);
  }
  EXPECT_TRUE(world.recorder.reports().empty());
}

TEST_F(LayerTest, MissingAndSmallImagesAreReported) {
  // A missing numbered image: reported with its file, the text emptied.
  SetLayerImageEntry(4, "Picture/None.png", 0, 0, 0);
  g_SystemState.panoramaImage = 4;
  g_SystemState.panoramaImageName = "old";
  DrawScrollingLayer(panorama, ScrollingLayerKind::kPanorama);
  EXPECT_EQ(panorama.slot, -1);
  EXPECT_TRUE(g_SystemState.panoramaImageName.empty());
  // The graphics cache reports the missing file first, then the layer.
  ASSERT_EQ(world.recorder.reports().size(), 2u);
  EXPECT_NE(world.recorder.reports()[1].find("|Picture/None.png|"), std::string::npos);
  // A missing named image.
  world.recorder.ClearReports();
  g_SystemState.panoramaImageName = "Picture/Gone.png";
  g_RunState.panoramaChanged = 1;
  DrawScrollingLayer(panorama, ScrollingLayerKind::kPanorama);
  EXPECT_EQ(panorama.slot, -1);
  ASSERT_EQ(world.recorder.reports().size(), 2u);
  EXPECT_NE(world.recorder.reports()[1].find("|Picture/Gone.png|"), std::string::npos);
  // An image smaller than the screen is reported and used all the same.
  world.recorder.ClearReports();
  WriteImage("Picture/Small.png", 100, 50, Panorama);
  g_SystemState.panoramaImageName = "Picture/Small.png";
  g_RunState.panoramaChanged = 1;
  DrawScrollingLayer(panorama, ScrollingLayerKind::kPanorama);
  EXPECT_GE(panorama.slot, 0);
  ASSERT_EQ(world.recorder.reports().size(), 1u);
  EXPECT_NE(world.recorder.reports()[0].find("|Picture/Small.png|"), std::string::npos);
}

TEST_F(LayerTest, SwitchingTheFogOffEmptiesItsTextAndDrawsNothing) {
  g_SystemState.fogImageName = "Picture/Fog.png";
  g_RunState.fogChanged = 1;
  DrawScrollingLayer(fog, ScrollingLayerKind::kFog);
  ASSERT_GE(fog.slot, 0);
  g_SystemState.fogImage = -1;
  FillScreen(Panorama);
  DrawScrollingLayer(fog, ScrollingLayerKind::kFog);
  EXPECT_TRUE(g_SystemState.fogImageName.empty());
  ExpectScreen(Panorama);
}

TEST_F(LayerTest, ThePanoramaAndTheFogWrapAtTheirOffsets) {
  struct Case {
    const char* name;
    std::int32_t zoom;
  };
  for (const Case& c : {Case{"Unscaled", 1}, Case{"ScreenZoomTwo", 2}}) {
    SCOPED_TRACE(c.name);
    g_ScreenZoom = c.zoom;
    SetLayerImageEntry(0, "Picture/Pano.png", 13 * 8, -7 * 8, 0);
    SetLayerImageEntry(1, "Picture/Fog.png", -20 * 8, 9 * 8, 0);
    g_SystemState.panoramaImage = 0;
    g_SystemState.fogImage = 1;
    g_SystemState.fogBlendMode = 0;
    g_SystemState.fogOpacity = 128;
    panorama = InitScrollingLayer(ScrollingLayerKind::kPanorama);
    fog = InitScrollingLayer(ScrollingLayerKind::kFog);
    DrawScrollingLayer(panorama, ScrollingLayerKind::kPanorama);
    DrawScrollingLayer(fog, ScrollingLayerKind::kFog);
    for (int frame = 0; frame < 5; ++frame) {
      ScrollLayer(panorama, ScrollingLayerKind::kPanorama);
      ScrollLayer(fog, ScrollingLayerKind::kFog);
    }
    // Six steps in all (the change makes the first), whole pixels each.
    const std::int32_t px = Mod(6 * 13, kImageWidth);
    const std::int32_t py = Mod(6 * -7, kImageHeight);
    const std::int32_t fx = Mod(6 * -20, kImageWidth);
    const std::int32_t fy = Mod(6 * 9, kImageHeight);
    ClearScreen();
    DrawScrollingLayer(panorama, ScrollingLayerKind::kPanorama);
    DrawScrollingLayer(fog, ScrollingLayerKind::kFog);
    ExpectScreen([&](std::int32_t x, std::int32_t y) {
      const std::int32_t u = x / c.zoom;
      const std::int32_t v = y / c.zoom;
      const std::uint32_t back = Panorama(Mod(u - px, kImageWidth), Mod(v - py, kImageHeight));
      return AlphaBlend(Fog(Mod(u - fx, kImageWidth), Mod(v - fy, kImageHeight)), back, 128);
    });
  }
}

}  // namespace
}  // namespace effects_test

namespace effects_test {
namespace {

// A graphics reload (after a lost device or a mode change) reads the cached
// files again: the layer draws the changed image from the same slot.
TEST_F(LayerTest, AGraphicsReloadShowsTheChangedImage) {
  const auto changed = [](std::int32_t x, std::int32_t y) { return Panorama(x, y) ^ 0x0F0F0F; };
  for (std::int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    WriteImage("Picture/Pano.png", kImageWidth, kImageHeight, Panorama);
    SetLayerImageEntry(0, "Picture/Pano.png", 0, 0, 0);
    g_SystemState.panoramaImage = 0;
    panorama = InitScrollingLayer(ScrollingLayerKind::kPanorama);
    DrawScrollingLayer(panorama, ScrollingLayerKind::kPanorama);
    WriteImage("Picture/Pano.png", kImageWidth, kImageHeight, changed);
    ASSERT_TRUE(ReLoadGraphic(mode));
    ClearScreen();
    DrawScrollingLayer(panorama, ScrollingLayerKind::kPanorama);
    ExpectScreen(changed);
    FreeAllGraphics();
  }
}

}  // namespace
}  // namespace effects_test
