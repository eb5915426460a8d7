// The Direct3D 11 back end's start and end.

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d9/RzGraphicsApi_D3D11.h"

namespace RuZiv {

namespace {

// Everything the start made, in reverse order, and the libraries.
int ReleaseAllObjects() {
  Graphics_D3D11_DrawVertexBuffer_Release();
  Graphics_D3D11_StateCache_Release();
  GraphicsApi_D3D11_ReleaseDevice();
  g_GraphicsHardware.d3d11DeviceValid = 0;
  GraphicsApi_FreeDXGI();
  GraphicsApi_FreeD3D11();
  return 0;
}

int CreateDevice() {
  GraphicsApi_D3D11_ReleaseDevice();
  if (GraphicsApi_CreateDXGIFactory() != 0) return -1;
  if (GraphicsApi_D3D11_CreateDevice() != 0) return -1;
  g_GraphicsHardware.d3d11DeviceValid = 1;
  return 0;
}

}  // namespace

int Graphics_D3D11_Initialize() {
  if (GraphicsApi_LoadD3D11() != 0 || GraphicsApi_LoadDXGI() != 0 || CreateDevice() != 0 ||
      Graphics_D3D11_DrawVertexBuffer_Create() != 0) {
    ReleaseAllObjects();
    return -1;
  }
  g_GraphicsHardware.hardwareUsed = 1;
  g_GraphicsState.blendOperationsSupported = 1;
  // Feature level 11: any side up to 16384.
  g_GraphicsState.textureCaps = GraphTextureCaps{static_cast<int>(d3d11::D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION), 1, 0, 0, 0};
  return 0;
}

int Graphics_D3D11_Start() { return Graphics_D3D11_Initialize() == 0 ? 0 : -1; }

int Graphics_D3D11_FinishStart() {
  Graphics_D3D11_ReapplyDeviceState();
  return 0;
}

int Graphics_D3D11_Terminate() {
  ReleaseAllObjects();
  g_GraphicsHardware.hardwareUsed = 0;
  return 0;
}

int GraphicsApi_ID3D11Device_IsValid() { return g_D3D11Device != nullptr ? 1 : 0; }

}  // namespace RuZiv
