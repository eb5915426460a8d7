// The screen tone and flash: how a change moves toward its target frame by
// frame, the tints and added boxes of the tone examples, and the flash,
// each checked on the software screen against the blend rules worked out
// per pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "game/scene/effects/screen_tone.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "tests/game/scene/effects/effects_world.h"

namespace effects_test {
namespace {

std::int32_t Current(std::size_t c) { return g_SystemState.screenToneAndFlash[kToneCurrent + c]; }

void UpdateTimes(std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) UpdateScreenToneAndFlash(g_SystemState);
}

// Even channels below 128: adding a tone component of up to 128 then never
// saturates, and the packed add of the rasteriser is the plain sum.
std::uint32_t MapColour(std::int32_t x, std::int32_t y) {
  return Pack(static_cast<std::uint32_t>(x * 2 % 128), static_cast<std::uint32_t>(y * 4 % 128),
              static_cast<std::uint32_t>((x + y) * 2 % 128));
}

using ToneTest = EffectsTest;

TEST_F(ToneTest, AChangeReachesItsTargetOnTheFrameItsCountRunsOut) {
  struct Case {
    const char* name;
    std::int32_t frames;
    std::int32_t frameStep;
    // Updates after which the target is reached; the one before is short of it.
    std::int32_t updatesToTarget;
  };
  const Case cases[] = {
      {"NoFramesReachesItNextFrame", 0, 1, 2},
      {"TenFrames", 10, 1, 12},
      {"FrameStepTwoTakesHalfAsMany", 9, 2, 6},
      {"FrameStepThree", 8, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_SystemState = SystemState();
    g_FrameStep = c.frameStep;
    StartScreenTone(g_SystemState, -255, 100, 40, c.frames);
    UpdateTimes(c.updatesToTarget - 1);
    EXPECT_NE(Current(0), -255);
    UpdateTimes(1);
    EXPECT_EQ(Current(0), -255);
    EXPECT_EQ(Current(1), 100);
    EXPECT_EQ(Current(2), 40);
    EXPECT_EQ(g_SystemState.screenToneAndFlash[kToneRemaining], -1);
  }
}

TEST_F(ToneTest, TheToneMovesLinearlyFromWhereItStood) {
  StartScreenTone(g_SystemState, 30, 0, 0, 0);
  UpdateTimes(2);
  // Remaining 11 of 11 on the first update, then one less each frame: the
  // sixth update stands at 6 / 11 of the way back.
  StartScreenTone(g_SystemState, -255, 0, 0, 10);
  UpdateTimes(6);
  EXPECT_EQ(Current(0), -255 + (30 + 255) * 6 / 11);
}

TEST_F(ToneTest, ToneExamplesTintAndAddOverTheMap) {
  struct Case {
    const char* name;
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
    ToneTint tint;
  };
  const Case cases[] = {
      {"DarkRed", -255, 0, 0, {0, 255, 255}},
      {"BrightRed", 100, 0, 0, {255, 255, 255}},
      {"Mixed", 50, -50, 0, {255, 205, 255}},
  };
  const std::int32_t map = GraphOf(kScreenWidth, kScreenHeight, MapColour);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartScreenTone(g_SystemState, c.red, c.green, c.blue, 0);
    UpdateTimes(2);
    ToneTint tint{-1, -1, -1};
    ApplyScreenTone(g_SystemState, kToneTint, &tint);
    EXPECT_EQ(tint.red, c.tint.red);
    EXPECT_EQ(tint.green, c.tint.green);
    EXPECT_EQ(tint.blue, c.tint.blue);
    // The map drawn under the tint, then the brightening box added.
    ClearScreen();
    RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
    RuZiv::Graphics_Graph_DrawAt(0, 0, map, 0);
    ApplyScreenTone(g_SystemState, kToneAdditive);
    ApplyScreenTone(g_SystemState, kToneReset);
    const std::int32_t add[3] = {std::max(c.red, 0), std::max(c.green, 0), std::max(c.blue, 0)};
    const std::int32_t tints[3] = {c.tint.red, c.tint.green, c.tint.blue};
    ExpectScreen([&](std::int32_t x, std::int32_t y) {
      const std::uint32_t m = MapColour(x, y);
      std::uint32_t channel[3];
      for (int i = 0; i < 3; ++i) {
        const std::uint32_t s = Channel(m, 16 - 8 * i);
        // The tint scales by t / 255, rounded down; 255 leaves a channel.
        channel[i] = s * static_cast<std::uint32_t>(tints[i]) / 255 + static_cast<std::uint32_t>(add[i]);
      }
      return Pack(channel[0], channel[1], channel[2]);
    });
  }
}

TEST_F(ToneTest, AToneAboveZeroEverywhereLeavesTheTintAlone) {
  StartScreenTone(g_SystemState, 10, 20, 30, 0);
  UpdateTimes(2);
  RuZiv::Graphics_DrawState_SetTint(1, 2, 3);
  ToneTint tint{7, 7, 7};
  ApplyScreenTone(g_SystemState, kToneTint, &tint);
  EXPECT_EQ(tint.red, 7);
  EXPECT_EQ(RuZiv::g_GraphicsState.tint[2], 1);
}

TEST_F(ToneTest, TheFlashFadesOutAndAFlashOfNoFramesIsNeverDrawn) {
  struct Case {
    const char* name;
    std::int32_t frames;
    std::int32_t frameStep;
    // The alpha of the box in the frame the flash starts; 0 none.
    std::uint32_t alpha;
  };
  const Case cases[] = {
      {"NoFrames", 0, 1, 0},
      {"NoFramesFrameStepTwo", 0, 2, 0},
      {"ThreeFrames", 3, 1, 3 * 255 / 4},
      {"ThreeFramesFrameStepTwo", 3, 2, 2 * 255 / 4},
  };
  // The colour is given as tone components: +255 and held to 0-255.
  const std::uint32_t flash = Pack(200, 255, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_SystemState = SystemState();
    g_FrameStep = c.frameStep;
    FillScreen(MapColour);
    // Started by an event command, then this frame's update and drawing.
    StartScreenFlash(g_SystemState, -55, 0, -255, c.frames);
    UpdateScreenToneAndFlash(g_SystemState);
    DrawScreenFlash(g_SystemState);
    ExpectScreen([&](std::int32_t x, std::int32_t y) {
      const std::uint32_t d = MapColour(x, y);
      return c.alpha == 0 ? d : AlphaBlend(flash, d, c.alpha);
    });
  }
}

}  // namespace
}  // namespace effects_test
