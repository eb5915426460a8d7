#pragma once
// The row bookkeeping both hardware back ends share when they draw circles
// and ovals as spans: the marks that let each row of a filled one-pixel
// shape take only its first span, and the walk over a thick outline's span
// table. What a span becomes on the device stays with each back end.

#include <cstdint>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/graphics/prim/RzGraphicsSpanTable.h"
#include "library/graphics/prim/RzGraphicsWorkBuffer.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// One mark per row of a filled one-pixel shape, so every pixel blends once.
class FilledSpanRows {
 public:
  // The marks, one byte per row down to the draw area's bottom, cleared.
  // -1 when the memory cannot be had.
  int Reserve(const win32::RECT& area) {
    const int rows = static_cast<int>(area.bottom);
    if (rows <= 0) return 0;
    if (Graphics_WorkBuffer_Reserve(kWorkBufferSpans, rows) < 0) {
      Log_Add(u"メモリの確保に失敗しました in G_D3D_DrawCircle\n");
      return -1;
    }
    marks_ = static_cast<unsigned char*>(g_WorkBuffers[kWorkBufferSpans].data);
    std::memset(marks_, 0, static_cast<std::size_t>(rows));
    return 0;
  }

  // Whether the span from `left` to `right` on `row` is the row's first
  // inside `area`; marks the row taken when it is.
  bool Take(const win32::RECT& area, std::int64_t row, std::int64_t left, std::int64_t right) const {
    if (marks_ == nullptr || row < area.top || row >= area.bottom || row < 0) return false;
    if (right < area.left || left >= area.right || marks_[row] != 0) return false;
    marks_[row] = 1;
    return true;
  }

 private:
  unsigned char* marks_ = nullptr;
};

// Fills a thick outline's span table with `fillTable` and hands each row's
// spans to `span(left, right, row)`: two around the hole when the row has
// inner edges, else one straight across. The x values are not clipped.
// The draw area's bottom must be above 0. -1 when the table's memory
// cannot be had or `fillTable` fails.
template <class FillTable, class Span>
int Graphics_Span_ForEachRingSpan(const win32::RECT& area, FillTable fillTable, Span span) {
  const int bytes = static_cast<int>(area.bottom) * static_cast<int>(sizeof(ShapeEdgeRow));
  if (Graphics_WorkBuffer_Reserve(kWorkBufferSpans, bytes) < 0) return -1;
  auto* table = static_cast<ShapeEdgeRow*>(g_WorkBuffers[kWorkBufferSpans].data);
  std::memset(table, 0, static_cast<std::size_t>(bytes));
  if (fillTable(table) < 0) return -1;
  for (int row = area.top < 0 ? 0 : static_cast<int>(area.top); row < area.bottom; ++row) {
    const ShapeEdgeRow& r = table[row];
    if (r.flags == 0) continue;
    if ((r.flags & (kSpanInnerLeft | kSpanInnerRight)) != 0 && r.innerLeft < r.innerRight) {
      span(r.outerLeft, r.innerLeft, row);
      span(r.innerRight, r.outerRight, row);
    } else {
      span(r.outerLeft, r.outerRight, row);
    }
  }
  return 0;
}

}  // namespace RuZiv
