/*
 * Front end of the thin and filled primitives. Each call leaves early when there is nothing to
 * draw, works out a rectangle around its shape, and gives Prim_Draw that rectangle with one
 * hardware and one software callable, of which exactly one runs. The rectangle serves only the
 * mask and emulation brackets; the callables get the caller's own coordinates, so a wrong
 * rectangle shows up only while a bracket is open. Lines thicker than one pixel leave for
 * Graphics_Prim_ThickLine, which may come back here for a filled box.
 */
#include "library/graphics/prim/RzGraphicsPrimitives.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsPrimSoft.h"
#include "library/graphics/prim/RzGraphicsPrim_Prologue.h"

namespace RuZiv {

namespace {

// The highest left and top a triangle's rectangle keeps.
inline constexpr int kTriangleRectLimit = 16777215;

// Saturates each side but does not sort them: a box given with x1 above x2 keeps its left above
// its right.
win32::RECT Rect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  return win32::RECT{Prim_Saturate(left), Prim_Saturate(top), Prim_Saturate(right), Prim_Saturate(bottom)};
}

// The rectangle of a circle or oval around (x, y), one pixel beyond its
// radii.
win32::RECT RoundRect(int x, int y, int radiusX, int radiusY) {
  // Widened to 64 bits before the arithmetic, so a huge radius saturates instead of wrapping. For
  // x 100 and radius 5 the sides are 94 and 106; as the right side is exclusive, 106 just takes in
  // column 105.
  return Rect(std::int64_t{x} - radiusX - 1, std::int64_t{y} - radiusY - 1, std::int64_t{x} + radiusX + 1,
              std::int64_t{y} + radiusY + 1);
}

// The shell's fades and overlays are boxes drawn while the text over them
// is still only noted in the call record; the note keeps their order
// visible to the shell's tests. Only then: a box is drawn many times a
// frame, and the player has no record to fill.
void NoteFillBox(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  if (!CallTrace_IsRecording()) return;
  // The longest possible text is 109 characters, so the note is never cut; a longer format needs
  // this size checked again.
  char call[128];
  std::snprintf(call, sizeof call, "Graphics_Prim_FillBox(%d,%d,%d,%d,%06X) blend %d/%d", x1, y1, x2, y2,
                static_cast<unsigned>(colour), g_GraphicsState.blendMode, g_GraphicsState.blendParam);
  CallTrace_Record(call);
}

}  // namespace

int Graphics_Prim_Box(int x1, int y1, int x2, int y2, std::uint32_t colour, int fill) {
  return fill != 0 ? Graphics_Prim_FillBox(x1, y1, x2, y2, colour) : Graphics_Prim_BoxOutline(x1, y1, x2, y2, colour);
}

int Graphics_Prim_FillBox(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  // Noted before the draw area is tested, so a box that ends up drawing nothing is recorded as
  // well.
  NoteFillBox(x1, y1, x2, y2, colour);
  if (!Prim_Enter()) return 0;
  return Prim_Draw(
      Rect(x1, y1, x2, y2), [&] { return Graphics_Hardware_FillBox(x1, y1, x2, y2, colour); },
      [&] { return Graphics_Soft_FillRect(x1, y1, x2, y2, colour); });
}

int Graphics_Prim_BoxOutline(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  if (!Prim_Enter()) return 0;
  return Prim_Draw(
      Rect(x1, y1, x2, y2), [&] { return Graphics_Hardware_BoxOutline(x1, y1, x2, y2, colour); },
      [&] { return Graphics_Soft_DrawBoxOutline(x1, y1, x2, y2, colour); });
}

int Graphics_Prim_Line(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness) {
  // Tested before Prim_Enter because the thick line does its own waiting and draws on an empty
  // area too. It sends a thickness of 1 or less back here as 1, so the two cannot call each other
  // endlessly.
  if (thickness > 1) return Graphics_Prim_ThickLine(x1, y1, x2, y2, colour, thickness);
  if (!Prim_Enter()) return 0;
  const std::int64_t t = thickness;
  // The end points may come in either order. A line from (10, 5) to (4, 5) with thickness 1 gives
  // left 3, top 4, right 12 and bottom 7.
  const win32::RECT rect = Rect(std::int64_t{std::min(x1, x2)} - t, std::int64_t{std::min(y1, y2)} - t,
                                std::int64_t{std::max(x1, x2)} + t + 1, std::int64_t{std::max(y1, y2)} + t + 1);
  return Prim_Draw(
      rect, [&] { return Graphics_Hardware_DrawLine(x1, y1, x2, y2, colour); },
      [&] { return Graphics_Soft_DrawLine(x1, y1, x2, y2, colour); });
}

int Graphics_Prim_Circle(int x, int y, int radius, std::uint32_t colour, int fill, int thickness) {
  if (!Prim_Enter()) return 0;
  // Radius 0 passes and is left to the back end or the rasteriser, unlike the oval, which rejects
  // it.
  if (radius < 0) return 0;
  const win32::RECT rect = RoundRect(x, y, radius, radius);
  if (thickness == 1) {
    return Prim_Draw(
        rect, [&] { return Graphics_Hardware_DrawCircle(x, y, radius, colour, fill, 0, 0); },
        [&] { return Graphics_Soft_DrawCircle(x, y, radius, colour, fill); });
  }
  // The fill flag is dropped from here on. In software, radius 10 and thickness 4 trace an outer
  // circle of 12 and an inner one of 9, which makes the four radii 9 to 12.
  return Prim_Draw(
      rect, [&] { return Graphics_Hardware_DrawCircleThick(x, y, radius, colour, thickness); },
      [&] { return Graphics_Soft_DrawThickCircle(x, y, radius, colour, thickness); });
}

int Graphics_Prim_Oval(int x, int y, int radiusX, int radiusY, std::uint32_t colour, int fill, int thickness) {
  if (!Prim_Enter()) return 0;
  if (radiusX <= 0 || radiusY <= 0) return 0;
  const win32::RECT rect = RoundRect(x, y, radiusX, radiusY);
  if (thickness == 1) {
    return Prim_Draw(
        rect, [&] { return Graphics_Hardware_DrawOval(x, y, radiusX, radiusY, colour, fill, 0, 0); },
        [&] { return Graphics_Soft_DrawOval(x, y, radiusX, radiusY, colour, fill); });
  }
  return Prim_Draw(
      rect, [&] { return Graphics_Hardware_DrawOvalThick(x, y, radiusX, radiusY, colour, thickness); },
      [&] { return Graphics_Soft_DrawThickOval(x, y, radiusX, radiusY, colour, thickness); });
}

int Graphics_Prim_Triangle(int x1, int y1, int x2, int y2, int x3, int y3, std::uint32_t colour, int fill) {
  if (!Prim_Enter()) return 0;
  // Only minima and maxima are taken, so nothing can overflow and Rect is not needed. Right and
  // bottom never fall below 0: corners at x -30, -20 and -5 give left -30 and right 0, and the
  // clamp to the draw area comes later.
  const win32::RECT rect{std::min(std::min({x1, x2, x3}), kTriangleRectLimit),
                         std::min(std::min({y1, y2, y3}), kTriangleRectLimit),
                         std::max(std::max({x1, x2, x3}), 0), std::max(std::max({y1, y2, y3}), 0)};
  return Prim_Draw(
      rect, [&] { return Graphics_Hardware_DrawTriangle(x1, y1, x2, y2, x3, y3, colour, fill); },
      [&] { return Graphics_Soft_DrawTriangle(x1, y1, x2, y2, x3, y3, colour, fill); });
}

}  // namespace RuZiv
