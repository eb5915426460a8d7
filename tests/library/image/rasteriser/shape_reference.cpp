// The shapes' model: see shape_reference.h.

#include "tests/library/image/rasteriser/shape_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace shape_reference {

using RuZiv::g_MemImgDrawState;
using RuZiv::kMemImgKind16;
using RuZiv::kMemImgKind32;
using RuZiv::MEMIMG;

namespace {

using i64 = std::int64_t;

bool Inside(const Clip& c, i64 x, i64 y) { return x >= c.left && x < c.right && y >= c.top && y < c.bottom; }

// Spans and points of circles and ovals: a span only on a row not drawn
// yet, cut to the clip; a point whenever it lies inside.
struct Plot {
  const Clip& clip;
  std::vector<Visit> visits;
  std::set<i64> rows;

  // Both ends belong to the span. The first span offered for a row wins, even over a wider one
  // later, so the shapes must offer each row at its final width.
  void Span(i64 row, i64 xs, i64 xe) {
    if (row < clip.top || row >= clip.bottom || xe < clip.left || xs >= clip.right) return;
    if (!rows.insert(row).second) return;
    for (i64 x = std::max(xs, clip.left); x <= std::min(xe, clip.right - 1); ++x) visits.push_back({x, row});
  }
  void Point(i64 x, i64 y) {
    if (Inside(clip, x, y)) visits.push_back({x, y});
  }
};

int Bits(int kind, int c) { return kind == kMemImgKind32 ? 8 : (c == 1 ? 6 : 5); }
int Shift(int kind, int c) { return kind == kMemImgKind32 ? 8 * c : (c == 0 ? 0 : (c == 1 ? 5 : 11)); }
i64 Channel(int kind, std::uint32_t v, int c) {
  return v >> Shift(kind, c) & ((i64{1} << Bits(kind, c)) - 1);
}

// p x d / 255 truncated toward zero.
i64 Diff(i64 p, i64 d) { return p * d / 255; }

}  // namespace

// Right and bottom are exclusive. A clip that misses the image comes out with left >= right or top
// >= bottom, which the shapes treat as empty.
Clip ClipFor(const MEMIMG* destination) {
  const auto& r = g_MemImgDrawState.clipRect;
  return Clip{std::max<i64>(r.left, 0), std::max<i64>(r.top, 0), std::min<i64>(r.right, destination->width),
              std::min<i64>(r.bottom, destination->height)};
}

// The corners may come in either order, and the larger ones are exclusive: {5, 3, 1, 1} covers
// columns 1 to 4 and rows 1 to 2.
std::vector<Visit> FillRect(const Clip& clip, const win32::RECT* rect, i64 width, i64 height) {
  i64 l = 0, t = 0, r = width, b = height;
  if (rect != nullptr) {
    l = std::min<i64>(rect->left, rect->right);
    r = std::max<i64>(rect->left, rect->right);
    t = std::min<i64>(rect->top, rect->bottom);
    b = std::max<i64>(rect->top, rect->bottom);
  }
  std::vector<Visit> visits;
  for (i64 y = std::max(t, clip.top); y < std::min(b, clip.bottom); ++y) {
    for (i64 x = std::max(l, clip.left); x < std::min(r, clip.right); ++x) visits.push_back({x, y});
  }
  return visits;
}

std::vector<Visit> Line(const Clip& c, i64 x1, i64 y1, i64 x2, i64 y2) {
  std::vector<Visit> visits;
  if (c.left >= c.right || c.top >= c.bottom) return visits;
  if (std::max(y1, y2) < c.top || std::min(y1, y2) >= c.bottom || std::min(x1, x2) >= c.right ||
      std::max(x1, x2) < c.left) {
    return visits;
  }
  // The slopes come from the unclipped ends, so moving one end does not bend the line for the
  // other. A level or upright line gets slope 0 and keeps its fixed coordinate as the intercept.
  const double A = y1 != y2 ? double(x2 - x1) / double(y2 - y1) : 0;
  const double S = x1 != x2 ? double(y2 - y1) / double(x2 - x1) : 0;
  const double XB = x1 - A * y1, YB = y1 - S * x1;
  // Converting a double too large for the integer type is undefined, so the value is bounded
  // first.
  auto trunc = [](double v) { return static_cast<i64>(std::trunc(std::clamp(v, -1e15, 1e15))); };
  if (x1 < c.left) {
    x1 = c.left, y1 = trunc(YB + S * c.left);
  } else if (x1 >= c.right) {
    x1 = c.right - 1, y1 = trunc(YB + S * (c.right - 1));
  }
  // The end point is not drawn, so it is cut to one pixel beyond the clip, whereas the start is
  // cut to the edge pixel itself.
  if (x2 < c.left) {
    x2 = c.left - 1, y2 = trunc(YB + S * (c.left - 1));
  } else if (x2 >= c.right) {
    x2 = c.right, y2 = trunc(YB + S * c.right);
  }
  if (y1 < c.top) {
    y1 = c.top, x1 = trunc(XB + A * c.top);
  } else if (y1 >= c.bottom) {
    y1 = c.bottom - 1, x1 = trunc(XB + A * (c.bottom - 1));
  }
  if (y2 < c.top) {
    y2 = c.top - 1, x2 = trunc(XB + A * (c.top - 1));
  } else if (y2 >= c.bottom) {
    y2 = c.bottom, x2 = trunc(XB + A * c.bottom);
  }
  // Cutting y recomputes x, which can leave the clip again. Clamping also bounds the step loops by
  // the clip's size, however far the original ends lie.
  x1 = std::clamp(x1, c.left, c.right - 1);
  y1 = std::clamp(y1, c.top, c.bottom - 1);
  x2 = std::clamp(x2, c.left - 1, c.right);
  y2 = std::clamp(y2, c.top - 1, c.bottom);
  const i64 dx = x2 - x1, dy = y2 - y1;
  const i64 sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1, adx = std::llabs(dx), ady = std::llabs(dy);
  i64 x = x1, y = y1;
  if (adx >= ady) {
    i64 err = adx / 2;
    for (i64 i = 0; i < adx; ++i) {
      // The stepped line can still leave the clip: (0, 95) to (200, 105) cut at 100 becomes (0,
      // 95) to (100, 100), whose error term reaches row 100 at x = 90, so 90 pixels remain.
      if (Inside(c, x, y)) visits.push_back({x, y});
      err += ady;
      x += sx;
      if (err >= adx) y += sy, err -= adx;
    }
  } else {
    i64 err = ady / 2;
    for (i64 i = 0; i < ady; ++i) {
      if (Inside(c, x, y)) visits.push_back({x, y});
      err += adx;
      y += sy;
      if (err >= ady) x += sx, err -= ady;
    }
  }
  return visits;
}

// Walks one octant, cx up from 0 and cy down from r, and mirrors it. An outline lists some pixels
// more than once, as when cx equals cy, and each repeat blends again.
std::vector<Visit> Circle(const Clip& clip, i64 x, i64 y, i64 r, bool fill) {
  Plot plot{clip, {}, {}};
  if (r < 0) return {};
  i64 cx = 0, cy = r, d = 3 - 2 * r;
  while (cy >= cx) {
    if (fill) {
      plot.Span(y + cx, x - cy, x + cy);
      plot.Span(y - cx, x - cy, x + cy);
      // Rows at distance cy wait until cy is about to drop, when cx is widest for them. Radius 2
      // gives rows of 3, 5, 5, 5 and 3 pixels.
      if (d >= 0) {
        plot.Span(y + cy, x - cx, x + cx);
        plot.Span(y - cy, x - cx, x + cx);
      }
    } else if (cx == 0) {
      plot.Point(x - r, y), plot.Point(x + r, y), plot.Point(x, y + r), plot.Point(x, y - r);
    } else {
      const i64 points[8][2] = {{x - cy, y + cx}, {x + cy, y + cx}, {x - cy, y - cx}, {x + cy, y - cx},
                                {x - cx, y + cy}, {x + cx, y + cy}, {x - cx, y - cy}, {x + cx, y - cy}};
      for (const auto& p : points) plot.Point(p[0], p[1]);
    }
    if (d >= 0) {
      d = d + 4 * (cx - cy) + 10;
      cy = cy - 1;
    } else {
      d = d + 4 * cx + 6;
    }
    cx = cx + 1;
  }
  return plot.visits;
}

// The signs of the radii are ignored, and a zero radius draws nothing, unlike a circle of radius
// 0, which still covers its centre.
std::vector<Visit> Oval(const Clip& clip, i64 x, i64 y, i64 rx, i64 ry, bool fill) {
  Plot plot{clip, {}, {}};
  rx = std::llabs(rx), ry = std::llabs(ry);
  if (rx == 0 || ry == 0) return {};
  const bool wide = rx >= ry;
  // u runs down the longer axis from M, v up the shorter one from 0. Each accumulating step adds
  // m, and v rises when the sum reaches k: for radii 2 and 1, k is 4 and v rises on the fourth
  // step.
  const i64 M = wide ? rx : ry, m = wide ? ry : rx, k = M * M / m;
  i64 u = M, v = 0, acc = 0, d1 = 3 - 2 * M, d2 = 3 - 4 * M;
  auto step = [&] {
    if (d1 < 0) {
      acc += m;
      if (acc >= k) v += 1, acc -= k;
      d2 = d2 + 4 * v;
      d1 = d1 + 4 * v + 2;
    } else {
      u = u - 1;
      if (d2 >= 0) {
        d1 = d1 - 4 * u;
        d2 = d2 + 2 - 4 * u;
      } else {
        acc += m;
        if (acc >= k) v += 1, acc -= k;
        d1 += 4 * (v - u) + 2;
        d2 += 4 * (v - u) + 2;
      }
    }
  };
  auto X = [&] { return wide ? u : v; };
  auto Y = [&] { return wide ? v : u; };
  if (!fill) {
    if (wide) {
      plot.Point(x - M, y), plot.Point(x + M, y);
    } else {
      plot.Point(x, y - M), plot.Point(x, y + M);
    }
    bool changed = false;
    while (u > 0) {
      // Steps that move neither u nor v are skipped, as they would blend the same points again.
      if (changed) {
        plot.Point(x - X(), y + Y()), plot.Point(x + X(), y + Y());
        plot.Point(x - X(), y - Y()), plot.Point(x + X(), y - Y());
      }
      const i64 u0 = u, v0 = v;
      step();
      changed = u != u0 || v != v0;
    }
    if (wide) {
      plot.Point(x, y - v), plot.Point(x, y + v);
    } else {
      plot.Point(x - v, y), plot.Point(x + v, y);
    }
  } else if (wide) {
    plot.Span(y, x - M, x + M);
    bool grew = false;
    // Unlike the outline, this runs through u = 0, because v may make its last rise on the step
    // that brings u there.
    while (u >= 0) {
      if (grew) plot.Span(y + v, x - u, x + u), plot.Span(y - v, x - u, x + u);
      const i64 v0 = v;
      step();
      grew = v > v0;
    }
  } else {
    while (u >= 0) {
      // d1 >= 0 means the coming step lowers u, so v is now at its widest for these two rows.
      if (d1 >= 0) plot.Span(y - u, x - v, x + v), plot.Span(y + u, x - v, x + v);
      step();
    }
  }
  return plot.visits;
}

std::uint32_t Tinted(int kind, std::uint32_t colour) {
  const std::uint32_t tint = g_MemImgDrawState.tint;
  if (kind == kMemImgKind16) colour &= 0xFFFF;
  // White has to bypass the scaling, since 255 * 255 / 256 is 254 and would darken the colour. A
  // tint with only some channels at 255 does take that loss.
  if ((tint & 0xFFFFFF) == 0xFFFFFF) return colour;
  std::uint32_t out = kind == kMemImgKind32 ? colour & 0xFF000000 : 0;
  for (int c = 0; c < 3; ++c) {
    const i64 t = tint >> (8 * c) & 0xFF;
    out |= static_cast<std::uint32_t>(Channel(kind, colour, c) * t / 256) << Shift(kind, c);
  }
  return out;
}

std::uint32_t Blend(int kind, std::uint32_t d, std::uint32_t c, bool* drawn) {
  const int mode = g_MemImgDrawState.blendMode;
  const i64 p = std::clamp(g_MemImgDrawState.blendParameter, 0, 255);
  const bool k32 = kind == kMemImgKind32;
  *drawn = false;
  if (!((mode >= 0 && mode <= 4) || mode == 10 || mode == 11)) return d;
  if (mode >= 1 && mode <= 3 && p == 0) return d;
  *drawn = true;
  // Full alpha copies the fourth byte too; the formula below would keep the destination's and fall
  // short, 255 over 0 giving 254.
  if (mode == 0 || (mode == 1 && p == 255)) return k32 ? c : c & 0xFFFF;
  if (mode == 2 || mode == 3) {
    std::uint32_t s = 0;
    for (int ch = 0; ch < 3; ++ch)
      s |= static_cast<std::uint32_t>(p * Channel(kind, c, ch) / 255) << Shift(kind, ch);
    // The packed formulas as the rules give them, on unsigned 32 bits.
    if (k32 && mode == 2) {
      // Clearing the low bits of the upper two channels leaves room for carries from below. A
      // carry fills its channel and stays set: 0xFF + 1 gives 0x1FF. The destination's fourth byte
      // is lost.
      const std::uint32_t sum = (d & 0x00FEFEFF) + (s & 0x00FEFEFF), k = sum & 0x01010100;
      return (k - (k >> 8)) | ((d | s) & 0x00010100) | sum;
    }
    if (k32) {
      // A guard bit above each channel is used up by a borrow, and a channel whose guard is gone
      // becomes 0. Surviving guards can show in the result: equal greys of 0x808080 leave
      // 0x010100.
      const std::uint32_t x = (d | 0x01010100) - (s & 0xFEFEFEFF), g = x & 0x01010100;
      return x & (g - (g >> 8));
    }
    if (mode == 2) {
      // The same scheme with carries at bits 5, 11 and 16. The shift of 5 makes a carry from the
      // six-bit field fill only its upper five bits; the low bit comes from the other terms.
      const std::uint32_t sum = (d & 0xF7DEF7DF) + (s & 0xF7DEF7DF), k = sum & 0x08210820;
      return ((k - (k >> 5)) | ((d | s) & 0x820) | sum) & 0xFFFF;
    }
    const std::uint32_t x = (d | 0x08210820) - (s & 0xF7DEF7DF), g = x & 0x08210820;
    return (x & (g - (g >> 5))) & 0xFFFF;
  }
  std::uint32_t out = k32 ? d & 0xFF000000 : 0;
  for (int ch = 0; ch < 3; ++ch) {
    const int w = Bits(kind, ch);
    const i64 top = (i64{1} << w) - 1;
    const i64 dv = Channel(kind, d, ch), cv = Channel(kind, c, ch);
    i64 r = dv;
    if (mode == 4) {
      r = dv * cv / (i64{1} << w);
    } else {
      // Modes 1, 10 and 11: towards a target, by p / 256 (32-bit, rounding
      // down) or by p / 255 rounding toward the destination (5-6-5).
      const i64 target = mode == 1 ? cv : mode == 10 ? top - cv : dv * cv / (i64{1} << w);
      r = k32 ? (dv * (256 - p) + target * p) / 256 : dv + Diff(p, target - dv);
    }
    out |= static_cast<std::uint32_t>(r) << Shift(kind, ch);
  }
  return out;
}

// Visits must already lie inside the image, as no bounds are checked here. They apply in order, so
// a repeated pixel blends over its own earlier result, while the tint is applied just once.
void Draw(MEMIMG* destination, const std::vector<Visit>& visits, std::uint32_t colour, bool allowAlpha) {
  const auto& s = *destination->shared;
  if (s.kind != kMemImgKind16 && s.kind != kMemImgKind32) return;
  if (s.paletteFlag != 0 || (s.alphaFlag != 0 && !allowAlpha)) return;
  const int bytes = s.kind == kMemImgKind32 ? 4 : 2;
  const std::uint32_t c = Tinted(s.kind, colour);
  for (const Visit& v : visits) {
    std::uint8_t* p = destination->pixels + v.y * s.pitch + v.x * bytes;
    std::uint32_t d = 0;
    for (int i = 0; i < bytes; ++i) d |= std::uint32_t{p[i]} << (8 * i);
    bool drawn = false;
    const std::uint32_t out = Blend(s.kind, d, c, &drawn);
    // Mode and parameter stay the same for the whole list, so one refused visit means all are
    // refused.
    if (!drawn) return;
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(out >> (8 * i));
  }
}

}  // namespace shape_reference
