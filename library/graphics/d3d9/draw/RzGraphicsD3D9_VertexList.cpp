// A graph drawn on the front end's own quads (a vertex list) on Direct3D
// 9: each quad's four corners carry their own position and texture
// coordinates and become six vertices of the 2D batch.

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_GraphDraw.h"
#include "library/graphics/draw/RzGraphDraw.h"

namespace RuZiv {

namespace {

int DrawVertexList(const GraphVertexList* list, GraphHandleData* graph, GraphHandleData* blend) {
  if (g_D3D9Device == nullptr || list == nullptr || graph == nullptr) return -1;
  if (graph->image.hardware.drawTileCount != 1) return -1;
  if (Graphics_D3D9_GraphDraw_Begin(graph, blend, Graphics_D3D9_GraphDrawFlags(graph, list->transparent)) != 0)
    return -1;
  if (!Graphics_D3D9_GraphDraw_CanWrite()) return 0;
  Graphics_D3D9_GraphDraw_BindTile(graph, blend, 0);
  // The blend graph is placed by the graph's tile corners, not the quad's.
  GraphQuadCorner tileCorners[4];
  Graphics_GraphQuad_TileCorners(graph, 0, tileCorners);
  for (int q = 0; q < list->quadCount; ++q) {
    GraphQuadCorner corners[4];
    for (int k = 0; k < 4; ++k) {
      const GraphDrawVertex& c = list->vertices[4 * q + k];
      corners[k] = GraphQuadCorner{c.x, c.y, c.u, c.v, tileCorners[k].graphX, tileCorners[k].graphY};
    }
    Graphics_D3D9_GraphDraw_WriteQuad(graph, blend, 0, corners, kGraphQuadOrder);
  }
  return 0;
}

}  // namespace

int Graphics_D3D9_DrawPrimitives(const void* vertexList, GraphHandleData* graph, GraphHandleData* blend) {
  CallTrace_Record(__func__);
  return DrawVertexList(static_cast<const GraphVertexList*>(vertexList), graph, blend);
}

}  // namespace RuZiv
