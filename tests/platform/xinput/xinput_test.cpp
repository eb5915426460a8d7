// XInput over SDL's virtual game controllers.

#include "platform/xinput/xinput.h"

#include <gtest/gtest.h>

#include "tests/support/virtual_pads.h"

namespace {

using test_support::VirtualPad;

// Attaches virtual pads, changes their buttons and axes, and checks what XInputGetState reports,
// then sends vibration the other way and reads it from the pad. Pads are addressed by user index,
// which counts game controllers only: the plain joystick attached first takes none, so First is 0
// and Second is 1.
TEST(XInput, UserIndicesAreTheGameControllersInOrder) {
  auto joystick = VirtualPad::Joystick("Plain", 2, 2, 0);
  auto first = VirtualPad::Controller("First");
  auto second = VirtualPad::Controller("Second");
  xinput::XINPUT_STATE state{};
  EXPECT_EQ(xinput::XInputGetState(0, &state), win32::ERROR_SUCCESS);
  EXPECT_EQ(xinput::XInputGetState(1, &state), win32::ERROR_SUCCESS);
  // Index 2 is a valid slot with nothing in it, while 4 lies beyond the four slots 0 to 3; the two
  // give different errors.
  EXPECT_EQ(xinput::XInputGetState(2, &state), xinput::ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(xinput::XInputGetState(4, &state), xinput::ERROR_BAD_ARGUMENTS);
  // Pressing A on the second controller shows on index 1.
  second->SetButton(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_EQ(xinput::XInputGetState(1, &state), win32::ERROR_SUCCESS);
  // Comparing the whole word also shows that no other button bit is set.
  EXPECT_EQ(state.Gamepad.wButtons, xinput::XINPUT_GAMEPAD_A);
  ASSERT_EQ(xinput::XInputGetState(0, &state), win32::ERROR_SUCCESS);
  EXPECT_EQ(state.Gamepad.wButtons, 0);
}

TEST(XInput, ButtonsSticksAndTriggersTakeXInputsShape) {
  auto pad = VirtualPad::Controller("Pad");
  const struct {
    SDL_GameControllerButton button;
    xinput::WORD bit;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, xinput::XINPUT_GAMEPAD_DPAD_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, xinput::XINPUT_GAMEPAD_DPAD_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, xinput::XINPUT_GAMEPAD_DPAD_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, xinput::XINPUT_GAMEPAD_DPAD_RIGHT},
      {SDL_CONTROLLER_BUTTON_START, xinput::XINPUT_GAMEPAD_START},
      {SDL_CONTROLLER_BUTTON_BACK, xinput::XINPUT_GAMEPAD_BACK},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, xinput::XINPUT_GAMEPAD_LEFT_THUMB},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, xinput::XINPUT_GAMEPAD_RIGHT_THUMB},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, xinput::XINPUT_GAMEPAD_LEFT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, xinput::XINPUT_GAMEPAD_RIGHT_SHOULDER},
      {SDL_CONTROLLER_BUTTON_A, xinput::XINPUT_GAMEPAD_A},
      {SDL_CONTROLLER_BUTTON_B, xinput::XINPUT_GAMEPAD_B},
      {SDL_CONTROLLER_BUTTON_X, xinput::XINPUT_GAMEPAD_X},
      {SDL_CONTROLLER_BUTTON_Y, xinput::XINPUT_GAMEPAD_Y},
  };
  xinput::XINPUT_STATE state{};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.bit);
    pad->SetButton(b.button, true);
    ASSERT_EQ(xinput::XInputGetState(0, &state), win32::ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.wButtons, b.bit);
    // Released before the next pass, because each check expects exactly one bit in wButtons.
    pad->SetButton(b.button, false);
  }
  // SDL's y axes point down, XInput's up.
  pad->SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 1234);
  // Flipping -32768 gives 32768, which does not fit a signed 16-bit value, so the result must stop
  // at 32767. The x axis below is not flipped and keeps -32768.
  pad->SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  pad->SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
  pad->SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, 100);
  pad->SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  // A virtual controller's triggers span the whole axis; SDL halves them.
  pad->SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  // Saved first because the next call overwrites state. The number must change when the input has
  // changed; by how much is not fixed.
  const xinput::DWORD before = state.dwPacketNumber;
  ASSERT_EQ(xinput::XInputGetState(0, &state), win32::ERROR_SUCCESS);
  EXPECT_NE(state.dwPacketNumber, before);
  EXPECT_EQ(state.Gamepad.sThumbLX, 1234);
  EXPECT_EQ(state.Gamepad.sThumbLY, 32767);
  EXPECT_EQ(state.Gamepad.sThumbRX, -32768);
  EXPECT_EQ(state.Gamepad.sThumbRY, -100);
  EXPECT_EQ(state.Gamepad.bLeftTrigger, 255);
  // Raw 0 is the middle of the axis, so the trigger reads about half of its 0 to 255 range: 127.
  EXPECT_EQ(state.Gamepad.bRightTrigger, 127);
}

TEST(XInput, VibrationDrivesTheRumble) {
  auto pad = VirtualPad::Controller("Pad");
  // The first value is the left motor and the second the right; they must arrive as low and high.
  // Two different values would expose a swap.
  xinput::XINPUT_VIBRATION vibration{0xFFFF, 0x1000};
  ASSERT_EQ(xinput::XInputSetState(0, &vibration), win32::ERROR_SUCCESS);
  EXPECT_EQ(pad->LastRumble().low, 0xFFFF);
  EXPECT_EQ(pad->LastRumble().high, 0x1000);
  // Zero speeds must reach the pad as well, or a rumble once started would not stop.
  vibration = {0, 0};
  ASSERT_EQ(xinput::XInputSetState(0, &vibration), win32::ERROR_SUCCESS);
  EXPECT_EQ(pad->LastRumble().low, 0);
  EXPECT_EQ(pad->LastRumble().high, 0);
  // Only one pad is attached, so index 1 is an empty slot.
  EXPECT_EQ(xinput::XInputSetState(1, &vibration), xinput::ERROR_DEVICE_NOT_CONNECTED);
}

}  // namespace
