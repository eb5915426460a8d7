// The Direct3D 9 screen-mode change, also the way back from a lost
// device: the device is thrown away and made again (never reset), with
// every handle's objects, the cached state, the game's images and the
// models' buffers. A change that keeps the size (window or full-screen
// switch, device recovery) also keeps the game's 3D view.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/graph/RzGraphRestore.h"
#include "library/graphics/mask/RzMask.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

// The game's 3D view: what the re-selection of the draw target resets.
struct SavedView {
  Matrix4D view;
  Matrix4D projection;
  Matrix4D viewport;
  int projectionKind;
  double nearZ;
  double farZ;
  double aspectFactor;
  double fieldOfView;
  double orthographicSize;
  Matrix4D userProjection;
  Vector3D cameraEye;
  Vector3D cameraTarget;
  Vector3D cameraUp;
  int cameraSet;
  double viewCentre[2];
};

SavedView SaveView() {
  const GraphicsState& g = g_GraphicsState;
  return {g.view,      g.projection,   g.viewport,    g.projectionKind,   g.nearZ,
          g.farZ,      g.aspectFactor, g.fieldOfView, g.orthographicSize, g.userProjection,
          g.cameraEye, g.cameraTarget, g.cameraUp,    g.cameraSet,        {g.viewCentre[0], g.viewCentre[1]}};
}

void RestoreView(const SavedView& saved) {
  GraphicsState& g = g_GraphicsState;
  const win32::RECT area = g.requestedArea;
  Graphics_DrawArea_Apply(area.left, area.top, area.right, area.bottom);
  const Matrix4D world = g.world;
  Graphics_Transform_SetWorldMatrixD(&world);
  Graphics_Transform_SetViewMatrixD(&saved.view);
  g.projectionKind = saved.projectionKind;
  g.nearZ = saved.nearZ;
  g.farZ = saved.farZ;
  g.aspectFactor = saved.aspectFactor;
  g.fieldOfView = saved.fieldOfView;
  g.orthographicSize = saved.orthographicSize;
  g.userProjection = saved.userProjection;
  g.cameraEye = saved.cameraEye;
  g.cameraTarget = saved.cameraTarget;
  g.cameraUp = saved.cameraUp;
  g.cameraSet = saved.cameraSet;
  g.viewCentre[0] = saved.viewCentre[0];
  g.viewCentre[1] = saved.viewCentre[1];
  Graphics_Transform_SetProjectionMatrixD(&saved.projection);
  Graphics_Transform_SetViewportMatrixD(&saved.viewport);
}

}  // namespace

int Graphics_D3D9_ReleaseDeviceObjects() {
  if (g_D3D9Device == nullptr) return -1;
  Mask_ReleaseScreen();
  Graphics_D3D9_ReleaseAllHandleObjects();
  return Graphics_D3D9_ReleaseDevice();
}

int Graphics_D3D9_ChangeScreenMode(int sizeGiven, int width, int height, int colorBits, int refreshRate) {
  // The activation and mode-change orders are checked through the call trace.
  CallTrace_Record(__func__);
  const bool graphicsOff = g_NoGraphicsMode != 0;
  if (!graphicsOff) Graphics_Hardware_ReleaseDeviceObjects();
  if (sizeGiven == 1) {
    Graphics_Screen_SetSize(width, height);
    g_GraphicsScreen.colorBits = colorBits;
    g_GraphicsScreen.refreshRate = refreshRate;
    MemImgSetDefaultBits(colorBits == 32 ? 1 : 0);
  } else {
    // The input devices belong to the window the old device showed in.
    Graphics_Input_RebindDevices();
  }
  if (graphicsOff) return 0;

  g_GraphicsScreen.scaleModeActive = g_GraphicsScreen.scaleModeRequested;
  // A device that cannot be made leaves every step below without one; each
  // of them then does nothing.
  Graphics_D3D9_Initialize();
  Graphics_D3D9_CreateAllHandleObjects();
  Mask_Recreate();
  SavedView saved{};
  if (sizeGiven == 0) saved = SaveView();

  GraphicsState& g = g_GraphicsState;
  Graphics_DrawTarget_SetMulti(0, g.drawTargets[0], g.surfaceIndex[0], 0);
  Graphics_D3D9_ApplyCachedState();
  Graphics_Graph_DeleteMarkedOnReset();
  Graphics_Restore_Run();
  Graphics_D3D9_ReapplyDeviceState();
  Graphics_Models_RestoreDeviceObjects(0);
  g.stateChanged = 1;

  if (sizeGiven == 0) RestoreView(saved);
  for (int slot = 1; slot < g.drawTargetCount && slot < kDrawTargetSlots; ++slot)
    Graphics_DrawTarget_SetMulti(slot, g.drawTargets[slot], g.surfaceIndex[slot], g.mipLevel[slot]);
  return 0;
}

}  // namespace RuZiv
