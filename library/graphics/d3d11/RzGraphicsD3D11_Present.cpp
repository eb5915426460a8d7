// The Direct3D 11 present: the swap chain shown at the next vertical blank
// (at once when the wait is off), then the whole device state sent again,
// since presenting may unbind it.

#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d9/RzGraphicsApi_D3D11.h"
#include "library/graphics/d3d9/RzGraphicsApi_DirectDraw.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DXGICalls.h"

namespace RuZiv {

int Graphics_D3D11_Present() {
  if (g_D3D11Device == nullptr) return -1;
  const GraphicsScreenState& s = g_GraphicsScreen;
  const WindowState& w = g_WindowState;
  Graphics_Hardware_FlushAll();
  int result = 0;
  if (g_D3D11SwapChain != nullptr) {
    // An occluded window answers with a success code: not a failure.
    const win32::HRESULT presented =
        GraphicsApi_IDXGISwapChain_Present(g_D3D11SwapChain, s.noVSyncWait == 0 ? 1 : 0, 0);
    if (win32::FAILED(presented)) result = -1;
  }
  // A minimised window shows nothing; a program running in the background
  // still keeps the pace of the retrace.
  if (w.runInBackground != 0 && s.noVSyncWait == 0 && w.minimised != 0) GraphicsApi_DirectDraw_WaitVSync();
  Graphics_D3D11_ReapplyDeviceState();
  return result;
}

}  // namespace RuZiv
