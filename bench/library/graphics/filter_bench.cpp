// The CPU Gauss blur with a 32-pixel kernel over a 640 x 480 graph on one
// core:
//   GaussRunner:    ImageFilter_Apply in place on a software graph (the
//                   graph read into a work image, both passes, the result
//                   written back).
//   GaussPlainLoop: the same blur of the same pixels in a plain loop over
//                   a vector, every tap clamped to the image: the
//                   reference the runner should stay close to.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "platform/win32/modules/com.h"

namespace {

using namespace RuZiv;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The plain loop halves this to 16 weights, the centre and 15 more, each of the 15 covering two
// taps on either side.
constexpr int kKernel = 32;
// Divided by 100 in the plain loop, so 800 becomes 8.0, the divisor in the exponent of the
// weights.
constexpr int kPowerHundredths = 800;

// The fixed seed gives both benchmarks the same pixels on every run.
std::vector<std::uint8_t> RandomBytes() {
  std::mt19937 random(37);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// The library may call a benchmark function several times while it settles the iteration count, so
// the start-up sits behind a static flag, while each call makes a new graph that the caller must
// delete.
ObjectHandle NoisyGraph() {
  static bool started = false;
  if (!started) {
    win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
    g_WindowState.windowMode = 1;
    BaseImage_Initialize();
    g_GraphicsScreen.colorBits = 32;
    Graphics_Initialize();
    started = true;
  }
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 32, 1, 0);
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, kWidth, kHeight, 0, 0, 0, 0, 0);
  BaseImage image{};
  BaseImage_CreateARGB8(kWidth, kHeight, &image);
  const std::vector<std::uint8_t> bytes = RandomBytes();
  // Copied row by row because the vector holds rows of exactly 2560 bytes, while the image's rows
  // lie pitch bytes apart.
  for (int y = 0; y < kHeight; ++y) std::copy_n(&bytes[static_cast<std::size_t>(y) * kWidth * 4], kWidth * 4, image.pixels + y * image.pitch);
  Graphics_Graph_WriteImageRect(0, 0, kWidth, kHeight, 0, 0, graph, &image, nullptr, 0, 0, 0, 0);
  BaseImage_Release(&image);
  return graph;
}

void GaussRunner(benchmark::State& state) {
  const ObjectHandle graph = NoisyGraph();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ImageFilter_Apply(graph, kImageFilter_Gauss, kKernel, kPowerHundredths));
  }
  Graphics_Graph_Delete(graph);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(GaussRunner)->Unit(benchmark::kMillisecond);

void GaussPlainLoop(benchmark::State& state) {
  const int n = kKernel / 2;
  const double v = kPowerHundredths / 100.0;
  std::vector<float> w(static_cast<std::size_t>(n));
  float total = 0;
  for (int j = 0; j < n; ++j) {
    // With v = 8 this is exp(-j * j / 16): 1 at the centre, about 0.37 at j = 4.
    w[j] = static_cast<float>(std::exp(-0.5 * j * j / v));
    // Weights past the centre count twice, once for each side, so that centre and sides together
    // come to 1.
    total += (j == 0 ? 1 : 2) * w[j];
  }
  std::vector<int> weights(static_cast<std::size_t>(n));
  // 16.16 fixed point, rounded down, so the sum does not pass 65536 and a result still fits a
  // byte. The centre gets about 9240; from j = 13 on the weights are 0, yet their taps are still
  // read.
  for (int j = 0; j < n; ++j) weights[j] = static_cast<int>(w[j] / total * 65536);
  std::vector<std::uint8_t> image = RandomBytes();
  std::vector<std::uint8_t> across(image.size());
  const auto pass = [&](const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, bool horizontal) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        for (int c = 0; c < 4; ++c) {
          const auto at = [&](int k) {
            const int xx = horizontal ? std::clamp(x + k, 0, kWidth - 1) : x;
            const int yy = horizontal ? y : std::clamp(y + k, 0, kHeight - 1);
            return in[(static_cast<std::size_t>(yy) * kWidth + xx) * 4 + c];
          };
          int sides = 0;
          // Each weight serves two neighbouring taps per side: j = 1 takes offsets 1 and 2, j = 15
          // takes 29 and 30. That doubles the sum, hence the halving below.
          for (int j = 1; j < n; ++j) sides += weights[j] * (at(1 - 2 * j) + at(2 * j - 1) + at(-2 * j) + at(2 * j));
          out[(static_cast<std::size_t>(y) * kWidth + x) * 4 + c] =
              static_cast<std::uint8_t>((at(0) * weights[0] + (sides >> 1)) >> 16);
        }
      }
    }
  };
  // Each iteration blurs the previous result again; the integer work is the same whatever the
  // pixels hold. A pass needs separate buffers, as it reads neighbours it would otherwise have
  // overwritten.
  for (auto _ : state) {
    pass(image, across, true);
    pass(across, image, false);
    benchmark::DoNotOptimize(image.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(GaussPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
