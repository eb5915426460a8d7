// The circle (stepping in RzMemImgShapeWalk.h): filled as horizontal
// spans, each row once, or as its outline's points.

#include <cstdint>

#include "library/image/rasteriser/RzMemImgShapeRule.h"
#include "library/image/rasteriser/RzMemImgShapeSpans.h"
#include "library/image/rasteriser/RzMemImgShapeWalk.h"
#include "library/image/rasteriser/RzMemImgShapes.h"

namespace RuZiv {

namespace {

// Draws a circle as an outline or filled, under the rule that the prepared setup selects.
// MemImgDrawCircle rejects what cannot be drawn, then passes CircleArgs through
// MemImg_DispatchShape to CircleWalk, which plots the points or spans that MemImg_WalkCircle steps
// through. The row flags pointer doubles as the switch between the two: null means outline.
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
    MemImg_WalkCircle(plot, a.x, a.y, a.r, a.rowFlags != nullptr);
  }
};

}  // namespace

void MemImgDrawCircle(MEMIMG* destination, std::int32_t x, std::int32_t y, std::int32_t radius,
                      std::uint32_t colour, std::int32_t fill, std::int32_t xAdjust, std::int32_t yAdjust) {
  if (radius < 0 || xAdjust != 0 || yAdjust != 0) return;
  MemImgShapeSetup setup;
  if (!MemImg_PrepareShape(destination, colour, false, &setup)) return;
  // In 64 bits the bounds cannot wrap: x = 2147483647 with radius 1 gives 2147483648.
  const std::int64_t r = radius;
  if (MemImg_ShapeMissesClip(setup, x - r, y - r, x + r, y + r)) return;
  const CircleArgs outline{destination, &setup, nullptr, x, y, r};
  if (fill == 0) return MemImg_DispatchShape<CircleWalk>(setup, outline);
  // Must stay in scope until the dispatch returns, since CircleArgs carries only the bare pointer.
  const MemImgShapeRowFlags rows(setup.clipBottom, __FILE__, __LINE__);
  if (rows.flags == nullptr) return;
  MemImg_DispatchShape<CircleWalk>(setup, CircleArgs{destination, &setup, rows.flags, x, y, r});
}

}  // namespace RuZiv
