// The Direct3D 11 back end's start and end, and the device reset of a
// screen-mode change.

#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/graph/RzGraphRestore.h"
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

int Graphics_D3D11_ReleaseDeviceObjects() {
  if (g_D3D11Device == nullptr) return -1;
  Graphics_Graph_ReleaseDeviceTextures();
  Graphics_D3D11_DrawVertexBuffer_Release();
  Graphics_D3D11_StateCache_Release();
  return 0;
}

// The new device starts with blank textures and the default state; the
// graphs marked for it are dropped and the others get their pixels back
// from their kept sources.
int Graphics_D3D11_ChangeScreenMode(int sizeGiven, int width, int height, int colorBits, int refreshRate) {
  // The activation and mode-change orders are checked through the call trace.
  CallTrace_Record(__func__);
  Graphics_Hardware_ReleaseDeviceObjects();
  if (sizeGiven == 1) {
    Graphics_Screen_SetSize(width, height);
    g_GraphicsScreen.colorBits = colorBits;
    g_GraphicsScreen.refreshRate = refreshRate;
  }
  if (CreateDevice() != 0 || Graphics_D3D11_DrawVertexBuffer_Create() != 0) {
    Log_Add(u"Direct3D11 デバイスの再作成に失敗しました\n");
    return -1;
  }
  Graphics_Graph_RecreateDeviceTextures();
  Graphics_D3D11_InitDefaultState();
  Graphics_Graph_DeleteMarkedOnReset();
  Graphics_Restore_Run();
  return 0;
}

}  // namespace RuZiv
