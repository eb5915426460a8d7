// The circle: one octant stepped with Bresenham's decision value (3 - 2r
// at the start) and mirrored into the other seven. Filled, it draws
// horizontal spans, each row once; as an outline it plots the mirrored
// points without removing coincident ones, so the centre of radius 0 is
// blended four times and, where the stepping meets cx = cy, the four
// diagonal points twice.

#include <cstdint>

#include "library/image/rasteriser/RzMemImgShapeRule.h"
#include "library/image/rasteriser/RzMemImgShapeSpans.h"
#include "library/image/rasteriser/RzMemImgShapes.h"

namespace RuZiv {

namespace {

struct CircleArgs {
  MEMIMG* destination;
  const MemImgShapeSetup* setup;
  std::uint8_t* rowFlags;  // null for an outline
  std::int64_t x, y, r;
};

struct CircleWalk {
  template <class Rule>
  static void Run(const CircleArgs& a) {
    const MemImgShapePlotter<Rule> plot(a.destination, *a.setup, a.rowFlags);
    const std::int64_t x = a.x, y = a.y;
    std::int64_t cx = 0, cy = a.r, d = 3 - 2 * a.r;
    while (cy >= cx) {
      if (a.rowFlags != nullptr) {
        plot.Span(y + cx, x - cy, x + cy);
        plot.Span(y - cx, x - cy, x + cy);
        if (d >= 0) {
          plot.Span(y + cy, x - cx, x + cx);
          plot.Span(y - cy, x - cx, x + cx);
        }
      } else if (cx == 0) {
        plot.Point(x - a.r, y);
        plot.Point(x + a.r, y);
        plot.Point(x, y + a.r);
        plot.Point(x, y - a.r);
      } else {
        plot.Point(x - cy, y + cx);
        plot.Point(x + cy, y + cx);
        plot.Point(x - cy, y - cx);
        plot.Point(x + cy, y - cx);
        plot.Point(x - cx, y + cy);
        plot.Point(x + cx, y + cy);
        plot.Point(x - cx, y - cy);
        plot.Point(x + cx, y - cy);
      }
      if (d >= 0) {
        d += 4 * (cx - cy) + 10;
        --cy;
      } else {
        d += 4 * cx + 6;
      }
      ++cx;
    }
  }
};

}  // namespace

void MemImgDrawCircle(MEMIMG* destination, std::int32_t x, std::int32_t y, std::int32_t radius,
                      std::uint32_t colour, std::int32_t fill, std::int32_t xAdjust, std::int32_t yAdjust) {
  if (radius < 0 || xAdjust != 0 || yAdjust != 0) return;
  MemImgShapeSetup setup;
  if (!MemImg_PrepareShape(destination, colour, false, &setup)) return;
  const std::int64_t r = radius;
  if (MemImg_ShapeMissesClip(setup, x - r, y - r, x + r, y + r)) return;
  const CircleArgs outline{destination, &setup, nullptr, x, y, r};
  if (fill == 0) return MemImg_DispatchShape<CircleWalk>(setup, outline);
  const MemImgShapeRowFlags rows(setup.clipBottom, __FILE__, __LINE__);
  if (rows.flags == nullptr) return;
  MemImg_DispatchShape<CircleWalk>(setup, CircleArgs{destination, &setup, rows.flags, x, y, r});
}

}  // namespace RuZiv
