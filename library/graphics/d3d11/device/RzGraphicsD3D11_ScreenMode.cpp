// The screen-mode change: everything released, the screen's new size
// stored (or, for a change of the window itself, the input devices
// started again), the back end started again with every handle's device
// objects and the mask screen, and the main swap chain fitted to the new
// mode.

#include "library/core/system/RzCallTrace.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/graph/RzGraphRestore.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_Device.h"
#include "library/graphics/d3d11/present/RzGraphicsD3D11_SwapChainWindow.h"
#include "library/graphics/mask/RzMask.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

int Graphics_D3D11_ChangeScreenMode(int sizeGiven, int width, int height, int colorBits, int refreshRate) {
  // The activation and mode-change orders are checked through the call trace.
  CallTrace_Record(__func__);
  const bool terminating = g_GraphicsState.terminating != 0;
  if (!terminating) Graphics_Hardware_ReleaseDeviceObjects();
  if (sizeGiven == 1) {
    Graphics_Screen_SetSize(width, height);
    g_GraphicsScreen.colorBits = colorBits;
    g_GraphicsScreen.refreshRate = refreshRate;
  } else {
    // The input devices are bound to the window the new mode may replace.
    Graphics_Input_RebindDevices();
  }
  if (terminating) return 0;
  g_GraphicsScreen.scaleModeActive = g_GraphicsScreen.scaleModeRequested;
  Graphics_D3D11_Initialize();
  Graphics_D3D11_CreateAllHandleObjects();
  Graphics_Models_RestoreDeviceObjects(0);
  Mask_Recreate();
  const int main = g_D3D11Screen.mainSwapChainWindow;
  if (Window_IsWindowed() == 0 && g_GraphicsScreen.scaleModeActive == kScaleModeIntegerMultiple) {
    Graphics_D3D11_SwapChainWindow_Recreate(main);
  } else if (width > 0 && height > 0) {
    // A re-application of the same mode gives no size: the chain made by
    // the start-up has it already.
    Graphics_D3D11_SwapChainWindow_ResizeBuffer(main, width, height);
  }
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  Graphics_D3D11_InitDefaultState();
  // The default state turns the fog off and to kind none, colour 0 and range
  // 0-1; the front end sends its own fog only when it changes, so it would
  // never come back.
  Graphics_DrawState_ResendFog();
  // It switches every light off too: the front end sends all of its own
  // again at its next hand-over.
  g_GraphicsState.lightsForced = 1;
  Graphics_DrawArea_Apply(0, 0, screenWidth, screenHeight);
  Graphics_Graph_DeleteMarkedOnReset();
  Graphics_Restore_Run();
  return GraphicsApi_ID3D11Device_IsValid() != 0 ? 0 : -1;
}

}  // namespace RuZiv
