// Circles and ovals on this back end: the one-pixel shapes stepped on the
// CPU as the software rasteriser steps them (one span per row when filled,
// points for the outline), and the thick circle and oval outlines drawn
// from the front end's span table.

#include <cstdlib>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SpanDraw.h"
#include "library/graphics/prim/RzGraphicsSpanRows.h"
#include "library/image/rasteriser/RzMemImgShapeWalk.h"

namespace RuZiv {

namespace {

// Spans of one-pixel shapes sit a little lower than those of rings; either
// way the rasteriser's line rule keeps each row's own pixels.
constexpr float kThinSpanY = 0.2f;
constexpr float kRingSpanY = 0.1f;

// The plotter of the shared circle and oval walks: a filled shape's rows
// each take the first span that reaches them, so every pixel blends once;
// an outline's points go out as they come.
class SpanPlotter {
 public:
  explicit SpanPlotter(const D3D11SpanDraw& draw) : draw_(draw) {}
  int ReserveRows() { return rows_.Reserve(draw_.Area()); }
  void Span(std::int64_t row, std::int64_t left, std::int64_t right) const {
    if (rows_.Take(draw_.Area(), row, left, right)) draw_.AddSpan(left, right, row, kThinSpanY);
  }
  void Point(std::int64_t x, std::int64_t y) const { draw_.AddPoint(x, y); }

 private:
  const D3D11SpanDraw& draw_;
  FilledSpanRows rows_;
};

// The one-pixel circle or oval `walk` plots, filled or as its outline.
template <class Walk>
int DrawThin(std::uint32_t colour, int fill, Walk walk) {
  D3D11SpanDraw draw;
  if (draw.Begin(colour) != 0) return -1;
  SpanPlotter plot(draw);
  if (fill != 0 && plot.ReserveRows() != 0) return -1;
  walk(plot, fill != 0);
  return draw.Finish();
}

// The ring's rows as at most two spans each: around the hole when the row
// has inner edges, else straight across.
template <class FillTable>
int DrawRing(std::uint32_t colour, int thickness, FillTable fillTable) {
  if (thickness < 2) return -1;
  D3D11SpanDraw draw;
  if (draw.Begin(colour) != 0) return -1;
  const win32::RECT& area = draw.Area();
  if (area.bottom <= 0) return 0;
  const int walked = Graphics_Span_ForEachRingSpan(
      area, fillTable, [&](int left, int right, int row) { draw.AddSpan(left, right, row, kRingSpanY); });
  if (walked < 0) return -1;
  return draw.Finish();
}

}  // namespace

int Graphics_D3D11_DrawCircleThin(int x, int y, int radius, unsigned int colour, int fill, int, int) {
  return CallTrace_RecordRan(__func__, DrawThin(colour, fill, [&](const SpanPlotter& plot, bool filled) {
                               MemImg_WalkCircle(plot, x, y, radius, filled);
                             }));
}

int Graphics_D3D11_DrawOvalThin(int x, int y, int radiusX, int radiusY, unsigned int colour, int fill, int, int) {
  if (radiusX == 0 || radiusY == 0) return CallTrace_RecordRan(__func__, -1);
  return CallTrace_RecordRan(__func__, DrawThin(colour, fill, [&](const SpanPlotter& plot, bool filled) {
                               MemImg_WalkOval(plot, x, y, std::llabs(radiusX), std::llabs(radiusY), filled);
                             }));
}

int Graphics_D3D11_DrawCircle(int x, int y, int radius, unsigned int colour, int thickness) {
  return CallTrace_RecordRan(__func__, DrawRing(colour, thickness, [&](ShapeEdgeRow* table) {
                               return Graphics_Span_CircleEdges(x, y, radius, thickness, table);
                             }));
}

int Graphics_D3D11_DrawOval(int x, int y, int radiusX, int radiusY, unsigned int colour, int thickness) {
  return CallTrace_RecordRan(__func__, DrawRing(colour, thickness, [&](ShapeEdgeRow* table) {
                               return Graphics_Span_OvalEdges(x, y, radiusX, radiusY, thickness, table);
                             }));
}

}  // namespace RuZiv
