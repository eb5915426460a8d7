/*
 * Turns each primitive into rasteriser calls on the current software target. Outlines become a
 * closed chain of line records, filled triangles and quadrilaterals go to the triangle rasteriser,
 * and thick rings are first traced into a table of row edges and then drawn as horizontal spans.
 * The target, blend parameter, blend image and draw area are read from g_GraphicsState at the time
 * of the call, so the front end must have set them before. Only the ring path can answer -1; the
 * others answer 0 whatever the rasteriser does.
 */
#include "library/graphics/prim/RzGraphicsPrimSoft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsSpanTable.h"
#include "library/graphics/prim/RzGraphicsWorkBuffer.h"
#include "library/image/rasteriser/RzMemImgShapes.h"
#include "library/image/rasteriser/RzMemImgTriangle.h"

namespace RuZiv {

namespace {

// Before the software screens exist there is no target: an image that was
// never created, on which the rasteriser draws nothing.
MEMIMG* Target() {
  static MEMIMG noTarget{};
  MEMIMG* target = g_GraphicsState.softwareTarget;
  return target != nullptr ? target : &noTarget;
}

// The blend parameter is copied into the record here, so each edge of an outline carries the value
// current when it was built. The colour keeps its bits through the cast to a signed field.
MemImgLineRecord Edge(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  return MemImgLineRecord{x1, y1, x2, y2, static_cast<std::int32_t>(colour), g_GraphicsState.blendParam};
}

// Draws the closed polygon through `count` corners (x, y pairs).
void DrawOutline(const int* corners, int count, std::uint32_t colour) {
  // Room for four edges, so count must not exceed 4; the callers pass 3 or 4.
  MemImgLineRecord edges[4];
  for (int i = 0; i < count; ++i) {
    // The remainder leads the last corner back to the first: with four corners, edge 3 runs from
    // corner 3 to corner 0.
    const int next = (i + 1) % count;
    edges[i] = Edge(corners[2 * i], corners[2 * i + 1], corners[2 * next], corners[2 * next + 1], colour);
  }
  MemImgDrawLines(Target(), edges, count);
}

// Truncated toward zero; values beyond 32 bits are held at its ends.
int Truncate(float v) { return static_cast<int>(std::clamp(v, -2147483648.0f, 2147483520.0f)); }

MemImgTriangleVertex Corner(int x, int y) { return MemImgTriangleVertex{x, y, 0, 0}; }

// The ring's rows as spans: outer left to inner left and inner right to
// outer right around a hole, else outer left to outer right.
int DrawRing(const auto& fillTable, std::uint32_t colour) {
  const win32::RECT& area = g_GraphicsState.drawArea;
  if (area.bottom <= 0) return 0;
  // The table is indexed by absolute target row, not from the top of the draw area: an area with
  // rows 100 to 299 still needs 300 entries.
  const int bytes = area.bottom * static_cast<int>(sizeof(ShapeEdgeRow));
  if (Graphics_WorkBuffer_Reserve(kWorkBufferSpans, bytes) < 0) return -1;
  // The pointer is fetched only after the reservation has succeeded, since the buffer may not
  // exist before it.
  auto* table = static_cast<ShapeEdgeRow*>(g_WorkBuffers[kWorkBufferSpans].data);
  // The buffer is reused between rings, and a row with flags 0 counts as untouched; without the
  // clearing, rows of an earlier ring would be drawn again.
  std::memset(table, 0, static_cast<std::size_t>(bytes));
  if (fillTable(table) < 0) return -1;
  MEMIMG* target = Target();
  for (int row = area.top < 0 ? 0 : area.top; row < area.bottom; ++row) {
    const ShapeEdgeRow& r = table[row];
    if (r.flags == 0) continue;
    // Needs a recorded inner edge and a gap between the two sides. When innerLeft equals
    // innerRight, two spans would both cover that column and blend it twice, so the row is drawn
    // as one span.
    const bool hole = (r.flags & (kSpanInnerLeft | kSpanInnerRight)) != 0 && r.innerLeft < r.innerRight;
    if (hole) {
      // The recorded edges belong to the ring and a line leaves out its end point, hence the + 1.
      // With outer edges 10 and 20 and inner edges 13 and 17, the spans cover 10 to 13 and 17 to
      // 20, leaving 14 to 16 open.
      MemImgDrawLine(target, r.outerLeft, row, r.innerLeft + 1, row, colour);
      MemImgDrawLine(target, r.innerRight, row, r.outerRight + 1, row, colour);
    } else {
      MemImgDrawLine(target, r.outerLeft, row, r.outerRight + 1, row, colour);
    }
  }
  return 0;
}

}  // namespace

int Graphics_Soft_FillRect(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  const win32::RECT rect{x1, y1, x2, y2};
  MemImgFillRect(Target(), &rect, colour);
  return 0;
}

int Graphics_Soft_DrawBoxOutline(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  // The corners are the box's outermost pixels: a box from (10, 10) to (20, 15) gives (10, 10),
  // (19, 10), (19, 14) and (10, 14).
  const int corners[8] = {x1, y1, x2 - 1, y1, x2 - 1, y2 - 1, x1, y2 - 1};
  DrawOutline(corners, 4, colour);
  return 0;
}

int Graphics_Soft_DrawLine(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  MemImgDrawLine(Target(), x1, y1, x2, y2, colour);
  return 0;
}

int Graphics_Soft_DrawCircle(int x, int y, int radius, std::uint32_t colour, int fill) {
  MemImgDrawCircle(Target(), x, y, radius, colour, fill, 0, 0);
  return 0;
}

int Graphics_Soft_DrawOval(int x, int y, int radiusX, int radiusY, std::uint32_t colour, int fill) {
  MemImgDrawOval(Target(), x, y, radiusX, radiusY, colour, fill, 0, 0);
  return 0;
}

int Graphics_Soft_DrawThickCircle(int x, int y, int radius, std::uint32_t colour, int thickness) {
  return DrawRing([&](ShapeEdgeRow* table) { return Graphics_Span_CircleEdges(x, y, radius, thickness, table); },
                  colour);
}

int Graphics_Soft_DrawThickOval(int x, int y, int radiusX, int radiusY, std::uint32_t colour, int thickness) {
  return DrawRing(
      [&](ShapeEdgeRow* table) { return Graphics_Span_OvalEdges(x, y, radiusX, radiusY, thickness, table); },
      colour);
}

int Graphics_Soft_DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour, int fill) {
  if (fill != 0) {
    const MemImgTriangleVertex corners[3] = {Corner(x1, y1), Corner(x2, y2), Corner(x3, y3)};
    MemImgDrawTriangle(Target(), nullptr, corners, 0, g_GraphicsState.softwareBlendImage, colour);
  } else {
    const int corners[6] = {x1, y1, x2, y2, x3, y3};
    DrawOutline(corners, 3, colour);
  }
  return 0;
}

int Graphics_Soft_DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                           std::uint32_t colour, int fill) {
  const float given[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  // A line of no length has no normal: its corners are not numbers.
  if (!std::all_of(std::begin(given), std::end(given), [](float v) { return std::isfinite(v); })) return 0;
  // The finite check above has to come first: clamping does not remove a NaN, and converting one
  // to int is undefined. Fractions are dropped toward zero, so 10.9 becomes 10 and -0.5 becomes 0.
  const int c[8] = {Truncate(x1), Truncate(y1), Truncate(x2), Truncate(y2),
                    Truncate(x3), Truncate(y3), Truncate(x4), Truncate(y4)};
  if (fill == 0) {
    DrawOutline(c, 4, colour);
    return 0;
  }
  // Corners 1, 2, 3 and corners 1, 3, 4. Both go to the rasteriser in a single call, as two
  // separate triangle draws could blend the shared diagonal twice.
  const MemImgTriangleVertex first[3] = {Corner(c[0], c[1]), Corner(c[2], c[3]), Corner(c[4], c[5])};
  const MemImgTriangleVertex second[3] = {Corner(c[0], c[1]), Corner(c[4], c[5]), Corner(c[6], c[7])};
  MemImg_DrawTrianglePair(Target(), nullptr, first, second, 0, g_GraphicsState.softwareBlendImage, colour);
  return 0;
}

}  // namespace RuZiv
