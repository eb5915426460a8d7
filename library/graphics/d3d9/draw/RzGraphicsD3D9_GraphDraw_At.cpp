// Graphs drawn at a position and stretched into a rectangle on Direct3D 9.
// The device puts pixel centres on whole numbers, so every corner moves
// half a pixel up and left: texel centres then land on pixel centres.
// Graphs wholly inside the draw area go out as they are, graphs wholly
// outside add nothing, and the others have their corners clamped.

#include <utility>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_GraphDraw.h"

namespace RuZiv {

namespace {

constexpr float kPixelCentre = 0.5f;

// Every tile with its corners placed by `place`, clamped into `area` when
// the graph lies across the draw area's edge.
template <typename Place>
void DrawTiles(GraphHandleData* graph, GraphHandleData* blend, const float* clampArea, float scaleX, float scaleY,
               Place place) {
  const int tiles = graph->image.hardware.drawTileCount;
  for (int i = 0; i < tiles; ++i) {
    Graphics_D3D9_GraphDraw_BindTile(graph, blend, i);
    GraphQuadCorner corners[4];
    Graphics_GraphQuad_TileCorners(graph, i, corners);
    for (GraphQuadCorner& c : corners) place(c);
    if (clampArea != nullptr)
      Graphics_GraphQuad_ClampCorners(corners, clampArea, scaleX, scaleY, graph->image.hardware.drawTiles[i].tile);
    Graphics_D3D9_GraphDraw_WriteQuad(graph, blend, i, corners, kGraphQuadOrder);
  }
}

}  // namespace

int Graphics_D3D9_DrawGraphAt(int x, int y, float xf, float yf, GraphHandleData* graph, GraphHandleData* blend,
                              int transparent, int pixelAligned) {
  CallTrace_Record(__func__);
  if (g_D3D9Device == nullptr || graph == nullptr) return -1;
  const int flags =
      Graphics_D3D9_GraphDrawFlags(graph, transparent) | (pixelAligned != 0 ? d3d9_draw_flags::kPixelAligned : 0);
  if (Graphics_D3D9_GraphDraw_Begin(graph, blend, flags) != 0) return -1;
  const GraphPlacement placement = Graphics_GraphQuad_Place(x, y, x + graph->width, y + graph->height);
  if (placement == GraphPlacement::Outside || !Graphics_D3D9_GraphDraw_CanWrite()) return 0;
  const float left = xf - kPixelCentre;
  const float top = yf - kPixelCentre;
  DrawTiles(graph, blend, placement == GraphPlacement::Across ? g_GraphicsState.drawAreaF : nullptr, 1.0f, 1.0f,
            [&](GraphQuadCorner& c) {
              c.x += left;
              c.y += top;
            });
  return 0;
}

int Graphics_D3D9_DrawGraphStretched(int x1, int y1, int x2, int y2, float x1f, float y1f, float x2f, float y2f,
                                     GraphHandleData* graph, GraphHandleData* blend, int transparent,
                                     int pixelAligned) {
  CallTrace_Record(__func__);
  if (g_D3D9Device == nullptr || graph == nullptr) return -1;
  if (x1 == x2 || y1 == y2) return -1;
  const bool aligned = pixelAligned != 0 && g_GraphicsState.drawMode != 1;
  const int flags = Graphics_D3D9_GraphDrawFlags(graph, transparent) | (aligned ? d3d9_draw_flags::kPixelAligned : 0);
  if (Graphics_D3D9_GraphDraw_Begin(graph, blend, flags) != 0) return -1;
  // A rectangle given right to left or bottom to top mirrors the graph.
  const float sx = (x2f - x1f) / graph->widthF;
  const float sy = (y2f - y1f) / graph->heightF;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const GraphPlacement placement = Graphics_GraphQuad_Place(x1, y1, x2, y2);
  if (placement == GraphPlacement::Outside || !Graphics_D3D9_GraphDraw_CanWrite()) return 0;
  const float* a = g_GraphicsState.drawAreaF;
  const float shiftedArea[4] = {a[0] - kPixelCentre, a[1] - kPixelCentre, a[2] - kPixelCentre, a[3] - kPixelCentre};
  const float left = x1f - kPixelCentre;
  const float top = y1f - kPixelCentre;
  DrawTiles(graph, blend, placement == GraphPlacement::Across ? shiftedArea : nullptr, sx, sy, [&](GraphQuadCorner& c) {
    c.x = left + c.x * sx;
    c.y = top + c.y * sy;
  });
  return 0;
}

}  // namespace RuZiv
