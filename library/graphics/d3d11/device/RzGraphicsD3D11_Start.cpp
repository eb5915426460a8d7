// The Direct3D 11 back end's start and end: the start-up sequence, the
// full release in its order, and the release before a mode change.

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/graph/RzGraphRestore.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_CommonBuffers.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_InputLayouts.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderHandles.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_MaxBrightness.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SimpleTransfer.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SubBackBuffer.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DXGICalls.h"
#include "library/graphics/mask/RzMask.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

// Also the clean-up for a start that failed partway, so it can run when only some of the objects
// were made. Objects made from the device go first, then the device, and last the DXGI and D3D11
// libraries whose code the earlier releases still call. It leaves hardwareUsed alone; Terminate
// clears that itself.
int Graphics_D3D11_ReleaseAllObjects() {
  Graphics_D3D11_SimpleTransfer_ReleaseStates();
  Graphics_D3D11_Texture_ReleaseCommonBuffer();
  Graphics_D3D11_StateCache_Release();
  Graphics_D3D11_CommonVertexBuffer_Release();
  Graphics_D3D11_CommonIndexBuffer_Release();
  Graphics_D3D11_DrawVertexBuffer_Release();
  Graphics_D3D11_InputLayout_Base_Release();
  Graphics_D3D11_InputLayout_Model_Release();
  Graphics_D3D11_Shader_ReleaseAll();
  Graphics_D3D11_ConstantBuffers_Release();
  D3D11SwapChainWindow* main = Graphics_D3D11_MainSwapChainWindow();
  // DXGI wants a swap chain out of full screen before it is released, so this has to come before
  // the loop that removes the windows. The flag is cleared even when there is no main chain to
  // switch.
  if (g_D3D11Screen.fullScreenState != 0) {
    g_D3D11Screen.fullScreenState = 0;
    if (main != nullptr && main->chain != nullptr) GraphicsApi_IDXGISwapChain_SetFullscreenState(main->chain, 0, nullptr);
  }
  Graphics_D3D11_DepthBuffer_Release();
  Graphics_D3D11_SubBackBuffer_Release();
  Graphics_D3D11_RGBToMaxBrightnessVolumeTexture_Release();
  // Takes the main window's entry too, so the pointer fetched above must not be used after this
  // loop.
  for (int number = 0; number < kD3D11SwapChainWindows; ++number) Graphics_D3D11_SwapChainWindow_Remove(nullptr, number);
  GraphicsApi_D3D11_ReleaseDevice();
  g_GraphicsHardware.d3d11DeviceValid = 0;
  GraphicsApi_FreeDXGI();
  GraphicsApi_FreeD3D11();
  GraphicsApi_D3D11_DumpObjectCount();
  // Nothing the cache recorded is alive any more.
  Graphics_D3D11_StateCache_Release();
  return 0;
}

// Runs at the first start and again on every screen-mode change that is not part of termination.
// Returns 0 with everything made, or -1; once both libraries have loaded, a later failure releases
// all that was made before it returns.
int Graphics_D3D11_Initialize() {
  if (GraphicsApi_LoadD3D11() != 0 || GraphicsApi_LoadDXGI() != 0) return -1;
  // The chain stops at the first failure, so nothing after the device is attempted without one.
  const bool made = Graphics_D3D11_Device_Create() == 0 && Graphics_D3D11_DrawVertexBuffer_Create() == 0 &&
                    Graphics_D3D11_Shader_CreateAll() == 0 && Graphics_D3D11_ConstantBuffers_Create() == 0 &&
                    Graphics_D3D11_InputLayout_Base_Create() == 0;
  if (made) {
    // A missing volume texture only costs the effects that use it.
    Graphics_D3D11_RGBToMaxBrightnessVolumeTexture_Create();
  }
  // An earlier failure skips straight to the release, because the tests after it are not
  // evaluated. The sub back buffer is set up in full screen only; a windowed start goes without
  // it.
  if (!made || Graphics_D3D11_SimpleTransfer_CreateStates() != 0 || Graphics_D3D11_DepthBuffer_Create() != 0 ||
      (Window_IsWindowed() == 0 && Graphics_D3D11_SubBackBuffer_Setup() != 0)) {
    Graphics_D3D11_ReleaseAllObjects();
    return -1;
  }
  g_GraphicsHardware.hardwareUsed = 1;
  return 0;
}

int Graphics_D3D11_Start() { return Graphics_D3D11_Initialize() == 0 ? 0 : -1; }

// Needs a device from a successful start, as it puts the device state back and clears the draw
// target.
int Graphics_D3D11_FinishStart() {
  Graphics_D3D11_ReapplyDeviceState();
  Graphics_D3D11_ClearDrawTarget(nullptr);
  const char16_t name[] = u"DirectX 11";
  // The count includes the terminating zero: 10 characters plus 1, so apiName must have room for
  // 11 units.
  for (int i = 0; i < static_cast<int>(sizeof name / sizeof name[0]); ++i) g_GraphicsDeviceCaps.apiName[i] = name[i];
  return 0;
}

// Goes further than the release before a mode change: that one does not call the three shader code
// releases, reset the 2D settings or clear hardwareUsed.
int Graphics_D3D11_Terminate() {
  Graphics_D3D11_ReleaseAllObjects();
  Graphics_D3D11_ShaderCode_ReleaseBase();
  Graphics_D3D11_ShaderCode_ReleaseNormal3D();
  Graphics_D3D11_ShaderCode_ReleaseModel();
  // The 2D settings name textures of the device just released; a later
  // start begins from the defaults, as the first one did.
  g_D3D11Draw2DSettings = {};
  g_GraphicsHardware.hardwareUsed = 0;
  return 0;
}

// Returns -1 and releases nothing when there is no device. The mask screen, the handles' objects
// and the models' objects go while the device is still alive, since ReleaseAllObjects ends it. The
// screen-mode change makes them again in the opposite order: device, handles, models, mask.
int Graphics_D3D11_ReleaseDeviceObjects() {
  if (GraphicsApi_ID3D11Device_IsValid() == 0) return -1;
  Mask_ReleaseScreen();
  Graphics_D3D11_ReleaseAllHandleObjects();
  Graphics_Models_ReleaseDeviceObjects();
  Graphics_D3D11_ReleaseAllObjects();
  return 0;
}

}  // namespace RuZiv
