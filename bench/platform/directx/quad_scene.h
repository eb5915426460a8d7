#pragma once
// The frame the draw-cost benchmarks draw: 2,000 alpha-blended 32 x 32
// sprites (alpha 160, a transparent two-pixel border) at fixed random places
// on a 640 x 480 target, each sprite with a texture of its own where a
// case draws one sprite per draw.

#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace quad_scene {

inline constexpr int kQuads = 2000;
inline constexpr int kSide = 32;
inline constexpr unsigned kWidth = 640;
inline constexpr unsigned kHeight = 480;
inline constexpr std::uint32_t kColour = 0xA0FFFFFFu;  // white, alpha 160
// Vertices of one batch of the batched cases (the back end's batch).
inline constexpr std::size_t kBatchVertices = 2340;

inline const std::vector<std::pair<float, float>>& Places() {
  static const std::vector<std::pair<float, float>> places = [] {
    std::vector<std::pair<float, float>> made;
    std::mt19937 random(97);
    std::uniform_int_distribution<int> x(-16, 624);
    std::uniform_int_distribution<int> y(-16, 464);
    for (int i = 0; i < kQuads; ++i)
      made.emplace_back(static_cast<float>(x(random)), static_cast<float>(y(random)));
    return made;
  }();
  return places;
}

// The texels of sprite `index` (B, G, R, A in memory), rows from the top:
// a body whose colour differs from sprite to sprite inside the border.
inline std::vector<std::uint32_t> SpriteTexels(int index) {
  std::vector<std::uint32_t> texels;
  const auto tint = static_cast<std::uint32_t>(index & 0xFF);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const bool border = x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2;
      const std::uint32_t body = (0x204080u + static_cast<std::uint32_t>(x * 5 << 16 | y * 7)) ^ tint;
      texels.push_back(border ? 0 : 0xFF000000u | body);
    }
  }
  return texels;
}

// llvmpipe rasterises on the calling thread with no threads of its own, so
// that a run pinned to one core (taskset -c N) measures every case alike.
// Called before the first context; a value set by the caller stays.
inline void RasteriseOnCallingThread() { setenv("LP_NUM_THREADS", "0", 0); }

}  // namespace quad_scene
