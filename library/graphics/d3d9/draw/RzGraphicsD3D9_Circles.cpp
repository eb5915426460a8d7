// Circles and ovals on Direct3D 9: the one-pixel shapes stepped on the CPU
// as the software rasteriser steps them (one span per row when filled, so
// every pixel blends once; single points for the outline), and the thick
// outlines drawn from the front end's span table; spans go to the device
// as line lists, points as point lists.
//
// The device puts pixel centres on whole numbers. A one-pixel shape's span
// runs from its left pixel plus the start offset measured when the device
// started to one past its right pixel plus the end offset; a thick
// outline's span from its left pixel to one past its right pixel as they
// are, on the row's centre line.

#include <algorithm>
#include <cstdlib>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_ShapeDraw.h"
#include "library/graphics/prim/RzGraphicsSpanRows.h"
#include "library/image/rasteriser/RzMemImgShapeWalk.h"

namespace RuZiv {

namespace {

// The plotter of the shared circle and oval walks: a filled shape's rows
// each take the first span that reaches them; an outline's points go out
// as they come.
class Plotter {
 public:
  explicit Plotter(D3D9DirectVertices& out) : out_(out), area_(g_GraphicsState.drawArea) {}

  int ReserveRows() { return rows_.Reserve(area_); }
  void Span(std::int64_t row, std::int64_t left, std::int64_t right) const {
    if (!rows_.Take(area_, row, left, right)) return;
    const float y = static_cast<float>(row);
    out_.Add(static_cast<float>(std::max<std::int64_t>(left, area_.left)) + g_D3D9DeviceInfo.circleSpanStartOffset, y);
    out_.Add(
        static_cast<float>(std::min<std::int64_t>(right, area_.right - 1) + 1) + g_D3D9DeviceInfo.circleSpanEndOffset,
        y);
  }
  void Point(std::int64_t x, std::int64_t y) const {
    if (x < area_.left || x >= area_.right || y < area_.top || y >= area_.bottom) return;
    out_.Add(static_cast<float>(x), static_cast<float>(y));
  }

 private:
  D3D9DirectVertices& out_;
  const win32::RECT area_;
  FilledSpanRows rows_;
};

template <class Walk>
int DrawThin(std::uint32_t colour, int fill, Walk walk) {
  D3D9DirectVertices out;
  if (out.Begin(colour, fill != 0 ? d3d9::D3DPT_LINELIST : d3d9::D3DPT_POINTLIST) != 0) return -1;
  Plotter plot(out);
  if (fill != 0 && plot.ReserveRows() != 0) return -1;
  walk(static_cast<const Plotter&>(plot), fill != 0);
  return out.Finish();
}

// Each row of the ring as one span straight across, or two around the
// hole when the row has inner edges.
template <class FillTable>
int DrawRing(std::uint32_t colour, int thickness, FillTable fillTable) {
  if (thickness <= 1) return -1;
  D3D9DirectVertices out;
  if (out.Begin(colour, d3d9::D3DPT_LINELIST) != 0) return -1;
  const win32::RECT area = g_GraphicsState.drawArea;
  if (area.bottom <= 0) return 0;
  const auto span = [&](int a, int b, int row) {
    a = std::max<int>(a, area.left);
    b = std::min<int>(b, area.right - 1);
    if (a > b) return;
    out.Add(static_cast<float>(a), static_cast<float>(row));
    out.Add(static_cast<float>(b + 1), static_cast<float>(row));
  };
  if (Graphics_Span_ForEachRingSpan(area, fillTable, span) < 0) return -1;
  return out.Finish();
}

}  // namespace

int Graphics_D3D9_DrawCircleThin(int x, int y, int radius, unsigned int colour, int fill, int, int) {
  return CallTrace_RecordRan(__func__, DrawThin(colour, fill, [&](const Plotter& plot, bool filled) {
                               MemImg_WalkCircle(plot, x, y, radius, filled);
                             }));
}

int Graphics_D3D9_DrawOvalThin(int x, int y, int radiusX, int radiusY, unsigned int colour, int fill, int, int) {
  if (g_D3D9Device == nullptr || radiusX == 0 || radiusY == 0) return CallTrace_RecordRan(__func__, -1);
  return CallTrace_RecordRan(__func__, DrawThin(colour, fill, [&](const Plotter& plot, bool filled) {
                               MemImg_WalkOval(plot, x, y, std::llabs(radiusX), std::llabs(radiusY), filled);
                             }));
}

int Graphics_D3D9_DrawCircle(int x, int y, int radius, unsigned int colour, int thickness) {
  return CallTrace_RecordRan(__func__, DrawRing(colour, thickness, [&](ShapeEdgeRow* table) {
                               return Graphics_Span_CircleEdges(x, y, radius, thickness, table);
                             }));
}

int Graphics_D3D9_DrawOval(int x, int y, int radiusX, int radiusY, unsigned int colour, int thickness) {
  return CallTrace_RecordRan(__func__, DrawRing(colour, thickness, [&](ShapeEdgeRow* table) {
                               return Graphics_Span_OvalEdges(x, y, radiusX, radiusY, thickness, table);
                             }));
}

}  // namespace RuZiv
