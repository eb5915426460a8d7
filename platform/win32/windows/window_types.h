/*
 * Gives window code the names, layouts and numbers it knows from Win32. Handles are pointers to
 * separate incomplete structs, so the compiler catches a window passed where a device context
 * belongs. Messages carry their data in two pointer-sized integers, which MAKELPARAM and
 * MAKEWPARAM pack and LOWORD and HIWORD take apart. Many constants share a number and mean
 * something only beside the function, message or field they belong to.
 */
#pragma once
// The types and constants of windows, window messages, cursors, monitors
// and device contexts (user32, gdi32), as far as the layer uses them.

#include <cstdint>

#include "platform/win32/types.h"

namespace win32 {

// These structs are declared but not defined here; only pointers to them are used. HCURSOR is the
// same type as HICON, and HGDIOBJ is a void pointer, so a stock object must be cast before use as
// a brush.
struct HWND__;
struct HICON__;
struct HBRUSH__;
struct HDC__;
struct HMENU__;
struct HMONITOR__;
using HWND = HWND__*;
using HINSTANCE = HMODULE;
using HICON = HICON__*;
using HCURSOR = HICON;
using HBRUSH = HBRUSH__*;
using HDC = HDC__*;
using HMENU = HMENU__*;
using HMONITOR = HMONITOR__*;
using HGDIOBJ = void*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using ATOM = WORD;

using UINT_PTR = std::uintptr_t;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

// Right and bottom lie just outside the rectangle, so width is right - left and height bottom -
// top. The type does not say whether it holds screen or client coordinates.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct POINT {
  LONG x;
  LONG y;
};

// InvalidateClient fills this by position, so the order of the fields must stay as it is.
struct MSG {
  HWND hwnd;
  UINT message;
  // The meaning of both parameters depends on `message`.
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// The fields have no default values: a local variable that is not value-initialised holds
// indeterminate ones.
struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
  HICON hIconSm;
};

// A resource named by number.
inline const char* MAKEINTRESOURCEA(WORD id) {
  // The number itself becomes the pointer value, below 0x10000 because a WORD has 16 bits. It must
  // not be read as a string.
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id));
}
inline const char* const IDI_APPLICATION = MAKEINTRESOURCEA(32512);
// The same number as IDI_APPLICATION without a clash, as icons and cursors are separate kinds of
// resource.
inline const char* const IDC_ARROW = MAKEINTRESOURCEA(32512);

// Each half is cut to 16 bits so that a negative low part does not spill into the high one: (-1,
// 2) gives 0x2FFFF. Going through DWORD keeps the result from being sign-extended where LPARAM has
// 64 bits.
constexpr LPARAM MAKELPARAM(int low, int high) {
  return static_cast<LPARAM>(
      static_cast<DWORD>((static_cast<DWORD>(low) & 0xFFFF) | ((static_cast<DWORD>(high) & 0xFFFF) << 16)));
}
// The result is unsigned: LOWORD(0x2FFFF) is 0xFFFF, and a caller expecting a signed coordinate
// must cast it to 16 signed bits to get -1.
constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
// Takes bits 16 to 31 only, so the upper half of a 64-bit value is ignored: HIWORD(0x2FFFF) is 2.
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(int low, int high) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(low, high))); }

// Window styles.
inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_CHILD = 0x40000000u;
inline constexpr DWORD WS_MINIMIZE = 0x20000000u;
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr DWORD WS_DISABLED = 0x08000000u;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000u;
// Two bits, WS_BORDER and WS_DLGFRAME together. A caption is present only if (style & WS_CAPTION)
// == WS_CAPTION; a nonzero test also matches a plain border.
inline constexpr DWORD WS_CAPTION = 0x00C00000u;
inline constexpr DWORD WS_BORDER = 0x00800000u;
inline constexpr DWORD WS_DLGFRAME = 0x00400000u;
inline constexpr DWORD WS_SYSMENU = 0x00080000u;
inline constexpr DWORD WS_THICKFRAME = 0x00040000u;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000u;
inline constexpr DWORD WS_VSCROLL = 0x00200000u;
inline constexpr DWORD WS_HSCROLL = 0x00100000u;
// The same bit as WS_MAXIMIZEBOX, for controls.
inline constexpr DWORD WS_TABSTOP = 0x00010000u;
// The same bit as WS_MINIMIZEBOX, for controls: the first of a group.
inline constexpr DWORD WS_GROUP = 0x00020000u;
// Extended window styles.
inline constexpr DWORD WS_EX_TOPMOST = 0x8;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x10;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x80;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x100;
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x1;
inline constexpr DWORD WS_EX_STATICEDGE = 0x20000;
// Class styles.
inline constexpr UINT CS_VREDRAW = 0x1;
inline constexpr UINT CS_HREDRAW = 0x2;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
// These commands are alternatives to compare for equality, not bits to combine.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos flags and places in the z-order.
inline constexpr UINT SWP_NOSIZE = 0x1;
// The SWP_NO flags switch parts of the call off, so with no flags the size, position and z-order
// arguments all count.
inline constexpr UINT SWP_NOMOVE = 0x2;
inline constexpr UINT SWP_NOZORDER = 0x4;
inline constexpr UINT SWP_NOREDRAW = 0x8;
inline constexpr UINT SWP_NOACTIVATE = 0x10;
inline constexpr UINT SWP_FRAMECHANGED = 0x20;
inline constexpr UINT SWP_SHOWWINDOW = 0x40;
inline constexpr UINT SWP_HIDEWINDOW = 0x80;
inline HWND const HWND_TOP = nullptr;
// These three are markers, not windows. Record handles are numbered from 0x10000, well away from
// 1, and the negative values sit at the far end of the address range.
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(std::intptr_t{1});
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(std::intptr_t{-1});
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(std::intptr_t{-2});

// GetWindowLong / SetWindowLong and GetClassLongPtr / SetClassLongPtr.
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
// The GCLP indices address the window class, the GWL ones a single window, so a change through
// GCLP concerns all windows of the class.
inline constexpr int GCLP_HCURSOR = -12;
inline constexpr int GCLP_HICON = -14;

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
// Comes after WM_DESTROY and is the last message a window receives, so per-window data can be
// released here.
inline constexpr UINT WM_NCDESTROY = 0x0082;
// Numbers from here on are for a window class's own messages; the system's lie below.
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
// WM_SYSCOMMAND commands (wParam; its low four bits are the system's own,
// so a command is wParam & 0xFFF0).
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
// With the low bits masked, a wParam of 0xF032 is also this command: 0xF032 & 0xFFF0 = 0xF030.
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr UINT WM_SIZING = 0x0214;
inline constexpr UINT WM_MOVING = 0x0216;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
inline constexpr UINT WM_EXITSIZEMOVE = 0x0232;
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;
inline constexpr UINT WM_DEVICECHANGE = 0x0219;
inline constexpr UINT MM_MCINOTIFY = 0x03B9;
inline constexpr UINT WM_IME_SETCONTEXT = 0x0281;
inline constexpr UINT WM_IME_NOTIFY = 0x0282;
inline constexpr UINT WM_IME_REQUEST = 0x0288;
inline constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr UINT WM_IME_COMPOSITION = 0x010F;
// WM_DEVICECHANGE: devices were added or removed.
inline constexpr WPARAM DBT_DEVNODES_CHANGED = 0x0007;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
// The wheel distance is the signed high word of wParam. HIWORD returns it unsigned, so -120
// arrives as 65416 until cast to 16 signed bits.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSEHWHEEL = 0x020E;
// WM_SIZING edges.
inline constexpr WPARAM WMSZ_LEFT = 1;
inline constexpr WPARAM WMSZ_RIGHT = 2;
inline constexpr WPARAM WMSZ_TOP = 3;
// Corners are the sums of their edges: top 3 + left 1 = 4, and likewise bottom 6 + right 2 = 8.
inline constexpr WPARAM WMSZ_TOPLEFT = 4;
inline constexpr WPARAM WMSZ_TOPRIGHT = 5;
inline constexpr WPARAM WMSZ_BOTTOM = 6;
inline constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
inline constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;
// WM_SYSCOMMAND commands.
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;
inline constexpr WPARAM SC_MONITORPOWER = 0xF170;
// WM_SIZE kinds and WM_ACTIVATE states.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
inline constexpr WPARAM WA_INACTIVE = 0;
// WM_ACTIVATE carries the state in the low word of wParam; the high word tells whether the window
// is minimised, so compare LOWORD(wParam).
inline constexpr WPARAM WA_ACTIVE = 1;
// PeekMessage.
inline constexpr UINT PM_NOREMOVE = 0x0;
// Without this flag the message stays queued, and the next peek finds it again.
inline constexpr UINT PM_REMOVE = 0x1;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
// An index for GetStockObject, not a handle; FillRect compares its brush with what that call
// returns.
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;

// Errors of the window functions.
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
// In Win32, the error for unregistering a class that still has windows.
inline constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

}  // namespace win32
