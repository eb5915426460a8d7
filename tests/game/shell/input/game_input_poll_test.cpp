// The input poll over keys, mouse buttons and positions injected through the
// input devices.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/shell/state/key_assignment.h"
#include "tests/game/shell/input/game_input_fixture.h"

namespace game_input_test {
namespace {

// A key going down (true) or up.
struct KeyEvent {
  SDL_Scancode key;
  bool down;
};

// The direction readings after one poll.
struct Directions {
  // The numbers follow the numeric pad: 8 up, 2 down, 4 left, 6 right, the corners 7, 9, 1 and 3,
  // and 0 for no direction. The vertical reading is 8, 2 or 0 and the horizontal one 4, 6 or 0.
  int dir8;
  int dir4;
  int vertical;
  int horizontal;
  bool operator==(const Directions&) const = default;
};

// Lets GoogleTest print the four readings by name when a step fails.
std::ostream& operator<<(std::ostream& out, const Directions& d) {
  return out << "dir8 " << d.dir8 << " dir4 " << d.dir4 << " vertical " << d.vertical << " horizontal "
             << d.horizontal;
}

// The events of a step are pushed together and seen by a single poll. A step without events checks
// that held keys keep their readings.
struct DirectionStep {
  std::vector<KeyEvent> events;
  Directions expected;
};

struct DirectionScenario {
  const char* name;
  std::vector<DirectionStep> steps;
};

using DirectionTest = GameInputTest;

// In UpHeldThenLeft the diagonal is 7 while the four-way reading goes to 4, the newer direction;
// once left is up, both return to 8. Of two opposite keys the later one wins, and releasing it
// brings back the earlier one if that is still down.
TEST_F(DirectionTest, TheLaterPressWinsAndTheFourWayReadingFollowsTheLatestDirection) {
  const DirectionScenario scenarios[] = {
      {"LeftThenRightThenRightReleased",
       {{{{SDL_SCANCODE_LEFT, true}}, {4, 4, 0, 4}},
        {{{SDL_SCANCODE_RIGHT, true}}, {6, 6, 0, 6}},
        {{{SDL_SCANCODE_RIGHT, false}}, {4, 4, 0, 4}},
        {{{SDL_SCANCODE_LEFT, false}}, {0, 0, 0, 0}}}},
      {"UpHeldThenLeft",
       {{{{SDL_SCANCODE_UP, true}}, {8, 8, 8, 0}},
        {{{SDL_SCANCODE_LEFT, true}}, {7, 4, 8, 4}},
        {{}, {7, 4, 8, 4}},
        // The four-way reading hands back to the direction still held.
        {{{SDL_SCANCODE_LEFT, false}}, {8, 8, 8, 0}}}},
      {"DownAndRightThenDownReleased",
       {{{{SDL_SCANCODE_DOWN, true}, {SDL_SCANCODE_RIGHT, true}}, {3, 6, 2, 6}},
        {{{SDL_SCANCODE_DOWN, false}}, {6, 6, 0, 6}}}},
      {"UpThenDownOnTheNumericPad",
       {{{{SDL_SCANCODE_KP_8, true}}, {8, 8, 8, 0}},
        {{{SDL_SCANCODE_KP_2, true}}, {2, 2, 2, 0}},
        {{{SDL_SCANCODE_KP_2, false}}, {8, 8, 8, 0}}}},
      {"RightReleasedWhileUpAndLeftHeld",
       {{{{SDL_SCANCODE_UP, true}}, {8, 8, 8, 0}},
        {{{SDL_SCANCODE_RIGHT, true}}, {9, 6, 8, 6}},
        {{{SDL_SCANCODE_LEFT, true}}, {7, 4, 8, 4}},
        {{{SDL_SCANCODE_LEFT, false}}, {9, 6, 8, 6}},
        {{{SDL_SCANCODE_RIGHT, false}}, {8, 8, 8, 0}}}},
  };
  for (const DirectionScenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    int step = 0;
    for (const DirectionStep& s : scenario.steps) {
      for (const KeyEvent& e : s.events) PushKey(e.key, e.down);
      Poll();
      const GameInput& in = g_GameInput;
      // The extra parentheses keep the preprocessor from splitting the braced list at its commas
      // into several macro arguments.
      EXPECT_EQ((Directions{in.dir8, in.dir4, in.dirVertical, in.dirHorizontal}), s.expected) << "step " << step;
      ++step;
    }
    // Every key of the scenario is up again before the next.
    for (SDL_Scancode key : {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
                             SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_2}) {
      // The scenarios share one fixture, so a key left down, or the memory of which came first,
      // would leak into the next scenario.
      Release(key);
    }
    // The releases are just queued events until a poll takes them in; the ASSERT below then makes
    // sure the next scenario starts from rest.
    Poll();
    ASSERT_EQ(g_GameInput.dir8, 0);
  }
}

// The key stays down over both polls: the pressed and changed readings fall back to 0 on the
// second, while dir8 keeps 8 as long as the key is held.
TEST_F(DirectionTest, APressGivesItsCodesForOneFrameOnly) {
  Press(SDL_SCANCODE_UP);
  Poll();
  EXPECT_EQ(g_GameInput.dirPressed, (std::array<std::uint8_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(g_GameInput.dirPressedCode, 8);
  EXPECT_EQ(g_GameInput.dir8Changed, 8);
  EXPECT_EQ(g_GameInput.dirVerticalPressed, 8);
  Poll();
  EXPECT_EQ(g_GameInput.dirPressed, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(g_GameInput.dirPressedCode, 0);
  EXPECT_EQ(g_GameInput.dir8Changed, 0);
  EXPECT_EQ(g_GameInput.dirVerticalPressed, 0);
  EXPECT_EQ(g_GameInput.dir8, 8);
}

// The polls (1 = the first with the key down) on which a flag is set while
// the key stays down.
template <typename Reading>
std::vector<int> FramesWhileHeld(GameInputTest& test, SDL_Scancode key, int frames, Reading reading) {
  // Collects the poll numbers at which the reading is true while the key is down. It ends with a
  // release and one more poll, so the next call begins with the key up and its hold counting
  // starts anew.
  std::vector<int> found;
  test.Press(key);
  for (int frame = 1; frame <= frames; ++frame) {
    test.Poll();
    if (reading(g_GameInput)) found.push_back(frame);
  }
  test.Release(key);
  test.Poll();
  return found;
}

using KeyRepeatTest = GameInputTest;

TEST_F(KeyRepeatTest, HeldButtonsAndDirectionsRepeatAfterTheDelayThenEveryInterval) {
  // The readings are plain function pointers, which works because the lambdas capture nothing.
  struct Case {
    const char* name;
    int frameStep;
    SDL_Scancode key;
    bool (*reading)(const GameInput&);
    std::vector<int> frames;
  };
  // With the fixture's delay of 16 and interval of 5, a button repeats on polls 16, 21 and 26; 31
  // would lie beyond the 28 polls. Poll 1 is absent because the press itself does not set the
  // button's repeat flag, while a direction does report its press there and then repeats from poll
  // 17 on.
  const Case cases[] = {
      {"DecisionAt60Fps", 1, SDL_SCANCODE_Z, [](const GameInput& in) { return in.button1Repeat != 0; },
       {16, 21, 26}},
      {"CancelAt60Fps", 1, SDL_SCANCODE_X, [](const GameInput& in) { return in.button2Repeat != 0; },
       {16, 21, 26}},
      // 16 and 5 sixtieths are 8 and 2 frames at 30 frames a second.
      {"DecisionAt30Fps", 2, SDL_SCANCODE_Z, [](const GameInput& in) { return in.button1Repeat != 0; },
       {8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28}},
      // A direction's hold counter starts on the poll after the press.
      {"FourWayDirection", 1, SDL_SCANCODE_DOWN, [](const GameInput& in) { return in.dir4Repeat == 2; },
       {1, 17, 22, 27}},
      {"EightWayDirection", 1, SDL_SCANCODE_DOWN, [](const GameInput& in) { return in.dir8Repeat == 2; },
       {1, 17, 22, 27}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The step is how many sixtieths of a second one poll stands for. With 2, the delay becomes 16
    // / 2 = 8 polls and the interval 5 / 2 = 2, rounded down.
    g_FrameStep = c.frameStep;
    EXPECT_EQ(FramesWhileHeld(*this, c.key, 28, c.reading), c.frames);
  }
}

using PermissionTest = GameInputTest;

TEST_F(PermissionTest, AForbiddenInputReadsAsUpWhileOtherRoutesStillWork) {
  // The forbidden index points into inputAllowed, which holds permissions for single keys, such as
  // 0x2C for Z, next to permissions for whole actions, such as kAllowDecision. Banning a key
  // leaves the other keys of that action working; banning the action stops them too.
  struct Case {
    const char* name;
    std::size_t forbidden;
    SDL_Scancode key;
    bool (*reading)(const GameInput&);
    bool expected;
  };
  const auto decision = [](const GameInput& in) { return in.buttonHeld[0] != 0; };
  const auto up = [](const GameInput& in) { return in.dirHeld[kDirUp] != 0; };
  const Case cases[] = {
      {"ZForbiddenBlocksTheDecisionKey", 0x2C, SDL_SCANCODE_Z, decision, false},
      {"ZForbiddenLeavesEnter", 0x2C, SDL_SCANCODE_RETURN, decision, true},
      {"ZForbiddenLeavesSpace", 0x2C, SDL_SCANCODE_SPACE, decision, true},
      {"ZForbiddenLeavesPadEnter", 0x2C, SDL_SCANCODE_KP_ENTER, decision, true},
      {"DecisionForbidden", kAllowDecision, SDL_SCANCODE_RETURN, decision, false},
      {"UpForbidden", kAllowUp, SDL_SCANCODE_UP, up, false},
      {"UpArrowForbiddenLeavesPadEight", 0xC8, SDL_SCANCODE_KP_8, up, true},
      {"UpArrowForbidden", 0xC8, SDL_SCANCODE_UP, up, false},
      {"DownForbiddenLeavesUp", kAllowDown, SDL_SCANCODE_UP, up, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Allows everything again first, so that the ban of the previous row does not add to this one.
    g_GameInput.inputAllowed.fill(1);
    g_GameInput.inputAllowed[c.forbidden] = 0;
    Press(c.key);
    Poll();
    EXPECT_EQ(c.reading(g_GameInput), c.expected);
    // The key has to be seen as up before the next row, or a reading could come from this row's
    // key.
    Release(c.key);
    Poll();
  }
}

TEST_F(PermissionTest, AForbiddenKeyReadsZeroInTheKeysButTheRawKeysKeepIt) {
  // The permission is applied on the way into keys; rawKeys is filled without it, so code that
  // must know the real key state can still get it.
  g_GameInput.inputAllowed[0x2C] = 0;
  Press(SDL_SCANCODE_Z);
  Poll();
  EXPECT_EQ(g_GameInput.keys[0x2C], 0);
  EXPECT_EQ(g_GameInput.rawKeys[0x2C], 1);
}

TEST_F(PermissionTest, TheAutomaticInputLastsExactlyOnePollAndIgnoresPermissions) {
  // Both actions are forbidden first, so the readings below can only come from the automatic input
  // getting past the permissions.
  g_GameInput.inputAllowed[kAllowDecision] = 0;
  g_GameInput.inputAllowed[kAllowLeft] = 0;
  g_GameInput.autoButton[0] = 1;
  g_GameInput.autoDir[kDirLeft] = 1;
  g_GameInput.autoKeys[0x1C] = 1;
  Poll();
  EXPECT_EQ(g_GameInput.buttonHeld[0], 1);
  EXPECT_EQ(g_GameInput.buttonPressed[0], 1);
  EXPECT_EQ(g_GameInput.dir8, 4);
  EXPECT_EQ(g_GameInput.keys[0x1C], 1);
  // The automatic key 0x1C sets this flag in addition to its entry in keys.
  EXPECT_EQ(g_GameInput.autoEnter, 1);
  // The poll uses up the request and clears it, so a caller who wants an automatic button held
  // must set it again before each poll.
  EXPECT_EQ(g_GameInput.autoButton[0], 0);
  Poll();
  EXPECT_EQ(g_GameInput.buttonHeld[0], 0);
  EXPECT_EQ(g_GameInput.dir8, 0);
  EXPECT_EQ(g_GameInput.keys[0x1C], 0);
  EXPECT_EQ(g_GameInput.autoEnter, 0);
}

// Both keys go down in the same way, but without the focus Z is dropped from keys and buttons,
// while the Windows key is still reported.
TEST_F(PermissionTest, AnInactiveWindowReadsNoKeysButStillSeesTheWindowsKey) {
  Deactivate();
  Press(SDL_SCANCODE_Z);
  Press(SDL_SCANCODE_LGUI);
  Poll();
  EXPECT_EQ(g_GameInput.keys[0x2C], 0);
  EXPECT_EQ(g_GameInput.buttonHeld[0], 0);
  EXPECT_EQ(g_GameInput.windowsKeyPressed, 1);
}

using KeyAssignmentPollTest = GameInputTest;

TEST_F(KeyAssignmentPollTest, SwappedAssignmentsSwapTheKeysThatPressTheButtons) {
  // Slot 0 takes 145, and slot 1, which held it, receives the old 144 in exchange, so no key is
  // lost and none is assigned twice. The other four slots stay as they were.
  SetKeyAssignment(145, 0, true, nullptr);  // X, held by cancel
  EXPECT_EQ(g_SystemState.keyAssignments, (std::array<std::int32_t, 6>{145, 144, 146, 0x10, 0x20, 0x40}));
  struct Case {
    SDL_Scancode key;
    std::array<std::uint8_t, 4> buttons;
  };
  // X and Z trade their buttons, while Escape still cancels and the left Shift key still gives the
  // third button: those routes do not depend on the swapped slots.
  const Case cases[] = {
      {SDL_SCANCODE_X, {1, 0, 0, 0}},
      {SDL_SCANCODE_Z, {0, 1, 0, 0}},
      {SDL_SCANCODE_C, {0, 0, 1, 0}},
      {SDL_SCANCODE_ESCAPE, {0, 1, 0, 0}},
      {SDL_SCANCODE_LSHIFT, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Press(c.key);
    Poll();
    EXPECT_EQ(g_GameInput.buttonHeld, c.buttons);
    // Outside a replay the game's buttons are the same as the device's.
    EXPECT_EQ(g_GameInput.gameButtonHeld, c.buttons);
    Release(c.key);
    Poll();
  }
}

using MousePollTest = GameInputTest;

TEST_F(MousePollTest, APressOutsideTheScreenIsNoClickButADragOutsideStaysHeld) {
  // The steps build on one another: the button state carries over from step to step, so their
  // order matters.
  struct Step {
    const char* name;
    int x;
    int y;
    int button;  // 1 down, -1 up, 0 no change
    std::uint8_t held;
    std::uint8_t pressed;
  };
  // A button pressed outside counts as a fresh press on the poll where the cursor first comes in.
  // Once the game has the button, dragging to x = 700 keeps it held. The point (640, 480) still
  // counts as inside, so the edges of the 640 by 480 screen are included.
  const Step steps[] = {
      {"PressedOutside", -20, 100, 1, 0, 0},
      {"StillDownOutside", -5, 100, 0, 0, 0},
      // Only inside the screen does the button held down reach the game.
      {"MovedInsideStillDown", 100, 100, 0, 1, 1},
      {"Released", 100, 100, -1, 0, 0},
      {"PressedInside", 100, 100, 1, 1, 1},
      {"DraggedOutside", 700, 100, 0, 1, 0},
      {"ReleasedOutside", 700, 100, -1, 0, 0},
      {"PressedOnTheEdge", 640, 480, 1, 1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The cursor moves before the button event is pushed, so the poll judges the press at the new
    // position.
    MoveMouse(s.x, s.y);
    if (s.button != 0) PushMouseButton(SDL_BUTTON_LEFT, s.button > 0);
    Poll();
    EXPECT_EQ(g_GameInput.mouseHeld[kMouseLeft], s.held);
    EXPECT_EQ(g_GameInput.mousePressed[kMouseLeft], s.pressed);
  }
}

TEST_F(MousePollTest, ThePositionIsClampedToTheScreenAndHalvedForADoubledScreen) {
  struct Case {
    int zoom;
    int x;
    int y;
    int gameX;
    int gameY;
    int recordedY;
  };
  // At zoom 2 the position 101, 51 becomes 50, 25, rounded down. The recorded y is taken before
  // clamping and halving, hence 600 beside the clamped 480, and -7 beside 0.
  const Case cases[] = {
      {1, 100, 50, 100, 50, 50},
      {1, -30, 600, 0, 480, 600},
      {2, 101, 51, 50, 25, 51},
      {2, 639, -7, 319, 0, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    g_ScreenZoom = c.zoom;
    MoveMouse(c.x, c.y);
    Poll();
    EXPECT_EQ(g_GameInput.mouseX, c.gameX);
    EXPECT_EQ(g_GameInput.mouseY, c.gameY);
    EXPECT_EQ(g_GameInput.recordedMouseY, c.recordedY);
  }
}

TEST_F(MousePollTest, TheMovementIsTheChangeSinceTheLastPoll) {
  MoveMouse(100, 100);
  Poll();
  MoveMouse(110, 95);
  Poll();
  EXPECT_EQ(g_GameInput.mouseMoveX, 10);
  EXPECT_EQ(g_GameInput.mouseMoveY, -5);
  // A poll without any movement must bring the difference back to 0; the last movement does not
  // linger.
  Poll();
  EXPECT_EQ(g_GameInput.mouseMoveX, 0);
  EXPECT_EQ(g_GameInput.mouseMoveY, 0);
}

// The position is not read while the window is inactive; what stands must
// not be halved again on every poll.
TEST_F(MousePollTest, AnInactiveWindowKeepsTheMousePositionOfADoubledScreen) {
  g_ScreenZoom = 2;
  MoveMouse(200, 120);
  Poll();
  ASSERT_EQ(g_GameInput.mouseX, 100);
  Deactivate();
  // The position is already halved to 100, 60. Halving it again on these three polls would take x
  // to 50, 25 and 12.
  for (int i = 0; i < 3; ++i) Poll();
  EXPECT_EQ(g_GameInput.mouseX, 100);
  EXPECT_EQ(g_GameInput.mouseY, 60);
  EXPECT_EQ(g_GameInput.mouseMoveX, 0);
}

TEST_F(MousePollTest, TheAutomaticMouseClicksAtItsOwnPosition) {
  // The automatic input counts the middle button as index 1, but mouseHeld and mousePressed have
  // it at index 2, as the expected arrays below show.
  g_GameInput.autoMouse[1] = 1;  // middle
  g_GameInput.autoMouseX = 30;
  g_GameInput.autoMouseY = 40;
  Poll();
  EXPECT_EQ(g_GameInput.mouseHeld, (std::array<std::uint8_t, 3>{0, 0, 1}));
  EXPECT_EQ(g_GameInput.mousePressed, (std::array<std::uint8_t, 3>{0, 0, 1}));
  // The position comes from the automatic input too, not from the real cursor.
  EXPECT_EQ(g_GameInput.mouseX, 30);
  EXPECT_EQ(g_GameInput.mouseY, 40);
}

using FunctionKeyPollTest = GameInputTest;

TEST_F(FunctionKeyPollTest, FunctionKeysReportTheirPressAndF10ItsRelease) {
  Press(SDL_SCANCODE_F8);
  Press(SDL_SCANCODE_F10);
  Poll();
  EXPECT_EQ(g_GameInput.functionKeyHeld[kF8], 1);
  EXPECT_EQ(g_GameInput.functionKeyPressed[kF8], 1);
  // The neighbouring key stays at 0, so the two presses land in their own slots.
  EXPECT_EQ(g_GameInput.functionKeyPressed[kF9], 0);
  Poll();
  EXPECT_EQ(g_GameInput.functionKeyHeld[kF8], 1);
  EXPECT_EQ(g_GameInput.functionKeyPressed[kF8], 0);
  Release(SDL_SCANCODE_F10);
  Poll();
  // F10 has a flag for its release, which like a press lasts a single poll.
  EXPECT_EQ(g_GameInput.f10Released, 1);
  Poll();
  EXPECT_EQ(g_GameInput.f10Released, 0);
}

using ReplayPollTest = GameInputTest;

// Two sets of readings exist side by side during playback: buttonHeld follows the device, while
// gameButtonHeld and the directions follow the recording, so the player's keys cannot steer a
// replay.
TEST_F(ReplayPollTest, DuringPlaybackTheGameButtonsComeFromTheRecordingAndTheDevicesKeepTheirOwn) {
  g_ReplayPlaying = 1;
  g_GameInput.inputAllowed[kAllowDecision] = 0;
  Press(SDL_SCANCODE_Z);
  Press(SDL_SCANCODE_UP);
  Poll();
  // The device button ignores the permission; the recording (all off here)
  // gives the directions and the game buttons.
  EXPECT_EQ(g_GameInput.buttonHeld[0], 1);
  EXPECT_EQ(g_GameInput.gameButtonHeld[0], 0);
  EXPECT_EQ(g_GameInput.dir8, 0);
  // Each poll of a running playback moves the frame count on by one. Once the replay has ended, as
  // set below, polling leaves the count alone.
  EXPECT_EQ(g_ReplayRecord.replayFrames, 1);
  g_ReplayEnded = 1;
  Poll();
  EXPECT_EQ(g_ReplayRecord.replayFrames, 1);
}

// What the rest of the game reads of one poll's directions and game buttons.
struct GameKeyStates {
  // Holds just readings that the recording drives. buttonHeld is left out on purpose, since during
  // playback it shows the device, where no key is down.
  std::array<std::uint8_t, 4> dirHeld;
  std::array<std::uint8_t, 4> gameButtonHeld;
  std::array<std::uint8_t, 4> gameButtonPressed;
  int dir8;
  int dir4;
  bool operator==(const GameKeyStates&) const = default;
};

GameKeyStates CurrentGameKeyStates() {
  return {g_GameInput.dirHeld, g_GameInput.gameButtonHeld, g_GameInput.gameButtonPressed, g_GameInput.dir8,
          g_GameInput.dir4};
}

TEST_F(ReplayPollTest, ARecordedPlayReplaysToTheSameKeyStatesFrameByFrame) {
  // Keys go down and up on a fixed schedule, with a hold past a full run.
  struct Step {
    // Counted from 0; the event is pushed just before the poll of that frame, so the frame's own
    // readings already show it.
    int frame;
    SDL_Scancode key;
    bool down;
  };
  // X is down from frame 12 up to 260, which makes 248 frames. The schedule also has a one-frame
  // tap of Z, two keys changing in the same frame and diagonals reached one key at a time.
  const Step steps[] = {
      {2, SDL_SCANCODE_RIGHT, true}, {5, SDL_SCANCODE_Z, true},     {6, SDL_SCANCODE_Z, false},
      {6, SDL_SCANCODE_UP, true},    {9, SDL_SCANCODE_RIGHT, false}, {12, SDL_SCANCODE_X, true},
      {13, SDL_SCANCODE_LSHIFT, true}, {260, SDL_SCANCODE_X, false}, {261, SDL_SCANCODE_UP, false},
      {262, SDL_SCANCODE_LSHIFT, false}, {270, SDL_SCANCODE_LEFT, true}, {271, SDL_SCANCODE_DOWN, true},
      {275, SDL_SCANCODE_LEFT, false}, {276, SDL_SCANCODE_DOWN, false},
  };
  // The last event is at frame 276, so the recording also ends with a stretch in which nothing is
  // held.
  constexpr int kFrames = 300;
  // The live polls write into this record, so it must start empty; otherwise playback would begin
  // with frames from somewhere else.
  g_ReplayRecord = ReplayRecord();
  std::vector<GameKeyStates> live;
  for (int frame = 0; frame < kFrames; ++frame) {
    for (const Step& step : steps) {
      if (step.frame == frame) PushKey(step.key, step.down);
    }
    Poll();
    live.push_back(CurrentGameKeyStates());
  }
  // Stores the run that is still being counted. The closing stretch has no further key change to
  // end it, and without this call its frames would be absent from playback.
  FlushReplayRun();
  // The schedule reached the game: a hold past 240 frames and every button.
  EXPECT_EQ(live[100].gameButtonHeld, (std::array<std::uint8_t, 4>{0, 1, 1, 0}));
  // Frame 5 is the one where Z goes down; it is released on the very next frame, so the recording
  // has to keep a press one frame long.
  EXPECT_EQ(live[5].gameButtonPressed[0], 1);
  EXPECT_EQ(live[272].dir8, 1);

  // Playback from a fresh input with every key up.
  g_GameInput = GameInput();
  // The poll memory is reset along with the input, because presses and repeats are worked out from
  // the previous state. The record itself is kept, as it is what gets played.
  g_GameInputPollMemory = GameInputPollMemory{};
  g_ReplayPlaying = 1;
  for (int frame = 0; frame < kFrames; ++frame) {
    Poll();
    // Stops at the first frame that differs; after one slip the later frames would mostly repeat
    // the same error.
    ASSERT_EQ(CurrentGameKeyStates(), live[static_cast<std::size_t>(frame)]) << "frame " << frame;
  }
  // Playing the last recorded frame does not end the replay. The end is noticed by the following
  // poll, the 301st, which finds nothing left to play.
  EXPECT_EQ(g_ReplayEnded, 0);
  EXPECT_EQ(g_ReplayRecord.replayFrames, kFrames);
  Poll();
  EXPECT_EQ(g_ReplayEnded, 1);
}

}  // namespace
}  // namespace game_input_test
