// Circles on this back end: the one-pixel circle stepped on the CPU (one
// span per row when filled, points for the outline) and the thick circle
// and oval outlines drawn from the front end's span table.

#include <cstring>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SpanDraw.h"
#include "library/graphics/prim/RzGraphicsSpanTable.h"
#include "library/graphics/prim/RzGraphicsWorkBuffer.h"

namespace RuZiv {

namespace {

// Spans of one-pixel shapes sit a little lower than those of rings, as
// the rasteriser's line rule needs to keep each row's own pixels.
constexpr float kThinSpanY = 0.2f;
constexpr float kRingSpanY = 0.1f;

// One span per row: the first span a row receives is the one drawn, so a
// filled shape blends each pixel once.
class RowSpans {
 public:
  explicit RowSpans(D3D11SpanDraw& draw) : draw_(draw) {}
  int Reserve() {
    const int rows = static_cast<int>(draw_.Area().bottom);
    if (rows <= 0) return 0;
    if (Graphics_WorkBuffer_Reserve(kWorkBufferSpans, rows) < 0) return -1;
    done_ = static_cast<unsigned char*>(g_WorkBuffers[kWorkBufferSpans].data);
    std::memset(done_, 0, static_cast<std::size_t>(rows));
    return 0;
  }
  void Emit(int row, int left, int right) {
    const win32::RECT& a = draw_.Area();
    if (done_ == nullptr || row < a.top || row >= a.bottom || row < 0) return;
    if (right < a.left || left >= a.right || done_[row] != 0) return;
    draw_.AddSpan(left, right, row, kThinSpanY);
    done_[row] = 1;
  }

 private:
  D3D11SpanDraw& draw_;
  unsigned char* done_ = nullptr;
};

void FilledCircle(RowSpans& rows, int cx, int cy, int r) {
  rows.Emit(cy, cx - r, cx + r);
  int x = 0;
  int y = r;
  int d = 3 - 2 * r;
  while (x <= y) {
    rows.Emit(cy + x, cx - y, cx + y);
    rows.Emit(cy - x, cx - y, cx + y);
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      rows.Emit(cy + y, cx - x, cx + x);
      rows.Emit(cy - y, cx - x, cx + x);
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
}

// Each pixel of the outline once: the axis and diagonal positions have
// fewer than eight distinct mirror images.
void CircleOutline(D3D11SpanDraw& draw, int cx, int cy, int r) {
  int x = 0;
  int y = r;
  int d = 3 - 2 * r;
  while (x <= y) {
    const int px[8] = {cx + x, cx - x, cx + x, cx - x, cx + y, cx - y, cx + y, cx - y};
    const int py[8] = {cy + y, cy + y, cy - y, cy - y, cy + x, cy + x, cy - x, cy - x};
    for (int i = 0; i < 8; ++i) {
      bool seen = false;
      for (int j = 0; j < i; ++j) seen = seen || (px[j] == px[i] && py[j] == py[i]);
      if (!seen) draw.AddPoint(px[i], py[i]);
    }
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
}

// The ring's rows as at most two spans each: around the hole when the row
// has inner edges, else straight across.
int DrawRing(std::uint32_t colour, int thickness, const auto& fillTable) {
  if (thickness < 2) return -1;
  D3D11SpanDraw draw;
  if (draw.Begin(colour) != 0) return -1;
  const win32::RECT& area = draw.Area();
  if (area.bottom <= 0) return 0;
  const int bytes = static_cast<int>(area.bottom) * static_cast<int>(sizeof(ShapeEdgeRow));
  if (Graphics_WorkBuffer_Reserve(kWorkBufferSpans, bytes) < 0) return -1;
  auto* table = static_cast<ShapeEdgeRow*>(g_WorkBuffers[kWorkBufferSpans].data);
  std::memset(table, 0, static_cast<std::size_t>(bytes));
  if (fillTable(table) < 0) return -1;
  for (int row = area.top < 0 ? 0 : static_cast<int>(area.top); row < area.bottom; ++row) {
    const ShapeEdgeRow& r = table[row];
    if (r.flags == 0) continue;
    if ((r.flags & (kSpanInnerLeft | kSpanInnerRight)) != 0 && r.innerLeft < r.innerRight) {
      draw.AddSpan(r.outerLeft, r.innerLeft, row, kRingSpanY);
      draw.AddSpan(r.innerRight, r.outerRight, row, kRingSpanY);
    } else {
      draw.AddSpan(r.outerLeft, r.outerRight, row, kRingSpanY);
    }
  }
  return draw.Finish();
}

// The operation goes into the call record once it has run, so the
// dispatch can be followed to it.
int Traced(const char* name, int result) {
  CallTrace_Record(name);
  return result;
}

}  // namespace

int Graphics_D3D11_DrawCircleThin(int x, int y, int radius, unsigned int colour, int fill, int, int) {
  return Traced(__func__, [&] {
  D3D11SpanDraw draw;
  if (draw.Begin(colour) != 0) return -1;
  if (fill != 0) {
    RowSpans rows(draw);
    if (rows.Reserve() != 0) return -1;
    FilledCircle(rows, x, y, radius);
  } else {
    CircleOutline(draw, x, y, radius);
  }
  return draw.Finish();
  }());
}

int Graphics_D3D11_DrawCircle(int x, int y, int radius, unsigned int colour, int thickness) {
  return Traced(__func__, DrawRing(colour, thickness, [&](ShapeEdgeRow* table) {
                  return Graphics_Span_CircleEdges(x, y, radius, thickness, table);
                }));
}

int Graphics_D3D11_DrawOval(int x, int y, int radiusX, int radiusY, unsigned int colour, int thickness) {
  return Traced(__func__, DrawRing(colour, thickness, [&](ShapeEdgeRow* table) {
                  return Graphics_Span_OvalEdges(x, y, radiusX, radiusY, thickness, table);
                }));
}

}  // namespace RuZiv
