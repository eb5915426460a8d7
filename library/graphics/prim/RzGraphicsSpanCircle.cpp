// The circle ring's span table: the outer and the inner circle traced by
// midpoint stepping, each step recording its eight symmetric points.

#include <cstdint>

#include "library/graphics/prim/RzGraphicsSpanTable.h"
#include "library/graphics/prim/RzGraphicsSpan_Record.h"

namespace RuZiv {

namespace {

// 64-bit throughout: radius plus half the thickness must not overflow.
void TraceCircle(std::int64_t cx, std::int64_t cy, std::int64_t r, const SpanRecorder& record) {
  record.Record(cx - r, cx + r, cy);
  record.Record(cx, cx, cy + r);
  record.Record(cx, cx, cy - r);
  std::int64_t y = r;
  std::int64_t d = 3 - 2 * r;
  if (d < 0) {
    d += 6;
  } else {
    d += 10 - 4 * r;
    y -= 1;
  }
  for (std::int64_t x = 1; x <= y; ++x) {
    record.RecordMirrored(cx, cy, y, x);
    record.RecordMirrored(cx, cy, x, y);
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      y -= 1;
    }
  }
}

}  // namespace

int Graphics_Span_CircleEdges(int cx, int cy, int radius, int thickness, ShapeEdgeRow* table) {
  const std::int64_t half = thickness / 2;
  const std::int64_t outer = std::int64_t{radius} + half;
  const std::int64_t inner = std::int64_t{radius} - half + (thickness % 2 == 0 ? 1 : 0);
  TraceCircle(cx, cy, outer, SpanRecorder(table, false));
  TraceCircle(cx, cy, inner, SpanRecorder(table, true));
  return 0;
}

}  // namespace RuZiv
