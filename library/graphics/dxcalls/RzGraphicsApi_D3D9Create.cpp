// Making the Direct3D 9 object and device the back end draws with, and the
// device-loss test.

#include <cstddef>

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Module.h"

namespace RuZiv {

// Leaves g_D3D9Object holding either a 9Ex object or a plain one, and returns 0, or -1 when
// neither can be had. The old object is released first, since the tests below take a non-null
// g_D3D9Object to mean that this call made it. GraphicsApi_Direct3DDevice9_Create then draws its
// device from the result, so this has to succeed before that runs.
int GraphicsApi_Direct3D9_Create() {
  GraphicsApi_IDirect3D9_Release();
  g_Direct3D9ExInUse = 0;
  if (g_Direct3D9ExDisabled == 0) {
    Log_Add(u"IDirect3D9Ex オブジェクトを取得します.... ");
    // Looked up at run time because Windows before Vista has no such export, and a static import
    // would keep the program from loading there.
    auto createEx = reinterpret_cast<decltype(&d3d9::Direct3DCreate9Ex)>(
        win32::GetProcAddress(GraphicsApi_D3D9Module(), "Direct3DCreate9Ex"));
    d3d9::IDirect3D9Ex* objectEx = nullptr;
    if (createEx != nullptr && win32::SUCCEEDED(createEx(d3d9::D3D_SDK_VERSION, &objectEx))) {
      // Both pointers name one object with one reference, so it is to be released once, not once
      // per pointer.
      g_D3D9Object = objectEx;
      g_D3D9ObjectEx = objectEx;
    }
    g_Direct3D9ExInUse = g_D3D9Object != nullptr ? 1 : 0;
  }
  // Reached with a null object both when 9Ex is disabled and when the attempt above failed.
  if (g_D3D9Object == nullptr) {
    Log_Add(u"IDirect3D9 オブジェクトを取得します.... ");
    auto create = reinterpret_cast<decltype(&d3d9::Direct3DCreate9)>(
        win32::GetProcAddress(GraphicsApi_D3D9Module(), "Direct3DCreate9"));
    if (create == nullptr) {
      Log_Add(u"Direct3DCreate9 APIのアドレス取得に失敗しました\n");
      return -1;
    }
    // This call returns the object itself rather than an HRESULT, so null is the sole sign of
    // failure.
    g_D3D9Object = create(d3d9::D3D_SDK_VERSION);
    if (g_D3D9Object == nullptr) {
      Log_Add(u"IDirect3D9 オブジェクトの取得に失敗しました\n");
      return -1;
    }
  }
  Log_Add(u"成功\n");
  return 0;
}

namespace {

// The colour depth of a windowed screen follows the desktop's format.
void TakeDesktopDepth(int format) {
  // Any other format, a 10-bit desktop for instance, leaves both the depth and the default image
  // bits as they were.
  if (format == d3d9::D3DFMT_X8R8G8B8) {
    g_GraphicsScreen.colorBits = 32;
    MemImgSetDefaultBits(1);
  } else if (format == d3d9::D3DFMT_R5G6B5 || format == d3d9::D3DFMT_X1R5G5B5 || format == d3d9::D3DFMT_A1R5G5B5) {
    g_GraphicsScreen.colorBits = 16;
    MemImgSetDefaultBits(0);
  }
}

// The full-screen half of the parameters; -1 for a depth the back buffer
// cannot have.
int FullScreenParameters(d3d9::D3DPRESENT_PARAMETERS* parameters, d3d9::D3DDISPLAYMODEEX* mode) {
  Graphics_Display_ChooseMode();
  const GraphicsScreenState& s = g_GraphicsScreen;
  int format = 0;
  if (s.chosenModeColorBits == 32) {
    format = d3d9::D3DFMT_X8R8G8B8;
  } else if (s.chosenModeColorBits == 16) {
    // Some adapters offer 16-bit modes only as 5-5-5, so 5-6-5 is used if adapter 0 lists at least
    // one mode for it.
    format = g_D3D9Object->GetAdapterModeCount(0, d3d9::D3DFMT_R5G6B5) > 0 ? d3d9::D3DFMT_R5G6B5
                                                                           : d3d9::D3DFMT_X1R5G5B5;
  } else {
    Log_Add(u"非対応のバックバッファービット深度が指定されました\n");
    return -1;
  }
  parameters->BackBufferFormat = format;
  parameters->BackBufferWidth = static_cast<win32::UINT>(s.chosenModeWidth);
  parameters->BackBufferHeight = static_cast<win32::UINT>(s.chosenModeHeight);
  parameters->FullScreen_RefreshRateInHz = static_cast<win32::UINT>(s.chosenModeRefreshRate);
  parameters->BackBufferCount = 1;
  parameters->Windowed = 0;
  // CreateDeviceEx wants the full-screen mode a second time in its own structure, and it must
  // agree with the present parameters, so it is filled from them.
  parameters->SwapEffect = d3d9::D3DSWAPEFFECT_DISCARD;
  *mode = {sizeof(d3d9::D3DDISPLAYMODEEX), parameters->BackBufferWidth, parameters->BackBufferHeight,
           parameters->FullScreen_RefreshRateInHz, format, d3d9::D3DSCANLINEORDERING_PROGRESSIVE};
  Log_Printf(u"画面解像度を %u x %u  リフレッシュレートを %dHz に変更します", parameters->BackBufferWidth,
             parameters->BackBufferHeight, s.chosenModeRefreshRate);
  Window_SetDesktopComposition(0);
  return 0;
}

// One CreateDevice or CreateDeviceEx call.
win32::HRESULT MakeDevice(win32::DWORD behaviour, d3d9::D3DPRESENT_PARAMETERS* parameters,
                          d3d9::D3DDISPLAYMODEEX* fullScreenMode) {
  // Direct3D may write into the structure it is given; the copy lets a second attempt start from
  // the same values.
  d3d9::D3DPRESENT_PARAMETERS copy = *parameters;
  if (g_D3D9ObjectEx != nullptr) {
    d3d9::IDirect3DDevice9Ex* device = nullptr;
    const win32::HRESULT result = g_D3D9ObjectEx->CreateDeviceEx(0, d3d9::D3DDEVTYPE_HAL, Window_GetHwnd(),
                                                                 behaviour, &copy, fullScreenMode, &device);
    if (win32::SUCCEEDED(result)) g_D3D9Device = g_D3D9DeviceEx = device;
    return result;
  }
  return g_D3D9Object->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, Window_GetHwnd(), behaviour, &copy, &g_D3D9Device);
}

// Four clears and three presents in turn, so that no buffer of the swap
// chain shows what was in its memory before.
void ClearAllBuffers() {
  const GraphicsScreenState& s = g_GraphicsScreen;
  d3d9::D3DCOLOR colour = 0;
  // Full screen clears to zero unless integer scaling is active. Otherwise clearColor, held as
  // red, green, blue, alpha, is packed as ARGB: {16, 32, 48, 255} gives 0xFF102030.
  if (Window_IsWindowed() != 0 || g_GraphicsScreen.scaleModeActive == kScaleModeIntegerMultiple) {
    colour = (static_cast<d3d9::D3DCOLOR>(s.clearColor[3] & 0xFF) << 24) |
             (static_cast<d3d9::D3DCOLOR>(s.clearColor[0] & 0xFF) << 16) |
             (static_cast<d3d9::D3DCOLOR>(s.clearColor[1] & 0xFF) << 8) |
             static_cast<d3d9::D3DCOLOR>(s.clearColor[2] & 0xFF);
  }
  constexpr win32::DWORD kZEnable = 7;
  GraphicsApi_IDirect3DDevice9_SetRenderState(kZEnable, 1);
  for (int i = 0; i < 4; ++i) {
    // Skipped on the first pass, so the sequence ends on a clear and drawing starts from a cleared
    // back buffer.
    if (i > 0) g_D3D9Device->Present(nullptr, nullptr, Window_GetPresentWindow(), nullptr);
    GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, colour, 1.0f, 0);
  }
}

}  // namespace

// Needs g_D3D9Object. Returns 0 on success, -1 on failure, and -2 when the 9Ex device failed;
// after -2, running GraphicsApi_Direct3D9_Create again takes the plain path.
int GraphicsApi_Direct3DDevice9_Create() {
  WinApi_EnsureBound();
  d3d9::D3DPRESENT_PARAMETERS parameters{};
  d3d9::D3DDISPLAYMODEEX fullScreenMode{};
  int width = 0;
  int height = 0;
  // This size stands for a window; FullScreenParameters overwrites it with the chosen mode's.
  Graphics_Screen_GetEffectiveSize(&width, &height);
  parameters.BackBufferWidth = static_cast<win32::UINT>(width);
  parameters.BackBufferHeight = static_cast<win32::UINT>(height);
  const bool windowed = Window_IsWindowed() != 0;
  if (windowed) {
    d3d9::D3DDISPLAYMODE mode{};
    g_D3D9Object->GetAdapterDisplayMode(0, &mode);
    parameters.BackBufferFormat = mode.Format;
    parameters.BackBufferCount = 1;
    parameters.Windowed = 1;
    // The copy effect allows just one back buffer and keeps its contents after a present.
    parameters.SwapEffect = d3d9::D3DSWAPEFFECT_COPY;
    TakeDesktopDepth(mode.Format);
    Window_SetDesktopComposition(1);
  } else if (FullScreenParameters(&parameters, &fullScreenMode) != 0) {
    return -1;
  }
  parameters.MultiSampleType = d3d9::D3DMULTISAMPLE_NONE;
  parameters.MultiSampleQuality = 0;
  parameters.hDeviceWindow = Window_GetPresentWindow();
  parameters.PresentationInterval =
      g_GraphicsScreen.noVSyncWait != 0 ? d3d9::D3DPRESENT_INTERVAL_IMMEDIATE : d3d9::D3DPRESENT_INTERVAL_ONE;
  parameters.EnableAutoDepthStencil = 0;
  // Direct3D 9 refuses a lockable back buffer that is multisampled, so this flag depends on the
  // multisample type set above.
  parameters.Flags = d3d9::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;

  d3d9::D3DCAPS9 caps{};
  g_D3D9Object->GetDeviceCaps(0, d3d9::D3DDEVTYPE_HAL, &caps);
  // The low word holds major and minor version, a byte each. 0xFFFE0300 masks to 0x300 and passes;
  // a pixel shader version of 0xFFFF0104 masks to 0x104 and forces software processing.
  g_D3D9DeviceInfo.mixedVertexProcessing =
      (caps.VertexShaderVersion & 0xFFFF) >= 0x200 && (caps.PixelShaderVersion & 0xFFFF) >= 0x200 ? 1 : 0;
  g_D3D9DeviceInfo.vertexShaderVersionAtCreation = caps.VertexShaderVersion;
  const win32::DWORD behaviour = g_D3D9DeviceInfo.mixedVertexProcessing != 0
                                     ? d3d9::D3DCREATE_MIXED_VERTEXPROCESSING
                                     : d3d9::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  // CreateDeviceEx requires null here for a windowed device.
  d3d9::D3DDISPLAYMODEEX* exMode = windowed ? nullptr : &fullScreenMode;
  const bool ex = g_D3D9ObjectEx != nullptr;
  Log_Add(ex ? u"IDirect3DDevice9Ex オブジェクトを取得します.... " : u"IDirect3DDevice9 オブジェクトを取得します.... ");
  if (win32::FAILED(MakeDevice(behaviour, &parameters, exMode))) {
    // A device without hardware vertex processing may still be made.
    g_D3D9DeviceInfo.mixedVertexProcessing = 0;
    if (win32::FAILED(MakeDevice(d3d9::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, exMode))) {
      if (ex) {
        // Makes the next GraphicsApi_Direct3D9_Create skip 9Ex.
        g_Direct3D9ExDisabled = 1;
        Log_Add(u"Direct3DDevice9Ex の作成に失敗しました\n");
        return -2;
      }
      Log_Add(u"Direct3DDevice9 の作成に失敗しました\n");
      return -1;
    }
  }
  // Lets one frame queue up instead of the default three, which shortens the delay between input
  // and picture.
  if (ex) g_D3D9DeviceEx->SetMaximumFrameLatency(1);
  Log_Add(g_D3D9DeviceInfo.mixedVertexProcessing != 0 ? u"ハードウエア頂点演算を使用します\n"
                                                       : u"ソフトウエア頂点演算を使用します\n");
  ClearAllBuffers();
  // Takes a reference on the swap chain, which must be given back before the device can be reset.
  g_D3D9Device->GetSwapChain(0, &g_D3D9SwapChain0);
  const char16_t name[] = u"DirectX 9";
  // The count of 10 includes the terminating null.
  for (std::size_t i = 0; i < sizeof name / sizeof name[0]; ++i) g_GraphicsDeviceCaps.apiName[i] = name[i];
  return 0;
}

// A lost device and one ready to be reset both give 1, so the caller can't tell them apart from
// this value.
int GraphicsApi_IDirect3DDevice9_TestCooperativeLevel() {
  return win32::FAILED(g_D3D9Device->TestCooperativeLevel()) ? 1 : 0;
}

}  // namespace RuZiv
