// Pad 1 in the input poll: the hat reduced to four directions, the hat and
// stick switches, and a hat held since before the map scene's start.

#include <gtest/gtest.h>

#include "tests/game/shell/input/game_input_fixture.h"

namespace game_input_test {
namespace {

using test_support::VirtualPad;

// Drives a virtual pad through the input poll and checks the directions and buttons that reach
// g_GameInput. The base fixture has already started the input system when this constructor's body
// runs, and pad_ exists by then, so ending and starting input again lets it find the pad. A test
// then changes the hat, stick or a button and calls Poll before it reads the result.
class PadPollTest : public GameInputTest {
 protected:
  // The pad must be there when the input system starts.
  PadPollTest() : pad_(VirtualPad::Joystick("Stick", 2, 8, 1)) {
    RuZiv::Input_End();
    StartInput();
  }

  std::unique_ptr<VirtualPad> pad_;
};

TEST_F(PadPollTest, TheHatsDiagonalsResolveByTheLastCardinalDirection) {
  struct Step {
    const char* name;
    Uint8 hat;
    std::int32_t raw;
    std::int32_t resolved;
    std::int32_t dir8;
  };
  // The steps build on each other, so their order matters. Angles are hundredths of a degree
  // clockwise from up. A diagonal resolves to whichever of its two directions was not the last
  // cardinal: up-right after up gives 9000, right. dir8 keeps the diagonal, numbered as on a
  // numeric keypad.
  const Step steps[] = {
      {"DiagonalFirst", SDL_HAT_RIGHTUP, 4500, 0, 9},
      {"Up", SDL_HAT_UP, 0, 0, 8},
      {"UpToUpRight", SDL_HAT_RIGHTUP, 4500, 9000, 9},
      {"Right", SDL_HAT_RIGHT, 9000, 9000, 6},
      {"RightToDownRight", SDL_HAT_RIGHTDOWN, 13500, 18000, 3},
      {"Down", SDL_HAT_DOWN, 18000, 18000, 2},
      {"DownToDownRight", SDL_HAT_RIGHTDOWN, 13500, 9000, 3},
      {"DownToDownLeft", SDL_HAT_LEFTDOWN, 22500, 27000, 1},
      {"Left", SDL_HAT_LEFT, 27000, 27000, 4},
      {"LeftToDownLeft", SDL_HAT_LEFTDOWN, 22500, 18000, 1},
      {"LeftToUpLeft", SDL_HAT_LEFTUP, 31500, 0, 7},
      // Centred changes neither the last cardinal nor the resolved value.
      {"Centred", SDL_HAT_CENTERED, -1, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    pad_->SetHat(0, s.hat);
    Poll();
    EXPECT_EQ(g_GameInput.povRaw, s.raw);
    EXPECT_EQ(g_GameInput.povResolved, s.resolved);
    EXPECT_EQ(g_GameInput.dir8, s.dir8);
  }
}

TEST_F(PadPollTest, TheHatAndTheStickSteerOnlyWithTheirSwitchesOn) {
  struct Case {
    const char* name;
    std::uint8_t hatSwitch;
    std::uint8_t stickSwitch;
    Uint8 hat;
    Sint16 stickY;
    std::uint8_t up;
  };
  const Case cases[] = {
      {"HatOn", 1, 1, SDL_HAT_UP, 0, 1},
      {"HatOff", 0, 1, SDL_HAT_UP, 0, 0},
      {"StickOn", 1, 1, SDL_HAT_CENTERED, -32768, 1},
      {"StickOff", 1, 0, SDL_HAT_CENTERED, -32768, 0},
      {"StickInsideTheThreshold", 1, 1, SDL_HAT_CENTERED, -1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_SystemState.reservedFlags2 = {c.hatSwitch, c.stickSwitch};
    pad_->SetHat(0, c.hat);
    pad_->SetAxis(1, c.stickY);
    Poll();
    EXPECT_EQ(g_GameInput.dirHeld[kDirUp], c.up);
    // Centring both and polling again keeps one case's direction from carrying over into the next.
    pad_->SetHat(0, SDL_HAT_CENTERED);
    pad_->SetAxis(1, 0);
    Poll();
  }
}

TEST_F(PadPollTest, AHatHeldAtTheMapScenesStartSteersOnlyOnceItWasCentred) {
  pad_->SetHat(0, SDL_HAT_DOWN);
  NextFrame();
  // The hat is still down at this check, so povCentredSeen stays 0 and polls give no direction
  // until one sees it centred.
  CheckPadPovCentred();
  EXPECT_EQ(g_GameInput.povCentredSeen, 0);
  Poll();
  EXPECT_EQ(g_GameInput.dir8, 0);
  pad_->SetHat(0, SDL_HAT_CENTERED);
  Poll();
  EXPECT_EQ(g_GameInput.povCentredSeen, 1);
  pad_->SetHat(0, SDL_HAT_DOWN);
  Poll();
  EXPECT_EQ(g_GameInput.dir8, 2);
}

TEST_F(PadPollTest, PadButtonsPressTheButtonsAssignedToThem) {
  pad_->SetButton(1, true);  // button 2: cancel
  Poll();
  EXPECT_EQ(g_GameInput.padBits & 0x20, 0x20);
  EXPECT_EQ(g_GameInput.buttonHeld, (std::array<std::uint8_t, 4>{0, 1, 0, 0}));
  // The button is still physically down; the poll drops it because pad input is no longer allowed.
  g_GameInput.inputAllowed[kAllowPad] = 0;
  Poll();
  EXPECT_EQ(g_GameInput.padBits, 0);
  EXPECT_EQ(g_GameInput.buttonHeld, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace game_input_test
