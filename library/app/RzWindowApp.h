#pragma once
// The main window's life and its message handling: creation and the end,
// the window procedure with its handlers, activation, painting, the
// full-screen cursor's upkeep and the change of window mode. The window's
// state and placement are the core's (library/core/window/RzWindow.h).

#include "library/core/window/RzWindow.h"

namespace RuZiv {

// 1 windowed, 0 full screen. With the window: the screen mode change's
// result.
int ChangeWindowMode(int mode);

// 0, or -1 (second instance, no window, no loader threads).
int Window_Create();
int Window_Destroy();
// Called by every pump on the main thread.
int Window_UpdateFullScreenCursor();

// Queues an activation change while the pump runs (replayed after its
// message passes), else handles it at once. 0.
int Window_QueueActivation(win32::WPARAM parameter, win32::LPARAM secondParameter, int isApplication,
                           int noPaint);
// Suspends or resumes sound, movies and the display as the window loses or
// regains the foreground. 0.
int Window_OnActivateApp(win32::WPARAM parameter, win32::LPARAM secondParameter, int isApplication,
                         int noPaint);
// A paint of `rect` (client coordinates) through `dc` (may be null): before
// start-up, or with `fillAlways`, the area is painted black; once started
// with the back screen as the draw target, presents at once (without the
// retrace wait) when the whole client is to be painted, else at most every
// 64 ms. 0.
int Window_OnPaint(win32::HDC dc, const win32::RECT* rect, int fillAlways);
// The client area moved to the position in the signed words of
// `secondParameter`. 0.
int Window_OnMove(win32::LPARAM secondParameter);

// The window procedure registered with the window class.
win32::LRESULT Window_Procedure(win32::HWND window, win32::UINT message, win32::WPARAM parameter,
                                win32::LPARAM secondParameter);

// Message handlers of the window procedure.
void Window_OnKeyDown(win32::WPARAM virtualKey);
void Window_OnChar(win32::WPARAM character);
void Window_OnMouseMessage(win32::UINT message, win32::LPARAM position);
void Window_OnWheel(win32::UINT message, win32::WPARAM parameter);
// WM_TOUCH: the contact points that are not lifted, to the input part.
void Window_OnTouch(win32::WPARAM parameter, win32::LPARAM secondParameter);

}  // namespace RuZiv
