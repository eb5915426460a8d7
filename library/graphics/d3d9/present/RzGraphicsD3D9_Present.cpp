// The Direct3D 9 present: swap chain 0 shown in the window. Windowed, the
// screen goes into the window scaled by the window's size scale (centred
// while the window is maximised); full screen, the swap chain is shown
// whole. A minimised window shows nothing.

#include <cstdlib>

#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DirectDraw.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"

namespace RuZiv {

namespace {

// An edge within one pixel of the client's edge is put on it, so that the
// rounding of the centred image leaves no one-pixel strip.
int SnapToEdge(int edge, int clientEdge) { return std::abs(edge - clientEdge) <= 1 ? clientEdge : edge; }

// Where the screen goes in the client area in window mode.
win32::RECT WindowDestination(int screenWidth, int screenHeight) {
  const WindowState& w = g_WindowState;
  double scaleX = 1.0;
  double scaleY = 1.0;
  Window_GetSizeScale(&scaleX, &scaleY);
  const int width = static_cast<int>(screenWidth * scaleX);
  const int height = static_cast<int>(screenHeight * scaleY);
  const int clientWidth = w.clientRect.right - w.clientRect.left;
  const int clientHeight = w.clientRect.bottom - w.clientRect.top;
  win32::RECT destination{0, 0, width, height};
  if (w.maximised != 0) {
    // Centred; odd remainders are halved toward zero.
    const int left = (clientWidth - width) / 2;
    const int top = (clientHeight - height) / 2;
    destination = {SnapToEdge(left, 0), SnapToEdge(top, 0), SnapToEdge(left + width, clientWidth),
                   SnapToEdge(top + height, clientHeight)};
  }
  if (Window_GetToolbarHeight() > 0) {
    // The image sits at the bottom, under the toolbar.
    destination.bottom = clientHeight;
    destination.top = clientHeight - height;
  }
  return destination;
}

}  // namespace

int Graphics_D3D9_Present() {
  if (g_D3D9Device == nullptr) return -1;
  const WindowState& w = g_WindowState;
  const GraphicsScreenState& s = g_GraphicsScreen;
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  win32::RECT source{0, 0, screenWidth, screenHeight};
  win32::RECT destination = w.windowMode != 0 ? WindowDestination(screenWidth, screenHeight) : source;

  Graphics_Hardware_FlushAll();
  Graphics_D3D9_EndScene();

  if (w.windowMode != 0 && s.emulate320x240 != 0) {
    double scaleX = 1.0;
    double scaleY = 1.0;
    Window_GetSizeScale(&scaleX, &scaleY);
    source = {0, 0, 320, 240};
    destination = {0, 0, static_cast<int>(scaleX * 640), static_cast<int>(scaleY * 480)};
  }
  if (w.minimised != 0) {
    // Nothing is shown; a program running in the background still keeps
    // the pace of the retrace.
    if (w.runInBackground != 0 && s.noVSyncWait == 0) GraphicsApi_DirectDraw_WaitVSync();
    return 0;
  }
  d3d9::IDirect3DSwapChain9* chain = g_D3D9SwapChain0;
  if (chain == nullptr) return -1;
  const win32::HRESULT result = w.windowMode != 0
                                    ? chain->Present(&source, &destination, Window_GetPresentWindow(), nullptr, 0)
                                    : chain->Present(nullptr, nullptr, nullptr, nullptr, 0);
  return win32::FAILED(result) ? -1 : 0;
}

}  // namespace RuZiv
