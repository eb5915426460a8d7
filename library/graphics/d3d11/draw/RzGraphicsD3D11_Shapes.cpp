// Untextured shapes in the 2D batch: boxes and triangles as triangle
// lists, lines and outlines as line lists, all of one shape's vertices in
// its colour. They share the batch with the graph draws whenever the state
// allows it.

#include <utility>

#include "library/core/system/RzCallTrace.h"
#include "library/core/numeric/RzGraphicsRect.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SpanDraw.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Batch.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"

namespace RuZiv {

namespace {

constexpr int kLines = d3d11::D3D11_PRIMITIVE_TOPOLOGY_LINELIST;
constexpr int kTriangles = d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
// The front end keeps no cull mode of its own; shapes are drawn with
// culling off, so the filled triangle's corner order never changes pixels.
constexpr int kFrontCullMode = 0;

struct Point {
  float x, y;
};

// Appends `count` corners of one colour to the batch.
void Append(const Point* corners, int count, int topology, unsigned int colour) {
  unsigned char* out = Graphics_D3D11_Batch_Reserve(count, topology);
  if (out == nullptr) return;
  auto* v = reinterpret_cast<Vertex2DNoTex*>(out);
  const float z = g_GraphicsState.depth2D;
  for (int i = 0; i < count; ++i) v[i] = Vertex2DNoTex{corners[i].x, corners[i].y, z, 1.0f, colour};
  Graphics_D3D11_Batch_Commit(count);
}

// The rectangle [left, right) x [top, bottom) as two triangles.
void AppendRect(float left, float top, float right, float bottom, Point* out) {
  const Point corners[6] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}, {left, bottom}, {right, top}};
  for (int i = 0; i < 6; ++i) out[i] = corners[i];
}

// Clears the draw texture, hands the state over for a shape and gives the
// shape's vertex colour; false without a device.
bool Begin(unsigned int screenColour, unsigned int* colour) {
  if (Graphics_D3D11_Shape_Begin() != 0) return false;
  *colour = Graphics_D3D11_ShapeColour(screenColour);
  return true;
}

void Order(int& a, int& b) {
  if (a > b) std::swap(a, b);
}

int FillBox(int x1, int y1, int x2, int y2, unsigned int screenColour) {
  if (!GraphicsApi_ID3D11Device_IsValid()) return -1;
  Order(x1, x2);
  Order(y1, y2);
  win32::RECT box{x1, y1, x2, y2};
  Rect_ClipToRect(&box, &g_GraphicsState.drawArea);
  if (box.left == box.right || box.top == box.bottom) return 0;
  unsigned int colour = 0;
  if (!Begin(screenColour, &colour)) return -1;
  Point corners[6];
  AppendRect(static_cast<float>(box.left), static_cast<float>(box.top), static_cast<float>(box.right),
             static_cast<float>(box.bottom), corners);
  Append(corners, 6, kTriangles, colour);
  return 0;
}

int BoxOutline(int x1, int y1, int x2, int y2, unsigned int screenColour) {
  if (!GraphicsApi_ID3D11Device_IsValid()) return -1;
  Order(x1, x2);
  Order(y1, y2);
  unsigned int colour = 0;
  if (!Begin(screenColour, &colour)) return -1;
  const auto f = [](int v) { return static_cast<float>(v); };
  // Top, right, left and bottom edges, one pixel wide; no pixel twice.
  Point corners[24];
  AppendRect(f(x1), f(y1), f(x2), f(y1 + 1), corners);
  AppendRect(f(x2 - 1), f(y1 + 1), f(x2), f(y2), corners + 6);
  AppendRect(f(x1), f(y1 + 1), f(x1 + 1), f(y2), corners + 12);
  AppendRect(f(x1 + 1), f(y2 - 1), f(x2 - 1), f(y2), corners + 18);
  Append(corners, 24, kTriangles, colour);
  return 0;
}

int DrawLine(int x1, int y1, int x2, int y2, unsigned int screenColour) {
  if (!GraphicsApi_ID3D11Device_IsValid()) return -1;
  if (x1 == x2 && y1 == y2) return 0;
  unsigned int colour = 0;
  if (!Begin(screenColour, &colour)) return -1;
  Point ends[2] = {{static_cast<float>(x1) + 0.5f, static_cast<float>(y1) + 0.5f},
                   {static_cast<float>(x2) + 0.5f, static_cast<float>(y2) + 0.5f}};
  // Nudged back along an axis-parallel line, the rasteriser's line rule
  // draws the start pixel and not the end pixel.
  if (x1 == x2) {
    const float dy = y1 < y2 ? -0.1f : 0.1f;
    ends[0].y += dy;
    ends[1].y += dy;
  } else if (y1 == y2) {
    const float dx = x1 < x2 ? -0.1f : 0.1f;
    ends[0].x += dx;
    ends[1].x += dx;
  }
  Append(ends, 2, kLines, colour);
  return 0;
}

int DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, unsigned int screenColour, int fill) {
  if (!GraphicsApi_ID3D11Device_IsValid()) return -1;
  unsigned int colour = 0;
  if (!Begin(screenColour, &colour)) return -1;
  const auto f = [](int v) { return static_cast<float>(v); };
  const Point p1{f(x1), f(y1)}, p2{f(x2), f(y2)}, p3{f(x3), f(y3)};
  if (fill == 0) {
    const Point edges[6] = {p1, p2, p2, p3, p3, p1};
    Append(edges, 6, kLines, colour);
    return 0;
  }
  const long long c = static_cast<long long>(x2 - x1) * (y3 - y1) - static_cast<long long>(x3 - x1) * (y2 - y1);
  const bool swap = (kFrontCullMode == 1 && c <= 0) || (kFrontCullMode == 2 && c >= 0);
  const Point corners[3] = {p1, swap ? p3 : p2, swap ? p2 : p3};
  Append(corners, 3, kTriangles, colour);
  return 0;
}

int DrawQuad(const Point p[4], unsigned int screenColour, int fill) {
  if (!GraphicsApi_ID3D11Device_IsValid()) return -1;
  unsigned int colour = 0;
  if (!Begin(screenColour, &colour)) return -1;
  if (fill != 0) {
    // Split along the diagonal from the second corner to the fourth.
    const Point corners[6] = {p[0], p[1], p[3], p[2], p[3], p[1]};
    Append(corners, 6, kTriangles, colour);
    return 0;
  }
  for (int i = 0; i < 4; ++i) {
    const Point edge[2] = {p[i], p[(i + 1) % 4]};
    Append(edge, 2, kLines, colour);
  }
  return 0;
}

}  // namespace

int Graphics_D3D11_FillBox(int x1, int y1, int x2, int y2, unsigned int colour) {
  return CallTrace_RecordRan(__func__, FillBox(x1, y1, x2, y2, colour));
}

int Graphics_D3D11_BoxOutline(int x1, int y1, int x2, int y2, unsigned int colour) {
  return CallTrace_RecordRan(__func__, BoxOutline(x1, y1, x2, y2, colour));
}

int Graphics_D3D11_DrawLine(int x1, int y1, int x2, int y2, unsigned int colour) {
  return CallTrace_RecordRan(__func__, DrawLine(x1, y1, x2, y2, colour));
}

int Graphics_D3D11_DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, unsigned int colour, int fill) {
  return CallTrace_RecordRan(__func__, DrawTriangle(x1, y1, x2, y2, x3, y3, colour, fill));
}

int Graphics_D3D11_DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                            unsigned int colour, int fill) {
  const Point p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  return CallTrace_RecordRan(__func__, DrawQuad(p, colour, fill));
}

}  // namespace RuZiv
