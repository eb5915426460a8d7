#pragma once
// Where the present copies the screen: the part of the sub back buffer
// shown and the rectangle of the swap chain's buffer it fills.

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

struct D3D11PresentRects {
  win32::RECT source;
  win32::RECT destination;
};

// From the front end's screen and window state, for a buffer and client
// area of the given sizes. False when the source is empty.
bool Graphics_D3D11_PresentRects(int bufferWidth, int bufferHeight, int clientWidth, int clientHeight,
                                 D3D11PresentRects* rects);

}  // namespace RuZiv
