// The wait after each page of the test-play list views: scripted input
// round by round (the script ends in a quit, so a wait that never turns the
// page still ends), and the layer's own pump and input poll with keys and a
// quit message.

#include "game/app/lists/test_play_list_wait.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/shell/state/run_state.h"
#include "platform/win32/windows/messages.h"
#include "tests/game/shell/input/game_input_fixture.h"

namespace {

// What the devices show in one round of the wait.
struct Round {
  bool quit = false;
  bool decisionPressed = false;
  bool decisionHeld = false;
  bool leftPressed = false;
  bool leftHeld = false;
  bool cancelPressed = false;
  bool rightPressed = false;
};

Round Quit() { return {.quit = true}; }
Round Idle() { return {}; }
Round DecisionDown() { return {.decisionPressed = true, .decisionHeld = true}; }
Round DecisionHeld() { return {.decisionHeld = true}; }
Round LeftDown() { return {.leftPressed = true, .leftHeld = true}; }
Round LeftHeld() { return {.leftHeld = true}; }

std::vector<Round> RepeatRound(const Round& round, int times) { return std::vector<Round>(times, round); }

std::vector<Round> Join(std::initializer_list<std::vector<Round>> parts) {
  std::vector<Round> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Plays the rounds; past their end it asks to quit and notes the overrun.
class ScriptedDevices {
 public:
  explicit ScriptedDevices(std::vector<Round> rounds) : rounds_(std::move(rounds)) {}

  ListWaitDevices Devices() {
    return {[this] {
              if (next_ >= rounds_.size()) {
                overran_ = true;
                return true;
              }
              return rounds_[next_].quit;
            },
            [this] { Poll(rounds_[next_++]); }, [this] { ++pauses_; }};
  }

  int polls() const { return static_cast<int>(next_); }
  int pauses() const { return pauses_; }
  bool overran() const { return overran_; }

 private:
  static void Poll(const Round& round) {
    g_GameInput = GameInput();
    g_GameInput.gameButtonPressed[0] = round.decisionPressed ? 1 : 0;
    g_GameInput.gameButtonHeld[0] = round.decisionHeld || round.decisionPressed ? 1 : 0;
    g_GameInput.mousePressed[kMouseLeft] = round.leftPressed ? 1 : 0;
    g_GameInput.mouseHeld[kMouseLeft] = round.leftHeld || round.leftPressed ? 1 : 0;
    g_GameInput.gameButtonPressed[1] = g_GameInput.gameButtonHeld[1] = round.cancelPressed ? 1 : 0;
    g_GameInput.mousePressed[kMouseRight] = g_GameInput.mouseHeld[kMouseRight] = round.rightPressed ? 1 : 0;
  }

  std::vector<Round> rounds_;
  std::size_t next_ = 0;
  int pauses_ = 0;
  bool overran_ = false;
};

class ListWaitTest : public ::testing::Test {
 protected:
  ListWaitTest() { g_RunState.SceneState = 1; }
  ~ListWaitTest() override {
    g_RunState.SceneState = savedScene_;
    g_GameInput = GameInput();
  }

 private:
  std::int32_t savedScene_ = g_RunState.SceneState;
};

TEST_F(ListWaitTest, TurnsThePageOnTheDecisionKeyOrALeftClickAndEndsOnAQuit) {
  struct Case {
    const char* name;
    std::vector<Round> rounds;
    bool goesOn;
    int polls;
  };
  const Case cases[] = {
      {"TheDecisionKeyGoesDown", {DecisionDown()}, true, 1},
      {"TheLeftButtonGoesDown", {LeftDown()}, true, 1},
      {"AfterIdleRounds", {Idle(), Idle(), DecisionDown()}, true, 3},
      // Held from the page before: 31 rounds, about half a second.
      {"TheDecisionKeyHeld", RepeatRound(DecisionHeld(), 31), true, 31},
      {"TheLeftButtonHeld", RepeatRound(LeftHeld(), 31), true, 31},
      {"KeyAndButtonHeldInTurn", Join({RepeatRound(DecisionHeld(), 15), RepeatRound(LeftHeld(), 16)}), true,
       31},
      {"ThirtyRoundsHeldAreNotEnough", Join({RepeatRound(DecisionHeld(), 30), {Quit()}}), false, 30},
      // A release starts the count again.
      {"TheCountStartsAgainAfterARelease",
       Join({RepeatRound(DecisionHeld(), 30), {Idle()}, RepeatRound(DecisionHeld(), 31)}), true, 62},
      {"OtherButtonsDoNotTurnIt", {{.cancelPressed = true}, {.rightPressed = true}, Quit()}, false, 2},
      {"AQuitAtOnce", {Quit()}, false, 0},
      {"AQuitWhileHeld", Join({RepeatRound(DecisionHeld(), 5), {Quit()}}), false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_RunState.SceneState = 1;
    ScriptedDevices script(c.rounds);
    EXPECT_EQ(WaitForNextListPage(script.Devices()), c.goesOn);
    EXPECT_FALSE(script.overran());
    EXPECT_EQ(script.polls(), c.polls);
    // A pause after every round that did not turn the page.
    EXPECT_EQ(script.pauses(), c.goesOn ? c.polls - 1 : c.polls);
    EXPECT_EQ(g_RunState.SceneState, c.goesOn ? 1 : -1);
  }
}

// The layer's pump and the game input poll on SDL's dummy driver, each
// pause one frame of the fake clock; past the limit the wait is made to end.
class ListWaitOnDevicesTest : public game_input_test::GameInputTest {
 protected:
  ListWaitOnDevicesTest() { g_RunState.SceneState = 1; }
  ~ListWaitOnDevicesTest() override {
    g_RunState.SceneState = savedScene_;
    RuZiv::g_WindowState.quit = 0;
    RuZiv::Library_ClearEndRequest();
  }

  ListWaitDevices LimitedDevices() {
    const ListWaitDevices defaults = DefaultListWaitDevices();
    return {[this, defaults] {
              if (rounds_ >= kLimit) {
                overran_ = true;
                return true;
              }
              return defaults.quitRequested();
            },
            [this, defaults] {
              ++rounds_;
              defaults.poll();
            },
            [this] { NextFrame(); }};
  }

  static constexpr int kLimit = 200;
  int rounds_ = 0;
  bool overran_ = false;

 private:
  std::int32_t savedScene_ = g_RunState.SceneState;
};

TEST_F(ListWaitOnDevicesTest, AKeyThatGoesDownTurnsThePage) {
  Press(SDL_SCANCODE_Z);
  EXPECT_TRUE(WaitForNextListPage(LimitedDevices()));
  EXPECT_FALSE(overran_);
  EXPECT_EQ(rounds_, 1);
}

TEST_F(ListWaitOnDevicesTest, AKeyHeldFromThePageBeforeTurnsItAfterHalfASecond) {
  Press(SDL_SCANCODE_Z);
  ASSERT_TRUE(WaitForNextListPage(LimitedDevices()));
  rounds_ = 0;
  NextFrame();
  EXPECT_TRUE(WaitForNextListPage(LimitedDevices()));
  EXPECT_FALSE(overran_);
  EXPECT_EQ(rounds_, 31);
}

TEST_F(ListWaitOnDevicesTest, AQuitMessageEndsTheWaitAndTheGame) {
  win32::PostQuitMessage(0);
  EXPECT_FALSE(WaitForNextListPage(LimitedDevices()));
  EXPECT_FALSE(overran_);
  EXPECT_EQ(rounds_, 0);
  EXPECT_EQ(g_RunState.SceneState, -1);
}

}  // namespace
