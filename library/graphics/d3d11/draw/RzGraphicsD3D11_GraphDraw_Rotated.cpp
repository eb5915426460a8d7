// Graphs rotated and scaled about a centre, with mirror ("turn") flags.
// In nearest-point sampling the centre and position are moved by halves so
// that texel centres land on pixel centres as the software path draws them.

#include <cmath>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_GraphDraw.h"

namespace RuZiv {

namespace {

struct Rotation {
  // Centre in graph pixels, position on the target.
  float cx, cy;
  float px, py;
  float sx, sy;
  float sine, cosine;
  // Corners mirror through the position (single tiles only).
  bool exact;
  // The nearest-point rule for fractional positions: snap whole corners.
  bool snap;
};

Rotation Place(int x, int y, float xf, float yf, double scale, const GraphHandleData* graph, int integerFlag) {
  Rotation r{};
  const int w = graph->width;
  const int h = graph->height;
  r.cx = static_cast<float>(w) / 2.0f;
  r.cy = static_cast<float>(h) / 2.0f;
  if (integerFlag == 0 && g_GraphicsState.drawMode != 0) {
    r.cx = graph->widthF / 2.0f;
    r.cy = graph->heightF / 2.0f;
    r.px = xf;
    r.py = yf;
    r.exact = true;
    return r;
  }
  const float X = static_cast<float>(x);
  const float Y = static_cast<float>(y);
  r.px = X;
  r.py = Y;
  const bool oddW = w % 2 != 0;
  const bool oddH = h % 2 != 0;
  if (std::fabs(xf - X) >= 0.00001f || std::fabs(yf - Y) >= 0.00001f) {
    r.px = X + 0.5f;
    r.py = Y + 0.5f;
    r.snap = true;
  } else if (scale != 1.0) {
    r.exact = true;
  } else if (!oddW && !oddH) {
    r.exact = false;
  } else if (oddW && oddH) {
    r.px = X - 0.5f;
    r.py = Y - 0.5f;
    r.exact = true;
  } else {
    if (oddW) r.cx -= 0.5f;
    if (oddH) r.cy -= 0.5f;
  }
  return r;
}

// The corner's offset from the position after scaling and rotation.
void Offset(const Rotation& r, float gx, float gy, float* ox, float* oy) {
  const float dx = (gx - r.cx) * r.sx;
  const float dy = (gy - r.cy) * r.sy;
  *ox = dx * r.cosine - dy * r.sine;
  *oy = dx * r.sine + dy * r.cosine;
}

}  // namespace

int Graphics_D3D11_DrawGraphRotated(int x, int y, float xf, float yf, double scale, double angle,
                                    GraphHandleData* graph, GraphHandleData* blend, int transparent, int turnX,
                                    int turnY, int integerFlag) {
  // The front end's dispatch is checked through the call trace.
  CallTrace_Record(__func__);
  if (graph == nullptr || scale == 0.0) return -1;
  if (Graphics_D3D11_GraphDraw_Begin(graph, blend, Graphics_D3D11_GraphDrawFlags(graph, transparent)) != 0) return -1;
  Rotation r = Place(x, y, xf, yf, scale, graph, integerFlag);
  r.sine = angle != 0.0 ? static_cast<float>(std::sin(angle)) : 0.0f;
  r.cosine = angle != 0.0 ? static_cast<float>(std::cos(angle)) : 1.0f;
  r.sx = static_cast<float>(scale) * (turnX == 1 ? -1.0f : 1.0f);
  r.sy = static_cast<float>(scale) * (turnY == 1 ? -1.0f : 1.0f);
  const int tiles = graph->image.hardware.drawTileCount;
  const bool mirrored = tiles == 1 && r.exact;
  const bool snap = r.snap && angle != 0.0 && blend == nullptr;
  for (int i = 0; i < tiles; ++i) {
    if (i > 0 || blend != nullptr) Graphics_D3D11_GraphDraw_BindTile(graph, blend, i);
    GraphQuadCorner c[4];
    Graphics_GraphQuad_TileCorners(graph, i, c);
    float ox[4];
    float oy[4];
    for (int k = 0; k < 4; ++k) Offset(r, c[k].graphX, c[k].graphY, &ox[k], &oy[k]);
    if (mirrored) {
      // The bottom corners mirror the top ones through the position.
      ox[3] = -ox[0], oy[3] = -oy[0];
      ox[2] = -ox[1], oy[2] = -oy[1];
    }
    for (int k = 0; k < 4; ++k) {
      c[k].x = r.px + ox[k];
      c[k].y = r.py + oy[k];
    }
    if (snap) Graphics_GraphQuad_SnapToPixelLines(c);
    Graphics_D3D11_GraphDraw_WriteQuad(graph, blend, i, c, kGraphQuadOrder);
  }
  return 0;
}

}  // namespace RuZiv
