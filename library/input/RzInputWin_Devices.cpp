// Sending vibration, the dead-zone property and re-acquiring the devices
// when the window's activation changes.

#include "library/core/system/RzCallTrace.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/input/RzInputWin.h"

namespace RuZiv {

namespace {

constexpr win32::DWORD kBackground = dinput::DISCL_BACKGROUND | dinput::DISCL_NONEXCLUSIVE;
// DirectInput plays force-feedback effects only on a device acquired exclusively, so Reacquire
// asks for this level first while the window is active.
constexpr win32::DWORD kForeground = dinput::DISCL_FOREGROUND | dinput::DISCL_EXCLUSIVE;
constexpr win32::DWORD kAxisOffsets[] = {dinput::DIJOFS_X,  dinput::DIJOFS_Y,  dinput::DIJOFS_Z,
                                         dinput::DIJOFS_RX, dinput::DIJOFS_RY, dinput::DIJOFS_RZ};

// A motor that is off keeps a power value, so what should run is read through the on flag.
int RequestedPower(const MotorRequest& motor) { return motor.on != 0 ? motor.power : 0; }

bool Unchanged(const MotorRequest& motor) {
  return motor.on == motor.sentOn && motor.power == motor.sentPower;
}

void MarkSent(MotorRequest& motor) {
  motor.sentOn = motor.on;
  motor.sentPower = motor.power;
}

// left is motor 0 and right is motor 1. Powers from 0 to kFullPower become 0 to 65535, the full
// range of a WORD; half of kFullPower gives 32767.
void SetXInputSpeeds(const PadState& pad, int left, int right) {
  const InputDeviceState& s = g_InputDeviceState;
  if (s.xinputSetState == nullptr) return;
  xinput::XINPUT_VIBRATION speeds{static_cast<win32::WORD>(left * 65535 / kFullPower),
                                  static_cast<win32::WORD>(right * 65535 / kFullPower)};
  s.xinputSetState(pad.xinputNumber, &speeds);
}

// The XInput speeds go out whenever either motor's request differs from
// what was sent, its on-state included: a stop that leaves the power as it
// was must still silence the motor.
void SendXInput(PadState& pad) {
  if (Unchanged(pad.motors[0]) && Unchanged(pad.motors[1])) return;
  // One call carries both speeds, so a change to one motor sends the other's current power again.
  SetXInputSpeeds(pad, RequestedPower(pad.motors[0]), RequestedPower(pad.motors[1]));
  MarkSent(pad.motors[0]);
  MarkSent(pad.motors[1]);
}

// A DirectInput effect: its magnitude follows the power, it runs while the
// power is above 0.
void SendEffect(MotorRequest& motor) {
  if (motor.effect == nullptr || Unchanged(motor)) return;
  const int power = RequestedPower(motor);
  // sentPower can hold a value for a motor that was sent as off; counting it as 0 lets a later
  // start be seen as a rise from 0.
  const int sentPower = motor.sentOn != 0 ? motor.sentPower : 0;
  if (power > 0 && sentPower == 0) {
    // All bits set is DirectInput's infinite repeat count: the effect runs until Stop, and the
    // play time is kept by Input_UpdateVibrationTimers.
    motor.effect->Start(0xFFFFFFFFu, 0);
  } else if (power == 0 && sentPower > 0) {
    motor.effect->Stop();
  }
  MarkSent(motor);
}

void Silence(PadState& pad) {
  if (pad.xinputNumber >= 0) {
    SetXInputSpeeds(pad, 0, 0);
  } else {
    for (MotorRequest& motor : pad.motors) {
      if (motor.effect != nullptr) motor.effect->Stop();
    }
  }
  // The record of what was sent is cleared, not the request. When the window is active again, a
  // motor still on differs from that record and is started anew.
  for (MotorRequest& motor : pad.motors) motor.sentOn = motor.sentPower = 0;
}

void Reacquire(dinput::IDirectInputDevice8W* device) {
  // DirectInput refuses a new cooperative level while the device is acquired.
  device->Unacquire();
  const bool foreground = Window_IsActive() != 0 && g_InputDeviceState.backgroundInput == 0;
  if (!foreground || win32::FAILED(device->SetCooperativeLevel(Window_GetHwnd(), kForeground)))
    device->SetCooperativeLevel(Window_GetHwnd(), kBackground);
  // Acquiring at the foreground level fails when the window is not in the foreground, so a second
  // try is made at the background level.
  if (win32::FAILED(device->Acquire())) {
    device->SetCooperativeLevel(Window_GetHwnd(), kBackground);
    device->Acquire();
  }
}

}  // namespace

int InputWin_SendVibration() {
  WinApi_EnsureBound();
  InputDeviceState& s = g_InputDeviceState;
  if (!InputWin_HasDirectInput()) return 0;
  const bool active = Window_IsActive() != 0;
  for (int i = 0; i < s.padCount; ++i) {
    PadState& pad = s.pads[i];
    if (!active) {
      Silence(pad);
    } else if (pad.xinputNumber >= 0) {
      SendXInput(pad);
    } else {
      for (MotorRequest& motor : pad.motors) SendEffect(motor);
    }
  }
  return 0;
}

int InputWin_PadCanVibrate(int pad, int motor) {
  const InputDeviceState& s = g_InputDeviceState;
  if (pad < 0 || pad >= s.padCount || motor < 0 || motor > 1) return 0;
  // An XInput pad answers 1 for both motors; a DirectInput pad needs a device and an effect for
  // that motor.
  if (s.pads[pad].xinputNumber >= 0) return 1;
  return s.pads[pad].device != nullptr && s.pads[pad].motors[motor].effect != nullptr ? 1 : 0;
}

int InputWin_PadIsXInput(int input) {
  const InputDeviceState& s = g_InputDeviceState;
  const int index = Input_PadIndexOf(input);
  if (index < 0 || index >= s.padCount) return -1;
  return s.pads[index].xinputNumber >= 0 ? 1 : 0;
}

int InputWin_ApplyDeadZone(int pad) {
  const InputDeviceState& s = g_InputDeviceState;
  if (pad < 0 || pad >= s.padCount || s.pads[pad].device == nullptr) return 0;
  for (const win32::DWORD offset : kAxisOffsets) {
    // DirectInput counts the dead zone in ten-thousandths of the axis range: 16384 of 65536
    // becomes 2500. The by-offset header names a single axis, hence one call for each.
    dinput::DIPROPDWORD zone{
        {sizeof(dinput::DIPROPDWORD), sizeof(dinput::DIPROPHEADER), offset, dinput::DIPH_BYOFFSET},
        static_cast<win32::DWORD>(s.pads[pad].deadZone * 10000 / 65536)};
    s.pads[pad].device->SetProperty(dinput::DIPROP_DEADZONE, &zone.diph);
  }
  return 0;
}

int InputWin_Reacquire() {
  // The activation handling's order is recorded (the window's tests read it).
  CallTrace_Record("InputWin_Reacquire");
  WinApi_EnsureBound();
  const InputDeviceState& s = g_InputDeviceState;
  if (!InputWin_HasDirectInput()) return 0;
  for (int i = 0; i < s.padCount; ++i) {
    if (s.pads[i].device != nullptr) Reacquire(s.pads[i].device);
  }
  if (s.keyboardDevice != nullptr) {
    // The keyboard keeps its cooperative level here; the pads change theirs with the activation.
    s.keyboardDevice->Unacquire();
    s.keyboardDevice->Acquire();
  }
  return 0;
}

}  // namespace RuZiv
