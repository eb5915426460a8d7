// The Direct3D 11 present: the sub back buffer (when the screen is drawn
// there) copied scaled into the swap chain's buffer, the swap chain shown
// at the next vertical blank (at once when the wait is off), then the whole
// device state sent again, since the copy and the present change it.

#include "library/core/window/RzWindow.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_PresentRects.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SubBackBuffer.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DXGICalls.h"
#include "platform/win32/windows/window.h"

namespace RuZiv {

namespace {

// The sub back buffer into the swap chain's buffer. 0, -1 for an empty
// present area.
int CopySubBackBuffer(const D3D11SwapChainWindow& main, int clientWidth, int clientHeight) {
  const D3D11ScreenState& s = g_D3D11Screen;
  const int bufferWidth = static_cast<int>(main.bufferDesc.Width);
  const int bufferHeight = static_cast<int>(main.bufferDesc.Height);
  D3D11PresentRects rects{};
  if (!Graphics_D3D11_PresentRects(bufferWidth, bufferHeight, clientWidth, clientHeight, &rects)) return -1;
  if (bufferWidth != s.subWidth || bufferHeight != s.subHeight) {
    const int* c = g_GraphicsScreen.clearColor;
    const float background[4] = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
    GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView_ASync(main.bufferTargetView, background, 0);
  }
  if (s.subMultisampleTexture != nullptr) {
    GraphicsApi_ID3D11DeviceContext_ResolveSubresource(s.subTexture, 0, s.subMultisampleTexture, 0,
                                                       dxgi::DXGI_FORMAT_R8G8B8A8_UNORM);
  }
  const int bilinear = g_GraphicsScreen.scaleFilter != 0 ? 0 : 1;
  Graphics_D3D11_StretchTextureRect(s.subTexture, s.subResourceView, &rects.source, main.bufferTexture,
                                    main.bufferTargetView, &rects.destination, bilinear, 0, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, 0, nullptr, 0);
  return 0;
}

}  // namespace

int Graphics_D3D11_Present() {
  WinApi_EnsureBound();
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return -1;
  const GraphicsScreenState& screen = g_GraphicsScreen;
  if (Window_IsWindowed() == 0 &&
      (screen.scaleModeActive != kScaleModeIntegerMultiple || g_GraphicsDeviceCaps.presentAreaSet != 0))
    Graphics_D3D11_SubBackBuffer_Setup();
  Graphics_Hardware_FlushAll();
  D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow();
  // A window that was destroyed shows nothing (a run without any window,
  // as in a headless test, still presents).
  if (main != nullptr && main->window != nullptr && win32::IsWindow(main->window) == 0) return 0;

  int clientWidth = 0;
  int clientHeight = 0;
  if (main != nullptr) {
    win32::RECT client{};
    win32::GetClientRect(main->window, &client);
    clientWidth = client.right - client.left;
    clientHeight = client.bottom - client.top;
    // A window resized by its user gets buffers of its new size; the screen
    // is then drawn off-buffer and shown scaled.
    if (clientWidth > 0 && clientHeight > 0 &&
        (clientWidth != static_cast<int>(main->bufferDesc.Width) ||
         clientHeight != static_cast<int>(main->bufferDesc.Height))) {
      Graphics_D3D11_SubBackBuffer_Setup();
      Graphics_D3D11_SwapChainWindow_ResizeBuffer(g_D3D11Screen.mainSwapChainWindow, clientWidth, clientHeight);
    }
  }
  if (main != nullptr && g_D3D11Screen.subTexture != nullptr && main->bufferTexture != nullptr &&
      CopySubBackBuffer(*main, clientWidth, clientHeight) != 0)
    return -1;

  if (main != nullptr && main->chain != nullptr) {
    // An occluded window answers with a success code: not a failure. A
    // removed device fails every present from now on; the game goes on,
    // and the next screen-mode change makes a new device.
    const win32::HRESULT presented =
        GraphicsApi_IDXGISwapChain_Present(main->chain, screen.noVSyncWait == 0 ? 1 : 0, 0);
    if (win32::FAILED(presented)) return -1;
    // A minimised window shows nothing; a program running in the
    // background still keeps the pace of the retrace.
    const WindowState& w = g_WindowState;
    if (w.runInBackground != 0 && screen.noVSyncWait == 0 && w.minimised != 0 && main->output != nullptr)
      GraphicsApi_IDXGIOutput_WaitForVBlank(main->output);
  }
  Graphics_Hardware_ReapplyDeviceState();
  return 0;
}

}  // namespace RuZiv
