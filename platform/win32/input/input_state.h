#pragma once
// The keyboard and mouse as the message pump last saw them, in the two
// numberings their readers use: Windows virtual keys (GetKeyboardState) and
// DirectInput key codes, which are the keys' PC scan codes. Internal to
// platform/; every function takes the state's own lock.

#include <SDL.h>

#include "platform/win32/types.h"

namespace win32::input_state {

// A key change from SDL: the virtual key it reports (the generic one for
// Shift, Ctrl and Alt), or 0 for a key the tables do not know.
int OnKey(SDL_Scancode scancode, bool down);
// Buttons 0 left, 1 right, 2 middle, 3 X1, 4 X2.
void OnMouseButton(int button, bool down);
// Wheel movement in 1/120 notches, pointer movement in pixels.
void OnMouseWheel(int delta);
void OnMouseMotion(int dx, int dy);

void CopyVirtualKeys(BYTE out[256]);
void CopyDirectInputKeys(BYTE out[256]);

struct MouseReading {
  LONG x;
  LONG y;
  LONG wheel;
  BYTE buttons[8];
};
// Movement since the last reading and the buttons now (bit 7 = down).
MouseReading TakeMouseReading();

// Events set whenever the keyboard or the mouse changes (null: none).
void SetKeyboardNotification(HANDLE event);
void SetMouseNotification(HANDLE event);

// Clears every key and button (tests).
void Reset();

}  // namespace win32::input_state
