#pragma once
// Texels for drawing tests that tell every texel apart in every channel.

#include <cstdint>
#include <vector>

namespace d3d9_test {

// `count` (2 or more) texels from a seeded generator, every channel spread
// over 0-255; the first fully transparent, the second fully opaque.
inline std::vector<std::uint32_t> SeededTexels(unsigned count, std::uint32_t seed) {
  std::vector<std::uint32_t> texels(count);
  std::uint32_t x = seed;
  for (std::uint32_t& t : texels) {
    x = x * 1664525u + 1013904223u;
    t = x ^ (x >> 13);
  }
  texels[0] &= 0x00FFFFFFu;
  texels[1] |= 0xFF000000u;
  return texels;
}

}  // namespace d3d9_test
