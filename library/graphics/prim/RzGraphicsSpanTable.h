#pragma once
// The span table of thick circle and oval outlines: for every row of the
// draw target from 0 to the row before the draw area's bottom, where the
// ring's outer and inner boundaries lie. The software path and both
// hardware back ends draw a ring from it as at most two spans per row.
//
// The caller zeroes the table (bottom x 10 bytes, work buffer 1) first.
// Only rows inside the draw area (top inclusive, bottom exclusive) are
// written; the x values are not clipped.

#include <cstdint>

namespace RuZiv {

// Which of a row's four x values are set.
inline constexpr std::int16_t kSpanOuterLeft = 1;
inline constexpr std::int16_t kSpanOuterRight = 2;
inline constexpr std::int16_t kSpanInnerLeft = 4;
inline constexpr std::int16_t kSpanInnerRight = 8;

struct ShapeEdgeRow {
  std::int16_t outerLeft;
  std::int16_t outerRight;
  std::int16_t innerLeft;
  std::int16_t innerRight;
  std::int16_t flags;
};
static_assert(sizeof(ShapeEdgeRow) == 10, "the back ends read the table as rows of five 16-bit values");

// A ring around (cx, cy) covering `thickness` pixel radii: from
// radius + thickness / 2 out to radius - thickness / 2 (+ 1 when the
// thickness is even) in. A ring whose inner radius is 0 or less is solid.
// 0.
int Graphics_Span_CircleEdges(int cx, int cy, int radius, int thickness, ShapeEdgeRow* table);

// The same for an oval ring; -1 (nothing written) when a radius of the
// ring, outer or inner, is not positive.
int Graphics_Span_OvalEdges(int cx, int cy, int radiusX, int radiusY, int thickness, ShapeEdgeRow* table);

}  // namespace RuZiv
