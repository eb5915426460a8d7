// The Direct3D 9 present: the finished frame (from the sub back buffer,
// where there is one) on the back buffer, then swap chain 0 shown in the
// window. Windowed, the screen goes into the window scaled by the window's
// size scale (centred while the window is maximised) and the client area
// around it is painted; full screen, the swap chain is shown whole. A
// minimised window shows nothing.

#include <cstdlib>

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "library/graphics/screen/RzGraphicsWindowBorders.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DirectDraw.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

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

// The screen's rectangle of the sub back buffer onto the back buffer:
// windowed and in scale mode 1 copied whole by the device, in the other
// full-screen modes scaled into the screen's place. 0, or -1 (logged).
int CopySubBackBuffer(bool windowed, const win32::RECT& source) {
  const int mode = g_GraphicsScreen.scaleModeActive;
  if (!windowed && mode != kScaleModeIntegerMultiple) {
    if (mode != kScaleModeDisplayResolution && mode != kScaleModeLargestMode) return 0;
    if (Graphics_D3D9_SubBackBuffer_CopyToBackBuffer(&source) == 0) return 0;
    Log_Printf(u"サブバックバッファの内容をバックバッファへ転送する処理が失敗しました");
    return -1;
  }
  const int filter = g_GraphicsDeviceCaps.presentAreaSet != 0 ? d3d9::D3DTEXF_POINT : d3d9::D3DTEXF_NONE;
  const win32::HRESULT copied = GraphicsApi_IDirect3DDevice9_StretchRect(g_D3D9DeviceInfo.subSurface, &source,
                                                                         g_D3D9BackBuffer, nullptr, filter);
  if (!win32::FAILED(copied)) return 0;
  Log_Printf(windowed ? u"Direct3DDevice9 StretchRect 失敗 箇所１ 戻り値 0x%08x"
                      : u"Direct3DDevice9 StretchRect 失敗 箇所２ 戻り値 0x%08x",
             static_cast<unsigned>(copied));
  return -1;
}

}  // namespace

int Graphics_D3D9_Present() {
  if (g_D3D9Device == nullptr) return -1;
  // (The main window is never layered and keeps no picture of its own for
  // while it is inactive: every frame goes out through the swap chain.)
  const WindowState& w = g_WindowState;
  const GraphicsScreenState& s = g_GraphicsScreen;
  const bool windowed = w.windowMode != 0;
  if (!windowed &&
      (s.scaleModeActive != kScaleModeIntegerMultiple || g_GraphicsDeviceCaps.presentAreaSet != 0))
    Graphics_D3D9_SubBackBuffer_Setup();
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  win32::RECT source{0, 0, screenWidth, screenHeight};
  win32::RECT destination = windowed ? WindowDestination(screenWidth, screenHeight) : source;

  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  Graphics_D3D9_EndScene();

  if (windowed && s.emulate320x240 != 0) {
    double scaleX = 1.0;
    double scaleY = 1.0;
    Window_GetSizeScale(&scaleX, &scaleY);
    source = {0, 0, 320, 240};
    destination = {0, 0, static_cast<int>(scaleX * 640), static_cast<int>(scaleY * 480)};
  }
  if (g_D3D9DeviceInfo.subSurface != nullptr && CopySubBackBuffer(windowed, source) != 0) return -1;
  if (w.minimised != 0) {
    // Nothing is shown; a program running in the background still keeps
    // the pace of the retrace.
    if (w.runInBackground != 0 && s.noVSyncWait == 0) GraphicsApi_DirectDraw_WaitVSync();
    return 0;
  }
  d3d9::IDirect3DSwapChain9* chain = g_D3D9SwapChain0;
  if (chain == nullptr) return -1;
  if (!windowed) {
    Graphics_Window_ForgetBorders();
    return win32::FAILED(chain->Present(nullptr, nullptr, nullptr, nullptr, 0)) ? -1 : 0;
  }
  if (win32::FAILED(chain->Present(&source, &destination, Window_GetPresentWindow(), nullptr, 0))) return -1;
  // Above a toolbar the client area is the toolbar's.
  if (Window_GetToolbarHeight() == 0) Graphics_Window_PaintBorders(Window_GetPresentWindow(), destination);
  return 0;
}

}  // namespace RuZiv
