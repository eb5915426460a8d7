#pragma once
// Pixels as the blend formulas see them: each channel from 0 to 1.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace graphics_test {

struct Rgba {
  float r, g, b, a;
};

// An 0xAARRGGBB colour's channels.
inline Rgba FromArgb(std::uint32_t c) {
  return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, (c >> 24) / 255.0f};
}

// A channel from 0 to 1 as a byte, rounded.
inline int Unorm(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace graphics_test
