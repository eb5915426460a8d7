#pragma once
// Window messages (user32): one queue per thread. Posted messages go to the
// queue of the thread that owns the window (a null window: the calling
// thread); PeekMessageA takes them in order, and WM_QUIT once the queue is
// empty. On the thread that runs SDL's video, PeekMessageA first turns
// SDL's window events into messages: close -> WM_CLOSE, focus ->
// WM_ACTIVATEAPP and WM_ACTIVATE, moves and size changes made outside the
// program -> WM_MOVE and WM_SIZE, minimise, maximise and restore ->
// WM_SIZE; key presses and releases -> WM_KEYDOWN and WM_KEYUP (the virtual
// key in wParam), mouse buttons -> WM_xBUTTONDOWN/UP, the wheel ->
// WM_MOUSEWHEEL, fingers -> WM_TOUCH (keyboard.h). Other SDL events (text
// input among them) stay in SDL's queue. Each pass also refreshes the game
// pads (sdl_pads.h). On the thread that made the first dialog it also runs
// GTK's events, through which dialogs post their messages (dialogs/dialog.h).
//
// Window timers: once a timer's period has passed, a PeekMessageA of the
// window's thread that finds no posted message makes one WM_TIMER (never
// more than one per timer at a time; taking it starts the next period).
// DispatchMessageA calls the timer's procedure when it has one, else the
// window procedure.

#include "platform/win32/windows/window_types.h"

namespace win32 {

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once, on the calling thread.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// first = last = 0 takes any message; `window` null takes any window's.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// There are no key messages to translate: FALSE.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
// WM_CLOSE destroys the window, WM_TOUCH closes its touch handle, and
// WM_SYSCOMMAND's SC_MAXIMIZE, SC_MINIMIZE and SC_RESTORE show the window
// maximised, minimised or restored (ShowWindow); everything returns 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Dialogs (dialogs/dialog.h): a message of the dialog or its controls goes
// to their procedures (TRUE); others are left to the caller (FALSE).
BOOL IsDialogMessageA(HWND dialog, MSG* message);

// A timer of a window (a null window is not supported: 0), replacing one
// of the same window and id; periods below 10 ms are 10 ms. The id, or 0.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
// FALSE when the window has no such timer.
BOOL KillTimer(HWND window, UINT_PTR id);

}  // namespace win32
