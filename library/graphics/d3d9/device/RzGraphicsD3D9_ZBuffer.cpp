// The Z buffer the back end draws with: 16 bits, its sides the powers of
// two that hold the screen.

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"

namespace RuZiv {

namespace {

// Doubles up from 1, so a width of 640 gives 1024 and a height of 480 gives 512; an exact power
// such as 1024 stays as it is, and zero or less gives 1.
int SmallestPowerOfTwoNotBelow(int value) {
  int power = 1;
  while (power < value) power *= 2;
  return power;
}

}  // namespace

int Graphics_D3D9_DepthBuffer_Create() {
  if (GraphicsApi_IDirect3DDevice9_IsValid() == 0) return -1;
  D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  if (info.depthSurface != nullptr) GraphicsApi_IUnknown_Release(info.depthSurface);
  // Cleared at once, so neither a failed creation nor a later call meets a pointer whose reference
  // is already given up.
  info.depthSurface = nullptr;
  Log_Add(u"Ｚバッファを作成します.... ");
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  info.depthWidth = SmallestPowerOfTwoNotBelow(width);
  info.depthHeight = SmallestPowerOfTwoNotBelow(height);
  info.depthBits = 16;
  // The size and bits above are stored even when this fails; only a non-null depthSurface tells
  // that a buffer exists.
  if (win32::FAILED(GraphicsApi_IDirect3DDevice9_CreateDepthStencilSurface(
          static_cast<win32::UINT>(info.depthWidth), static_cast<win32::UINT>(info.depthHeight), info.depthFormat16,
          d3d9::D3DMULTISAMPLE_NONE, 0, 1, &info.depthSurface, nullptr))) {
    info.depthSurface = nullptr;
    Log_Add(u"Ｚバッファの作成に失敗しました\n");
    return -1;
  }
  GraphicsApi_IDirect3DDevice9_SetDepthStencilSurface(info.depthSurface);
  // Clear works on the bound surface, so binding comes first; 1.0 is the farthest depth.
  GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  Log_Add(u"成功\n");
  return 0;
}

}  // namespace RuZiv
