// Pads through the input numbers: XInput controllers first, then the
// DirectInput pads, on SDL's virtual pads.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/library/input/input_fixture.h"

namespace input_test {
namespace {

using namespace RuZiv;
using test_support::VirtualPad;

using PadTest = InputTest;

TEST_F(PadTest, BadInputNumbersReadNothing) {
  StartInput();
  EXPECT_EQ(Input_GetPadState(1), 0);  // no pads
  auto first = VirtualPad::Joystick("One", 2, 4, 1);
  auto second = VirtualPad::Joystick("Two", 2, 4, 1);
  ASSERT_EQ(Input_SetupPads(), 0);
  ASSERT_EQ(g_InputDeviceState.padCount, 2);
  first->SetButton(0, true);
  second->SetButton(0, true);
  NextFrame();
  EXPECT_EQ(Input_GetPadState(1), 0x10);
  EXPECT_EQ(Input_GetPadState(2), 0x10);
  EXPECT_EQ(Input_GetPadState(17), 0);
  EXPECT_EQ(Input_GetPadState(3), 0);
  EXPECT_EQ(Input_GetPadState(-3), 0);
  // Bit 0x1000 with pad index 4: only that index's keys, which are none.
  PushKey(SDL_SCANCODE_Z, true);
  NextFrame();
  EXPECT_EQ(Input_GetPadState(0x1005), 0);
  EXPECT_EQ(Input_GetPadState(0x1001), 0x10);  // pad 1's button 1 and its key Z
  PadRawState raw{};
  EXPECT_EQ(Input_GetPadRawState(3, &raw), -1);
  EXPECT_EQ(raw.POV[0], -1);
  EXPECT_EQ(raw.X, 0);
  EXPECT_EQ(Input_IsXInputPad(3), -1);
  EXPECT_EQ(Input_IsXInputPad(2), 0);
  PadXInputState xinputState{};
  xinputState.LeftTrigger = 7;
  EXPECT_EQ(Input_GetPadXInputState(1, &xinputState), -1);  // not an XInput controller
  EXPECT_EQ(xinputState.LeftTrigger, 0);
}

TEST_F(PadTest, DirectInputPadsGiveHatsAxesAndButtonsUpTo24) {
  auto pad = VirtualPad::Joystick("Stick", 2, 32, 1);
  StartInput();
  ASSERT_EQ(g_InputDeviceState.padCount, 1);
  pad->SetHat(0, SDL_HAT_RIGHTUP);
  NextFrame();
  EXPECT_EQ(Input_GetPadState(1), 0xC);
  PadRawState raw{};
  ASSERT_EQ(Input_GetPadRawState(1, &raw), 0);
  EXPECT_EQ(raw.POV[0], 4500);
  EXPECT_EQ(raw.POV[1], -1);
  pad->SetHat(0, SDL_HAT_CENTERED);
  for (int button = 20; button < 32; ++button) pad->SetButton(button, true);
  NextFrame();
  EXPECT_EQ(Input_GetPadState(1), 0xF << 24);  // buttons 20-23; 24-31 are hidden
  // Axes in -1000 to 1000, the 0.35 dead zone cut out.
  pad->SetAxis(0, -32768);
  pad->SetAxis(1, 11000);
  NextFrame();
  ASSERT_EQ(Input_GetPadRawState(1, &raw), 0);
  EXPECT_EQ(raw.X, -1000);
  EXPECT_EQ(raw.Y, 0);
  EXPECT_EQ(Input_GetPadState(1) & 0xF, 0x2);
}

TEST_F(PadTest, XInputControllersComeFirstAndConvertTheirReading) {
  auto plain = VirtualPad::Joystick("Plain", 2, 4, 0);
  auto controller = VirtualPad::Controller("Pad");
  StartInput();
  ASSERT_EQ(g_InputDeviceState.padCount, 2);
  EXPECT_EQ(Input_IsXInputPad(1), 1);
  EXPECT_EQ(Input_IsXInputPad(2), 0);
  EXPECT_EQ(std::u16string(g_InputDeviceState.pads[0].instanceName), u"Controller (XBOX 360 For Windows)");
  EXPECT_EQ(std::u16string(g_InputDeviceState.pads[1].instanceName), u"Plain");

  controller->SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  controller->SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // down
  controller->SetButton(SDL_CONTROLLER_BUTTON_A, true);
  controller->SetButton(SDL_CONTROLLER_BUTTON_START, true);
  controller->SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  controller->SetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  NextFrame();
  PadRawState raw{};
  ASSERT_EQ(Input_GetPadRawState(1, &raw), 0);
  EXPECT_EQ(raw.X, 1000);
  EXPECT_EQ(raw.Y, 1000);
  EXPECT_EQ(raw.POV[0], 31500);
  EXPECT_EQ(raw.Buttons[0], 0x80);  // A
  EXPECT_EQ(raw.Buttons[7], 0x80);  // Start
  // Right and down from the stick, up and left from the D-pad, A and Start.
  EXPECT_EQ(Input_GetPadState(1), 0x1 | 0x4 | 0x8 | 0x2 | 0x10 | 0x800);
  PadXInputState state{};
  ASSERT_EQ(Input_GetPadXInputState(1, &state), 0);
  EXPECT_EQ(state.ThumbLX, 32767);
  EXPECT_EQ(state.ThumbLY, -32767);
  EXPECT_EQ(state.Buttons[0], 1);   // D-pad up
  EXPECT_EQ(state.Buttons[2], 1);   // D-pad left
  EXPECT_EQ(state.Buttons[4], 1);   // Start
  EXPECT_EQ(state.Buttons[12], 1);  // A
  EXPECT_EQ(state.Buttons[13], 0);
}

TEST_F(PadTest, TheDeadZoneCanBeChanged) {
  auto controller = VirtualPad::Controller("Pad");
  StartInput();
  controller->SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 8192);
  NextFrame();
  PadRawState raw{};
  ASSERT_EQ(Input_GetPadRawState(1, &raw), 0);
  EXPECT_EQ(raw.X, 0);
  EXPECT_EQ(Input_SetPadDeadZone(1, 0.0), 0);
  EXPECT_EQ(g_InputDeviceState.pads[0].deadZone, 0);
  NextFrame();
  ASSERT_EQ(Input_GetPadRawState(1, &raw), 0);
  EXPECT_EQ(raw.X, 8192 * 1000 / 32767);
  // Out of range zones are held to the ends; bad numbers are ignored.
  EXPECT_EQ(Input_SetPadDeadZone(1, 1e300), 0);
  EXPECT_EQ(g_InputDeviceState.pads[0].deadZone, 65536);
  EXPECT_EQ(Input_SetPadDeadZone(9, 0.5), 0);
}

TEST_F(PadTest, ASeventeenthPadIsNotRegistered) {
  std::vector<std::unique_ptr<VirtualPad>> pads;
  for (int i = 0; i < 17; ++i) pads.push_back(VirtualPad::Joystick("Pad", 2, 4, 0));
  StartInput();
  EXPECT_EQ(g_InputDeviceState.padCount, 16);
  const std::u16string log = Log_GetMemoryText();
  std::size_t registered = 0;
  for (std::size_t at = log.find(u"を入力ナンバー"); at != std::u16string::npos;
       at = log.find(u"を入力ナンバー", at + 1))
    ++registered;
  EXPECT_EQ(registered, 16u);
  EXPECT_NE(log.find(u"入力ナンバー 15 で登録します"), std::u16string::npos);
  EXPECT_EQ(log.find(u"入力ナンバー 16 で登録します"), std::u16string::npos);
}

TEST_F(PadTest, WithoutDirectInputTheJoystickFunctionsServeThePads) {
  auto pad = VirtualPad::Joystick("Stick", 3, 4, 1);
  Input_EnableDirectInput(0);
  ASSERT_EQ(Input_Start(), 0);
  ASSERT_EQ(g_InputDeviceState.padCount, 1);
  pad->SetAxis(0, 32767);
  pad->SetAxis(1, -1);  // position 32767: the centre
  pad->SetHat(0, SDL_HAT_DOWN);
  pad->SetButton(2, true);
  NextFrame();
  PadRawState raw{};
  ASSERT_EQ(Input_GetPadRawState(1, &raw), 0);
  EXPECT_EQ(raw.X, 1000);
  EXPECT_EQ(raw.Y, 0);
  EXPECT_EQ(raw.POV[0], 18000);
  EXPECT_EQ(Input_GetPadState(1), 0x4 | 0x1 | 0x40);
  EXPECT_EQ(Input_IsXInputPad(1), 0);
  EXPECT_EQ(Input_SetupPads(), -1);  // pads are registered only at the start
  // A joystick that is gone reads as centred, not as a hat pointing up.
  pad.reset();
  NextFrame();
  ASSERT_EQ(Input_GetPadRawState(1, &raw), 0);
  EXPECT_EQ(raw.POV[0], -1);
  EXPECT_EQ(Input_GetPadState(1), 0);
}

}  // namespace
}  // namespace input_test
