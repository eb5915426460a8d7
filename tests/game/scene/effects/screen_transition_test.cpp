// Transitions and the frozen screen: the captured screen faded plainly or
// dissolved through a transition graphic over the scene drawn after it, the
// two-phase run, and when the commands must wait. Pixels are checked
// against the blend rules worked out per pixel.

#include <gtest/gtest.h>

#include <cstdint>

#include "game/scene/effects/screen_transition.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/system_state.h"
#include "tests/game/scene/effects/effects_world.h"

namespace effects_test {
namespace {

// The screen when the transition was prepared, and the scene drawn after.
std::uint32_t Before(std::int32_t x, std::int32_t y) {
  return Pack(static_cast<std::uint32_t>(x % 256), 200, static_cast<std::uint32_t>(y % 256));
}
std::uint32_t After(std::int32_t x, std::int32_t y) {
  return Pack(30, static_cast<std::uint32_t>((x + y) % 256), 250);
}
// The transition graphic's brightness (a grey image).
std::uint32_t Rule(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint32_t>((x * 3 + y * 5) % 256);
}

class TransitionTest : public EffectsTest {
 protected:
  TransitionTest() { RecreateWorkScreens(g_RunState); }

  // Prepares and starts a transition of `frames` with Before on the screen,
  // then draws After, as the next frame does.
  void StartWithScreens(std::int32_t frames) {
    g_RunState.transitionFrames = frames;
    FillScreen(Before);
    ASSERT_TRUE(PrepareTransition(g_RunState));
    EXPECT_EQ(g_RunState.screenHeld, 1);
    ASSERT_TRUE(ExecuteTransition(g_RunState));
    EXPECT_EQ(g_RunState.screenHeld, 0);
    EXPECT_EQ(g_RunState.transitionRunning, 1);
    EXPECT_EQ(g_RunState.transitionRemainingFrames, frames);
    FillScreen(After);
  }
};

TEST_F(TransitionTest, APlainFadeShowsTheCapturedScreenByTheFramesLeft) {
  StartWithScreens(4);
  g_RunState.transitionRemainingFrames = 3;
  DrawTransition(g_RunState);
  ExpectScreen(
      [](std::int32_t x, std::int32_t y) { return AlphaBlend(Before(x, y), After(x, y), 3 * 255 / 4); });
  EXPECT_EQ(g_RunState.transitionRunning, 1);
  // Run out: nothing more is drawn and the transition ends.
  FillScreen(After);
  g_RunState.transitionRemainingFrames = -1;
  DrawTransition(g_RunState);
  ExpectScreen(After);
  EXPECT_EQ(g_RunState.transitionRunning, 0);
}

TEST_F(TransitionTest, ATransitionGraphicDissolvesTheScreenInTheOrderOfItsBrightness) {
  WriteImage("Trans/Rule.png", kScreenWidth, kScreenHeight,
             [](std::int32_t x, std::int32_t y) { return Rule(x, y) * 0x010101; });
  SetTransitionGraphicEntry(3, "Trans/Rule.png");
  SetTransitionGraphic(g_RunState, 3, 8, 1);
  EXPECT_EQ(g_RunState.transitionPlainFade, 0);
  EXPECT_EQ(g_RunState.transitionHold, 1);
  ASSERT_GT(g_TransitionGraphs.graphic, 0);
  for (std::int32_t left : {8, 5, 1}) {
    SCOPED_TRACE(left);
    StartWithScreens(8);
    g_RunState.transitionRemainingFrames = left;
    DrawTransition(g_RunState);
    const std::int32_t border = 255 - left * 255 / 8;
    ExpectScreen([&](std::int32_t x, std::int32_t y) {
      return WeightedCopy(Before(x, y), After(x, y), BlendWeight(Rule(x, y), border, 64));
    });
    g_RunState.transitionRunning = 0;
  }
}

TEST_F(TransitionTest, SettingsOfAPlainFadeOrAReloadKeepTheirOwnParts) {
  WriteImage("Trans/Rule.png", 8, 8,
             [](std::int32_t x, std::int32_t) { return static_cast<std::uint32_t>(x); });
  SetTransitionGraphicEntry(0, "Trans/Rule.png");
  SetTransitionGraphic(g_RunState, 0, 30, 0);
  // After a device loss: the same file again, the time and the hold flag kept.
  SetTransitionGraphic(g_RunState, -2, 99, 1);
  EXPECT_GT(g_TransitionGraphs.graphic, 0);
  EXPECT_EQ(g_RunState.transitionFrames, 30);
  EXPECT_EQ(g_RunState.transitionHold, 0);
  SetTransitionGraphic(g_RunState, -1, 12, 1);
  EXPECT_EQ(g_RunState.transitionPlainFade, 1);
  EXPECT_EQ(g_TransitionGraphs.graphic, 0);
  EXPECT_TRUE(g_TransitionGraphs.graphicName.empty());
  EXPECT_EQ(g_RunState.transitionFrames, 12);
  // Nothing named to reload: nothing is loaded.
  SetTransitionGraphic(g_RunState, -2, 0, 0);
  EXPECT_EQ(g_TransitionGraphs.graphic, 0);
}

TEST_F(TransitionTest, TwoPhasesCaptureAgainAndRunOnceMore) {
  g_RunState.transitionFrames = 4;
  FillScreen(Before);
  StartTransferTransition(g_RunState, 2);
  EXPECT_EQ(g_RunState.captureRequested, 1);
  EXPECT_EQ(g_RunState.transitionRunning, 1);
  // The first phase runs out with After on the screen: that is captured.
  FillScreen(After);
  g_RunState.transitionRemainingFrames = -1;
  DrawTransition(g_RunState);
  EXPECT_EQ(g_RunState.captureRequested, 0);
  EXPECT_EQ(g_RunState.transitionRunning, 1);
  EXPECT_EQ(g_RunState.transitionRemainingFrames, 4);
  // The second phase fades After out (a counter at its full length copies it).
  FillScreen(Before);
  DrawTransition(g_RunState);
  ExpectScreen(After);
}

TEST_F(TransitionTest, CommandsWaitForOpenWindowsAndRunningTransitions) {
  struct Case {
    const char* name;
    bool windowOpen;
    bool running;
  };
  const Case cases[] = {{"WindowOpen", true, false}, {"Running", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_RunState = RunState();
    g_RunState.windowFlags[0] = c.windowOpen ? 1 : 0;
    g_RunState.transitionRunning = c.running ? 1 : 0;
    EXPECT_FALSE(PrepareTransition(g_RunState));
    EXPECT_EQ(g_RunState.screenHeld, 0);
    StartTransferTransition(g_RunState, 1);
    EXPECT_EQ(g_RunState.screenHeld, 0);
    EXPECT_EQ(g_RunState.transitionRunning, c.running ? 1 : 0);
  }
  // An execute while one runs waits too, even when it could prepare.
  g_RunState = RunState();
  g_RunState.transitionRunning = 1;
  EXPECT_FALSE(ExecuteTransition(g_RunState));
  // A transfer without a transition kind starts none.
  g_RunState = RunState();
  StartTransferTransition(g_RunState, 0);
  EXPECT_EQ(g_RunState.transitionRunning, 0);
}

TEST_F(TransitionTest, AFrozenScreenShowsWhatTheScreenHeldWhenFrozen) {
  FillScreen(Before);
  FreezeScreen(g_SystemState);
  EXPECT_EQ(g_SystemState.screenUpdate, 0);
  FillScreen(After);
  DrawFrozenScreen();
  ExpectScreen(Before);
  UnfreezeScreen(g_SystemState);
  EXPECT_EQ(g_SystemState.screenUpdate, 1);
}

}  // namespace
}  // namespace effects_test
