// A graph drawn on the front end's own quads (a vertex list): each quad's
// four corners carry their own position and texture coordinates.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_GraphDraw.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Batch.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

// Corner k of a graph's first tile.
const GraphDrawVertex& FirstTileCorner(const GraphHandleData* graph, int k) {
  return graph->image.hardware.drawTiles[0].vertices[k];
}

void WriteQuad(const GraphDrawVertex* quad) {
  unsigned char* out = Graphics_D3D11_Batch_Reserve(6, d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  if (out == nullptr) return;
  const float z = g_GraphicsState.depth2D;
  const unsigned int colour = g_D3D11DrawBatch.drawColour;
  auto* v = reinterpret_cast<Vertex2D*>(out);
  for (int i = 0; i < 6; ++i) {
    const GraphDrawVertex& c = quad[kGraphQuadOrder[i]];
    v[i] = Vertex2D{c.x, c.y, z, 1.0f, colour, c.u, c.v};
  }
  Graphics_D3D11_Batch_Commit(6);
}

// The blend graph is placed by the two graphs' first tiles, corner by
// corner, not by the quad: where both graphs have the same size every
// corner reads the blend texture at 0. Pinned to the screen (blend
// position mode 1) it is measured from the quad's corners instead.
void WriteBlendQuad(const GraphDrawVertex* quad, const GraphHandleData* graph, const GraphHandleData* blend) {
  unsigned char* out = Graphics_D3D11_Batch_Reserve(6, d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  if (out == nullptr) return;
  const float z = g_GraphicsState.depth2D;
  const unsigned int colour = g_D3D11DrawBatch.drawColour;
  const GraphTextureTile* blendTile = blend->image.hardware.drawTiles[0].tile;
  const float bw = static_cast<float>(blendTile->textureWidth);
  const float bh = static_cast<float>(blendTile->textureHeight);
  auto* v = reinterpret_cast<Vertex2DBlendTex*>(out);
  for (int i = 0; i < 6; ++i) {
    const int k = kGraphQuadOrder[i];
    const GraphDrawVertex& c = quad[k];
    float bu = (FirstTileCorner(graph, k).x - FirstTileCorner(blend, k).x) / bw;
    float bv = (FirstTileCorner(graph, k).y - FirstTileCorner(blend, k).y) / bh;
    if (g_GraphicsState.blendGraphPositionMode == 1) {
      const GraphQuadCorner corner{c.x, c.y, c.u, c.v, 0.0f, 0.0f};
      Graphics_GraphQuad_BlendCoordinates(corner, FirstTileCorner(blend, 0).x, FirstTileCorner(blend, 0).y, bw, bh,
                                          &bu, &bv);
    }
    v[i] = Vertex2DBlendTex{c.x, c.y, z, 1.0f, colour, 0, bu, bv, c.u, c.v};
  }
  Graphics_D3D11_Batch_Commit(6);
}

int DrawVertexList(const GraphVertexList* list, GraphHandleData* graph, GraphHandleData* blend) {
  if (!GraphicsApi_ID3D11Device_IsValid() || list == nullptr || graph == nullptr) return -1;
  if (graph->image.hardware.drawTileCount > 1) return -1;
  if (blend != nullptr && blend->image.hardware.drawTileCount <= 0) blend = nullptr;
  if (Graphics_D3D11_GraphDraw_Begin(graph, blend, Graphics_D3D11_GraphDrawFlags(graph, list->transparent)) != 0)
    return -1;
  const int mode = g_D3D11DrawBatch.textureMode;
  if (mode == kD3D11BatchOneTexture) {
    for (int q = 0; q < list->quadCount; ++q) WriteQuad(list->vertices + 4 * q);
  } else if (mode == kD3D11BatchBlendTexture && blend != nullptr) {
    Graphics_D3D11_GraphDraw_BindTile(graph, blend, 0);
    for (int q = 0; q < list->quadCount; ++q) WriteBlendQuad(list->vertices + 4 * q, graph, blend);
  }
  return 0;
}

}  // namespace

int Graphics_D3D11_DrawPrimitives(const void* vertexList, GraphHandleData* graph, GraphHandleData* blend) {
  const int result = DrawVertexList(static_cast<const GraphVertexList*>(vertexList), graph, blend);
  // The front end's dispatch is checked through the call trace.
  CallTrace_Record(__func__);
  return result;
}

}  // namespace RuZiv
