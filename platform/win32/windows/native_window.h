#pragma once
// The SDL window behind a window handle, for the stand-ins that show
// pictures in a window themselves (DXGI's swap chains draw into it with
// OpenGL), and the full-screen state such a stand-in holds on it.
//
// A top-level window is made OpenGL-capable (SDL_WINDOW_OPENGL) while
// Direct3D 11 is available (platform/directx/availability.h), so that the
// device's context can present into it; where SDL's video driver has no
// OpenGL the window is made without. Every other window, and every window
// of the software path, is made as it always was: its device context draws
// through a software renderer (window_paint.h).

#include "platform/win32/windows/window_types.h"

struct SDL_Window;

namespace win32 {

// Null for a handle that is not an SDL window of this process.
SDL_Window* NativeWindowOf(HWND window);
// Whether the window was made with SDL_WINDOW_OPENGL.
bool IsOpenGlWindow(HWND window);

// Full screen over the window's display at the desktop's mode, held (the
// window's own moves and sizes wait) until switched off; false for an
// unknown window or when SDL refuses.
bool SetHeldFullScreen(HWND window, bool fullScreen);
bool IsHeldFullScreen(HWND window);

}  // namespace win32
