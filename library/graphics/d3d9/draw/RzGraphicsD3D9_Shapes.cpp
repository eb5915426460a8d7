// Untextured shapes on Direct3D 9: boxes and filled triangles as triangle
// lists and lines and triangle outlines as line lists in the 2D batch; the
// quadrilateral straight to the device as a strip. Positions are the whole
// pixel coordinates as given (no half-pixel shift): the device puts pixel
// centres on whole numbers, so a box edge on x covers pixel x onward.

#include <utility>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/core/numeric/RzGraphicsRect.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_ShapeDraw.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

constexpr int kLines = d3d9::D3DPT_LINELIST;
constexpr int kTriangles = d3d9::D3DPT_TRIANGLELIST;

struct Point {
  float x, y;
};

float F(int v) { return static_cast<float>(v); }

// Appends `count` corners of one colour to the batch.
void Append(const Point* corners, int count, int primitiveType, std::uint32_t colour) {
  unsigned char* out = Graphics_D3D9_VertexBatch_Reserve(0, primitiveType, count);
  // Shapes write untextured vertices only.
  if (out == nullptr || g_D3D9VertexBatch.vertexKind != 0) return;
  auto* v = reinterpret_cast<D3D9Vertex2D*>(out);
  const float z = g_GraphicsState.depth2D;
  for (int i = 0; i < count; ++i) v[i] = D3D9Vertex2D{corners[i].x, corners[i].y, z, 1.0f, colour};
  Graphics_D3D9_VertexBatch_Commit(count);
}

// The rectangle [left, right) x [top, bottom) as two triangles in quad
// order: top-left, top-right, bottom-left, bottom-right, bottom-left,
// top-right.
void QuadCorners(float left, float top, float right, float bottom, Point* out) {
  const Point corners[6] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}, {left, bottom}, {right, top}};
  for (int i = 0; i < 6; ++i) out[i] = corners[i];
}

bool Begin(std::uint32_t screenColour, std::uint32_t* colour) {
  if (Graphics_D3D9_Shape_Begin() != 0) return false;
  *colour = Graphics_D3D9_ShapeColour(screenColour);
  return true;
}

int FillBox(int x1, int y1, int x2, int y2, std::uint32_t screenColour) {
  if (g_D3D9Device == nullptr) return -1;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  win32::RECT box{x1, y1, x2, y2};
  Rect_ClipToRect(&box, &g_GraphicsState.drawArea);
  if (box.left == box.right || box.top == box.bottom) return 0;
  std::uint32_t colour = 0;
  if (!Begin(screenColour, &colour)) return -1;
  Point corners[6];
  QuadCorners(F(box.left), F(box.top), F(box.right), F(box.bottom), corners);
  Append(corners, 6, kTriangles, colour);
  return 0;
}

int BoxOutline(int x1, int y1, int x2, int y2, std::uint32_t screenColour) {
  if (g_D3D9Device == nullptr) return -1;
  // Only when both axes run forward is the first corner the top-left; a
  // box with one axis reversed takes the second corner as its top-left.
  if (!(x2 >= x1 && y2 >= y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  std::uint32_t colour = 0;
  if (!Begin(screenColour, &colour)) return -1;
  Point corners[24];
  QuadCorners(F(x1), F(y1), F(x2), F(y1 + 1), corners);
  QuadCorners(F(x2 - 1), F(y1 + 1), F(x2), F(y2), corners + 6);
  QuadCorners(F(x1), F(y1 + 1), F(x1 + 1), F(y2), corners + 12);
  QuadCorners(F(x1 + 1), F(y2 - 1), F(x2 - 1), F(y2), corners + 18);
  Append(corners, 24, kTriangles, colour);
  return 0;
}

int DrawLine(int x1, int y1, int x2, int y2, std::uint32_t screenColour) {
  if (g_D3D9Device == nullptr) return -1;
  if (x1 == x2 && y1 == y2) return 0;
  std::uint32_t colour = 0;
  if (!Begin(screenColour, &colour)) return -1;
  Point ends[2] = {{F(x1), F(y1)}, {F(x2), F(y2)}};
  // An axis-parallel line ends a tenth short of its end point, so that the
  // end pixel stays undrawn whichever way the line runs.
  if (x1 == x2) ends[1].y += y1 < y2 ? -0.1f : 0.1f;
  if (y1 == y2) ends[1].x += x1 < x2 ? -0.1f : 0.1f;
  Append(ends, 2, kLines, colour);
  return 0;
}

int DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t screenColour, int fill) {
  if (g_D3D9Device == nullptr) return -1;
  std::uint32_t colour = 0;
  if (!Begin(screenColour, &colour)) return -1;
  const Point p1{F(x1), F(y1)}, p2{F(x2), F(y2)}, p3{F(x3), F(y3)};
  if (fill != 0) {
    const Point corners[3] = {p1, p2, p3};
    Append(corners, 3, kTriangles, colour);
  } else {
    const Point edges[6] = {p1, p2, p2, p3, p3, p1};
    Append(edges, 6, kLines, colour);
  }
  return 0;
}

// Corners clockwise from the top-left. Not batched.
int DrawQuad(const Point p[4], std::uint32_t screenColour, int fill) {
  Graphics_Hardware_FlushBatch(0);
  Graphics_Models_FlushPendingDraw();
  D3D9DirectVertices out;
  if (out.Begin(screenColour, fill != 0 ? d3d9::D3DPT_TRIANGLESTRIP : d3d9::D3DPT_LINESTRIP) != 0) return -1;
  if (fill == 0) {
    for (int i : {0, 1, 2, 3, 0}) out.Add(p[i].x, p[i].y);
    return out.Finish();
  }
  // The strip p1, p2, p4, p3; a corner order that would fold the strip
  // over itself exchanges its middle two.
  const float u = (p[1].x - p[0].x) * (p[3].y - p[0].y) - (p[1].y - p[0].y) * (p[3].x - p[0].x);
  const float v = (p[1].y - p[2].y) * (p[3].x - p[2].x) - (p[1].x - p[2].x) * (p[3].y - p[2].y);
  const bool exchange = (u <= 0 && v <= 0) || (u * v < 0 && u < 0);
  const int order[4] = {0, exchange ? 3 : 1, exchange ? 1 : 3, 2};
  for (int i : order) out.Add(p[i].x, p[i].y);
  return out.Finish();
}

}  // namespace

int Graphics_D3D9_FillBox(int x1, int y1, int x2, int y2, unsigned int colour) {
  return CallTrace_RecordRan(__func__, FillBox(x1, y1, x2, y2, colour));
}

int Graphics_D3D9_BoxOutline(int x1, int y1, int x2, int y2, unsigned int colour) {
  return CallTrace_RecordRan(__func__, BoxOutline(x1, y1, x2, y2, colour));
}

int Graphics_D3D9_DrawLine(int x1, int y1, int x2, int y2, unsigned int colour) {
  return CallTrace_RecordRan(__func__, DrawLine(x1, y1, x2, y2, colour));
}

int Graphics_D3D9_DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, unsigned int colour, int fill) {
  return CallTrace_RecordRan(__func__, DrawTriangle(x1, y1, x2, y2, x3, y3, colour, fill));
}

int Graphics_D3D9_DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                           unsigned int colour, int fill) {
  // The front end gives the corners clockwise: top-left, top-right,
  // bottom-right, bottom-left.
  const Point p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  return CallTrace_RecordRan(__func__, DrawQuad(p, colour, fill));
}

}  // namespace RuZiv
