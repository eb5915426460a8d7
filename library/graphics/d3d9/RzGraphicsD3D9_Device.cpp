// The Direct3D 9 back end's start and end, the device reset of a
// screen-mode change (also after a lost device), and the device-level calls
// the window makes (activation, dialog-box mode).

#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsApi_DirectDraw.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/graph/RzGraphRestore.h"
#include "platform/win32/modules/modules.h"

namespace RuZiv {

// GetBackBuffer hands this out with a reference of its own, so ReleaseDevice drops it before the
// device. The state cache takes it as render target 0 when the default state is set up.
d3d9::IDirect3DSurface9* g_D3D9BackBuffer = nullptr;
int g_Direct3D9ExDisabled = 0;
int g_Direct3D9ExInUse = 0;
// 1 from a successful BeginScene until the matching EndScene or the release of the device; it
// keeps a second BeginScene or an unpaired EndScene from being sent.
int g_D3D9SceneBegun = 0;

namespace {

win32::HMODULE g_D3D9Module = nullptr;

// Clearing the pointer makes a second call do nothing, which lets ReleaseDevice clean up after a
// start that stopped at any step.
template <typename Interface>
void ReleaseAndClear(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

int LoadD3D9() {
  g_D3D9Module = win32::LoadLibraryA("d3d9.dll");
  if (g_D3D9Module != nullptr) return 0;
  Log_Add(u"d3d9.dll の読み込みに失敗しました\n");
  return -1;
}

// The Direct3D object: 9Ex unless it is disabled, else plain Direct3D 9.
int CreateDirect3D() {
  ReleaseAndClear(g_D3D9Object);
  g_Direct3D9ExInUse = 0;
  if (g_Direct3D9ExDisabled == 0) {
    Log_Add(u"IDirect3D9Ex オブジェクトを取得します.... ");
    auto createEx = reinterpret_cast<decltype(&d3d9::Direct3DCreate9Ex)>(
        win32::GetProcAddress(g_D3D9Module, "Direct3DCreate9Ex"));
    // When the export is missing or the call fails, g_D3D9Object is still null and the plain
    // Direct3D 9 branch below takes over, so a missing 9Ex does not fail the start.
    d3d9::IDirect3D9Ex* objectEx = nullptr;
    if (createEx != nullptr && win32::SUCCEEDED(createEx(d3d9::D3D_SDK_VERSION, &objectEx))) g_D3D9Object = objectEx;
    g_Direct3D9ExInUse = g_D3D9Object != nullptr ? 1 : 0;
  }
  if (g_D3D9Object == nullptr) {
    Log_Add(u"IDirect3D9 オブジェクトを取得します.... ");
    auto create = reinterpret_cast<decltype(&d3d9::Direct3DCreate9)>(
        win32::GetProcAddress(g_D3D9Module, "Direct3DCreate9"));
    if (create == nullptr) {
      Log_Add(u"Direct3DCreate9 APIのアドレス取得に失敗しました\n");
      return -1;
    }
    g_D3D9Object = create(d3d9::D3D_SDK_VERSION);
    if (g_D3D9Object == nullptr) {
      Log_Add(u"IDirect3D9 オブジェクトの取得に失敗しました\n");
      return -1;
    }
  }
  Log_Add(u"成功\n");
  return 0;
}

// The device for the window (or the chosen full-screen mode), with
// software vertex processing: the stand-in reports no shader caps.
int CreateDevice() {
  d3d9::D3DPRESENT_PARAMETERS parameters{};
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  parameters.BackBufferWidth = static_cast<win32::UINT>(width);
  parameters.BackBufferHeight = static_cast<win32::UINT>(height);
  parameters.BackBufferCount = 1;
  parameters.Windowed = Window_IsWindowed() != 0 ? 1 : 0;
  // A windowed back buffer takes the desktop's format. Full screen has two choices: a colour depth
  // of 16 gives R5G6B5, and any other value, such as 32, gives X8R8G8B8.
  if (parameters.Windowed != 0) {
    d3d9::D3DDISPLAYMODE mode{};
    g_D3D9Object->GetAdapterDisplayMode(0, &mode);
    parameters.BackBufferFormat = mode.Format;
    parameters.SwapEffect = d3d9::D3DSWAPEFFECT_COPY;
  } else {
    parameters.BackBufferFormat = Graphics_Screen_GetColorBits() == 16 ? d3d9::D3DFMT_R5G6B5 : d3d9::D3DFMT_X8R8G8B8;
    parameters.SwapEffect = d3d9::D3DSWAPEFFECT_DISCARD;
  }
  parameters.hDeviceWindow = Window_GetPresentWindow();
  parameters.PresentationInterval = d3d9::D3DPRESENT_INTERVAL_ONE;
  // SetDialogBoxMode needs a lockable back buffer to let GDI dialogs show over a full-screen
  // device.
  parameters.Flags = d3d9::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  Log_Add(u"IDirect3DDevice9 オブジェクトを取得します.... ");
  if (win32::FAILED(g_D3D9Object->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, Window_GetHwnd(),
                                               d3d9::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                                               &g_D3D9Device))) {
    Log_Add(u"Direct3DDevice9 の作成に失敗しました\n");
    return -1;
  }
  Log_Add(u"ソフトウエア頂点演算を使用します\n");
  g_D3D9Device->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &g_D3D9BackBuffer);
  return 0;
}

// Undoes Graphics_D3D9_Initialize, whether it finished or stopped halfway. The order matters: back
// buffer, device, Direct3D object, and then the module, because the Release calls run code inside
// it.
void ReleaseDevice() {
  WinApi_EnsureBound();
  if (g_GraphicsScreen.displayModeChanged != 0) {
    g_WinApi.ChangeDisplaySettingsA(nullptr, 0);
    g_GraphicsScreen.displayModeChanged = 0;
  }
  ReleaseAndClear(g_D3D9BackBuffer);
  ReleaseAndClear(g_D3D9Device);
  g_D3D9SceneBegun = 0;
  ReleaseAndClear(g_D3D9Object);
  if (g_D3D9Module != nullptr) win32::FreeLibrary(g_D3D9Module);
  g_D3D9Module = nullptr;
  GraphicsApi_DirectDraw_Release();
}

}  // namespace

// The choice is read when CreateDirect3D runs, so a change is refused with -1 once the library has
// started. allowEx 0 sets g_Direct3D9ExDisabled to 1; any other value clears it.
int Graphics_D3D9_SelectVariant(int allowEx) {
  if (g_SystemWin.started != 0) return -1;
  Graphics_Hardware_SetHardwareAllowed(1);
  Graphics_Hardware_AllowD3D11(0);
  g_Direct3D9ExDisabled = allowEx == 0 ? 1 : 0;
  return 0;
}

int Graphics_D3D9_Initialize() {
  g_GraphicsHardware.hardwareUsed = 0;
  // The tests run left to right and stop at the first failure: CreateDirect3D needs the loaded
  // module and CreateDevice needs the Direct3D object. ReleaseDevice then drops whatever was
  // already made.
  if (LoadD3D9() != 0 || GraphicsApi_DirectDraw_Create() != 0 || CreateDirect3D() != 0 || CreateDevice() != 0) {
    ReleaseDevice();
    return -1;
  }
  g_GraphicsHardware.hardwareUsed = 1;
  // Until the device's capabilities are read every device counts as one
  // with blend operations.
  g_GraphicsState.blendOperationsSupported = 1;
  return 0;
}

int Graphics_D3D9_Start() { return Graphics_D3D9_Initialize() == 0 ? 0 : -1; }

int Graphics_D3D9_FinishStart() {
  Graphics_D3D9_ReapplyDeviceState();
  return 0;
}

int Graphics_D3D9_Terminate() {
  ReleaseDevice();
  g_GraphicsHardware.hardwareUsed = 0;
  return 0;
}

int Graphics_D3D9_ReleaseDeviceObjects() {
  if (g_D3D9Device == nullptr) return -1;
  Graphics_D3D9_EndScene();
  Graphics_Graph_ReleaseDeviceTextures();
  return 0;
}

// A new device with blank textures and the default state; the graphs
// marked for it are dropped and the others get their pixels back from
// their kept sources.
int Graphics_D3D9_ChangeScreenMode(int sizeGiven, int width, int height, int colorBits, int refreshRate) {
  // The activation and mode-change orders are checked through the call trace.
  CallTrace_Record(__func__);
  Graphics_Hardware_ReleaseDeviceObjects();
  ReleaseDevice();
  // The new size and depth must be stored before Graphics_D3D9_Initialize, because CreateDevice
  // reads them from the screen state. With sizeGiven other than 1 they stay as they are and just
  // the device is remade.
  if (sizeGiven == 1) {
    Graphics_Screen_SetSize(width, height);
    g_GraphicsScreen.colorBits = colorBits;
    g_GraphicsScreen.refreshRate = refreshRate;
  }
  if (Graphics_D3D9_Initialize() != 0) return -1;
  Graphics_Graph_RecreateDeviceTextures();
  Graphics_D3D9_InitDefaultState();
  // Marked graphs are deleted before the restore so that no pixels are brought back for them; the
  // restore in turn needs the textures made above.
  Graphics_Graph_DeleteMarkedOnReset();
  Graphics_Restore_Run();
  return 0;
}

int GraphicsApi_IDirect3DDevice9_SetDialogBoxMode(int flag) {
  return g_D3D9Device != nullptr ? g_D3D9Device->SetDialogBoxMode(flag) : -1;
}

int Graphics_D3D9_EndScene() {
  if (g_D3D9Device != nullptr && g_D3D9SceneBegun != 0) g_D3D9Device->EndScene();
  g_D3D9SceneBegun = 0;
  return 0;
}

int Graphics_D3D9_OnActivate() {
  if (g_D3D9Device == nullptr) return 0;
  Graphics_D3D9_EndScene();
  // TestCooperativeLevel fails while the device is lost or waits for a reset, for example after
  // switching away from full screen.
  if (win32::FAILED(g_D3D9Device->TestCooperativeLevel())) Graphics_Screen_Refresh();
  return 0;
}

int Graphics_D3D9_SetDialogBoxMode(int flag) {
  if (g_D3D9Device == nullptr) return 0;
  Graphics_D3D9_EndScene();
  g_D3D9Device->SetDialogBoxMode(flag);
  return 0;
}

}  // namespace RuZiv
