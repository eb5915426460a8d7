#pragma once
// The Windows back end of the input state: XInput, DirectInput 8 with
// mouse, keyboard and game pads, or the joystick functions when DirectInput
// is off. Start-up logs every step to the layer's log.

#include "library/input/RzInputState.h"

namespace RuZiv {

// 0 in every case: a device that cannot be had is logged and left out.
int InputWin_Start();
int InputWin_End();
// -1 without DirectInput.
int InputWin_SetupPads();
int InputWin_ReleasePads();
// Refresh one pad: 0, or -1 when the program ends or the pad went away
// during the refresh.
int InputWin_UpdatePad(int index);
// 1 when new keyboard state was read, else 0.
int InputWin_UpdateKeyboard(int pumpFirst);
int InputWin_SendVibration();
int InputWin_PadCanVibrate(int pad, int motor);
// 1 when the input number's pad is an XInput controller, 0 when not, -1 for
// a bad number.
int InputWin_PadIsXInput(int input);
int InputWin_ApplyDeadZone(int pad);
// The window's activation changed.
int InputWin_Reacquire();
// The enumeration callback: 1 to go on, 0 to stop.
win32::BOOL InputWin_OnDirectInputDevice(const dinput::DIDEVICEINSTANCEW* instance, void* context);
// 1 when WMI names the product an XInput controller.
int InputWin_IsXInputDeviceByWmi(const win32::GUID& productGuid);

// The conversions of the pad readings (RzInputWin_PadRead.cpp).
// A joystick-function position 0-65535 in -1000 to 1000.
int InputWin_JoystickAxis(unsigned position, int deadZone);
// An XInput stick value in -1000 to 1000 (positive right or up).
int InputWin_StickAxis(int value, int deadZone);
// Both triggers as the Z axis: left positive, right negative.
int InputWin_TriggerAxis(int leftTrigger, int rightTrigger, int deadZone);
// The D-pad's XInput button bits as a hat value.
int InputWin_DpadToHat(unsigned buttons);

// DirectInput is in use (not off, not the joystick functions).
inline bool InputWin_HasDirectInput() { return g_InputDeviceState.directInput != nullptr; }

}  // namespace RuZiv
