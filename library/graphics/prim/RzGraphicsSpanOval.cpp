// The oval ring's span table. Each ellipse is traced in integers along its
// longer radius R; the shorter radius r advances through an accumulator
// that wraps at H = R x R / r, so that the minor offset follows the
// ellipse without any division per step. Ellipses taller than wide go
// through the tall tracer (one record per row), the others through the
// wide tracer (one record per column, rows recorded as the minor offset
// wraps).

#include <cstdint>

#include "library/graphics/prim/RzGraphicsSpanTable.h"
#include "library/graphics/prim/RzGraphicsSpan_Record.h"

namespace RuZiv {

namespace {

struct EllipseWalk {
  std::int64_t longer;  // R
  std::int64_t shorter;  // r
  std::int64_t bound;  // H
  std::int64_t major;
  std::int64_t minor;
  std::int64_t accumulator;
  std::int64_t d1;
  std::int64_t d2;

  EllipseWalk(std::int64_t R, std::int64_t r) : longer(R), shorter(r), bound(R * R / r) {
    const std::int64_t m0 = shorter >= bound ? 1 : 0;
    minor = m0;
    accumulator = shorter >= bound ? shorter - bound : shorter;
    d1 = 3 - 2 * R;
    d2 = 3 - 4 * R;
    if (d1 < 0) {
      d2 += 4 * m0;
      d1 += 4 * m0 + 2;
      major = R;
    } else {
      d2 += 4 * m0 + 2;
      d1 += 4 * m0 + 2;
      major = 0;
    }
  }

  // The tentative minor step: the next minor offset and accumulator, and
  // whether the accumulator wrapped.
  struct Step {
    std::int64_t minor;
    std::int64_t accumulator;
    bool wrapped;
  };
  Step Tentative() const {
    Step s{minor, accumulator + shorter, false};
    if (s.accumulator >= bound) {
      s.accumulator -= bound;
      s.minor += 1;
      s.wrapped = true;
    }
    return s;
  }
  void Take(const Step& s) {
    minor = s.minor;
    accumulator = s.accumulator;
  }
};

// Rows from R down to 0; the minor offset is the x offset.
void TraceTall(std::int64_t cx, std::int64_t cy, EllipseWalk w, const SpanRecorder& record) {
  while (w.major >= 0) {
    const EllipseWalk::Step step = w.Tentative();
    if (w.d1 < 0) {
      w.Take(step);
      w.d2 += 4 * w.minor;
      w.d1 += 4 * w.minor + 2;
      continue;
    }
    record.RecordMirrored(cx, cy, w.minor, w.major);
    w.major -= 1;
    if (w.d2 < 0) {
      w.Take(step);
      w.d2 += 4 * (w.minor - w.major) + 2;
      w.d1 += 4 * (w.minor - w.major) + 2;
    } else {
      w.d2 += 2 - 4 * w.major;
      w.d1 -= 4 * w.major;
    }
  }
}

// Columns from R down; the minor offset is the y offset. The inner
// ellipse records every column step, the outer one only steps whose minor
// offset wrapped, so that its rows keep their outermost points.
void TraceWide(std::int64_t cx, std::int64_t cy, EllipseWalk w, bool inner, const SpanRecorder& record) {
  record.Record(cx - w.longer, cx + w.longer, cy);
  bool recordNext = w.minor == 1 || w.longer == 1;
  while (w.major > 0) {
    if (recordNext) record.RecordMirrored(cx, cy, w.major, w.minor);
    const EllipseWalk::Step step = w.Tentative();
    if (w.d1 < 0) {
      w.Take(step);
      recordNext = step.wrapped;
      w.d2 += 4 * w.minor;
      w.d1 += 4 * w.minor + 2;
      continue;
    }
    w.major -= 1;
    bool taken = false;
    if (w.d2 < 0) {
      w.Take(step);
      taken = true;
      w.d2 += 4 * (w.minor - w.major) + 2;
      w.d1 += 4 * (w.minor - w.major) + 2;
    } else {
      w.d2 += 2 - 4 * w.major;
      w.d1 -= 4 * w.major;
    }
    recordNext = inner || (taken && step.wrapped);
  }
  record.RecordMirrored(cx, cy, 0, w.minor);
}

void TraceEllipse(std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry, bool inner,
                  const SpanRecorder& record) {
  if (rx < ry) {
    TraceTall(cx, cy, EllipseWalk(ry, rx), record);
  } else {
    TraceWide(cx, cy, EllipseWalk(rx, ry), inner, record);
  }
}

}  // namespace

int Graphics_Span_OvalEdges(int cx, int cy, int radiusX, int radiusY, int thickness, ShapeEdgeRow* table) {
  const std::int64_t half = thickness / 2;
  const std::int64_t evenStep = thickness % 2 == 0 ? 1 : 0;
  const std::int64_t outerX = std::int64_t{radiusX} + half, outerY = std::int64_t{radiusY} + half;
  const std::int64_t innerX = std::int64_t{radiusX} - half + evenStep;
  const std::int64_t innerY = std::int64_t{radiusY} - half + evenStep;
  if (outerX <= 0 || outerY <= 0 || innerX <= 0 || innerY <= 0) return -1;
  TraceEllipse(cx, cy, outerX, outerY, false, SpanRecorder(table, false));
  TraceEllipse(cx, cy, innerX, innerY, true, SpanRecorder(table, true));
  return 0;
}

}  // namespace RuZiv
