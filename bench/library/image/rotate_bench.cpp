// The rotated blit: a 256 x 256 sprite turned by 30 degrees at scale 1.5
// onto a 640 x 480 image, in Mpx/s of the rotated sprite's box, beside
// pixman_image_composite32 drawing the same sprite through the same
// affine transform with the nearest filter (an opaque x8r8g8b8 source
// composited OVER, so pixels outside the sprite stay as they are, as in
// ours).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "library/image/memimg/RzMemImg.h"
#include "library/image/rasteriser/RzMemImgRotateBlit.h"

namespace {

using namespace RuZiv;

constexpr int kSprite = 256;
constexpr int kWidth = 640, kHeight = 480;
constexpr int kCentreX = kWidth / 2, kCentreY = kHeight / 2;
constexpr double kAngle = 30.0 * 3.14159265358979323846 / 180.0;
constexpr double kScale = 1.5;

// A 32-bit pixel buffer seen as a memory image and a pixman image.
struct Surface {
  std::vector<std::uint32_t> pixels;
  MEMIMG image{};
  pixman_image_t* pixman = nullptr;

  Surface(int w, int h, std::uint32_t seed) : pixels(std::size_t(w) * h) {
    std::mt19937 random(seed);
    for (std::uint32_t& p : pixels) p = random() | 0xFF000000;
    MemImgCreate(&image, w, h, w * 4, 0, kMemImgKind32, 0, 0, 0, reinterpret_cast<std::uint8_t*>(pixels.data()));
    image.shared->colorKeyFlag = 0;
    pixman = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, pixels.data(), w * 4);
  }
  ~Surface() {
    MemImgRelease(&image);
    pixman_image_unref(pixman);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
};

// The destination box of the turned sprite, clipped to the image.
struct Box {
  int left, top, width, height;
};
Box SpriteBox() {
  const double half = kSprite * kScale / 2 * (std::cos(kAngle) + std::sin(kAngle));
  const int left = std::max(0, static_cast<int>(std::floor(kCentreX - half)));
  const int right = std::min(kWidth, static_cast<int>(std::ceil(kCentreX + half)));
  const int top = std::max(0, static_cast<int>(std::floor(kCentreY - half)));
  const int bottom = std::min(kHeight, static_cast<int>(std::ceil(kCentreY + half)));
  return {left, top, right - left, bottom - top};
}

void ReportRate(benchmark::State& state) {
  const Box box = SpriteBox();
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * box.width * box.height / 1e6,
                                               benchmark::Counter::kIsRate);
}

void Ours(benchmark::State& state) {
  Surface sprite(kSprite, kSprite, 1), screen(kWidth, kHeight, 2);
  MemImgInitTables();
  MemImgSetBlend(0, 255);
  MemImgSetTint(0xFFFFFF);
  const win32::RECT clip{0, 0, kWidth, kHeight};
  MemImgSetClipRect(&clip);
  for (auto _ : state) {
    MemImgRotateBlit(&screen.image, &sprite.image, kCentreX, kCentreY, static_cast<float>(kAngle),
                     static_cast<float>(kScale), static_cast<float>(kScale), 0, 0, 0, nullptr);
    benchmark::ClobberMemory();
  }
  ReportRate(state);
}

void Pixman(benchmark::State& state) {
  Surface sprite(kSprite, kSprite, 1), screen(kWidth, kHeight, 2);
  // Destination -> source: the centre back to the sprite's centre, turned
  // back and scaled down.
  const double c = std::cos(kAngle) / kScale, s = std::sin(kAngle) / kScale;
  pixman_f_transform_t inverse{};
  inverse.m[0][0] = c;
  inverse.m[0][1] = s;
  inverse.m[0][2] = kSprite / 2 - (c * kCentreX + s * kCentreY);
  inverse.m[1][0] = -s;
  inverse.m[1][1] = c;
  inverse.m[1][2] = kSprite / 2 - (-s * kCentreX + c * kCentreY);
  inverse.m[2][2] = 1;
  pixman_transform_t fixed;
  pixman_transform_from_pixman_f_transform(&fixed, &inverse);
  pixman_image_set_transform(sprite.pixman, &fixed);
  pixman_image_set_filter(sprite.pixman, PIXMAN_FILTER_NEAREST, nullptr, 0);
  const Box box = SpriteBox();
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, sprite.pixman, nullptr, screen.pixman, box.left, box.top, 0, 0,
                             box.left, box.top, box.width, box.height);
    benchmark::ClobberMemory();
  }
  ReportRate(state);
}

BENCHMARK(Ours)->Name("Rotate30Scale1.5/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Pixman)->Name("Rotate30Scale1.5/pixman")->Unit(benchmark::kMicrosecond);

}  // namespace
