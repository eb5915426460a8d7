// Filled and outline circles on base images (the fonts' round edge
// brushes), after the integer midpoint scheme.

#include <algorithm>

#include "library/core/memory/RzMemory.h"
#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

namespace {

// What one circle needs while it is drawn: the colour is packed once into the image's format, and
// rowDone stays null for an outline, which only plots points.
struct CircleTarget {
  BaseImage* image;
  std::uint32_t value;
  // One byte per row: set once the row's span is drawn.
  std::uint8_t* rowDone;
};

// A row from x1 to x2 inclusive, at most once per row, clipped.
void DrawSpan(CircleTarget& t, std::int64_t y, std::int64_t x1, std::int64_t x2) {
  const BaseImage* image = t.image;
  // The first span to reach a row wins, so callers must bring each row's widest span first. The
  // row range is tested before rowDone is indexed.
  if (y < 0 || y >= image->height || t.rowDone[y] != 0) return;
  if (x2 < 0 || x1 >= image->width) return;
  x1 = std::max<std::int64_t>(x1, 0);
  x2 = std::min<std::int64_t>(x2, image->width - 1);
  // Both ends are inclusive, hence the + 1: x1 = 2 and x2 = 4 fill three pixels.
  FillPixelSpan(BaseImage_PixelAt(image, static_cast<int>(x1), static_cast<int>(y)),
                image->format.bytesPerPixel, t.value, static_cast<std::size_t>(x2 - x1 + 1));
  t.rowDone[y] = 1;
}

void DrawPoint(const CircleTarget& t, std::int64_t x, std::int64_t y) {
  const BaseImage* image = t.image;
  // The test runs on the 64-bit values, so the casts below cannot lose anything.
  if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
  StorePixel(BaseImage_PixelAt(image, static_cast<int>(x), static_cast<int>(y)), image->format.bytesPerPixel,
             t.value);
}

// Calls step(x, y, yAboutToDecrease) for every step of the scheme.
template <typename Step>
void WalkCircle(std::int64_t radius, Step step) {
  // Walks one eighth of the circle, from x = 0 until x passes y; callers mirror the rest. The sign
  // of d decides whether y shrinks. Radius 3 starts with d = -3 and gives the steps (0, 3), (1, 3)
  // with d = 3, and (2, 2) with d = 5. A negative radius gives no step.
  std::int64_t x = 0;
  std::int64_t y = radius;
  std::int64_t d = 3 - 2 * radius;
  while (x <= y) {
    const bool decrease = d >= 0;
    step(x, y, decrease);
    if (decrease) {
      d += 4 * (x - y) + 10;
      --y;
    } else {
      d += 4 * x + 6;
    }
    ++x;
  }
}

}  // namespace

int BaseImage_DrawCircle(BaseImage* image, int centreX, int centreY, int radius, int red, int green, int blue,
                         int alpha, int fill) {
  if (!BaseImage_HasPlainPixels(image)) return -1;
  const int bytes = image->format.bytesPerPixel;
  // Other pixel sizes, such as the 16-byte float format, count as success with nothing drawn.
  if (bytes < 1 || bytes > 4) return 0;
  CircleTarget target{image, ColorFormat_PackColor(&image->format, red, green, blue, alpha), nullptr};
  // Widened so that centre plus radius cannot overflow near the int limits.
  const std::int64_t cx = centreX;
  const std::int64_t cy = centreY;
  if (fill) {
    // Zeroed, so no row counts as drawn yet; at least one byte is asked for even when the image
    // has no rows.
    target.rowDone = static_cast<std::uint8_t*>(
        Memory_AllocZeroed(static_cast<std::size_t>(std::max(image->height, 1)), __FILE__, __LINE__));
    if (target.rowDone == nullptr) return -1;
    WalkCircle(radius, [&](std::int64_t x, std::int64_t y, bool decrease) {
      DrawSpan(target, cy + x, cx - y, cx + y);
      DrawSpan(target, cy - x, cx - y, cx + y);
      // While y stays the same, x still grows, so the rows at cy + y and cy - y wait for the last
      // and widest x. Drawn earlier, they would be marked done with too short a span. For radius
      // 3, rows cy ± 3 are skipped at x = 0 and drawn at x = 1, from cx - 1 to cx + 1.
      if (decrease) {
        DrawSpan(target, cy + y, cx - x, cx + x);
        DrawSpan(target, cy - y, cx - x, cx + x);
      }
    });
    Memory_Free(target.rowDone);
    return 0;
  }
  const std::int64_t r = radius;
  // The four outermost points are plotted here because the walk below skips x = 0, where mirroring
  // would only repeat them.
  DrawPoint(target, cx + r, cy);
  DrawPoint(target, cx - r, cy);
  DrawPoint(target, cx, cy + r);
  DrawPoint(target, cx, cy - r);
  WalkCircle(radius, [&](std::int64_t x, std::int64_t y, bool) {
    if (x < 1) return;
    // Both signs of x and y, with the axes also swapped, turn one step into eight points; when x
    // equals y they coincide in pairs, as at (2, 2) for radius 3.
    for (const std::int64_t sx : {x, -x}) {
      for (const std::int64_t sy : {y, -y}) {
        DrawPoint(target, cx + sy, cy + sx);
        DrawPoint(target, cx + sx, cy + sy);
      }
    }
  });
  return 0;
}

}  // namespace RuZiv
