#pragma once
// Input, as the game reads it: keyboard, game pads, mouse and touch.
//
// Input numbers 1-16 name the pads in registration order (XInput
// controllers first, then DirectInput pads, or the joystick-function pads
// without DirectInput); adding 0x1000 adds the keyboard through the pad's
// key table, and 0x1000 alone reads the keyboard through pad 1's table.
// Pad result bits: 0x1 down, 0x2 left, 0x4 right, 0x8 up, 0x10 << k button
// k (0-23).
//
// The key, pad and vibration queries wait first while the window is
// inactive and must wait, and start the input system instead of reading
// when it has not started (returning the start's result, or 0 while the
// window is closing). Everything runs on the main thread.

#include "library/input/RzInputState.h"
#include "library/input/RzInputString.h"

namespace RuZiv {

// What the window procedure and the activation handling read of the input
// method's state (the rest is in RzInputIme.h).
struct ImeFlags {
  // The input method is allowed for the window (Ime_SetEnabled).
  int enabledForWindow;
  // The input method is on: the state last applied to the window.
  int inUse;
  // The user has it open.
  int open;
  // Between composition start and end.
  int composing;
  // Set when the window becomes active again with the input method open;
  // the next input-string pass refreshes the composition.
  int refresh;
};

extern ImeFlags g_ImeFlags;

// Before the start: 0 switches DirectInput off (pads from the joystick
// functions, keyboard and mouse from the Windows keyboard state); 1 keeps it
// and takes keyboard and mouse from it too. Without a call DirectInput
// serves keyboard and mouse only before Windows Vista. 0.
int Input_EnableDirectInput(int flag);

// Bit 7 of the key's byte, as 0 or 1, after a keyboard refresh.
int Input_IsKeyDown(int code);
// 0 or 1 per DirectInput key code into `out` (256 bytes). 0.
int Input_GetAllKeyStates(std::uint8_t* out);

int Input_GetPadState(int input);
// 0, or -1 for a bad number or a pad lost during the refresh (`out` then
// zero with the hats -1).
int Input_GetPadRawState(int input, PadRawState* out);
// As above; -1 also for a pad that is no XInput controller.
int Input_GetPadXInputState(int input, PadXInputState* out);
// 1, 0, or -1 for a bad number.
int Input_IsXInputPad(int input);
// The dead zone as a fraction 0.0-1.0 of each axis's travel. 0.
int Input_SetPadDeadZone(int input, double zone);
// Stops motor 0 or 1, or both for a negative motor. 0.
int Input_StopPadVibration(int input, int motor);

// The mouse position in screen-image coordinates. 0.
int Input_GetMousePosition(int* x, int* y);
int Input_SetMousePosition(int x, int y);
// 0x1 left, 0x2 right, 0x4 middle, 0x8 X1, 0x10 X2; with the DirectInput
// mouse also 0x20-0x80 for buttons 6-8.
int Input_GetMouseButtons();
// Whole notches of wheel movement since the last consumption (truncated
// toward zero); a non-zero `consume` keeps only the remainder.
int Input_GetWheelNotches(int consume);
int Input_GetTouchCount();
// Any output may be null. -1 when `index` is not below the count, else 0.
int Input_GetTouchPoint(int index, int* x, int* y, int* identifier, int* device, float* value);


}  // namespace RuZiv
