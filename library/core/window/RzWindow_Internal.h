#pragma once
// What the window module's files share. Internal to RzWindow*.cpp.

#include "library/core/window/RzWindow.h"

namespace RuZiv {

struct WindowStyleEntry {
  win32::DWORD style;
  win32::DWORD exStyle;
  int showCommand;
};

// The windowed styles by style index; full screen always uses WS_POPUP with
// WS_EX_TOPMOST.
inline constexpr WindowStyleEntry kWindowStyles[kWindowStyleCount] = {
    {0x80CA0000u, 0x100, 5}, {0x80080000u, 0x100, 5}, {0x80080000u, 0x000, 5}, {0x80CA0000u, 0x080, 5},
    {0x80080000u, 0x080, 5}, {0x80C80000u, 0x100, 5}, {0x80CA0000u, 0x100, 5}, {0x80CB0000u, 0x100, 5},
    {0x81CB0000u, 0x100, 3}, {0x80CA0000u, 0x100, 5}, {0x80CB0000u, 0x100, 5}, {0x80C00000u, 0x100, 5},
};

// The current style's entry, and the windowed style with WS_VISIBLE once
// shown and WS_THICKFRAME when resizable.
const WindowStyleEntry& Window_CurrentStyleEntry();
win32::DWORD Window_WindowedStyle();

struct WindowFrame {
  int left;
  int top;  // with the caption
  int right;
  int bottom;
};
// The frame of the windowed style around a client size, from
// AdjustWindowRectEx; also kept in the window state.
WindowFrame Window_MeasureFrame(int clientWidth, int clientHeight);

void Window_ApplyCursorRule();
void Window_OnSize(win32::WPARAM kind);
void Window_OnSizing(win32::WPARAM edge, win32::RECT* proposed);

// Keeps the screen image's proportions while a frame edge is dragged:
// rewrites `proposed` (a window rectangle) and returns the new size scale.
// `frameWidth`/`frameHeight`: window minus client size; `displayWidth`/
// `displayHeight`: the selected display's size; `imageWidth`/`imageHeight`:
// the screen image's size.
double Window_KeepProportions(win32::WPARAM edge, win32::RECT* proposed, int frameWidth, int frameHeight,
                              int displayWidth, int displayHeight, int imageWidth, int imageHeight);

// Stores the client rectangle in screen coordinates.
void Window_StoreClientRect();

}  // namespace RuZiv
