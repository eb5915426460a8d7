// Graphs scaled, mirrored and rotated about their centre on Direct3D 9.
// Pixel centres lie on whole numbers here: at nearest-point sampling the
// centre and the position move by halves so that texel centres land on
// pixel centres wherever the graph's size allows.

#include <cmath>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_GraphDraw.h"

namespace RuZiv {

namespace {

constexpr int kNearest = 0;

struct Placing {
  // Half size in graph pixels, origin on the target.
  float hw, hh;
  float x0, y0;
  // A centre off the whole position: corners on whole pixels are snapped.
  bool snap;
};

Placing Place(int x, int y, float cx, float cy, double scale, const GraphHandleData* graph, int pixelAligned) {
  Placing p{};
  if (pixelAligned == 0 && g_GraphicsState.drawMode != kNearest) {
    p = Placing{graph->widthF * 0.5f, graph->heightF * 0.5f, cx - 0.5f, cy - 0.5f, false};
    return p;
  }
  const int w = graph->width;
  const int h = graph->height;
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  p = Placing{static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, fx, fy, false};
  if (std::fabs(cx - fx) >= 0.00001f || std::fabs(cy - fy) >= 0.00001f) {
    p.snap = true;
    return p;
  }
  const bool oddW = w % 2 != 0;
  const bool oddH = h % 2 != 0;
  if (scale != 1.0) {
    p.x0 = fx - 0.5f;
    p.y0 = fy - 0.5f;
  } else if (!oddW && !oddH) {
    p.hw = static_cast<float>(w / 2);
    p.hh = static_cast<float>(h / 2);
    p.x0 = fx - 0.5f;
    p.y0 = fy - 0.5f;
  } else if (oddW != oddH) {
    if (!oddW) p.hw -= 0.5f;
    if (!oddH) p.hh -= 0.5f;
  }
  return p;
}

}  // namespace

int Graphics_D3D9_DrawGraphRotated(int x, int y, float cx, float cy, double scale, double angle, GraphHandleData* graph,
                                   GraphHandleData* blend, int transparent, int turnX, int turnY, int pixelAligned) {
  CallTrace_Record(__func__);
  if (g_D3D9Device == nullptr || graph == nullptr || scale == 0.0) return -1;
  if (Graphics_D3D9_GraphDraw_Begin(graph, blend, Graphics_D3D9_GraphDrawFlags(graph, transparent)) != 0) return -1;
  if (!Graphics_D3D9_GraphDraw_CanWrite()) return 0;
  const bool rotated = angle != 0.0;
  const float sine = rotated ? static_cast<float>(std::sin(angle)) : 0.0f;
  const float cosine = rotated ? static_cast<float>(std::cos(angle)) : 1.0f;
  const Placing p = Place(x, y, cx, cy, scale, graph, pixelAligned);
  const float sx = static_cast<float>(scale) * (turnX != 0 ? -1.0f : 1.0f);
  const float sy = static_cast<float>(scale) * (turnY != 0 ? -1.0f : 1.0f);
  const int tiles = graph->image.hardware.drawTileCount;
  for (int i = 0; i < tiles; ++i) {
    Graphics_D3D9_GraphDraw_BindTile(graph, blend, i);
    GraphQuadCorner c[4];
    Graphics_GraphQuad_TileCorners(graph, i, c);
    for (GraphQuadCorner& k : c) {
      const float a = (k.graphX - p.hw) * sx;
      const float b = (k.graphY - p.hh) * sy;
      k.x = rotated ? p.x0 + a * cosine - b * sine : p.x0 + a;
      k.y = rotated ? p.y0 + a * sine + b * cosine : p.y0 + b;
    }
    if (rotated && p.snap) Graphics_GraphQuad_SnapToPixelLines(c);
    Graphics_D3D9_GraphDraw_WriteQuad(graph, blend, i, c, kGraphQuadOrder);
  }
  return 0;
}

}  // namespace RuZiv
