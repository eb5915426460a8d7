#pragma once
// Recording a boundary's points into the span table: the outer boundary
// keeps each row's outermost points, the inner one each row's innermost,
// so the hole between them is the narrowest the inner boundary allows.
// Rows outside the draw area are left alone; x values are kept within the
// table's 16 bits.

#include <algorithm>
#include <cstdint>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsSpanTable.h"

namespace RuZiv {

class SpanRecorder {
 public:
  SpanRecorder(ShapeEdgeRow* table, bool inner)
      : table_(table), inner_(inner), top_(g_GraphicsState.drawArea.top), bottom_(g_GraphicsState.drawArea.bottom) {}

  // The boundary crosses `row` at `left` and `right` (equal for a single
  // point).
  void Record(std::int64_t left, std::int64_t right, std::int64_t row) const {
    if (row < top_ || row >= bottom_) return;
    ShapeEdgeRow& r = table_[row];
    const std::int16_t l = Saturate(left);
    const std::int16_t h = Saturate(right);
    if (inner_) {
      Keep(r, r.innerLeft, kSpanInnerLeft, l, l > r.innerLeft);
      Keep(r, r.innerRight, kSpanInnerRight, h, h < r.innerRight);
    } else {
      Keep(r, r.outerLeft, kSpanOuterLeft, l, l < r.outerLeft);
      Keep(r, r.outerRight, kSpanOuterRight, h, h > r.outerRight);
    }
  }

  // Both rows cy - dy and cy + dy, crossed at cx - dx and cx + dx.
  void RecordMirrored(std::int64_t cx, std::int64_t cy, std::int64_t dx, std::int64_t dy) const {
    Record(cx - dx, cx + dx, cy - dy);
    Record(cx - dx, cx + dx, cy + dy);
  }

 private:
  // Points of rings larger than the table's 16-bit x values can hold stay
  // beyond the screen's side instead of wrapping around onto it.
  static std::int16_t Saturate(std::int64_t x) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(x, INT16_MIN, INT16_MAX));
  }
  static void Keep(ShapeEdgeRow& r, std::int16_t& value, std::int16_t bit, std::int16_t x, bool better) {
    if ((r.flags & bit) == 0 || better) {
      value = x;
      r.flags = static_cast<std::int16_t>(r.flags | bit);
    }
  }

  ShapeEdgeRow* table_;
  bool inner_;
  std::int64_t top_;
  std::int64_t bottom_;
};

}  // namespace RuZiv
