// The caller's own 2D vertices drawn on Direct3D 9 as they are, straight to
// the device: untextured, or textured with one tile of a graph.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_GraphDraw.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/draw/RzGraphPolygon.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

namespace f = d3d9_draw_flags;

// Vertex colour and alpha, Gouraud shading, the caller's culling and
// texture addressing; fog and 3D depth with the 3D-settings flag.
constexpr int kPolygonFlags =
    f::kCulling | f::kTextureAddress | f::kUseVertexAlpha | f::kUseVertexColor | f::kGouraud;
constexpr int k3DSettingsFlags = f::kFog | f::kDepth3D;
// The 2D textured vertex (28 bytes).
constexpr int kPolygonVertexType = 0;

const GraphDrawTile* TileOf(const GraphHandleData* graph, int tile) {
  if (graph == nullptr || tile < 0 || tile >= graph->image.hardware.drawTileCount) return nullptr;
  return &graph->image.hardware.drawTiles[tile];
}

}  // namespace

int Graphics_D3D9_DrawPolygon(const void* vertices, int vertexCount, int primitiveType, GraphHandleData* graph,
                              int flags, int settings3D, int, int, int tile) {
  if (g_D3D9Device == nullptr) return -1;
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  if (g_D3D9SceneBegun == 0) Graphics_D3D9_BeginScene();
  // The vertices carry no blend-texture coordinates.
  Graphics_D3D9_DropBlendTexture();

  flags |= kPolygonFlags | (settings3D != 0 ? k3DSettingsFlags : 0);
  const GraphDrawTile* drawn = TileOf(graph, tile);
  if (drawn != nullptr) {
    flags |= Graphics_D3D9_GraphDrawFlags(graph, 0);
    d3d9::IDirect3DTexture9* texture = Graphics_D3D9_TileTexture(drawn);
    if (g_D3D9DrawSetting2D.drawTexture != texture) Graphics_D3D9_StateCache_SetDrawTexture(texture);
  } else if (g_D3D9DrawSetting2D.drawTexture != nullptr) {
    Graphics_D3D9_StateCache_SetDrawTexture(nullptr);
  }
  if (Graphics_D3D9_DrawSettingsNeeded(flags) != 0) Graphics_D3D9_ApplyDrawSettings(flags);
  Graphics_D3D9_SetVertexFormatForDraw(kPolygonVertexType);
  GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(
      primitiveType,
      static_cast<win32::UINT>(Graphics_D3D9_PrimitiveCount(primitiveType, vertexCount)), vertices,
      sizeof(GraphPolygonVertex));
  ++g_GraphicsState.frameDrawCalls;
  return 0;
}

int Graphics_D3D9_DrawPolygonIndexed(const IndexedPolygonDraw* draw) {
  // The front end's dispatch is checked through the call trace.
  CallTrace_Record(__func__);
  if (draw == nullptr || draw->vertices == nullptr || draw->vertexCount <= 0) return g_D3D9Device == nullptr ? -1 : 0;
  return Graphics_D3D9_DrawPolygon(draw->vertices, draw->vertexCount, draw->primitiveType, draw->graph, draw->flags,
                                   0, 0, 0, 0);
}

}  // namespace RuZiv
