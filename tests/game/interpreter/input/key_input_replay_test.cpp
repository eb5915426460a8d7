// The input commands against the real input poll: a recorded play drives
// key waits and key states frame by frame, the automatic key input reaches a
// key wait through the next poll, and a decision key kept for the events
// still answers a key wait.

#include <gtest/gtest.h>

#include "game/data/commands/command_codes.h"
#include "game/interpreter/event_interpreter.h"
#include "game/shell/state/replay_record.h"
#include "tests/game/data/variables/variable_world.h"
#include "tests/game/interpreter/input/input_command_kit.h"
#include "tests/game/shell/input/game_input_fixture.h"
#include "tests/game/support/report_recorder.h"

namespace interpreter_test {
namespace {

constexpr std::int32_t kThirdResult = 2000003;

class KeyInputPollTest : public game_input_test::GameInputTest {
 protected:
  void Start(std::initializer_list<EventCommand> commands) {
    list_ = ListOf(commands);
    interpreter.StartInterpreter(&list_, -1, -1);
  }
  // One frame: the poll, then the interpreter's step.
  void Frame() {
    Poll();
    RunFrame({&interpreter});
  }
  static std::int32_t Var(std::int32_t id) { return g_VariableStore.GetVar(id); }

  game_test_support::ReportRecorder recorder;
  game_test_support::VariableWorld world;
  EventInterpreter interpreter;

 private:
  CommandList list_;
};

TEST_F(KeyInputPollTest, ARecordedPlayDrivesTheKeyWaitsAndTheHeldDirection) {
  // The recording: decision at frame 3, right from frame 6, up joins it at
  // frame 8.
  ReplayInput none;
  ReplayInput decision;
  decision.buttons[0] = true;
  ReplayInput right;
  right.right = true;
  ReplayInput upRight = right;
  upRight.up = true;
  const ReplayInput frames[] = {none, none, none, decision, none, none, right, right, upRight, upRight};
  g_ReplayRecord = ReplayRecord();
  for (const ReplayInput& f : frames) {
    RecordReplayInput(f.up, f.down, f.left, f.right, f.buttons[0], f.buttons[1], f.buttons[2], f.buttons[3]);
  }
  FlushReplayRun();
  g_ReplayPlaying = 1;

  g_VariableStore.SetVar(kSecondResult, 99);
  Start({KeyInput(KeyWord(kBasicKind, 1, kFirstKey | kWait)),
         Command(CmdKeyInput, {kSecondResult, KeyWord(kBasicKind, 1, kWait)}),
         Command(CmdKeyInput, {kThirdResult, KeyWord(kBasicKind, 2)})});
  // The frame each result first showed.
  std::int32_t answered[3] = {-1, -1, -1};
  for (std::int32_t frame = 0; frame < 10; ++frame) {
    Frame();
    if (answered[0] < 0 && Var(kResult) == 10) answered[0] = frame;
    if (answered[1] < 0 && Var(kSecondResult) == 6) answered[1] = frame;
    if (answered[2] < 0 && Var(kThirdResult) != 0) answered[2] = frame;
  }
  EXPECT_EQ(answered[0], 3);
  EXPECT_EQ(answered[1], 6);
  // The next line runs in the frame after the wait ended, while right alone
  // is held.
  EXPECT_EQ(answered[2], 7);
  EXPECT_EQ(Var(kThirdResult), 6);
  EXPECT_FALSE(interpreter.IsInterpreterRunning());
  EXPECT_EQ(g_ReplayEnded, 0);
}

TEST_F(KeyInputPollTest, AutomaticDecisionAnswersAKeyWaitAtTheNextPoll) {
  Start({Command(CmdAutoKeyInput, {0x1}), KeyInput(KeyWord(kBasicKind, 0, kFirstKey | kWait))});
  Frame();
  EXPECT_EQ(interpreter.keyWait, 1);
  Frame();
  EXPECT_EQ(interpreter.keyWait, 0);
  EXPECT_EQ(Var(kResult), 10);
  // The automatic input lasts one poll.
  Poll();
  EXPECT_EQ(g_GameInput.gameButtonHeld[0], 0);
}

TEST_F(KeyInputPollTest, AutomaticKeyboardKeyAnswersAKeyWait) {
  Start({Command(CmdAutoKeyInput, {1 << 28, 130}), KeyInput(KeyWord(kKeyboardKind, 0, kWait))});
  Frame();
  Frame();
  EXPECT_EQ(interpreter.keyWait, 0);
  EXPECT_EQ(Var(kResult), 130);
}

TEST_F(KeyInputPollTest, ADecisionKeyKeptForEventsStillAnswersAKeyWait) {
  Start({Command(CmdInputControl, {0x1 | 0x100}), KeyInput(KeyWord(kBasicKind, 0, kFirstKey | kWait))});
  Frame();
  Press(SDL_SCANCODE_Z);
  Frame();
  EXPECT_EQ(Var(kResult), 10);
  EXPECT_EQ(g_GameInput.inputAllowed[kAllowDecision], 1);
  EXPECT_EQ(g_GameInput.inputAllowed[kAllowDecision + kHeroPermissionOffset], 0);
}

TEST_F(KeyInputPollTest, ADecisionKeyTurnedOffAnswersNoKeyWait) {
  Start({Command(CmdInputControl, {0x1 | 0x200}), KeyInput(KeyWord(kBasicKind, 0, kFirstKey | kWait))});
  Frame();
  Press(SDL_SCANCODE_Z);
  Frame();
  Frame();
  EXPECT_EQ(interpreter.keyWait, 1);
}

}  // namespace
}  // namespace interpreter_test
