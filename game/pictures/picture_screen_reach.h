#pragma once
// Window-pixel coordinates on their way to the graphics layer. A picture's
// coordinates use the whole int range, and at magnification 2 they outgrow
// it; the graphics layer takes an int, or a float beyond the int range, as
// it comes. Coordinates are therefore worked out in 64 bits and handed over
// within this reach of the origin: far beyond any screen, and with room for
// the layer's own sums and differences.

#include <algorithm>
#include <cstdint>

inline constexpr std::int64_t kScreenReach = std::int64_t{1} << 29;

inline int WithinScreenReach(std::int64_t coordinate) {
  return static_cast<int>(std::clamp(coordinate, -kScreenReach, kScreenReach));
}

inline float WithinScreenReachF(std::int64_t coordinate) {
  return static_cast<float>(WithinScreenReach(coordinate));
}
