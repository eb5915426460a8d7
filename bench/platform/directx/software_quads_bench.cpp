// The quad frame (quad_scene.h) through the layer's software graph draw
// (Graphics_Graph_DrawAt, alpha 160, one sprite), one core: what the
// player draws with where OpenGL is a rasteriser on the processor, to set
// beside platform_draw_cost_bench's figures for the stand-ins.

#include <benchmark/benchmark.h>

#include "bench/library/graphics/bench_sprite.h"
#include "bench/platform/directx/quad_scene.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "platform/win32/modules/com.h"

namespace {

using namespace quad_scene;

void QuadsSoftwarePath(benchmark::State& state) {
  using namespace RuZiv;
  static const ObjectHandle sprite = [] {
    win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
    g_WindowState.windowMode = 1;
    BaseImage_Initialize();
    g_GraphicsScreen.colorBits = 32;
    Graphics_Initialize();
    g_SystemWin.started = 1;
    Graphics_DrawState_SetBlend(kBlendAlpha, 160);
    return MakeBenchSprite(kSide);
  }();
  if (Graphics_Graph_DrawAt(0, 0, sprite, 1) != 0 || g_GraphicsState.softwareTarget == nullptr) {
    state.SkipWithError("the software path does not draw");
    return;
  }
  for (auto _ : state) {
    for (const auto& [x, y] : Places())
      Graphics_Graph_DrawAt(static_cast<int>(x), static_cast<int>(y), sprite, 1);
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(QuadsSoftwarePath)->Unit(benchmark::kMillisecond);

}  // namespace
