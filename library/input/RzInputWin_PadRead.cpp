// Refreshing one pad and converting its reading into the common raw state.

#include "library/core/system/RzClock.h"
#include "library/core/system/RzSystem.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/input/RzInputWin.h"

namespace RuZiv {

namespace {

// Brings one pad's stored reading up to date and turns it into the common raw state.
// InputWin_UpdatePad chooses between the joystick functions, XInput and DirectInput, and the
// chosen route writes into the pad's slot in g_InputDeviceState. Each route stamps updateTime with
// the millisecond clock, so repeated calls within one millisecond reuse the stored reading. The
// conversion functions at the end hold no state; they bring axes to -1000..1000 and the direction
// pad to hundredths of a degree, with -1 for centred.
constexpr int kAxisEnd = 1000;
constexpr int kReadButtons = 24;

// The zero timeout makes this a poll that returns at once. The pad events are created as
// manual-reset, so looking does not clear them; the reader has to call ResetEvent.
bool IsSet(win32::HANDLE event) {
  return event != nullptr && g_WinApi.WaitForSingleObject(event, 0) == win32::WAIT_OBJECT_0;
}

std::uint8_t Pressed(bool down) { return down ? 0x80 : 0; }

// ---- The joystick functions ----

void UpdateJoystick(int index) {
  PadState& pad = g_InputDeviceState.pads[index];
  const int now = Clock_GetMilliseconds();
  if (pad.updateTime == now) return;
  // Stamped before the read, so a failing joystick is not asked again until the clock moves on.
  pad.updateTime = now;
  win32::JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = win32::JOY_RETURNALL;
  // A failed read clears the whole raw state here instead of keeping the last reading.
  if (g_WinApi.joyGetPosEx == nullptr || g_WinApi.joyGetPosEx(index, &info) != win32::JOYERR_NOERROR) {
    pad.raw = Input_ClearedRawState();
    return;
  }
  const int flags = pad.capabilityFlags;
  PadRawState& raw = pad.raw;
  // Flag 0 marks the axes taken as present, X and Y. The others read as 0 unless the capability
  // flags stored at start-up name them, so an absent axis cannot look deflected.
  const auto axis = [&](unsigned position, int flag) {
    return flag == 0 || (flags & flag) != 0 ? InputWin_JoystickAxis(position, pad.deadZone) : 0;
  };
  raw.X = axis(info.dwXpos, 0);
  raw.Y = axis(info.dwYpos, 0);
  raw.Z = axis(info.dwZpos, win32::JOYCAPS_HASZ);
  raw.Rz = axis(info.dwRpos, win32::JOYCAPS_HASR);
  raw.Rx = axis(info.dwUpos, win32::JOYCAPS_HASU);
  raw.Ry = axis(info.dwVpos, win32::JOYCAPS_HASV);
  for (int k = 0; k < kReadButtons; ++k) raw.Buttons[k] = Pressed((info.dwButtons >> k & 1) != 0);
  const bool hasHat = (flags & win32::JOYCAPS_HASPOV) != 0 && info.dwPOV != win32::JOY_POVCENTERED;
  raw.POV[0] = hasHat ? static_cast<std::int32_t>(info.dwPOV) : -1;
  raw.POV[1] = raw.POV[2] = raw.POV[3] = -1;
}

// ---- DirectInput ----

void StoreReading(PadRawState& raw, const dinput::DIJOYSTATE& state) {
  // Axes are copied unscaled, because set-up asked the device itself for the -1000..1000 range and
  // the dead zone.
  raw.X = state.lX;
  raw.Y = state.lY;
  raw.Z = state.lZ;
  raw.Rx = state.lRx;
  raw.Ry = state.lRy;
  raw.Rz = state.lRz;
  raw.Slider[0] = state.rglSlider[0];
  raw.Slider[1] = state.rglSlider[1];
  // A centred hat reported as 0xFFFFFFFF becomes -1 through the cast, the value the other routes
  // use.
  for (int i = 0; i < 4; ++i) raw.POV[i] = static_cast<std::int32_t>(state.rgdwPOV[i]);
  for (int i = 0; i < 32; ++i) raw.Buttons[i] = state.rgbButtons[i];
}

// Pumps before a retry: false when the program ends or DirectInput or the
// pad went away meanwhile.
bool StillThere(int index) {
  if (Library_PumpMessages() != 0) return false;
  const InputDeviceState& s = g_InputDeviceState;
  return InputWin_HasDirectInput() && index < s.padCount && s.pads[index].device != nullptr;
}

int UpdateDirectInputPad(int index) {
  PadState& pad = g_InputDeviceState.pads[index];
  const int now = Clock_GetMilliseconds();
  // A signalled event overrides the time check, so a change within the same millisecond is still
  // read.
  if (pad.updateTime == now && !IsSet(pad.event)) return 0;
  pad.updateTime = now;
  dinput::DIJOYSTATE state{};
  pad.device->Poll();
  win32::HRESULT read = pad.device->GetDeviceState(sizeof state, &state);
  if (win32::FAILED(read)) {
    // The pump inside StillThere can run code that releases the pads, so the device pointer must
    // not be used again until this check passes.
    if (!StillThere(index)) return -1;
    if (win32::FAILED(pad.device->Acquire())) {
      // A foreground device cannot be acquired while its window is in the background, so the pad
      // drops to background, non-exclusive access. Nothing here restores the earlier level.
      pad.device->SetCooperativeLevel(Window_GetHwnd(),
                                      dinput::DISCL_BACKGROUND | dinput::DISCL_NONEXCLUSIVE);
      pad.device->Acquire();
    }
    if (!StillThere(index)) return -1;
    read = pad.device->GetDeviceState(sizeof state, &state);
  }
  // If the second read fails too, the last reading stays and the result is still 0.
  if (win32::SUCCEEDED(read)) StoreReading(pad.raw, state);
  if (IsSet(pad.event)) g_WinApi.ResetEvent(pad.event);
  return 0;
}

// ---- XInput ----

void StoreXInput(PadXInputState& out, const xinput::XINPUT_GAMEPAD& in) {
  // These buttons are stored as 0 or 1 in bit order, unlike the 0x80 of the raw state.
  for (int i = 0; i < 16; ++i) out.Buttons[i] = static_cast<std::uint8_t>(in.wButtons >> i & 1);
  out.LeftTrigger = in.bLeftTrigger;
  out.RightTrigger = in.bRightTrigger;
  out.ThumbLX = in.sThumbLX;
  out.ThumbLY = in.sThumbLY;
  out.ThumbRX = in.sThumbRX;
  out.ThumbRY = in.sThumbRY;
}

// The raw buttons 0-9 of an XInput controller.
constexpr unsigned kXInputButtonOrder[] = {
    xinput::XINPUT_GAMEPAD_A,
    xinput::XINPUT_GAMEPAD_B,
    xinput::XINPUT_GAMEPAD_X,
    xinput::XINPUT_GAMEPAD_Y,
    xinput::XINPUT_GAMEPAD_LEFT_SHOULDER,
    xinput::XINPUT_GAMEPAD_RIGHT_SHOULDER,
    xinput::XINPUT_GAMEPAD_BACK,
    xinput::XINPUT_GAMEPAD_START,
    xinput::XINPUT_GAMEPAD_LEFT_THUMB,
    xinput::XINPUT_GAMEPAD_RIGHT_THUMB,
};

// Y axes are negated because XInput counts up as positive and the raw state counts down as
// positive: a left stick pushed fully up (32767) gives Y = -1000. Both triggers share Z.
void ConvertXInput(PadState& pad, const xinput::XINPUT_GAMEPAD& in) {
  PadRawState& raw = pad.raw;
  raw.X = InputWin_StickAxis(in.sThumbLX, pad.deadZone);
  raw.Rx = InputWin_StickAxis(in.sThumbRX, pad.deadZone);
  raw.Y = -InputWin_StickAxis(in.sThumbLY, pad.deadZone);
  raw.Ry = -InputWin_StickAxis(in.sThumbRY, pad.deadZone);
  raw.Z = InputWin_TriggerAxis(in.bLeftTrigger, in.bRightTrigger, pad.deadZone);
  // Only ten buttons are mapped, so all 32 are cleared first.
  for (int k = 0; k < 32; ++k) raw.Buttons[k] = 0;
  for (int k = 0; k < 10; ++k) raw.Buttons[k] = Pressed((in.wButtons & kXInputButtonOrder[k]) != 0);
  raw.POV[0] = InputWin_DpadToHat(in.wButtons);
  raw.POV[1] = raw.POV[2] = raw.POV[3] = -1;
}

void UpdateXInputPad(int index) {
  const InputDeviceState& s = g_InputDeviceState;
  PadState& pad = g_InputDeviceState.pads[index];
  const int now = Clock_GetMilliseconds();
  if (pad.updateTime == now) return;
  pad.updateTime = now;
  xinput::XINPUT_STATE state{};
  if (s.xinputGetState == nullptr || s.xinputGetState(pad.xinputNumber, &state) != win32::ERROR_SUCCESS) {
    // The converted axes and buttons keep their last values.
    pad.xinput = PadXInputState{};
    for (std::int32_t& hat : pad.raw.POV) hat = -1;
    return;
  }
  StoreXInput(pad.xinput, state.Gamepad);
  ConvertXInput(pad, state.Gamepad);
}

}  // namespace

// Maps 0..65535 around the centre 32768, with deadZone in 65536ths of the half range. For deadZone
// 16384, zone is 8192 and travel 24576, so position 12288 gives -500 and 53248 gives 500. The
// explicit 65535 case is needed because the division would stop at 999.
int InputWin_JoystickAxis(unsigned position, int deadZone) {
  if (position == 0) return -kAxisEnd;
  if (position == 32767) return 0;
  if (position == 65535) return kAxisEnd;
  const unsigned zone = static_cast<unsigned>(deadZone) * 32768u / 65536u;
  const unsigned travel = 32768u - zone;
  if (position < travel) return -static_cast<int>((travel - position) * 1000u / travel);
  if (position <= 32768u + zone) return 0;
  return static_cast<int>((position - zone - 32768u) * 1000u / travel);
}

// The same mapping for a signed stick. With deadZone 16384, zone is 8191, so 20479 gives 12288 *
// 1000 / 24576 = 500. Returning early for -32768 also avoids dividing by zero when the zone is the
// full 32767.
int InputWin_StickAxis(int value, int deadZone) {
  if (value == -32768) return -kAxisEnd;
  if (value == 32767) return kAxisEnd;
  const int zone = (deadZone * 32767) >> 16;
  if (value < -zone) return (value + zone) * 1000 / (32767 - zone);
  if (value <= zone) return 0;
  return (value - zone) * 1000 / (32767 - zone);
}

// Left pushes Z up and right pushes it down, so equal pulls cancel to 0. With deadZone 16384, zone
// is 63 and a left value of 159 gives 96 * 1000 / 192 = 500.
int InputWin_TriggerAxis(int leftTrigger, int rightTrigger, int deadZone) {
  const int zone = (deadZone * 255) >> 16;
  int z = 0;
  if (leftTrigger > zone) z += (leftTrigger - zone) * 1000 / (255 - zone);
  if (rightTrigger > zone) z -= (rightTrigger - zone) * 1000 / (255 - zone);
  return z;
}

// When opposite directions are both set, up wins over down and right over left.
int InputWin_DpadToHat(unsigned buttons) {
  const bool up = (buttons & xinput::XINPUT_GAMEPAD_DPAD_UP) != 0;
  const bool down = (buttons & xinput::XINPUT_GAMEPAD_DPAD_DOWN) != 0;
  const bool left = (buttons & xinput::XINPUT_GAMEPAD_DPAD_LEFT) != 0;
  const bool right = (buttons & xinput::XINPUT_GAMEPAD_DPAD_RIGHT) != 0;
  if (up) return right ? 4500 : left ? 31500 : 0;
  if (down) return right ? 13500 : left ? 22500 : 18000;
  if (right) return 9000;
  if (left) return 27000;
  return -1;
}

// Returns -1 for a bad index or a missing device. A 0 does not promise a fresh reading, since the
// routes also return it when the time check skips the read or the device fails to answer.
int InputWin_UpdatePad(int index) {
  WinApi_EnsureBound();
  const InputDeviceState& s = g_InputDeviceState;
  if (index < 0 || index >= s.padCount) return -1;
  if (s.joystickMarker != 0) {
    UpdateJoystick(index);
    return 0;
  }
  if (!InputWin_HasDirectInput()) return -1;
  // Tested before the device pointer, because XInput pads are registered without a DirectInput
  // device.
  if (s.pads[index].xinputNumber >= 0) {
    UpdateXInputPad(index);
    return 0;
  }
  if (s.pads[index].device == nullptr) return -1;
  return UpdateDirectInputPad(index);
}

}  // namespace RuZiv
