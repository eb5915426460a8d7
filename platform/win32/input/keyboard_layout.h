#pragma once
// SDL's scan codes as Windows virtual keys and DirectInput key codes.
// Internal to platform/win32.

#include <SDL.h>

namespace win32::keyboard_layout {

struct KeyCodes {
  int virtualKey;      // on a US layout; 0 when unknown
  int directInputKey;  // the PC scan code (extended keys with bit 7); 0 when unknown
};

KeyCodes CodesOf(SDL_Scancode scancode);

}  // namespace win32::keyboard_layout
