// Vibration requests of an XInput controller: timed out on the fake clock,
// stopped, silenced while the window is inactive.

#include <gtest/gtest.h>

#include "library/core/system/RzClock.h"
#include "tests/library/input/input_fixture.h"

namespace input_test {
namespace {

using namespace RuZiv;
using test_support::VirtualPad;

class VibrationTest : public InputTest {
 protected:
  VibrationTest() {
    pad_ = VirtualPad::Controller("Pad");
    StartInput();
  }

  // What a start of vibration would set (nothing in this system starts one).
  void Request(int motor, int power, int playTime) {
    MotorRequest& request = g_InputDeviceState.pads[0].motors[motor];
    request.on = 1;
    request.power = power;
    request.playTime = playTime;
    request.elapsed = 0;
    request.lastClock = Clock_GetMilliseconds();
  }

  std::unique_ptr<VirtualPad> pad_;
};

TEST_F(VibrationTest, ARequestRunsForItsPlayTimeThenStops) {
  ASSERT_EQ(g_InputDeviceState.padCount, 1);
  Request(0, 10000, 100);
  Request(1, 5000, -1);  // without end
  Input_UpdateVibrationTimers();
  EXPECT_EQ(pad_->LastRumble().low, 0xFFFF);
  EXPECT_EQ(pad_->LastRumble().high, 5000 * 65535 / 10000);
  const int calls = pad_->LastRumble().calls;
  clock_.AdvanceMilliseconds(99);
  Input_UpdateVibrationTimers();
  EXPECT_EQ(pad_->LastRumble().calls, calls);  // nothing changed: nothing sent
  clock_.AdvanceMilliseconds(1);
  Input_UpdateVibrationTimers();
  // Motor 0 stops although its power is unchanged; motor 1 goes on.
  EXPECT_EQ(g_InputDeviceState.pads[0].motors[0].on, 0);
  EXPECT_EQ(pad_->LastRumble().low, 0);
  EXPECT_EQ(pad_->LastRumble().high, 5000 * 65535 / 10000);
  clock_.AdvanceMilliseconds(100000);
  Input_UpdateVibrationTimers();
  EXPECT_EQ(g_InputDeviceState.pads[0].motors[1].on, 1);
}

TEST_F(VibrationTest, StoppingSilencesTheMotors) {
  Request(0, 10000, -1);
  Request(1, 10000, -1);
  Input_ApplyVibration();
  EXPECT_EQ(pad_->LastRumble().low, 0xFFFF);
  EXPECT_EQ(Input_StopPadVibration(1, -1), 0);
  EXPECT_EQ(pad_->LastRumble().low, 0);
  EXPECT_EQ(pad_->LastRumble().high, 0);
  EXPECT_EQ(Input_StopPadVibration(7, 0), 0);  // a bad number is ignored
}

TEST_F(VibrationTest, AnInactiveWindowSilencesAndActivationResends) {
  Request(0, 8000, -1);
  Input_ApplyVibration();
  EXPECT_EQ(pad_->LastRumble().low, 8000 * 65535 / 10000);
  g_WindowState.active = 0;
  Input_ApplyVibration();
  EXPECT_EQ(pad_->LastRumble().low, 0);
  g_WindowState.active = 1;
  Input_ApplyVibration();
  EXPECT_EQ(pad_->LastRumble().low, 8000 * 65535 / 10000);
}

TEST_F(VibrationTest, AClockThatWentBackRestartsTheCount) {
  Request(0, 10000, 50);
  g_InputDeviceState.pads[0].motors[0].lastClock = Clock_GetMilliseconds() + 1000;
  Input_UpdateVibrationTimers();
  EXPECT_EQ(g_InputDeviceState.pads[0].motors[0].elapsed, 0);
  EXPECT_EQ(g_InputDeviceState.pads[0].motors[0].on, 1);
  clock_.AdvanceMilliseconds(50);
  Input_UpdateVibrationTimers();
  EXPECT_EQ(g_InputDeviceState.pads[0].motors[0].on, 0);
}

}  // namespace
}  // namespace input_test
