#pragma once
// What the image filter's movie conversions (kinds 14 and 16) give for a
// frame's planes, written out from their definition: 15-bit fixed point
// over full-range values, Y x 32768 plus 1.772, 0.344, 0.714 and 1.402 (in
// 32768ths) of U - 128 and V - 128, clamped; each chroma pair covers the
// block of luma samples its share of the frame gives, and pixels past the
// last whole block take the plane's edge.

#include <algorithm>
#include <cstdint>

#include "tests/library/graphics/filter/filter_fixture.h"

namespace graphics_test {

// A frame's planes, each packed (a row as wide as the plane).
struct MoviePlanes {
  int width;
  int height;
  int chromaWidth;
  int chromaHeight;
  const std::uint8_t* y;
  const std::uint8_t* u;
  const std::uint8_t* v;
};

inline int MoviePlaneFixed15(int sum) { return sum < 0 ? 0 : sum > 255 * 32768 ? 255 : sum >> 15; }

// Kind 14; with `alphaRight` kind 16: the left half, its alpha the red
// value from the luminance half the frame to the right with the chroma of
// the pixel itself.
inline Pixels MoviePlaneFilterReference(const MoviePlanes& f, bool alphaRight) {
  const int width = alphaRight ? f.width / 2 : f.width;
  const int spanX = std::max(1, f.width / f.chromaWidth);
  const int spanY = std::max(1, f.height / f.chromaHeight);
  Pixels out{width, f.height, {}};
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int luma = f.y[y * f.width + x] * 32768;
      const int c =
          std::min(y / spanY, f.chromaHeight - 1) * f.chromaWidth + std::min(x / spanX, f.chromaWidth - 1);
      const int u = f.u[c] - 128;
      const int v = f.v[c] - 128;
      const int alpha =
          alphaRight ? MoviePlaneFixed15(f.y[y * f.width + x + f.width / 2] * 32768 + v * 45940) : 255;
      out.data.push_back(Bgra{MoviePlaneFixed15(luma + u * 58064),
                              MoviePlaneFixed15(luma - u * 11272 - v * 23396),
                              MoviePlaneFixed15(luma + v * 45940), alpha});
    }
  }
  return out;
}

// The largest difference of any channel at any pixel (256 for pictures of
// different sizes); an opaque movie's graph keeps no alpha, so without
// `withAlpha` the alpha is not compared.
inline int LargestPixelDifference(const Pixels& got, const Pixels& want, bool withAlpha) {
  if (got.width != want.width || got.height != want.height || got.data.size() != want.data.size()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < got.data.size(); ++i) {
    const Bgra& a = got.data[i];
    const Bgra& b = want.data[i];
    worst = std::max({worst, std::abs(a.b - b.b), std::abs(a.g - b.g), std::abs(a.r - b.r),
                      withAlpha ? std::abs(a.a - b.a) : 0});
  }
  return worst;
}

}  // namespace graphics_test
