// The one-pixel line and the line list: the line cut to the clip
// rectangle by its own equation once, then stepped with an error term.

#include <algorithm>
#include <cstdint>

#include "library/image/rasteriser/RzMemImgShapeRule.h"
#include "library/image/rasteriser/RzMemImgShapes.h"

namespace RuZiv {

namespace {

struct LineClip {
  std::int32_t left, top, right, bottom;  // right and bottom exclusive
};

// A coordinate from the line's equation, truncated toward zero; values
// beyond 32 bits are held at its ends (the final clamp takes them in).
std::int32_t Trunc(double v) { return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)); }

// The ends moved onto the clip rectangle: the start onto its first or last
// pixel, the end one pixel outside it, since the end is not drawn. false
// when the line misses the rectangle or draws no pixel.
bool ClipLine(const LineClip& c, std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) {
  if (std::max(y1, y2) < c.top || std::min(y1, y2) >= c.bottom || std::min(x1, x2) >= c.right ||
      std::max(x1, x2) < c.left) {
    return false;
  }
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double a = y1 != y2 ? dx / dy : 0.0;  // x per y
  const double s = x1 != x2 ? dy / dx : 0.0;  // y per x
  const double xb = x1 - a * y1, yb = y1 - s * x1;
  auto yAt = [&](std::int32_t x) { return Trunc(yb + s * x); };
  auto xAt = [&](std::int32_t y) { return Trunc(xb + a * y); };
  if (x1 < c.left) {
    x1 = c.left;
    y1 = yAt(c.left);
  } else if (x1 >= c.right) {
    x1 = c.right - 1;
    y1 = yAt(c.right - 1);
  }
  if (x2 < c.left) {
    x2 = c.left - 1;
    y2 = yAt(c.left - 1);
  } else if (x2 >= c.right) {
    x2 = c.right;
    y2 = yAt(c.right);
  }
  if (y1 < c.top) {
    y1 = c.top;
    x1 = xAt(c.top);
  } else if (y1 >= c.bottom) {
    y1 = c.bottom - 1;
    x1 = xAt(c.bottom - 1);
  }
  if (y2 < c.top) {
    y2 = c.top - 1;
    x2 = xAt(c.top - 1);
  } else if (y2 >= c.bottom) {
    y2 = c.bottom;
    x2 = xAt(c.bottom);
  }
  x1 = std::clamp(x1, c.left, c.right - 1);
  y1 = std::clamp(y1, c.top, c.bottom - 1);
  x2 = std::clamp(x2, c.left - 1, c.right);
  y2 = std::clamp(y2, c.top - 1, c.bottom);
  return x1 != x2 || y1 != y2;
}

struct LineArgs {
  MEMIMG* destination;
  const MemImgShapeSetup* setup;
  LineClip clip;
  std::int32_t x, y, dx, dy;
};

struct LineWalk {
  // One loop for both directions: the major coordinate steps every pixel,
  // the minor one when the error term passes the major length.
  template <class Rule>
  static void Run(const LineArgs& a) {
    const LineClip& c = a.clip;
    const std::int32_t adx = a.dx >= 0 ? a.dx : -a.dx, ady = a.dy >= 0 ? a.dy : -a.dy;
    const bool xMajor = adx >= ady;
    std::int32_t x = a.x, y = a.y;
    std::int32_t& along = xMajor ? x : y;
    std::int32_t& across = xMajor ? y : x;
    const std::int32_t alongStep = (xMajor ? a.dx : a.dy) >= 0 ? 1 : -1;
    const std::int32_t acrossStep = (xMajor ? a.dy : a.dx) >= 0 ? 1 : -1;
    const std::int32_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    std::int32_t err = major / 2;
    for (std::int32_t i = 0; i < major; ++i) {
      // The error term can carry the last pixels of a line whose end was
      // moved just outside the rectangle onto that outside row or column.
      if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
        Rule::template Draw<false>(MemImg_ShapePixel(a.destination, x, y, Rule::kDestinationBytes),
                                   a.setup->colour, nullptr, a.setup->context);
      }
      err += minor;
      along += alongStep;
      if (err >= major) {
        across += acrossStep;
        err -= major;
      }
    }
  }
};

}  // namespace

void MemImgDrawLine(MEMIMG* destination, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::uint32_t colour) {
  MemImgShapeSetup setup;
  if (!MemImg_PrepareShape(destination, colour, false, &setup)) return;
  const LineClip clip{setup.clipLeft, setup.clipTop, setup.clipRight, setup.clipBottom};
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  if (!ClipLine(clip, x1, y1, x2, y2)) return;
  MemImg_DispatchShape<LineWalk>(setup, LineArgs{destination, &setup, clip, x1, y1, x2 - x1, y2 - y1});
}

void MemImgDrawLines(MEMIMG* destination, const MemImgLineRecord* records, std::int32_t count) {
  if (records == nullptr) return;
  for (std::int32_t i = 0; i < count; ++i) {
    const MemImgLineRecord& r = records[i];
    MemImgDrawLine(destination, r.x1, r.y1, r.x2, r.y2, static_cast<std::uint32_t>(r.colour));
  }
}

}  // namespace RuZiv
