// The front end's draw-target slots as Direct3D 9 render targets: the
// screen, a render-target graph (its multisampled surface, or the face the
// slot names) or a shadow map in slot 0, further graphs in slots 1-7, and
// the depth surface that fits the target; while drawing goes through the
// mask, its colour buffer and the Z buffer instead. A multisampled graph is
// resolved into its texture whenever it stops being a target, so that
// drawing it afterwards shows what was drawn.

#include "library/graphics/d3d9/target/RzGraphicsD3D9_Targets.h"

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/screen/RzGraphicsCapture.h"

namespace RuZiv {

namespace {

// The graph and face each extra slot was last given. The front end writes
// the new handle into its slot before the back end hears of it, so the
// graph to resolve when the slot changes is remembered here.
struct SlotGraph {
  ObjectHandle handle = 0;
  int surfaceIndex = 0;
};
SlotGraph g_SlotGraph[kD3D9RenderTargets];

// The 2D draw texture may be the target about to be drawn into: it is
// dropped, so the next 2D draw binds its texture again.
void ForgetDrawTexture() { Graphics_D3D9_StateCache_SetDrawTexture(nullptr); }

void ResolveGraph(const GraphHandleData* graph, int surfaceIndex) {
  D3D9TextureData* data = Graphics_D3D9_FirstTileOf(graph);
  if (data == nullptr || data->multisampleSurface == nullptr) return;
  if (surfaceIndex < 0 || surfaceIndex >= kD3D9CubeFaces) return;
  Graphics_D3D9_Texture_ResolveMSAA(data, surfaceIndex);
}

d3d9::IDirect3DSurface9* OwnDepthSurface(const GraphHandleData* graph) {
  const D3D9TextureData* data = Graphics_D3D9_FirstTileOf(graph);
  return data != nullptr ? data->multisampleDepthSurface : nullptr;
}

bool AtLeast(const GraphHandleData* graph, int width, int height) {
  return graph->width >= width && graph->height >= height;
}

d3d9::IDirect3DSurface9* DepthSurfaceForTarget() {
  const GraphicsState& g = g_GraphicsState;
  if (const ShadowMapEntry* map = Graphics_ShadowMap_Lookup(g.drawTargets[0]); map != nullptr)
    return map->d3d9DepthSurface;
  const GraphHandleData* target = Graphics_Graph_Lookup(g.drawTargets[0]);
  const GraphHandleData* depthGraph = Graphics_Graph_Lookup(Graphics_DrawTarget_GetDepthGraph());
  const D3D9DeviceInfo& info = g_D3D9DeviceInfo;
  // The mask's colour buffer has the screen's size, as the Z buffer does.
  if (Graphics_D3D9_MaskColourSurface() != nullptr) return info.depthSurface;
  if (target == nullptr) {
    if (depthGraph != nullptr && AtLeast(depthGraph, g.targetWidth, g.targetHeight))
      return OwnDepthSurface(depthGraph);
    return info.depthSurface;
  }
  if (depthGraph != nullptr && AtLeast(depthGraph, target->width, target->height))
    return OwnDepthSurface(depthGraph);
  if (d3d9::IDirect3DSurface9* own = OwnDepthSurface(target); own != nullptr) return own;
  // A target larger than the Z buffer has no depth buffer at all.
  if (target->width <= info.depthWidth && target->height <= info.depthHeight) return info.depthSurface;
  return nullptr;
}

}  // namespace

void Graphics_D3D9_Target_Begin() {
  Graphics_Hardware_FlushAll();
  Graphics_D3D9_EndScene();
}

d3d9::IDirect3DSurface9* Graphics_D3D9_GraphTargetSurface(const D3D9TextureData* data, int surfaceIndex) {
  if (data == nullptr) return nullptr;
  if (data->multisampleSurface != nullptr) return data->multisampleSurface;
  if (surfaceIndex < 0 || surfaceIndex >= kD3D9CubeFaces) return nullptr;
  return data->surfaces[surfaceIndex];
}

int Graphics_D3D9_SetDrawTarget(const DrawTargetSwitch* change) {
  if (g_D3D9Device == nullptr || change == nullptr) return -1;
  Graphics_D3D9_Target_Begin();
  ForgetDrawTexture();
  if (change->oldGraph != nullptr) ResolveGraph(change->oldGraph, change->oldSurfaceIndex);

  d3d9::IDirect3DSurface9* surface = nullptr;
  if (d3d9::IDirect3DSurface9* mask = Graphics_D3D9_MaskColourSurface(); mask != nullptr) {
    surface = mask;
  } else if (change->newShadowMap != nullptr) {
    surface = change->newShadowMap->d3d9Surface;
  } else if (change->newGraph != nullptr) {
    surface = Graphics_D3D9_GraphTargetSurface(Graphics_D3D9_FirstTileOf(change->newGraph),
                                               g_GraphicsState.surfaceIndex[0]);
  } else {
    surface = Graphics_D3D9_ScreenSurface();
  }
  Graphics_D3D9_StateCache_SetRenderTarget(surface, 0);
  g_SlotGraph[0] =
      SlotGraph{change->newGraph != nullptr ? change->target : 0, g_GraphicsState.surfaceIndex[0]};
  Graphics_DrawTarget_ApplyDepth();
  return 0;
}

int Graphics_D3D9_SetRenderTarget(int slot, int handle, int surfaceIndex, int /*mipLevel*/) {
  GraphicsState& g = g_GraphicsState;
  if (g_D3D9ProgrammableShadersInUse == 0 || g_D3D9Device == nullptr) return -1;
  if (slot < 0 || slot >= kD3D9RenderTargets) return -1;
  Graphics_D3D9_Target_Begin();
  ForgetDrawTexture();
  const SlotGraph previous = g_SlotGraph[slot];
  if (const GraphHandleData* graph = Graphics_Graph_Lookup(previous.handle); graph != nullptr)
    ResolveGraph(graph, previous.surfaceIndex);

  if (const GraphHandleData* graph = Graphics_Graph_Lookup(handle); graph != nullptr) {
    if (graph->original == nullptr || graph->original->request.drawable == 0) return -1;
    Graphics_D3D9_StateCache_SetRenderTarget(
        Graphics_D3D9_GraphTargetSurface(Graphics_D3D9_FirstTileOf(graph), surfaceIndex), slot);
    g_SlotGraph[slot] = SlotGraph{handle, surfaceIndex};
    return 0;
  }
  g.drawTargets[slot] = 0;
  g.surfaceIndex[slot] = 0;
  g_SlotGraph[slot] = SlotGraph{};
  // Render target 0 always keeps a surface; an extra slot is emptied.
  if (slot != 0) Graphics_D3D9_StateCache_SetRenderTarget(nullptr, slot);
  return 0;
}

int Graphics_D3D9_ApplyTargetDepth() {
  if (g_D3D9Device == nullptr) return 0;
  GraphicsApi_IDirect3DDevice9_SetDepthStencilSurface(DepthSurfaceForTarget());
  return 0;
}

int Graphics_D3D9_CheckDepthGraph(int /*handle*/, GraphHandleData* graph) {
  if (graph == nullptr) return 0;
  if (graph->original == nullptr || graph->original->request.drawable == 0) return -1;
  return OwnDepthSurface(graph) != nullptr ? 0 : -1;
}

// Whether a graph can be read as a draw target: 0 for none (a null record)
// or a render target whose surface exists, else -1.
int Graphics_D3D9_CheckReadable(int /*unused*/, GraphHandleData* graph) {
  if (graph == nullptr) return 0;
  if (graph->original == nullptr || graph->original->request.drawable == 0) return -1;
  const D3D9TextureData* data = Graphics_D3D9_FirstTileOf(graph);
  return data != nullptr && data->surfaces[0] != nullptr ? 0 : -1;
}

}  // namespace RuZiv
