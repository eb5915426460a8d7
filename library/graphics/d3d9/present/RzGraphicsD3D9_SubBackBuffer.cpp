// The sub back buffer: in full screen the frame is drawn into it and only
// the finished frame is copied, scaled into the screen's place, onto the
// back buffer. A render-target texture where the device makes one (the
// copy is then a textured quad that can filter), else a plain render-target
// surface copied by StretchRect.

#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"

#include <cstdint>

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/RzGraphicsRoomHooks.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

int NextPowerOfTwo(int value) {
  int side = 1;
  while (side < value) side <<= 1;
  return side;
}

// The texture, or failing that a plain render-target surface of the exact
// screen size. 0 or -1 (logged).
int CreateBuffer(D3D9DeviceInfo& info, int screenWidth, int screenHeight) {
  info.subFormat = info.backBufferFormat;
  const bool powerOfTwo = g_GraphicsDeviceCaps.powerOfTwoRequired != 0;
  info.subWidth = powerOfTwo ? NextPowerOfTwo(screenWidth) : screenWidth;
  info.subHeight = powerOfTwo ? NextPowerOfTwo(screenHeight) : screenHeight;
  const win32::HRESULT made = GraphicsApi_IDirect3DDevice9_CreateTexture(
      static_cast<win32::UINT>(info.subWidth), static_cast<win32::UINT>(info.subHeight), 1,
      d3d9::D3DUSAGE_RENDERTARGET, info.subFormat, d3d9::D3DPOOL_DEFAULT, &info.subTexture, nullptr);
  if (!win32::FAILED(made) && info.subTexture != nullptr) {
    if (win32::FAILED(GraphicsApi_IDirect3DTexture9_GetSurfaceLevel(info.subTexture, 0, &info.subSurface))) {
      info.subSurface = nullptr;
      Log_Printf(u"サブバックバッファ用テクスチャのサーフェスアドレスの取得に失敗しました\n");
      return -1;
    }
    return 0;
  }
  info.subTexture = nullptr;
  Log_Printf(u"サブバックバッファ用テクスチャの作成に失敗しました  Format:%d  SizeX:%d  SizeY:%d \n",
             info.subFormat, info.subWidth, info.subHeight);
  info.subWidth = screenWidth;
  info.subHeight = screenHeight;
  if (win32::FAILED(GraphicsApi_IDirect3DDevice9_CreateRenderTarget(
          static_cast<win32::UINT>(screenWidth), static_cast<win32::UINT>(screenHeight), info.subFormat,
          d3d9::D3DMULTISAMPLE_NONE, 0, 0, &info.subSurface, nullptr))) {
    info.subSurface = nullptr;
    Log_Printf(u"サブバックバッファの作成に失敗しました\n");
    return -1;
  }
  return 0;
}


// The sub back buffer texture drawn as one quad into `destination` of the
// back buffer, the device's state put back afterwards.
void DrawTextureQuad(const D3D9DeviceInfo& info, const win32::RECT& source, const win32::RECT& destination) {
  const d3d9::DWORD filter = g_GraphicsScreen.scaleFilter == 1 ? d3d9::D3DTEXF_POINT : d3d9::D3DTEXF_LINEAR;
  Graphics_D3D9_DrawTextureCopy(
      D3D9TextureCopy{info.subTexture, info.subWidth, info.subHeight, source, g_D3D9BackBuffer, destination, filter});
}

}  // namespace

int Graphics_D3D9_SubBackBuffer_Setup() {
  D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  if (info.subSurface != nullptr) return 0;
  if (g_D3D9Device == nullptr) return -1;
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  Graphics_D3D9_EndScene();
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  if (CreateBuffer(info, screenWidth, screenHeight) != 0) return -1;

  // What was drawn so far moves over; the back buffer waits, black, for
  // the first finished frame.
  GraphicsApi_IDirect3DDevice9_StretchRect(g_D3D9BackBuffer, nullptr, info.subSurface, nullptr,
                                           d3d9::D3DTEXF_NONE);
  GraphicsApi_IDirect3DDevice9_ColorFill(g_D3D9BackBuffer, nullptr, 0xFF000000u);

  g_D3D9StateForceSet = 1;
  Graphics_Hardware_FlushBatch(0);
  Graphics_D3D9_StateCache_SetRenderTarget(info.subSurface, 0);
  Graphics_D3D9_StateCache_SetViewportRect(0, 0, info.subWidth, info.subHeight);
  g_D3D9StateForceSet = 0;
  return 0;
}

d3d9::IDirect3DSurface9* Graphics_D3D9_ScreenSurface() {
  return g_D3D9DeviceInfo.subSurface != nullptr ? g_D3D9DeviceInfo.subSurface : g_D3D9BackBuffer;
}

void Graphics_D3D9_SubBackBuffer_Release() {
  D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  // The present's copy bound the texture through the draw-state cache.
  Graphics_D3D9_ForgetTexture(info.subTexture);
  if (info.subSurface != nullptr) GraphicsApi_IUnknown_Release(info.subSurface);
  if (info.subTexture != nullptr) GraphicsApi_IUnknown_Release(info.subTexture);
  info.subSurface = nullptr;
  info.subTexture = nullptr;
}

int Graphics_D3D9_PrepareFullScreenBuffer() {
  if (Window_IsWindowed() == 0) Graphics_D3D9_SubBackBuffer_Setup();
  return 0;
}

int Graphics_D3D9_SubBackBuffer_CopyToBackBuffer(const win32::RECT* source) {
  const D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  Graphics_Window_UpdateMapping();
  const win32::RECT destination = g_GraphicsScreen.mapping;
  if (info.subTexture == nullptr) {
    const bool point = g_GraphicsScreen.scaleFilter == 1 ||
                       (info.caps.StretchRectFilterCaps & d3d9::D3DPTFILTERCAPS_MAGFLINEAR) == 0;
    const win32::HRESULT copied =
        GraphicsApi_IDirect3DDevice9_StretchRect(info.subSurface, source, g_D3D9BackBuffer, &destination,
                                                 point ? d3d9::D3DTEXF_POINT : d3d9::D3DTEXF_LINEAR);
    if (win32::FAILED(copied)) {
      Log_Printf(u"Direct3DDevice9 StretchRect 失敗 箇所３ 戻り値 0x%08x", static_cast<unsigned>(copied));
      return -1;
    }
    return 0;
  }
  DrawTextureQuad(info, *source, destination);
  return 0;
}

}  // namespace RuZiv
