#pragma once
// Top-level windows (user32), each shown as an SDL window.
//
// The SDL window shows the client area: its position and size are the
// client rectangle's. The frame around it (caption, borders) is the
// stand-in's own bookkeeping, so that window rectangles, AdjustWindowRectEx
// and style changes behave as on Windows: a caption is 23 pixels high, a
// fixed frame (WS_CAPTION, WS_DLGFRAME) 3 pixels wide, a sizing frame
// (WS_THICKFRAME) 8, a plain border (WS_BORDER alone) 1. Styles map onto
// SDL: a frame makes the window decorated, WS_THICKFRAME resizable,
// WS_VISIBLE shown, WS_EX_TOPMOST always on top (SDL's dummy driver keeps
// the decoration, resizability and always-on-top a window was created
// with).
//
// Windows belong to the thread that created them; their window procedure
// runs on the thread that dispatches or sends a message. SendMessage from
// another thread calls the procedure on the calling thread. Changes of
// position and size send WM_MOVE and WM_SIZE when the client area moved or
// changed size; DestroyWindow sends WM_DESTROY and WM_NCDESTROY.
//
// Class names are compared without ASCII case, as on Windows. FindWindowA
// also sees a window of another process when both were created with the
// same class in the same current directory (the game folder): each window
// holds a lock file for its class and folder in the temporary folder while
// it exists. Such a window is reported as kForeignWindow, which no other
// function accepts. Tests that run in parallel switch this off.

#include "platform/win32/windows/window_types.h"

namespace win32 {

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
// Fails with ERROR_CLASS_HAS_WINDOWS while windows of the class exist.
BOOL UnregisterClassA(const char* className, HINSTANCE instance);

// Without a video device, or for a child window or a class that is not
// registered, fails and returns null.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* parameter);
// Only from the thread that owns the window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// Returns whether the window was visible before. SW_MAXIMIZE fills the
// monitor's work area with the client area and caption.
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsZoomed(HWND window);
BOOL IsIconic(HWND window);

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Grows a client rectangle by the frame of that style (no menus here).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
// SM_CXFULLSCREEN and SM_CYFULLSCREEN only: the client area of a window that
// fills the primary monitor's work area (its height less the caption);
// 0 for any other index.
int GetSystemMetrics(int index);

// GWL_STYLE and GWL_EXSTYLE. A style change keeps the window rectangle;
// the client area follows the new frame.
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG GetWindowLongA(HWND window, int index);
// GCLP_HICON and GCLP_HCURSOR of the window's class.
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value);
ULONG_PTR GetClassLongPtrA(HWND window, int index);

// Titles are CP932; the SDL window shows them in UTF-8.
BOOL SetWindowTextA(HWND window, const char* text);
int GetWindowTextA(HWND window, char* text, int size);
// Either name may be null (any).
HWND FindWindowA(const char* className, const char* windowName);
inline HWND const kForeignWindow = reinterpret_cast<HWND>(~std::uintptr_t{0xF});

// The program has no resources: only the system's icons (null instance,
// IDI_APPLICATION) load; anything else fails with ERROR_RESOURCE_TYPE_NOT_FOUND.
HICON LoadIconA(HINSTANCE instance, const char* name);

// Activation and the z-order. The foreground and active window is the one
// last brought there (SDL is asked to raise it).
BOOL BringWindowToTop(HWND window);
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND window);
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
// Accepted; input is not shared between threads here.
BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL doAttach);

// Input-method and dropped-file settings of a window: kept, with no effect.
BOOL WINNLSEnableIME(HWND window, BOOL enable);
void DragAcceptFiles(HWND window, BOOL accept);

// For tests: whether FindWindowA sees windows of other processes (on by
// default). Switched off, windows also take no lock files.
void SetWindowSearchAcrossProcesses(bool enabled);

// For tests: what SDL shows for a window.
struct NativeWindowView {
  int x;
  int y;
  int width;
  int height;
  bool shown;
  bool decorated;
  bool resizable;
  bool alwaysOnTop;
  // In SDL's full-screen state (not the desktop-sized kind), in the
  // display mode `modeWidth` x `modeHeight`.
  bool fullScreen;
  int modeWidth;
  int modeHeight;
  // SDL's mouse rectangle of the window (in its own coordinates), while the
  // pointer is confined to one.
  bool mouseConfined;
  int mouseX;
  int mouseY;
  int mouseWidth;
  int mouseHeight;
};
bool DescribeNativeWindow(HWND window, NativeWindowView* view);

}  // namespace win32
