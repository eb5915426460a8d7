// The oval: stepped along its major axis with two circle-like decision
// values, while the minor offset advances through an accumulator that
// passes the threshold M x M / m; no multiplication by the radii in the
// loop. Filled, it draws horizontal spans, each row once; as an outline it
// plots the mirrored points, so while the minor offset is still 0 the
// points of row y (wide) or column x (tall) are blended twice.

#include <cstdint>
#include <cstdlib>

#include "library/image/rasteriser/RzMemImgShapeRule.h"
#include "library/image/rasteriser/RzMemImgShapeSpans.h"
#include "library/image/rasteriser/RzMemImgShapes.h"

namespace RuZiv {

namespace {

// u runs along the major axis from M down, v along the minor one from 0 up.
struct OvalStepper {
  std::int64_t minor, threshold;
  std::int64_t u, v = 0, accumulator = 0, d1, d2;

  OvalStepper(std::int64_t major, std::int64_t minorRadius)
      : minor(minorRadius),
        threshold(major * major / minorRadius),
        u(major),
        d1(3 - 2 * major),
        d2(3 - 4 * major) {}

  void Accumulate() {
    accumulator += minor;
    if (accumulator >= threshold) {
      ++v;
      accumulator -= threshold;
    }
  }

  void Step() {
    if (d1 < 0) {
      Accumulate();
      d2 += 4 * v;
      d1 += 4 * v + 2;
      return;
    }
    --u;
    if (d2 >= 0) {
      d1 -= 4 * u;
      d2 += 2 - 4 * u;
    } else {
      Accumulate();
      d1 += 4 * (v - u) + 2;
      d2 += 4 * (v - u) + 2;
    }
  }
};

struct OvalArgs {
  MEMIMG* destination;
  const MemImgShapeSetup* setup;
  std::uint8_t* rowFlags;  // null for an outline
  std::int64_t x, y, major, minor;
  bool wide;
};

struct OvalWalk {
  template <class Rule>
  static void Run(const OvalArgs& a) {
    const MemImgShapePlotter<Rule> plot(a.destination, *a.setup, a.rowFlags);
    const std::int64_t x = a.x, y = a.y;
    OvalStepper s(a.major, a.minor);
    if (a.rowFlags == nullptr) {
      // The point at offsets (along the major axis, along the minor one).
      auto point = [&](std::int64_t along, std::int64_t across) {
        if (a.wide) {
          plot.Point(x + along, y + across);
        } else {
          plot.Point(x + across, y + along);
        }
      };
      point(-a.major, 0);
      point(a.major, 0);
      bool moved = false;
      while (s.u > 0) {
        if (moved) {
          point(-s.u, s.v);
          point(s.u, s.v);
          point(-s.u, -s.v);
          point(s.u, -s.v);
        }
        const std::int64_t u = s.u, v = s.v;
        s.Step();
        moved = s.u != u || s.v != v;
      }
      point(0, -s.v);
      point(0, s.v);
    } else if (a.wide) {
      plot.Span(y, x - a.major, x + a.major);
      bool grew = false;
      while (s.u >= 0) {
        if (grew) {
          plot.Span(y + s.v, x - s.u, x + s.u);
          plot.Span(y - s.v, x - s.u, x + s.u);
        }
        const std::int64_t v = s.v;
        s.Step();
        grew = s.v > v;
      }
    } else {
      while (s.u >= 0) {
        if (s.d1 >= 0) {
          plot.Span(y - s.u, x - s.v, x + s.v);
          plot.Span(y + s.u, x - s.v, x + s.v);
        }
        s.Step();
      }
    }
  }
};

}  // namespace

void MemImgDrawOval(MEMIMG* destination, std::int32_t x, std::int32_t y, std::int32_t xRadius,
                    std::int32_t yRadius, std::uint32_t colour, std::int32_t fill, std::int32_t xAdjust,
                    std::int32_t yAdjust) {
  const std::int64_t rx = std::llabs(xRadius), ry = std::llabs(yRadius);
  if (rx == 0 || ry == 0 || xAdjust != 0 || yAdjust != 0) return;
  if (rx > kMemImgOvalLargestRadius || ry > kMemImgOvalLargestRadius) return;
  MemImgShapeSetup setup;
  if (!MemImg_PrepareShape(destination, colour, false, &setup)) return;
  if (MemImg_ShapeMissesClip(setup, x - rx, y - ry, x + rx, y + ry)) return;
  const bool wide = rx >= ry;
  OvalArgs args{destination, &setup, nullptr, x, y, wide ? rx : ry, wide ? ry : rx, wide};
  if (fill == 0) return MemImg_DispatchShape<OvalWalk>(setup, args);
  const MemImgShapeRowFlags rows(setup.clipBottom, __FILE__, __LINE__);
  if (rows.flags == nullptr) return;
  args.rowFlags = rows.flags;
  MemImg_DispatchShape<OvalWalk>(setup, args);
}

}  // namespace RuZiv
