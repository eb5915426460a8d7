// Thick rings on the software screen (640 x 480, 32-bit), alpha-blended
// at 128, on one core:
//   RingSpans:    Graphics_Prim_Circle with radius 150 and thickness 9:
//                 the span table filled in the kept work buffer, then at
//                 most two spans a row.
//   RingPerPixel: the same pixels (read once from a drawing of the ring)
//                 plotted one by one: the per-pixel drawing the span table
//                 replaces.
//   SmallBoxes:   1,000 alpha-blended 8 x 8 boxes (Graphics_Prim_FillBox)
//                 as the player draws them, with no call record.
//   SmallBoxesRecorded: the same with a test's call record on, each box
//                 formatted, locked and noted: the cost the player no
//                 longer pays.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/image/rasteriser/RzMemImgShapes.h"
#include "platform/win32/modules/com.h"

namespace {

using namespace RuZiv;

constexpr int kCentreX = 320, kCentreY = 240, kRadius = 150, kThickness = 9;
constexpr std::uint32_t kColour = 0x4080C0;

MEMIMG& Screen() {
  static bool started = false;
  if (!started) {
    win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
    g_WindowState.windowMode = 1;
    g_GraphicsScreen.colorBits = 32;
    Graphics_Initialize();
    started = true;
  }
  return g_GraphicsState.softScreens[0];
}

std::vector<std::pair<int, int>> RingPixels() {
  MEMIMG& screen = Screen();
  MemImgClearRect(&screen, nullptr, 0);
  Graphics_DrawState_SetBlend(kBlendNone, 0);
  Graphics_Prim_Circle(kCentreX, kCentreY, kRadius, 0xFFFFFF, 0, kThickness);
  std::vector<std::pair<int, int>> pixels;
  for (int y = 0; y < screen.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(screen.pixels + y * screen.shared->pitch);
    for (int x = 0; x < screen.width; ++x) {
      if ((row[x] & 0xFFFFFF) != 0) pixels.emplace_back(x, y);
    }
  }
  return pixels;
}

void RingSpans(benchmark::State& state) {
  Screen();
  Graphics_DrawState_SetBlend(kBlendAlpha, 128);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Graphics_Prim_Circle(kCentreX, kCentreY, kRadius, kColour, 0, kThickness));
  }
}
BENCHMARK(RingSpans)->Unit(benchmark::kMicrosecond);

void RingPerPixel(benchmark::State& state) {
  const std::vector<std::pair<int, int>> pixels = RingPixels();
  MEMIMG& screen = Screen();
  Graphics_DrawState_SetBlend(kBlendAlpha, 128);
  for (auto _ : state) {
    for (const auto& [x, y] : pixels) MemImgDrawLine(&screen, x, y, x + 1, y, kColour);
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(pixels.size());
}
BENCHMARK(RingPerPixel)->Unit(benchmark::kMicrosecond);

void DrawSmallBoxes(benchmark::State& state, bool recording) {
  Screen();
  Graphics_DrawState_SetBlend(kBlendAlpha, 128);
  CallTrace_SetRecording(recording);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const int x = (i * 37) % 632;
      const int y = (i * 53) % 472;
      benchmark::DoNotOptimize(Graphics_Prim_FillBox(x, y, x + 8, y + 8, kColour));
    }
    CallTrace_Clear();
  }
  CallTrace_SetRecording(false);
}

void SmallBoxes(benchmark::State& state) { DrawSmallBoxes(state, false); }
BENCHMARK(SmallBoxes)->Unit(benchmark::kMicrosecond);

void SmallBoxesRecorded(benchmark::State& state) { DrawSmallBoxes(state, true); }
BENCHMARK(SmallBoxesRecorded)->Unit(benchmark::kMicrosecond);

}  // namespace
