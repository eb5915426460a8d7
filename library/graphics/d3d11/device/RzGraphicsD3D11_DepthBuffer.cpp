// The screen's depth buffer: the screen's size and multisampling, the
// 16-bit row of the depth format table.

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

// Starts zeroed, so releasing the depth buffer before one was ever created does nothing.
D3D11ScreenState g_D3D11Screen = {};

void Graphics_D3D11_DepthBuffer_Release() {
  D3D11ScreenState& s = g_D3D11Screen;
  if (s.depthView != nullptr) GraphicsApi_ID3D11DepthStencilView_Release(s.depthView);
  if (s.depthTexture != nullptr) GraphicsApi_ID3D11Texture2D_Release(s.depthTexture);
  s.depthView = nullptr;
  s.depthTexture = nullptr;
}

// Needs the device and a filled depth format table, so Graphics_D3D11_Device_Create has to come
// first. Can be called again, for example after a change of screen size.
int Graphics_D3D11_DepthBuffer_Create() {
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return -1;
  D3D11ScreenState& s = g_D3D11Screen;
  // The old pair goes first, as the creation calls below write over both pointers.
  Graphics_D3D11_DepthBuffer_Release();
  Log_Add(u"深度バッファを作成します.... ");
  Graphics_Screen_GetEffectiveSize(&s.depthWidth, &s.depthHeight);
  // No depth request exists: always the 16-bit row.
  s.depthBits = 16;
  const GraphicsDeviceCaps& caps = g_GraphicsDeviceCaps;
  // Direct3D requires a depth buffer and the colour target bound with it to have the same
  // sampling. A count of 0 or 1 becomes 1 with quality 0; a count of 4 keeps the quality from the
  // caps.
  const win32::UINT samples = caps.screenMultisampleCount > 1 ? static_cast<win32::UINT>(caps.screenMultisampleCount) : 1;
  const win32::UINT quality = samples > 1 ? static_cast<win32::UINT>(caps.screenMultisampleQuality) : 0;
  const d3d11::D3D11_TEXTURE2D_DESC desc{static_cast<win32::UINT>(s.depthWidth),
                                         static_cast<win32::UINT>(s.depthHeight),
                                         1,
                                         1,
                                         static_cast<dxgi::DXGI_FORMAT>(g_D3D11DepthFormatTable.texture[0]),
                                         {samples, quality},
                                         d3d11::D3D11_USAGE_DEFAULT,
                                         d3d11::D3D11_BIND_DEPTH_STENCIL,
                                         0,
                                         0};
  if (win32::FAILED(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &s.depthTexture))) {
    Log_Add(u"深度バッファ用 Texture2D の作成に失敗しました\n");
    return -1;
  }
  // The view's dimension has to agree with the texture's sample count, or its creation fails.
  const d3d11::D3D11_DEPTH_STENCIL_VIEW_DESC viewDesc{
      static_cast<dxgi::DXGI_FORMAT>(g_D3D11DepthFormatTable.depthStencilView[0]),
      samples <= 1 ? d3d11::D3D11_DSV_DIMENSION_TEXTURE2D : d3d11::D3D11_DSV_DIMENSION_TEXTURE2DMS, 0, {0}};
  if (win32::FAILED(GraphicsApi_ID3D11Device_CreateDepthStencilView(s.depthTexture, &viewDesc, &s.depthView))) {
    Log_Add(u"深度バッファ用 DepthStencilView の作成に失敗しました\n");
    // The texture stays in the record here; the release at the start of the next creation frees
    // it.
    return -1;
  }
  // The state cache gets the pair only once both objects exist.
  Graphics_D3D11_StateCache_SetDepthStencilBuffer(s.depthTexture, s.depthView);
  // 1.0 is the far end of the depth range. Only depth is cleared, as the 16-bit format has no
  // stencil bits.
  GraphicsApi_ID3D11DeviceContext_ClearDepthStencilView(s.depthView, d3d11::D3D11_CLEAR_DEPTH, 1.0f, 0);
  Log_Add(u"成功\n");
  return 0;
}

}  // namespace RuZiv
