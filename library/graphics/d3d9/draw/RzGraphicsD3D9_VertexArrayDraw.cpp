// A caller's own 28-byte vertices drawn on Direct3D 9 straight to the
// device with one texture: a division of a graph, a shadow map's depth
// texture, or none. The image filters gather and fill with it.

#include <utility>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_GraphDraw.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/draw/RzGraphPolygon.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

namespace f = d3d9_draw_flags;

// Read by no draw setting; carried in these arrays' flag word all the same,
// where the last-flags comparison tells them from other draws.
constexpr int kUnreadBit = 0x10;
// A 2D array addresses its texture as the caller asks and keeps the rest of
// the 2D state; any other array takes its colours per vertex, Gouraud
// shading and the culling of the 3D draws.
constexpr int kTwoDArrayFlags = f::kTextureAddress;
constexpr int kOtherArrayFlags =
    f::kCulling | f::kTextureAddress | f::kUseVertexAlpha | f::kUseVertexColor | f::kGouraud | kUnreadBit;
constexpr int k3DSettingsFlags = f::kFog | f::kDepth3D;
// The 2D textured vertex kind of the batch (28 bytes).
constexpr int kTwoDTexturedType = 2;
constexpr int kQuadVertices = 6;

d3d9::IDirect3DTexture9* ShadowMapTexture(ObjectHandle handle) {
  const ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
  return map != nullptr ? map->d3d9Texture : nullptr;
}

d3d9::IDirect3DTexture9* DivisionTexture(GraphHandleData* graph, int tile) {
  if (graph == nullptr || tile < 0 || tile >= graph->image.hardware.drawTileCount) return nullptr;
  return Graphics_D3D9_TileTexture(&Graph_DrawTiles(graph)[tile]);
}

// Every six vertices (two triangles of a quad: top-left, top-right,
// bottom-left, bottom-right, bottom-left, top-right) take the texture
// corners of the graph's first division, mirrored as asked.
void CoverWithFirstDivision(GraphPolygonVertex* vertices, int count, const GraphHandleData* graph, int turnX,
                            int turnY) {
  const GraphDrawVertex* c = graph->image.hardware.drawTiles[0].vertices;
  float left = c[0].u;
  float right = c[3].u;
  float top = c[0].v;
  float bottom = c[3].v;
  if (turnX != 0) std::swap(left, right);
  if (turnY != 0) std::swap(top, bottom);
  for (int i = 0; i + kQuadVertices <= count; i += kQuadVertices) {
    GraphPolygonVertex* q = vertices + i;
    q[0].u = q[2].u = left;
    q[1].u = q[3].u = right;
    q[0].v = q[1].v = top;
    q[2].v = q[3].v = bottom;
    q[4].u = q[2].u, q[4].v = q[2].v;
    q[5].u = q[1].u, q[5].v = q[1].v;
  }
}

}  // namespace

int Graphics_D3D9_DrawVertexArrayWithGraph(GraphPolygonVertex* vertices, int vertexCount, int primitiveType,
                                           ObjectHandle texture, int flags, int twoD, int settings3D,
                                           int turnX, int turnY, int tile, int shadowMap) {
  if (g_D3D9Device == nullptr || vertices == nullptr || vertexCount < 0) return -1;
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  if (g_D3D9SceneBegun == 0) Graphics_D3D9_BeginScene();
  // The vertices carry no blend-texture coordinates.
  Graphics_D3D9_DropBlendTexture();

  flags |= (settings3D != 0 ? k3DSettingsFlags : 0) | (twoD != 0 ? kTwoDArrayFlags : kOtherArrayFlags);
  d3d9::IDirect3DTexture9* drawTexture = nullptr;
  GraphHandleData* graph = nullptr;
  if (shadowMap != 0) {
    drawTexture = ShadowMapTexture(texture);
    if (drawTexture != nullptr) flags |= f::kTextured;
  } else if (texture > 0) {
    graph = Graphics_Graph_Lookup(texture);
    drawTexture = DivisionTexture(graph, tile);
    if (drawTexture == nullptr) graph = nullptr;
    if (graph != nullptr) flags |= Graphics_D3D9_GraphDrawFlags(graph, 0);
  }
  // Without a texture the array is drawn untextured, not with the last
  // draw's texture.
  if (g_D3D9DrawSetting2D.drawTexture != drawTexture) Graphics_D3D9_StateCache_SetDrawTexture(drawTexture);
  if (Graphics_D3D9_DrawSettingsNeeded(flags) != 0) Graphics_D3D9_ApplyDrawSettings(flags);
  if (twoD != 0 && graph != nullptr) CoverWithFirstDivision(vertices, vertexCount, graph, turnX, turnY);

  Graphics_D3D9_SetVertexFormatForDraw(kTwoDTexturedType);
  GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(
      primitiveType, static_cast<win32::UINT>(Graphics_D3D9_PrimitiveCount(primitiveType, vertexCount)),
      vertices, sizeof(GraphPolygonVertex));
  ++g_GraphicsState.frameDrawCalls;
  return 0;
}

}  // namespace RuZiv
