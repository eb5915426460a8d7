#pragma once
// Window-pixel coordinates on their way to the graphics layer. A picture's
// coordinates use the whole int range, and at magnification 2 they outgrow
// it; the graphics layer takes an int, or a float beyond the int range, as
// it comes. Coordinates are therefore worked out in 64 bits, what lies
// wholly off the draw area is not handed over at all, and the rest is
// handed over within this reach of the origin: far beyond any screen, and
// with room for the layer's own sums and differences.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "platform/win32/windows/window_types.h"

inline constexpr std::int64_t kScreenReach = std::int64_t{1} << 29;

inline int WithinScreenReach(std::int64_t coordinate) {
  return static_cast<int>(std::clamp(coordinate, -kScreenReach, kScreenReach));
}

inline float WithinScreenReachF(std::int64_t coordinate) {
  return static_cast<float>(WithinScreenReach(coordinate));
}

inline bool InScreenReach(std::int64_t coordinate) {
  return coordinate >= -kScreenReach && coordinate <= kScreenReach;
}

// The graphics layer's draw area as it stands.
win32::RECT CurrentDrawArea();

// Whether the box spanned by the points, widened by `margin` pixels, stays
// wholly off the draw area.
bool MissesDrawArea(std::initializer_list<std::array<std::int64_t, 2>> points, std::int64_t margin = 0);

// Draws the graph stretched from corner (x1, y1) to corner (x2, y2), the
// corners swapped to mirror it, unless that rectangle lies wholly off the
// draw area. An axis whose corners lie beyond reach is handed over cut to
// the graph's pixels that land on the draw area (stretch_axis_cut.h), so
// that every pixel shows what the whole rectangle would have shown it.
void DrawStretchedWithinReach(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int graph,
                              int transparent);
