#pragma once
// What the ground of the layer asks of the rooms above it.
//
// The core stands below graphics, input, sound and the application room,
// yet a few of its services need an answer from above: the pump's work
// with a window, the layer's end on a fatal exit, what the window's
// placement needs to know of the screen, and the log's folder as the
// file-access table gives it. The application room fills this
// table in when the program starts (library/app/RzLayerHooks.cpp); an
// empty entry makes the ground do what it can alone.

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

struct LayerHooks {
  // One pass of the pump with a main window: its messages, queued
  // activations and the per-frame services.
  void (*pumpWindow)();
  // The current folder as the file-access table gives it (a game may
  // replace the table), cut to fit `size` bytes and terminated.
  void (*currentDirectory)(char16_t* buffer, int size);
  // Ends the layer before a fatal exit. 0.
  int (*shutdown)();
  // 1 while the screen is being presented.
  int (*isScreenFlipping)();
  // The screen image's size: `windowed` 1 as a window shows it, 0 as the
  // full-screen mode's size.
  void (*screenImageSize)(int windowed, int* width, int* height);
  // The selected display's rectangle and DPI.
  void (*selectedDisplay)(win32::RECT* rect, int* dpiX, int* dpiY);
  // 1 while the screen mode changes, with the client size before it.
  int (*screenModeChange)(int* clientWidthBefore, int* clientHeightBefore);
  // Full screen: a screen position to the screen image's and back; -1
  // when the display does not map it.
  int (*displayToImage)(int x, int y, int* imageX, int* imageY);
  int (*imageToDisplay)(int x, int y, int* displayX, int* displayY);
};

extern LayerHooks g_LayerHooks;

}  // namespace RuZiv
