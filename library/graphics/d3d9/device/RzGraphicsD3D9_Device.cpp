// The Direct3D 9 back end's start and end, and the device-level calls the
// window makes (activation, front-screen drawing, dialog-box mode).

#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DirectDraw.h"
#include "library/graphics/dxcalls/RzGraphicsApi_NoDevice.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_CircleCalibration.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderCode.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "library/graphics/screen/RzGraphicsWindowBorders.h"
#include "library/graphics/RzGraphicsRoomHooks.h"
#include "library/graphics/graph/RzGraphRestore.h"
#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

d3d9::IDirect3DSurface9* g_D3D9BackBuffer = nullptr;
int g_Direct3D9ExDisabled = 0;
int g_Direct3D9ExInUse = 0;
int g_D3D9SceneBegun = 0;

namespace {

void ReleaseDepthBuffer() {
  D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  if (info.depthSurface != nullptr) GraphicsApi_IUnknown_Release(info.depthSurface);
  info.depthSurface = nullptr;
}

void ReleaseBackBuffer() {
  if (g_D3D9BackBuffer != nullptr) GraphicsApi_IUnknown_Release(g_D3D9BackBuffer);
  g_D3D9BackBuffer = nullptr;
}

// What a failed start leaves: nothing.
int FailStart() {
  Graphics_D3D9_ReleaseDevice();
  return -1;
}

// What each further attempt changes before it tries again: a 32-bit
// screen, then two sizes every adapter shows.
void PrepareAttempt(int attempt) {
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

int Graphics_D3D9_ReleaseDevice() {
  WinApi_EnsureBound();
  // The models' buffers live in the device's default pool.
  Graphics_Models_ReleaseDeviceObjects();
  // Shader objects and declarations belong to the device; the expanded
  // package outlives it (a new device makes its shaders from it again).
  Graphics_D3D9_Shader_ReleaseAll();
  Graphics_D3D9_Shader_ReleaseBase();
  if (g_GraphicsScreen.displayModeChanged != 0) {
    g_WinApi.ChangeDisplaySettingsA(nullptr, 0);
    g_GraphicsScreen.displayModeChanged = 0;
  }
  ReleaseDepthBuffer();
  Graphics_D3D9_SubBackBuffer_Release();
  Graphics_Window_ForgetBorders();
  ReleaseBackBuffer();
  Graphics_D3D9_RGBToMaxBrightnessVolumeTexture_Release();
  GraphicsApi_IDirect3DDevice9_Release();
  g_D3D9SceneBegun = 0;
  GraphicsApi_IDirect3D9_Release();
  GraphicsApi_DirectDraw_Release();
  GraphicsApi_FreeD3D9();
  return 0;
}

int Graphics_D3D9_SelectVariant(int allowEx) {
  if (g_SystemWin.started != 0) return -1;
  Graphics_Hardware_SetHardwareAllowed(1);
  Graphics_Hardware_AllowD3D11(0);
  g_Direct3D9ExDisabled = allowEx == 0 ? 1 : 0;
  return 0;
}

int Graphics_D3D9_CreateDeviceAndFormats() {
  WinApi_EnsureBound();
  if (GraphicsApi_IDirect3D9_IsValid() == 0) return -1;
  ReleaseBackBuffer();
  GraphicsApi_IDirect3DDevice9_Release();
  g_D3D9SceneBegun = 0;
  // This device never multisamples.
  g_GraphicsDeviceCaps.screenMultisampleCount = 0;
  g_GraphicsDeviceCaps.screenMultisampleQuality = 0;
  // The attempts change the screen's size and depth; a later attempt that
  // succeeds keeps them, but when none does the next path (the software
  // screens) must get the screen the game asked for.
  const int askedWidth = g_GraphicsScreen.width;
  const int askedHeight = g_GraphicsScreen.height;
  const int askedColorBits = g_GraphicsScreen.colorBits;
  int made = -1;
  for (int attempt = 0; attempt < 4 && made != 0; ++attempt) {
    PrepareAttempt(attempt);
    made = GraphicsApi_Direct3DDevice9_Create();
    if (made == -2) return -2;
  }
  if (made != 0) {
    GraphicsApi_LogNoGpu(u"Direct3D 9", directx::Interface::Direct3D9);
    Graphics_Screen_SetSize(askedWidth, askedHeight);
    g_GraphicsScreen.colorBits = askedColorBits;
    MemImgSetDefaultBits(askedColorBits == 32 ? 1 : 0);
    return -1;
  }
  return Graphics_D3D9_SetupFormats();
}

int Graphics_D3D9_Initialize() {
  g_GraphicsHardware.hardwareUsed = 0;
  if (GraphicsApi_LoadD3D9() != 0 || GraphicsApi_DirectDraw_Create() != 0) return FailStart();
  int formats = -2;
  // A 9Ex device that cannot be made leaves 9Ex off: the next round makes
  // a plain Direct3D 9 object.
  while (formats == -2) {
    if (GraphicsApi_Direct3D9_Create() != 0) return FailStart();
    formats = Graphics_D3D9_CreateDeviceAndFormats();
  }
  if (formats != 0 || Graphics_D3D9_DepthBuffer_Create() != 0) return FailStart();
  // Without programmable shaders every draw takes the texture-stage
  // programs; the declarations serve only the shaders.
  Graphics_D3D9_Shader_CreateBase();
  if (g_D3D9ProgrammableShadersInUse != 0) {
    Graphics_D3D9_Shader_CreateAll();
    // Only the shaders sample it; a failure leaves them without it.
    Graphics_D3D9_RGBToMaxBrightnessVolumeTexture_Create();
    // Full-screen frames are drawn into the sub back buffer from the start.
    if (g_WindowState.windowMode == 0) Graphics_D3D9_SubBackBuffer_Setup();
  }
  g_GraphicsHardware.hardwareUsed = 1;
  return 0;
}

int Graphics_D3D9_Start() {
  // A fresh device holds no shader constants: the cache starts empty with
  // only the base area in use. It is emptied before the device is made so
  // that the base constants the shader decision stores survive, and the
  // base area is switched on after, which sends them.
  Graphics_D3D9_ShaderConstant_Initialize(&g_D3D9ShaderConstantCache);
  if (Graphics_D3D9_Initialize() != 0) return -1;
  Graphics_D3D9_ShaderConstant_SetUseArea(&g_D3D9ShaderConstantCache, 1);
  return 0;
}

int Graphics_D3D9_FinishStart() {
  Graphics_D3D9_ReapplyDeviceState();
  // Cards differ in which pixels a span's end covers: a circle drawn and
  // read back tells where this one starts them.
  Graphics_D3D9_CalibrateCircleSpans(&Graphics_D3D9_ProbeCircleEnds);
  return 0;
}

int Graphics_D3D9_Terminate() {
  Graphics_D3D9_ReleaseDevice();
  Graphics_D3D9_ShaderCode_ReleaseBase();
  // The 2D settings name textures of the device just released; a later
  // start begins from the defaults, as the first one did.
  g_D3D9DrawSetting2D = {};
  g_GraphicsHardware.hardwareUsed = 0;
  return 0;
}

int Graphics_D3D9_EndScene() {
  if (GraphicsApi_IDirect3DDevice9_IsValid() != 0 && g_D3D9SceneBegun != 0)
    GraphicsApi_IDirect3DDevice9_EndScene();
  g_D3D9SceneBegun = 0;
  return 0;
}

int Graphics_D3D9_OnActivate() {
  if (g_D3D9Device == nullptr) return 0;
  Graphics_D3D9_EndScene();
  if (GraphicsApi_IDirect3DDevice9_TestCooperativeLevel() != 0) Graphics_Screen_Refresh();
  return 0;
}

int Graphics_D3D9_OnScreenSelect(int frontScreen) {
  // While the front screen is drawn on, a timer keeps showing it; when
  // another target is chosen the running timer stops itself.
  if (frontScreen != 0) Graphics_FrontScreenTimer_Start();
  return 0;
}

int Graphics_D3D9_SetDialogBoxMode(int flag) {
  if (g_D3D9Device == nullptr) return 0;
  Graphics_D3D9_EndScene();
  GraphicsApi_IDirect3DDevice9_SetDialogBoxMode(flag);
  return 0;
}

}  // namespace RuZiv
