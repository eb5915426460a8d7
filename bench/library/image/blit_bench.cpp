// The software rasteriser's blits on 640 x 480 and 1920 x 1080 images, in
// destination Mpx/s, each beside SDL2 (SDL_BlitSurface, SDL_BlitScaled)
// and pixman (pixman_image_composite32) on the same pixel buffers:
//   Copy:     32-bit copy (ours mode 0; SDL blend none; pixman SRC).
//   Alpha:    a source with random per-pixel alpha over a 32-bit image
//             (ours mode 0 with the alpha factor; SDL blend; pixman OVER,
//             which reads the same bytes as premultiplied colour).
//   Add:      saturating add of an opaque image (ours mode 2 at 255; SDL
//             add with alpha 255; pixman ADD).
//   Stretch2: a half-size image stretched to the full size, nearest
//             sample (ours copy; SDL_BlitScaled; pixman SRC through a
//             0.5 scale with the nearest filter).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "library/image/memimg/RzMemImg.h"
#include "library/image/rasteriser/RzMemImgBlit.h"

namespace {

using namespace RuZiv;

enum class Case { Copy, Alpha, Add, Stretch2 };

// A 32-bit pixel buffer seen as a memory image, an SDL surface and a
// pixman image at once.
struct Surface {
  int width, height;
  std::vector<std::uint32_t> pixels;
  MEMIMG image{};
  SDL_Surface* sdl = nullptr;
  pixman_image_t* pixman = nullptr;

  Surface(int w, int h, bool alpha, std::uint32_t seed) : width(w), height(h), pixels(std::size_t(w) * h) {
    std::mt19937 random(seed);
    for (std::uint32_t& p : pixels) p = alpha ? random() : (random() | 0xFF000000);
    MemImgCreate(&image, w, h, w * 4, 0, kMemImgKind32, 0, alpha ? 1 : 0, 0,
                 reinterpret_cast<std::uint8_t*>(pixels.data()));
    image.shared->colorKeyFlag = 0;
    sdl = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4,
                                             alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_XRGB8888);
    pixman = pixman_image_create_bits(alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, w, h, pixels.data(), w * 4);
  }
  ~Surface() {
    MemImgRelease(&image);
    SDL_FreeSurface(sdl);
    pixman_image_unref(pixman);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
};

struct Scene {
  Surface source;
  Surface destination;
  Scene(Case c, int w, int h)
      : source(c == Case::Stretch2 ? w / 2 : w, c == Case::Stretch2 ? h / 2 : h, c == Case::Alpha, 1),
        destination(w, h, false, 2) {}
};

void ReportRate(benchmark::State& state, int w, int h) {
  state.counters["Mpx/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * w * h / 1e6, benchmark::Counter::kIsRate);
}

void Ours(benchmark::State& state, Case c, int w, int h) {
  MemImgInitTables();
  Scene scene(c, w, h);
  const win32::RECT clip{0, 0, w, h};
  MemImgSetClipRect(&clip);
  MemImgSetTint(0xFFFFFF);
  MemImgSetBlend(c == Case::Add ? 2 : 0, 255);
  for (auto _ : state) {
    if (c == Case::Stretch2) {
      MemImgStretchBlit(&scene.destination.image, &scene.source.image, 0, 0, w, h, 0, nullptr);
    } else {
      MemImgBlit(&scene.destination.image, &scene.source.image, 0, 0, 0, nullptr);
    }
    benchmark::DoNotOptimize(scene.destination.pixels.data());
    benchmark::ClobberMemory();
  }
  ReportRate(state, w, h);
}

void Sdl(benchmark::State& state, Case c, int w, int h) {
  Scene scene(c, w, h);
  const SDL_BlendMode mode =
      c == Case::Alpha ? SDL_BLENDMODE_BLEND : (c == Case::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_NONE);
  SDL_SetSurfaceBlendMode(scene.source.sdl, mode);
  SDL_Rect whole{0, 0, w, h};
  for (auto _ : state) {
    if (c == Case::Stretch2) {
      SDL_BlitScaled(scene.source.sdl, nullptr, scene.destination.sdl, &whole);
    } else {
      SDL_BlitSurface(scene.source.sdl, nullptr, scene.destination.sdl, nullptr);
    }
    benchmark::DoNotOptimize(scene.destination.pixels.data());
    benchmark::ClobberMemory();
  }
  ReportRate(state, w, h);
}

void Pixman(benchmark::State& state, Case c, int w, int h) {
  Scene scene(c, w, h);
  const pixman_op_t op = c == Case::Alpha ? PIXMAN_OP_OVER : (c == Case::Add ? PIXMAN_OP_ADD : PIXMAN_OP_SRC);
  if (c == Case::Stretch2) {
    pixman_transform_t half;
    pixman_transform_init_scale(&half, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(scene.source.pixman, &half);
    pixman_image_set_filter(scene.source.pixman, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  for (auto _ : state) {
    pixman_image_composite32(op, scene.source.pixman, nullptr, scene.destination.pixman, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::DoNotOptimize(scene.destination.pixels.data());
    benchmark::ClobberMemory();
  }
  ReportRate(state, w, h);
}

#define BLIT_BENCH(CASE, W, H)                                                                    \
  BENCHMARK_CAPTURE(Ours, CASE##_##W##x##H, Case::CASE, W, H)->Unit(benchmark::kMicrosecond);     \
  BENCHMARK_CAPTURE(Sdl, CASE##_##W##x##H, Case::CASE, W, H)->Unit(benchmark::kMicrosecond);      \
  BENCHMARK_CAPTURE(Pixman, CASE##_##W##x##H, Case::CASE, W, H)->Unit(benchmark::kMicrosecond)

BLIT_BENCH(Copy, 640, 480);
BLIT_BENCH(Copy, 1920, 1080);
BLIT_BENCH(Alpha, 640, 480);
BLIT_BENCH(Alpha, 1920, 1080);
BLIT_BENCH(Add, 640, 480);
BLIT_BENCH(Add, 1920, 1080);
BLIT_BENCH(Stretch2, 640, 480);
BLIT_BENCH(Stretch2, 1920, 1080);

}  // namespace
