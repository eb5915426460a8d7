// The 3D colour scale and the flag telling the 2D blend choice whether the
// draw target is an image with an alpha channel.

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"

namespace RuZiv {

namespace {

bool IsScreenCode(ObjectHandle handle) {
  return handle == kDrawTargetBackScreen || handle == kDrawTargetAccepted3 ||
         handle == kDrawTargetFrontScreen || handle == kDrawTargetAccepted16;
}

bool TargetIsGraphWithAlpha(const GraphicsState& g) {
  for (int slot = 1; slot < kDrawTargetSlots; ++slot)
    if (g.drawTargets[slot] != 0) return false;
  const ObjectHandle target = g.drawTargets[0];
  if (target == 0 || IsScreenCode(target)) return false;
  const GraphHandleData* graph = Graphics_Graph_Lookup(target);
  return graph != nullptr && graph->original != nullptr && graph->original->request.alphaChannel != 0 &&
         graph->original->request.hardware != 0;
}

}  // namespace

// The integer arguments are the front end's bytes; the floats it keeps
// beside them are what the shaders get.
int Graphics_D3D9_SetColorScale3D(int, int, int) {
  if (!D3D9StateCache_HasDevice()) return 0;
  D3D9StateCache_FlushPending();
  const float* rgb = g_GraphicsState.rgbConstantF;
  const float scale[4] = {0.0f, rgb[0], rgb[1], rgb[2]};
  D3D9Scene3D_WritePixelFloats(kD3D9PsColourScale, scale, 1);
  return 0;
}

int Graphics_D3D9_RefreshTargetTextureFlag() {
  GraphicsState& g = g_GraphicsState;
  const int flag = TargetIsGraphWithAlpha(g) ? 1 : 0;
  if (flag != g.targetHasAlpha) {
    g.targetHasAlpha = flag;
    g_D3D9DrawSettingChanged = 1;
    g.stateChanged = 1;
  }
  return 0;
}

}  // namespace RuZiv
