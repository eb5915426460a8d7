// The draw area as the Direct3D 9 viewport, scissor rectangle and
// projection, and the clear of the current target with the background
// colour and of the depth buffer with the far value. While drawing goes
// through the mask, the clear still reaches the real target, not the
// mask's colour buffer.

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/target/RzGraphicsD3D9_Targets.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

namespace {

void SetViewportToDrawArea() {
  const win32::RECT& a = g_GraphicsState.drawArea;
  Graphics_D3D9_StateCache_SetViewportRect(a.left, a.top, a.right, a.bottom);
}

d3d9::D3DCOLOR BackgroundColour() {
  const int* c = g_GraphicsScreen.clearColor;
  return static_cast<d3d9::D3DCOLOR>((c[3] & 0xFF) << 24 | (c[0] & 0xFF) << 16 | (c[1] & 0xFF) << 8 |
                                     (c[2] & 0xFF));
}

// The surface the front end's target 0 is drawn into outside the mask: the
// shadow map's, the graph's face (not its multisampled surface), or the
// screen's.
d3d9::IDirect3DSurface9* FrontEndTargetSurface() {
  const GraphicsState& g = g_GraphicsState;
  if (const ShadowMapEntry* map = Graphics_ShadowMap_Lookup(g.drawTargets[0]); map != nullptr)
    return map->d3d9Surface;
  if (const GraphHandleData* graph = Graphics_Graph_Lookup(g.drawTargets[0]); graph != nullptr) {
    const D3D9TextureData* data = Graphics_D3D9_FirstTileOf(graph);
    const int face = g.surfaceIndex[0];
    return data != nullptr && face >= 0 && face < kD3D9CubeFaces ? data->surfaces[face] : nullptr;
  }
  return Graphics_D3D9_ScreenSurface();
}

}  // namespace

int Graphics_D3D9_ApplyDrawArea() {
  if (g_D3D9Device == nullptr) return -1;
  const win32::RECT& a = g_GraphicsState.drawArea;
  if (a.right == a.left || a.bottom == a.top) return -1;
  SetViewportToDrawArea();
  Graphics_D3D9_StateCache_SetScissorRect(&a);
  // The projection takes the draw area's viewport matrix in.
  Graphics_D3D9_SetProjectionMatrix(0);
  g_GraphicsState.projectionSent = 1;
  return 0;
}

int Graphics_D3D9_ClearDrawTarget(const win32::RECT* rect) {
  if (g_D3D9Device == nullptr) return 0;
  Graphics_D3D9_Target_Begin();
  d3d9::IDirect3DSurface9* const mask = Graphics_D3D9_MaskColourSurface();
  if (mask != nullptr) Graphics_D3D9_StateCache_SetRenderTarget(FrontEndTargetSurface(), 0);
  // The clear covers the whole target (or the rectangle given), not only
  // the draw area the viewport holds.
  Graphics_D3D9_StateCache_SetViewportRect(0, 0, g_GraphicsState.targetWidth, g_GraphicsState.targetHeight);
  d3d9::D3DRECT area{};
  if (rect != nullptr) area = d3d9::D3DRECT{rect->left, rect->top, rect->right, rect->bottom};
  const win32::DWORD count = rect != nullptr ? 1 : 0;
  const d3d9::D3DRECT* areas = rect != nullptr ? &area : nullptr;
  GraphicsApi_IDirect3DDevice9_Clear(count, areas, d3d9::D3DCLEAR_TARGET, BackgroundColour(), 1.0f, 0);
  // Whatever depth surface is bound gets the far value; a target without
  // one refuses, which is fine.
  if (g_D3D9DeviceInfo.depthSurface != nullptr)
    GraphicsApi_IDirect3DDevice9_Clear(count, areas, d3d9::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  if (mask != nullptr) Graphics_D3D9_StateCache_SetRenderTarget(mask, 0);
  SetViewportToDrawArea();
  return 0;
}

}  // namespace RuZiv
