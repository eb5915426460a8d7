// The oval (stepping in RzMemImgShapeWalk.h): filled as horizontal spans,
// each row once, or as its outline's points.

#include <cstdint>
#include <cstdlib>

#include "library/image/rasteriser/RzMemImgShapeRule.h"
#include "library/image/rasteriser/RzMemImgShapeSpans.h"
#include "library/image/rasteriser/RzMemImgShapeWalk.h"
#include "library/image/rasteriser/RzMemImgShapes.h"

namespace RuZiv {

namespace {

// Draws an oval about a centre point, filled or as an outline. MemImgDrawOval checks the radii,
// prepares the setup and drops ovals whose bounding box misses the clip, then passes one argument
// struct to the dispatcher. OvalWalk::Run builds the plotter for its Rule and walks the oval with
// it, and a non-null row flag pointer is what selects filling.
struct OvalArgs {
  MEMIMG* destination;
  const MemImgShapeSetup* setup;
  std::uint8_t* rowFlags;  // null for an outline
  std::int64_t x, y, rx, ry;
};

struct OvalWalk {
  template <class Rule>
  static void Run(const OvalArgs& a) {
    const MemImgShapePlotter<Rule> plot(a.destination, *a.setup, a.rowFlags);
    MemImg_WalkOval(plot, a.x, a.y, a.rx, a.ry, a.rowFlags != nullptr);
  }
};

}  // namespace

void MemImgDrawOval(MEMIMG* destination, std::int32_t x, std::int32_t y, std::int32_t xRadius,
                    std::int32_t yRadius, std::uint32_t colour, std::int32_t fill, std::int32_t xAdjust,
                    std::int32_t yAdjust) {
  // Widened to 64 bits before the sign is dropped, so a radius of -2147483648 becomes 2147483648
  // and fails the limit below.
  const std::int64_t rx = std::llabs(xRadius), ry = std::llabs(yRadius);
  if (rx == 0 || ry == 0 || xAdjust != 0 || yAdjust != 0) return;
  if (rx > kMemImgOvalLargestRadius || ry > kMemImgOvalLargestRadius) return;
  MemImgShapeSetup setup;
  if (!MemImg_PrepareShape(destination, colour, false, &setup)) return;
  if (MemImg_ShapeMissesClip(setup, x - rx, y - ry, x + rx, y + ry)) return;
  OvalArgs args{destination, &setup, nullptr, x, y, rx, ry};
  if (fill == 0) return MemImg_DispatchShape<OvalWalk>(setup, args);
  // args holds only a raw pointer, so rows stays in scope until the dispatch returns.
  const MemImgShapeRowFlags rows(setup.clipBottom, __FILE__, __LINE__);
  if (rows.flags == nullptr) return;
  args.rowFlags = rows.flags;
  MemImg_DispatchShape<OvalWalk>(setup, args);
}

}  // namespace RuZiv
