// The software triangle's frame: 2,000 textured 32 x 32 quads (two
// triangles each) alpha-blended (mode 1, parameter 128) onto a 640 x 480
// 32-bit image, the time per frame in ms (goal: 4 ms or less on one core). Beside
// it on the same pixel buffers and quad positions:
//   Blit:   the rasteriser's own unrotated blit of each quad (the same
//           pixels but for the shared diagonal);
//   Pixman: pixman OVER of each 32 x 32 image through a solid mask of
//           alpha 128 (an alpha blend at the same strength).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "library/image/memimg/RzMemImg.h"
#include "library/image/rasteriser/RzMemImgBlit.h"
#include "library/image/rasteriser/RzMemImgTriangle.h"

namespace {

using namespace RuZiv;

constexpr int kWidth = 640, kHeight = 480, kQuad = 32, kQuads = 2000;

struct Image {
  std::vector<std::uint32_t> pixels;
  MEMIMG image{};
  pixman_image_t* pixman = nullptr;
  Image(int w, int h, std::uint32_t seed) : pixels(std::size_t(w) * h) {
    std::mt19937 random(seed);
    for (std::uint32_t& p : pixels) p = random() | 0xFF000000;
    MemImgCreate(&image, w, h, w * 4, 0, kMemImgKind32, 0, 0, 0, reinterpret_cast<std::uint8_t*>(pixels.data()));
    image.shared->colorKeyFlag = 0;
    pixman = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, pixels.data(), w * 4);
  }
  ~Image() {
    MemImgRelease(&image);
    pixman_image_unref(pixman);
  }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
};

struct Frame {
  Image texture{kQuad, kQuad, 1};
  Image screen{kWidth, kHeight, 2};
  std::vector<std::pair<int, int>> positions;
  Frame() {
    std::mt19937 random(3);
    for (int i = 0; i < kQuads; ++i) {
      positions.emplace_back(static_cast<int>(random() % (kWidth - kQuad)),
                             static_cast<int>(random() % (kHeight - kQuad)));
    }
    MemImgInitTables();
    const win32::RECT clip{0, 0, kWidth, kHeight};
    MemImgSetClipRect(&clip);
    MemImgSetTint(0xFFFFFF);
    MemImgSetBlend(1, 128);
  }
};

void Triangles(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    for (const auto& [x, y] : f.positions) {
      const MemImgTriangleVertex p0{x, y, 0, 0}, p1{x + kQuad, y, kQuad, 0}, p2{x, y + kQuad, 0, kQuad},
          p3{x + kQuad, y + kQuad, kQuad, kQuad};
      const MemImgTriangleVertex first[3] = {p0, p1, p2}, second[3] = {p1, p2, p3};
      MemImgDrawTriangle(&f.screen.image, &f.texture.image, first, 0, nullptr, 0);
      MemImgDrawTriangle(&f.screen.image, &f.texture.image, second, 0, nullptr, 0);
    }
    benchmark::ClobberMemory();
  }
}

void Blit(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    for (const auto& [x, y] : f.positions) MemImgBlit(&f.screen.image, &f.texture.image, x, y, 0, nullptr);
    benchmark::ClobberMemory();
  }
}

void Pixman(benchmark::State& state) {
  Frame f;
  const pixman_color_t half{0, 0, 0, 0x8080};
  pixman_image_t* mask = pixman_image_create_solid_fill(&half);
  for (auto _ : state) {
    for (const auto& [x, y] : f.positions) {
      pixman_image_composite32(PIXMAN_OP_OVER, f.texture.pixman, mask, f.screen.pixman, 0, 0, 0, 0, x, y, kQuad,
                               kQuad);
    }
    benchmark::ClobberMemory();
  }
  pixman_image_unref(mask);
}

BENCHMARK(Triangles)->Unit(benchmark::kMillisecond);
BENCHMARK(Blit)->Unit(benchmark::kMillisecond);
BENCHMARK(Pixman)->Unit(benchmark::kMillisecond);

}  // namespace
