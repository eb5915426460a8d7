// Making the Direct3D 9 object and device the back end draws with, and the
// device-loss test.

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Module.h"

namespace RuZiv {

int GraphicsApi_Direct3D9_Create() {
  GraphicsApi_IDirect3D9_Release();
  g_Direct3D9ExInUse = 0;
  if (g_Direct3D9ExDisabled == 0) {
    Log_Add(u"IDirect3D9Ex オブジェクトを取得します.... ");
    auto createEx = reinterpret_cast<decltype(&d3d9::Direct3DCreate9Ex)>(
        win32::GetProcAddress(GraphicsApi_D3D9Module(), "Direct3DCreate9Ex"));
    d3d9::IDirect3D9Ex* objectEx = nullptr;
    if (createEx != nullptr && win32::SUCCEEDED(createEx(d3d9::D3D_SDK_VERSION, &objectEx))) {
      g_D3D9Object = objectEx;
      g_D3D9ObjectEx = objectEx;
    }
    g_Direct3D9ExInUse = g_D3D9Object != nullptr ? 1 : 0;
  }
  if (g_D3D9Object == nullptr) {
    Log_Add(u"IDirect3D9 オブジェクトを取得します.... ");
    auto create = reinterpret_cast<decltype(&d3d9::Direct3DCreate9)>(
        win32::GetProcAddress(GraphicsApi_D3D9Module(), "Direct3DCreate9"));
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

// For the window (or the chosen full-screen mode), with software vertex
// processing: the stand-in reports no shader caps.
int GraphicsApi_Direct3DDevice9_Create() {
  d3d9::D3DPRESENT_PARAMETERS parameters{};
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  parameters.BackBufferWidth = static_cast<win32::UINT>(width);
  parameters.BackBufferHeight = static_cast<win32::UINT>(height);
  parameters.BackBufferCount = 1;
  parameters.Windowed = Window_IsWindowed() != 0 ? 1 : 0;
  if (parameters.Windowed != 0) {
    d3d9::D3DDISPLAYMODE mode{};
    g_D3D9Object->GetAdapterDisplayMode(0, &mode);
    parameters.BackBufferFormat = mode.Format;
    parameters.SwapEffect = d3d9::D3DSWAPEFFECT_COPY;
  } else {
    parameters.BackBufferFormat =
        Graphics_Screen_GetColorBits() == 16 ? d3d9::D3DFMT_R5G6B5 : d3d9::D3DFMT_X8R8G8B8;
    parameters.SwapEffect = d3d9::D3DSWAPEFFECT_DISCARD;
  }
  parameters.hDeviceWindow = Window_GetPresentWindow();
  parameters.PresentationInterval = d3d9::D3DPRESENT_INTERVAL_ONE;
  parameters.Flags = d3d9::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  Log_Add(u"IDirect3DDevice9 オブジェクトを取得します.... ");
  if (win32::FAILED(g_D3D9Object->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, Window_GetHwnd(),
                                               d3d9::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                                               &g_D3D9Device))) {
    Log_Add(u"Direct3DDevice9 の作成に失敗しました\n");
    return -1;
  }
  Log_Add(u"ソフトウエア頂点演算を使用します\n");
  GraphicsApi_IDirect3DDevice9_GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, &g_D3D9BackBuffer);
  return 0;
}

int GraphicsApi_IDirect3DDevice9_TestCooperativeLevel() {
  return win32::FAILED(g_D3D9Device->TestCooperativeLevel()) ? 1 : 0;
}

}  // namespace RuZiv
