// The device with its fallbacks, and the Z buffer the back end draws with.

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/RzGraphicsD3D9_DeviceInfo.h"
#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

namespace {

// Makes the Direct3D 9 device, trying again with changed screen settings when that fails, and
// creates the Z buffer for it. Device creation first drops the old back buffer and device, then
// leaves the formats to Graphics_D3D9_SetupFormats. The Z buffer needs a valid device and takes
// its size from the effective screen size, with each side rounded up to a power of two.
int SmallestPowerOfTwoNotBelow(int value) {
  int power = 1;
  while (power < value) power *= 2;
  return power;
}

// What each further attempt changes before it tries again: a 32-bit
// screen, then two sizes every adapter shows.
void PrepareAttempt(int attempt) {
  // The first attempt, 0, uses the settings as they are. Later changes add up: the attempts at 800
  // x 600 and 1024 x 768 keep the 32 bits set by attempt 1.
  switch (attempt) {
    case 1:
      g_GraphicsScreen.colorBits = 32;
      MemImgSetDefaultBits(1);
      break;
    case 2:
      Graphics_Screen_SetSize(800, 600);
      break;
    case 3:
      Graphics_Screen_SetSize(1024, 768);
      break;
    default:
      break;
  }
}

}  // namespace

int Graphics_D3D9_CreateDeviceAndFormats() {
  WinApi_EnsureBound();
  if (GraphicsApi_IDirect3D9_IsValid() == 0) return -1;
  if (g_D3D9BackBuffer != nullptr) GraphicsApi_IUnknown_Release(g_D3D9BackBuffer);
  g_D3D9BackBuffer = nullptr;
  GraphicsApi_IDirect3DDevice9_Release();
  // A scene begun on the old device does not carry over to the new one.
  g_D3D9SceneBegun = 0;
  // This device never multisamples.
  g_GraphicsDeviceCaps.screenMultisampleCount = 0;
  g_GraphicsDeviceCaps.screenMultisampleQuality = 0;
  int made = -1;
  for (int attempt = 0; attempt < 4 && made != 0; ++attempt) {
    PrepareAttempt(attempt);
    made = GraphicsApi_Direct3DDevice9_Create();
    // -2 stops the attempts at once and is passed on; other failures use up the four attempts and
    // end as -1.
    if (made == -2) return -2;
  }
  if (made != 0) return -1;
  return Graphics_D3D9_SetupFormats();
}

int Graphics_D3D9_DepthBuffer_Create() {
  if (GraphicsApi_IDirect3DDevice9_IsValid() == 0) return -1;
  D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  if (info.depthSurface != nullptr) GraphicsApi_IUnknown_Release(info.depthSurface);
  // Cleared before the new surface is requested, so that no released pointer stays behind.
  info.depthSurface = nullptr;
  Log_Add(u"Ｚバッファを作成します.... ");
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  // A 640 x 480 screen gets a 1024 x 512 buffer.
  info.depthWidth = SmallestPowerOfTwoNotBelow(width);
  info.depthHeight = SmallestPowerOfTwoNotBelow(height);
  info.depthBits = 16;
  if (win32::FAILED(GraphicsApi_IDirect3DDevice9_CreateDepthStencilSurface(
          static_cast<win32::UINT>(info.depthWidth), static_cast<win32::UINT>(info.depthHeight), info.depthFormat16,
          d3d9::D3DMULTISAMPLE_NONE, 0, 1, &info.depthSurface, nullptr))) {
    info.depthSurface = nullptr;
    Log_Add(u"Ｚバッファの作成に失敗しました\n");
    return -1;
  }
  GraphicsApi_IDirect3DDevice9_SetDepthStencilSurface(info.depthSurface);
  // Cleared to 1.0, the far end of the depth range, so that the first drawing is not hidden by
  // leftover values.
  GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  Log_Add(u"成功\n");
  return 0;
}

}  // namespace RuZiv
