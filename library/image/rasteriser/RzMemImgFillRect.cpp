// The filled rectangle.

#include <algorithm>
#include <utility>

#include "library/image/formats/RzPixelBytes.h"
#include "library/image/rasteriser/RzMemImgShapeRule.h"
#include "library/image/rasteriser/RzMemImgShapes.h"

namespace RuZiv {

namespace {

// Fills a rectangle with one colour under the current clip rectangle and drawing rule.
// MemImgFillRect prepares the setup, orders and clips the edges, and only then dispatches to
// FillWalk, which writes row by row without bounds tests of its own and so relies on that
// clipping. Mode 0 stores the pixel directly, while other modes hand each row to MemImg_ShapeRow.
struct FillArgs {
  MEMIMG* destination;
  const MemImgShapeSetup* setup;
  std::int32_t left, top, width, height;
};

struct FillWalk {
  template <class Rule>
  static void Run(const FillArgs& a) {
    for (std::int32_t row = a.top; row < a.top + a.height; ++row) {
      std::uint8_t* dst = MemImg_ShapePixel(a.destination, a.left, row, Rule::kDestinationBytes);
      // Decided at compile time, so the pixel loops carry no test of mode or kind.
      if constexpr (Rule::kMode == 0) {
        // Clearing whole screens: a bare store of the prepared pixel.
        if constexpr (Rule::kKind == kMemImgKind32) {
          const std::uint32_t value = LoadPixel32(a.setup->colour);
          for (std::int32_t i = 0; i < a.width; ++i) StorePixel32(dst + 4 * i, value);
        } else {
          const std::uint32_t value = LoadPixel16(a.setup->colour);
          for (std::int32_t i = 0; i < a.width; ++i) StorePixel16(dst + 2 * i, value);
        }
      } else {
        MemImg_ShapeRow<Rule>(dst, a.width, *a.setup);
      }
    }
  }
};

}  // namespace

void MemImgFillRect(MEMIMG* destination, const win32::RECT* rect, std::uint32_t colour) {
  MemImgShapeSetup setup;
  if (!MemImg_PrepareShape(destination, colour, true, &setup)) return;
  win32::RECT area = rect != nullptr ? *rect : win32::RECT{0, 0, destination->width, destination->height};
  // Reversed edges are accepted: left 50 and right 10 fill columns 10 to 49. The swap must precede
  // the clipping, which would otherwise find the rectangle empty.
  if (area.left > area.right) std::swap(area.left, area.right);
  if (area.top > area.bottom) std::swap(area.top, area.bottom);
  const std::int32_t left = std::max(area.left, setup.clipLeft),
                     right = std::min(area.right, setup.clipRight);
  const std::int32_t top = std::max(area.top, setup.clipTop),
                     bottom = std::min(area.bottom, setup.clipBottom);
  // Guarantees FillWalk a width and height of at least 1.
  if (left >= right || top >= bottom) return;
  MemImg_DispatchShape<FillWalk>(setup, FillArgs{destination, &setup, left, top, right - left, bottom - top});
}

}  // namespace RuZiv
