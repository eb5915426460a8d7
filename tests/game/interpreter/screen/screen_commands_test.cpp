// The screen commands as the interpreter runs them: tone and flash, the
// screen shake, the transition settings, prepare and execute, and the frozen
// screen, checked against what the map scene was asked to do and, for the
// captures, against the screen as it stood when the command ran.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/commands/command_codes.h"
#include "game/scene/current_map.h"
#include "game/scene/effects/screen_tone.h"
#include "game/shell/state/system_state.h"
#include "library/core/system/RzCallTrace.h"
#include "tests/game/interpreter/screen/screen_command_fixture.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace screen_command_test {
namespace {

using Trace = std::vector<std::string>;

// Marks the scene's effect state untouched, so that what a command started
// can be read back as the calls that started it.
constexpr std::int16_t kUntouched = -7;
constexpr std::int32_t kUntouchedShake = -7;

void Arm() {
  auto& fields = g_SystemState.screenToneAndFlash;
  fields[kToneTotal] = kUntouched;
  fields[kFlashTotal] = kUntouched;
  ScreenShakeState& shake = g_CurrentMap.shake;
  shake.amplitudeA = shake.amplitudeB = kUntouchedShake;
  shake.framesLeftA = shake.framesLeftB = kUntouchedShake;
}

std::int32_t Log2(std::int32_t power) {
  std::int32_t level = 0;
  while ((1 << level) < power) ++level;
  return level;
}

// The scene calls the effect state stands for: a tone or flash keeps its
// components and frames + 1, a shake its amplitude 2^a, speed 2^b and
// frames + 1, a stop zero frames on both axes.
Trace SceneCalls() {
  Trace calls;
  const auto& f = g_SystemState.screenToneAndFlash;
  auto text = [](const char* name, std::initializer_list<std::int32_t> values) {
    std::string line = name;
    for (std::int32_t v : values) line += " " + std::to_string(v);
    return line;
  };
  if (f[kToneTotal] != kUntouched)
    calls.push_back(
        text("StartScreenTone", {f[kToneTarget], f[kToneTarget + 1], f[kToneTarget + 2], f[kToneTotal] - 1}));
  if (f[kFlashTotal] != kUntouched)
    calls.push_back(text("StartScreenFlash", {f[kFlashColour] - 255, f[kFlashColour + 1] - 255,
                                              f[kFlashColour + 2] - 255, f[kFlashTotal] - 1}));
  const ScreenShakeState& s = g_CurrentMap.shake;
  if (s.amplitudeB != kUntouchedShake)
    calls.push_back(text("StartScreenShake", {Log2(s.amplitudeB), Log2(s.speedB), 0, s.framesLeftB - 1}));
  if (s.amplitudeA != kUntouchedShake)
    calls.push_back(text("StartScreenShake", {Log2(s.amplitudeA), Log2(s.speedA), 1, s.framesLeftA - 1}));
  if (s.amplitudeA == kUntouchedShake && s.amplitudeB == kUntouchedShake && s.framesLeftA == 0 &&
      s.framesLeftB == 0)
    calls.push_back("StopScreenShake");
  return calls;
}

// The packed colour of the short tone form: red, green, blue percentages.
constexpr std::int32_t Packed(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return red | green << 8 | blue << 16;
}
constexpr std::int32_t kFlash = 1 << 24;

constexpr std::int32_t ShakeWord(std::int32_t a, std::int32_t b, std::int32_t mode) {
  return a | b << 4 | mode << 8;
}

struct EffectCase {
  const char* name;
  std::vector<std::int32_t> arguments;
  std::int32_t code;
  Trace expected;
};

class ScreenEffectCommandTest : public ScreenCommandTest {};

TEST_F(ScreenEffectCommandTest, ToneFlashAndShakeFormsReachTheSceneAsTheseCalls) {
  g_VariableStore.SetVar(kV0, 45);
  g_VariableStore.SetVar(kV1, 0);
  g_VariableStore.SetVar(kV2, 1);
  constexpr std::int32_t kHuge = 2000003;
  constexpr std::int32_t kNegativeHuge = 2000004;
  g_VariableStore.SetVar(kHuge, 2000000000);
  g_VariableStore.SetVar(kNegativeHuge, -2000000000);
  // Components by (p - 100) x 255 / 100, rounded toward zero.
  const std::vector<EffectCase> cases = {
      {"packed tone", {Packed(0, 100, 200), 30}, CmdScreenTone, {"StartScreenTone -255 0 255 30"}},
      {"packed flash",
       {kFlash | Packed(50, 150, 100), 10},
       CmdScreenTone,
       {"StartScreenFlash -127 127 0 10"}},
      {"tone from values", {0, kV0, kV1, 199, kV2}, CmdScreenTone, {"StartScreenTone -255 252 -252 45"}},
      {"flash from values", {kFlash, 5, 200, kV1, 100}, CmdScreenTone, {"StartScreenFlash 255 -255 0 5"}},
      // A variable form cut short reads its missing colours as 0.
      {"short variable form", {0, 8, 150}, CmdScreenTone, {"StartScreenTone 127 -255 -255 8"}},
      {"vertical shake", {ShakeWord(3, 2, 0), 20}, CmdScreenShake, {"StartScreenShake 3 2 0 20"}},
      {"horizontal shake from a value",
       {ShakeWord(1, 5, 1), kV0},
       CmdScreenShake,
       {"StartScreenShake 1 5 1 45"}},
      {"stop", {ShakeWord(3, 3, 2), 20}, CmdScreenShake, {"StopScreenShake"}},
      {"unknown shake mode", {ShakeWord(3, 3, 3), 20}, CmdScreenShake, {}},
      // Values beyond what the scene keeps stay at its ends, with their sign.
      {"tone from huge values",
       {0, kHuge, kHuge, kNegativeHuge, 100},
       CmdScreenTone,
       {"StartScreenTone 32767 -32768 0 32766"}},
      {"flash from huge values",
       {kFlash, kNegativeHuge, kHuge, 100, kNegativeHuge},
       CmdScreenTone,
       {"StartScreenFlash 32512 0 -33023 -32769"}},
  };
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.name);
    Arm();
    if (c.code == CmdScreenShake) g_CurrentMap.shake.framesLeftA = g_CurrentMap.shake.framesLeftB = 50;
    EventInterpreter interpreter = Run({Command(c.code, c.arguments)});
    EXPECT_EQ(SceneCalls(), c.expected);
    // None of them waits.
    EXPECT_FALSE(interpreter.IsInterpreterRunning());
  }
  EXPECT_TRUE(reports().empty());
}

// Transitions ----------------------------------------------------------------

std::uint32_t Before(std::int32_t x, std::int32_t y) {
  return effects_test::Pack(static_cast<std::uint32_t>(x % 256), 90, static_cast<std::uint32_t>(y % 256));
}
std::uint32_t After(std::int32_t, std::int32_t) { return 0x102030; }

class TransitionCommandTest : public ScreenCommandTest {
 protected:
  TransitionCommandTest() {
    RuZiv::CallTrace_Clear();
    RuZiv::CallTrace_SetRecording(true);
  }
  ~TransitionCommandTest() override {
    RuZiv::CallTrace_SetRecording(false);
    RuZiv::CallTrace_Clear();
  }

  // Whether `graph` holds Before everywhere.
  static bool HoldsBefore(std::int32_t graph) {
    const RuZiv::MEMIMG* image = graphics_test::SoftImageOf(graph);
    if (image == nullptr) return false;
    for (std::int32_t y = 0; y < effects_test::kScreenHeight; ++y)
      for (std::int32_t x = 0; x < effects_test::kScreenWidth; ++x)
        if (graphics_test::SoftPixel(image, x, y) != Before(x, y)) return false;
    return true;
  }
};

TEST_F(TransitionCommandTest, SettingsAreStoredForSavingAndHandedToTheScene) {
  // Graphic -1 fades plainly; the time is bits 0-15, the hold flag bit 16.
  Run({Command(CmdTransitionSettings, {-1, 45 | 1 << 16 | 1 << 20})});
  EXPECT_EQ(g_SystemState.transitionGraphic, -1);
  EXPECT_EQ(g_SystemState.transitionTime, 45);
  EXPECT_EQ(g_SystemState.transitionHold, 1);
  EXPECT_EQ(RuZiv::CallTrace_Get(), (std::vector<std::string>{"LoadSystemGraphic -1 45 1"}));
  EXPECT_EQ(g_RunState.transitionFrames, 45);
  EXPECT_EQ(g_RunState.transitionHold, 1);
  EXPECT_EQ(g_RunState.transitionPlainFade, 1);
  // The graphic number is taken as written, even when it looks like a
  // variable ID.
  RuZiv::CallTrace_Clear();
  g_VariableStore.SetVar(kV0, 3);
  Run({Command(CmdTransitionSettings, {kV0, 12})});
  EXPECT_EQ(g_SystemState.transitionGraphic, kV0);
  EXPECT_EQ(g_SystemState.transitionHold, 0);
  ASSERT_FALSE(RuZiv::CallTrace_Get().empty());
  EXPECT_EQ(RuZiv::CallTrace_Get()[0], "LoadSystemGraphic " + std::to_string(kV0) + " 12 0");
}

TEST_F(TransitionCommandTest, KeepingTheCurrentGraphicStillTakesTheCommandsTimeAndHoldFlag) {
  // Graphic -2 keeps the graphic (and whether the fade is plain); the time
  // and the hold flag written in the command are the ones the next
  // transition runs with.
  Run({Command(CmdTransitionSettings, {-1, 30})});
  Run({Command(CmdTransitionSettings, {-2, 75 | 1 << 16})});
  EXPECT_EQ(g_SystemState.transitionGraphic, -2);
  EXPECT_EQ(g_SystemState.transitionTime, 75);
  EXPECT_EQ(g_SystemState.transitionHold, 1);
  EXPECT_EQ(g_RunState.transitionFrames, 75);
  EXPECT_EQ(g_RunState.transitionHold, 1);
  EXPECT_EQ(g_RunState.transitionPlainFade, 1);
}

TEST_F(TransitionCommandTest, PrepareWaitsForTheMessageWindowThenCapturesTheScreenAsItIsThen) {
  g_RunState.windowFlags[0] = 1;
  EventInterpreter interpreter;
  Start(interpreter, {Command(CmdTransitionPrepare)});
  for (int frame = 0; frame < 3; ++frame) {
    interpreter_test::RunFrame({&interpreter});
    EXPECT_EQ(interpreter.line, 0);
    EXPECT_EQ(g_RunState.screenHeld, 0);
  }
  g_RunState.windowFlags[0] = 0;
  FillScreen(Before);
  interpreter_test::RunFrame({&interpreter});
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
  EXPECT_EQ(g_RunState.screenHeld, 1);
  EXPECT_EQ(g_RunState.transitionRunning, 0);
  EXPECT_TRUE(HoldsBefore(g_TransitionGraphs.capture));
}

TEST_F(TransitionCommandTest, ExecuteWithoutPrepareCapturesAndStartsAndASecondWaitsForTheFirst) {
  g_RunState.transitionFrames = 6;
  FillScreen(Before);
  EventInterpreter interpreter;
  Start(interpreter, {Command(CmdTransitionExecute), Command(CmdTransitionExecute)});
  interpreter_test::RunFrame({&interpreter});
  EXPECT_EQ(interpreter.line, 1);
  EXPECT_EQ(g_RunState.transitionRunning, 1);
  EXPECT_EQ(g_RunState.screenHeld, 0);
  EXPECT_EQ(g_RunState.transitionRemainingFrames, 6);
  EXPECT_TRUE(HoldsBefore(g_TransitionGraphs.capture));
  // The scene draws the capture over the next frame's picture: at the start
  // it covers it whole.
  FillScreen(After);
  DrawTransition(g_RunState);
  ExpectScreen(Before);

  interpreter_test::RunFrame({&interpreter});
  EXPECT_EQ(interpreter.line, 1);
  g_RunState.transitionRunning = 0;
  interpreter_test::RunFrame({&interpreter});
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
  EXPECT_EQ(g_RunState.transitionRunning, 1);
}

TEST_F(TransitionCommandTest, FreezeKeepsTheScreenOfThatMomentUntilUnfreeze) {
  FillScreen(Before);
  Run({Command(CmdFreezeScreen)});
  EXPECT_EQ(g_SystemState.screenUpdate, 0);
  EXPECT_TRUE(HoldsBefore(g_TransitionGraphs.frozen));
  FillScreen(After);
  DrawFrozenScreen();
  ExpectScreen(Before);
  Run({Command(CmdUnfreezeScreen)});
  EXPECT_EQ(g_SystemState.screenUpdate, 1);
}

}  // namespace
}  // namespace screen_command_test
