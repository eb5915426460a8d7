// Graphs drawn at a position and stretched into a rectangle. Graphs wholly
// inside the draw area go out as they are, graphs wholly outside add
// nothing, and the others have their corners clamped into the area.

#include <utility>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_GraphDraw.h"

namespace RuZiv {

namespace {

// Every tile with its corners placed by `place`, clamped when needed.
template <typename Place>
void DrawTiles(GraphHandleData* graph, GraphHandleData* blend, bool clamp, float scaleX, float scaleY, Place place) {
  const int tiles = graph->image.hardware.drawTileCount;
  for (int i = 0; i < tiles; ++i) {
    if (i > 0 || blend != nullptr) Graphics_D3D11_GraphDraw_BindTile(graph, blend, i);
    GraphQuadCorner corners[4];
    Graphics_GraphQuad_TileCorners(graph, i, corners);
    for (GraphQuadCorner& c : corners) place(c);
    if (clamp) {
      const GraphTextureTile* tile = graph->image.hardware.drawTiles[i].tile;
      Graphics_GraphQuad_ClampCorners(corners, g_GraphicsState.drawAreaF, scaleX, scaleY, tile);
    }
    Graphics_D3D11_GraphDraw_WriteQuad(graph, blend, i, corners, kGraphQuadOrder);
  }
}

}  // namespace

int Graphics_D3D11_DrawGraphAt(int x, int y, float xf, float yf, GraphHandleData* graph, GraphHandleData* blend,
                               int transparent, int integerFlag) {
  // The front end's dispatch is checked through the call trace.
  CallTrace_Record(__func__);
  if (graph == nullptr) return -1;
  const int flags =
      Graphics_D3D11_GraphDrawFlags(graph, transparent) | (integerFlag != 0 ? draw_flags::kIntegerCoordinates : 0);
  if (Graphics_D3D11_GraphDraw_Begin(graph, blend, flags) != 0) return -1;
  const GraphPlacement placement = Graphics_GraphQuad_Place(x, y, x + graph->width, y + graph->height);
  if (placement == GraphPlacement::Outside) return 0;
  DrawTiles(graph, blend, placement == GraphPlacement::Across, 1.0f, 1.0f, [&](GraphQuadCorner& c) {
    c.x += xf;
    c.y += yf;
  });
  return 0;
}

int Graphics_D3D11_DrawGraphStretched(int x1, int y1, int x2, int y2, float x1f, float y1f, float x2f, float y2f,
                                      GraphHandleData* graph, GraphHandleData* blend, int transparent,
                                      int integerFlag) {
  // The front end's dispatch is checked through the call trace.
  CallTrace_Record(__func__);
  if (graph == nullptr) return -1;
  if (x1 == x2 || y1 == y2) return -1;
  const bool integer = integerFlag != 0 && g_GraphicsState.drawMode != 1;
  const int flags = Graphics_D3D11_GraphDrawFlags(graph, transparent) | (integer ? draw_flags::kIntegerCoordinates : 0);
  if (Graphics_D3D11_GraphDraw_Begin(graph, blend, flags) != 0) return -1;
  // Corners given right to left or bottom to top mirror the image.
  const float sx = (x2f - x1f) / graph->widthF;
  const float sy = (y2f - y1f) / graph->heightF;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const GraphPlacement placement = Graphics_GraphQuad_Place(x1, y1, x2, y2);
  if (placement == GraphPlacement::Outside) return 0;
  DrawTiles(graph, blend, placement == GraphPlacement::Across, sx, sy, [&](GraphQuadCorner& c) {
    c.x = x1f + c.x * sx;
    c.y = y1f + c.y * sy;
  });
  return 0;
}

}  // namespace RuZiv
