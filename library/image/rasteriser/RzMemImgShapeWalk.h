#pragma once
// The stepping of circles and ovals, apart from how their pixels are put
// down: each walk hands spans (filled) or points (outline) to a plotter
// with `Span(row, left, right)` (both ends included) and `Point(x, y)`.
// The software rasteriser plots into memory; the hardware back ends
// collect the same spans and points as line and point lists, so both
// paths cover the same pixels. The plotter does the clipping and, for a
// filled shape, keeps each row to the first (widest) span that reaches it.
//
// Circle: one octant stepped with Bresenham's decision value (3 - 2r at
// the start) and mirrored into the other seven. Its outline plots the
// mirrored points without removing coincident ones, so the centre of
// radius 0 is plotted four times and, where the stepping meets x = y, the
// four diagonal points twice.
//
// Oval: stepped along its major axis with two circle-like decision values,
// while the minor offset advances through an accumulator that passes the
// threshold M x M / m; no multiplication by the radii in the loop. While
// the minor offset is still 0 the outline plots the points of row y
// (wide) or column x (tall) twice.

#include <cstdint>

namespace RuZiv {

template <class Plotter>
void MemImg_WalkCircle(const Plotter& plot, std::int64_t x, std::int64_t y, std::int64_t r, bool filled) {
  std::int64_t cx = 0, cy = r, d = 3 - 2 * r;
  while (cy >= cx) {
    if (filled) {
      plot.Span(y + cx, x - cy, x + cy);
      plot.Span(y - cx, x - cy, x + cy);
      if (d >= 0) {
        plot.Span(y + cy, x - cx, x + cx);
        plot.Span(y - cy, x - cx, x + cx);
      }
    } else if (cx == 0) {
      plot.Point(x - r, y);
      plot.Point(x + r, y);
      plot.Point(x, y + r);
      plot.Point(x, y - r);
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

// u runs along the major axis from M down, v along the minor one from 0 up.
struct MemImgOvalStepper {
  std::int64_t minor, threshold;
  std::int64_t u, v = 0, accumulator = 0, d1, d2;

  MemImgOvalStepper(std::int64_t major, std::int64_t minorRadius)
      : minor(minorRadius), threshold(major * major / minorRadius), u(major), d1(3 - 2 * major), d2(3 - 4 * major) {}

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

// Radii above 0 (the caller takes absolute values and refuses 0).
template <class Plotter>
void MemImg_WalkOval(const Plotter& plot, std::int64_t x, std::int64_t y, std::int64_t rx, std::int64_t ry,
                     bool filled) {
  const bool wide = rx >= ry;
  const std::int64_t major = wide ? rx : ry;
  MemImgOvalStepper s(major, wide ? ry : rx);
  if (!filled) {
    // The point at offsets (along the major axis, along the minor one).
    auto point = [&](std::int64_t along, std::int64_t across) {
      if (wide) {
        plot.Point(x + along, y + across);
      } else {
        plot.Point(x + across, y + along);
      }
    };
    point(-major, 0);
    point(major, 0);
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
  } else if (wide) {
    plot.Span(y, x - major, x + major);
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

}  // namespace RuZiv
