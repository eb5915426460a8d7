#pragma once
// The keyboard and mouse buttons as user32 reports them (GetKeyboardState)
// and the touch messages (WM_TOUCH). The window stand-ins' message pump
// keeps the state from SDL's key, mouse-button and finger events; SDL's own
// keyboard state is not used, since it ignores events that are put into
// SDL's queue rather than typed.

#include "platform/win32/windows/window_types.h"

namespace win32 {

inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_XBUTTONDOWN = 0x020B;
inline constexpr UINT WM_XBUTTONUP = 0x020C;
inline constexpr UINT WM_TOUCH = 0x0240;

inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_XBUTTON1 = 0x05;
inline constexpr int VK_XBUTTON2 = 0x06;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_RSHIFT = 0xA1;

// One byte per virtual key, bit 7 set while the key or button is down.
// TRUE, or FALSE for a null buffer.
BOOL GetKeyboardState(BYTE* state);

// ---- Touch --------------------------------------------------------------
using HTOUCHINPUT = struct HTOUCHINPUT__*;

inline constexpr DWORD TOUCHEVENTF_MOVE = 0x1;
inline constexpr DWORD TOUCHEVENTF_DOWN = 0x2;
inline constexpr DWORD TOUCHEVENTF_UP = 0x4;
inline constexpr DWORD TOUCHEVENTF_PRIMARY = 0x10;

// One contact point. x and y are screen coordinates in hundredths of a pixel.
struct TOUCHINPUT {
  LONG x;
  LONG y;
  HANDLE hSource;
  DWORD dwID;
  DWORD dwFlags;
  DWORD dwMask;
  DWORD dwTime;
  ULONG_PTR dwExtraInfo;
  DWORD cxContact;
  DWORD cyContact;
};

// A window receives WM_TOUCH only once registered. WM_TOUCH's wParam holds
// the number of contact points in its low word, lParam the HTOUCHINPUT.
// Every message carries all the window's current contacts: the one that
// changed flagged DOWN, MOVE or UP, the others MOVE; a lifted contact is
// reported once with UP and then forgotten.
BOOL RegisterTouchWindow(HWND window, UINT flags);
// Copies up to `count` points (`size` = sizeof(TOUCHINPUT)). FALSE with
// ERROR_INVALID_HANDLE for an unknown or closed handle, ERROR_INVALID_PARAMETER
// for a bad size or buffer.
BOOL GetTouchInputInfo(HTOUCHINPUT input, UINT count, TOUCHINPUT* inputs, int size);
BOOL CloseTouchInputHandle(HTOUCHINPUT input);

}  // namespace win32
