// The multimedia joystick functions over SDL's virtual joysticks.

#include "platform/win32/input/joystick.h"

#include <gtest/gtest.h>

#include "tests/support/virtual_pads.h"

namespace {

using test_support::VirtualPad;

// The virtual stick has 4 axes, 10 buttons and 1 hat, with its vendor and product ids last. The
// device exists only while pad is alive, so pad must outlast the calls.
TEST(JoystickFunctions, CapabilitiesFollowTheDeviceAndStopAfterTheLast) {
  auto pad = VirtualPad::Joystick("Stick", 4, 10, 1, 0x1234, 0x00AB);
  win32::JOYCAPSW caps{};
  static_assert(sizeof caps == 728);
  ASSERT_EQ(win32::joyGetDevCapsW(0, &caps, sizeof caps), win32::JOYERR_NOERROR);
  EXPECT_EQ(caps.wMid, 0x1234);
  EXPECT_EQ(caps.wPid, 0x00AB);
  EXPECT_EQ(caps.wNumButtons, 10u);
  EXPECT_EQ(caps.wNumAxes, 4u);
  // X and Y have no flag, so the third and fourth axes give HASZ and HASR, and the single hat
  // gives the two POV flags.
  EXPECT_EQ(caps.wCaps,
            win32::JOYCAPS_HASZ | win32::JOYCAPS_HASR | win32::JOYCAPS_HASPOV | win32::JOYCAPS_POV4DIR);
  EXPECT_EQ(std::u16string(caps.szPname), u"Stick");
  EXPECT_EQ(win32::joyGetDevCapsW(1, &caps, sizeof caps), win32::JOYERR_PARMS);
  EXPECT_EQ(win32::joyGetDevCapsW(0, &caps, 52), win32::JOYERR_PARMS);
}

TEST(JoystickFunctions, PositionsRunFromZeroTo65535WithTheHatInHundredthsOfADegree) {
  auto pad = VirtualPad::Joystick("Stick", 3, 4, 1);
  pad->SetAxis(0, -32768);
  pad->SetAxis(1, 32767);
  pad->SetAxis(2, 0);
  pad->SetButton(1, true);
  pad->SetButton(3, true);
  pad->SetHat(0, SDL_HAT_LEFTDOWN);
  win32::JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = win32::JOY_RETURNALL;
  ASSERT_EQ(win32::joyGetPosEx(0, &info), win32::JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 65535u);
  // SDL's signed range is shifted up by 32768: -32768 becomes 0, 0 becomes 32768 and 32767 becomes
  // 65535.
  EXPECT_EQ(info.dwZpos, 32768u);
  EXPECT_EQ(info.dwRpos, 32768u);  // no such axis: at rest
  // Buttons count from zero, so 1 and 3 give 0x2 + 0x8 = 0xA.
  EXPECT_EQ(info.dwButtons, 0xAu);
  EXPECT_EQ(info.dwButtonNumber, 2u);
  // Down-left is 225 degrees clockwise from up, times 100.
  EXPECT_EQ(info.dwPOV, 22500u);
  pad->SetHat(0, SDL_HAT_CENTERED);
  ASSERT_EQ(win32::joyGetPosEx(0, &info), win32::JOYERR_NOERROR);
  EXPECT_EQ(info.dwPOV, win32::JOY_POVCENTERED);
}

TEST(JoystickFunctions, AJoystickThatIsGoneAnswersAsMissing) {
  auto pad = VirtualPad::Joystick("Stick", 2, 2, 0);
  win32::JOYINFOEX info{};
  info.dwSize = sizeof info;
  ASSERT_EQ(win32::joyGetPosEx(0, &info), win32::JOYERR_NOERROR);
  // This destroys the virtual device. The same info succeeded just before, so the error that
  // follows comes from the missing stick.
  pad.reset();
  EXPECT_EQ(win32::joyGetPosEx(0, &info), win32::JOYERR_PARMS);
  info.dwSize = 40;
  EXPECT_EQ(win32::joyGetPosEx(0, &info), win32::JOYERR_PARMS);
}

}  // namespace
