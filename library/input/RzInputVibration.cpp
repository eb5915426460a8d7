// Vibration requests: stopping them, timing them, sending them. Nothing in
// this system starts a vibration; a start would set a motor's on flag,
// power and play time, and these keep and end it.

#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzClock.h"
#include "library/input/RzInput.h"
#include "library/input/RzInputWin.h"

namespace RuZiv {

namespace {

void Stop(MotorRequest& motor) {
  motor.on = 0;
  motor.power = kFullPower;
}

}  // namespace

int Input_StopPadVibration(int input, int motor) {
  int result = 0;
  if (!Input_BeginQuery(&result)) return result;
  InputDeviceState& s = g_InputDeviceState;
  const int index = Input_PadIndexOf(input);
  if (index < 0 || index >= s.padCount) return 0;
  if (motor < 0) {
    Input_StopPadVibration(input, 0);
    Input_StopPadVibration(input, 1);
    return 0;
  }
  if (motor > 1 || InputWin_PadCanVibrate(index, motor) == 0) return 0;
  MotorRequest& request = s.pads[index].motors[motor];
  if (request.on == 0) return 0;
  Stop(request);
  Input_ApplyVibration();
  return 0;
}

int Input_UpdateVibrationTimers() {
  // The pump's calls are recorded (the library's tests read them).
  CallTrace_Record("Input_UpdateVibrationTimers");
  InputDeviceState& s = g_InputDeviceState;
  if (s.started == 0) return 0;
  const int now = Clock_GetMilliseconds();
  for (int i = 0; i < s.padCount; ++i) {
    for (int m = 0; m < 2; ++m) {
      MotorRequest& motor = s.pads[i].motors[m];
      if (InputWin_PadCanVibrate(i, m) == 0 || motor.on == 0 || motor.playTime < 0) continue;
      if (now == motor.lastClock) continue;
      // A clock that went backwards starts counting again from now.
      if (now < motor.lastClock) motor.lastClock = now;
      motor.elapsed += now - motor.lastClock;
      motor.lastClock = now;
      if (motor.elapsed >= motor.playTime) Stop(motor);
    }
  }
  return InputWin_SendVibration();
}

int Input_ApplyVibration() {
  // The activation handling's calls are recorded (the window's tests read them).
  CallTrace_Record("Input_ApplyVibration");
  if (g_InputDeviceState.started == 0) return 0;
  return InputWin_SendVibration();
}

}  // namespace RuZiv
