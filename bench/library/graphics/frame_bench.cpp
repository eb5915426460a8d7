// A whole 640 x 480 frame on the software path, one core, presented into a
// window of SDL's dummy driver:
//   Frame:           clear, 500 alpha-blended 32 x 32 sprites, 100 rotated
//                    sprites, 50 lines, 20 filled circles through the
//                    front end's graph draws and primitives, then the flip
//                    (which presents). Goal: at most 8 ms per frame.
//   FrameRasteriser: the same frame with the software rasteriser's calls
//                    made directly on the back screen: what the front end
//                    adds should stay small beside it.
//   ClearAndFlip:    the clear and the flip alone, the reference that shows
//                    what the frame's drawing adds.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/image/rasteriser/RzMemImgBlit.h"
#include "library/image/rasteriser/RzMemImgRotateBlit.h"
#include "library/image/rasteriser/RzMemImgShapes.h"
#include "bench/library/graphics/bench_sprite.h"
#include "platform/win32/modules/com.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/window.h"

namespace {

using namespace RuZiv;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSprites = 500;
constexpr int kRotated = 100;
constexpr int kLines = 50;
constexpr int kCircles = 20;
constexpr int kSide = 32;
constexpr int kCircleRadius = 30;
constexpr std::uint32_t kCircleColour = 0x40C080;

struct Placement {
  int x;
  int y;
  float angle;
};

struct Scene {
  ObjectHandle sprite = -1;
  std::vector<Placement> sprites;
  std::vector<Placement> rotated;
  std::vector<MemImgLineRecord> lines;
  std::vector<Placement> circles;
};

win32::LRESULT PlainProcedure(win32::HWND window, win32::UINT message, win32::WPARAM w, win32::LPARAM l) {
  return win32::DefWindowProcA(window, message, w, l);
}

// The graphics started on the software path with a shown window as the
// main window, the back screen selected and no wait for the retrace.
void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  win32::SetWindowSearchAcrossProcesses(false);
  win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
  win32::WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &PlainProcedure;
  windowClass.lpszClassName = "FrameBench";
  win32::RegisterClassExA(&windowClass);
  g_WindowState.mainWindow = win32::CreateWindowExA(0, "FrameBench", "frame", win32::WS_POPUP | win32::WS_VISIBLE, 0,
                                                    0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  g_WindowState.windowMode = 1;
  g_WindowState.active = 1;
  g_WindowState.clientRect = {0, 0, kWidth, kHeight};
  Graphics_Screen_SetMode(kWidth, kHeight, 32, 0);
  g_SystemWin.started = 1;
  Graphics_Initialize();
  Graphics_DrawTarget_Set(kDrawTargetBackScreen);
  g_GraphicsScreen.noVSyncWait = 1;
}

ObjectHandle MakeSprite() { return MakeBenchSprite(kSide); }

const Scene& TheScene() {
  static Scene scene;
  if (scene.sprites.empty()) {
    scene.sprite = MakeSprite();
    std::mt19937 random(11);
    const auto place = [&](int margin) {
      return Placement{static_cast<int>(random() % (kWidth + margin)) - margin / 2,
                       static_cast<int>(random() % (kHeight + margin)) - margin / 2,
                       static_cast<float>(random() % 6283) / 1000.0f};
    };
    for (int i = 0; i < kSprites; ++i) scene.sprites.push_back(place(32));
    for (int i = 0; i < kRotated; ++i) scene.rotated.push_back(place(32));
    for (int i = 0; i < kCircles; ++i) scene.circles.push_back(place(0));
    for (int i = 0; i < kLines; ++i) {
      const Placement a = place(0);
      const Placement b = place(0);
      scene.lines.push_back({a.x, a.y, b.x, b.y, static_cast<std::int32_t>(random() & 0xFFFFFF), 0});
    }
  }
  return scene;
}

void DrawFrame(const Scene& scene) {
  Graphics_DrawState_SetBlend(kBlendAlpha, 160);
  for (const Placement& p : scene.sprites) Graphics_Graph_DrawAt(p.x, p.y, scene.sprite, 1);
  Graphics_DrawState_SetBlend(kBlendNone, 0);
  for (const Placement& p : scene.rotated)
    Graphics_Graph_DrawRotated(static_cast<float>(p.x), static_cast<float>(p.y), 1.0, p.angle, scene.sprite, 1, 0, 0);
  for (const MemImgLineRecord& l : scene.lines)
    Graphics_Prim_Line(l.x1, l.y1, l.x2, l.y2, static_cast<std::uint32_t>(l.colour), 1);
  for (const Placement& p : scene.circles) Graphics_Prim_Circle(p.x, p.y, kCircleRadius, kCircleColour, 1, 1);
}

// The same pixels through the rasteriser, with the state the front end
// would set.
void DrawFrameRasteriser(const Scene& scene) {
  MEMIMG* screen = Graphics_DrawTarget_SoftImage();
  const MEMIMG* sprite = Graphics_Graph_SoftImage(Graphics_Graph_Lookup(scene.sprite));
  const win32::RECT whole{0, 0, kWidth, kHeight};
  MemImgSetClipRect(&whole);
  MemImgSetTint(0xFFFFFF);
  MemImgSetBlend(kBlendAlpha, 160);
  for (const Placement& p : scene.sprites) MemImgBlit(screen, sprite, p.x, p.y, 1, nullptr);
  MemImgSetBlend(kBlendNone, 0);
  for (const Placement& p : scene.rotated)
    MemImgRotateBlit(screen, sprite, p.x, p.y, p.angle, 1.0f, 1.0f, 1, 0, 0, nullptr);
  MemImgDrawLines(screen, scene.lines.data(), static_cast<std::int32_t>(scene.lines.size()));
  for (const Placement& p : scene.circles) MemImgDrawCircle(screen, p.x, p.y, kCircleRadius, kCircleColour, 1, 0, 0);
}

void Frame(benchmark::State& state) {
  StartOnce();
  const Scene& scene = TheScene();
  for (auto _ : state) {
    Graphics_Screen_Clear(nullptr);
    DrawFrame(scene);
    benchmark::DoNotOptimize(Graphics_Screen_Flip());
  }
}
// The time column is the time per frame.
BENCHMARK(Frame)->Unit(benchmark::kMillisecond);

void FrameRasteriser(benchmark::State& state) {
  StartOnce();
  const Scene& scene = TheScene();
  for (auto _ : state) {
    Graphics_Screen_Clear(nullptr);
    DrawFrameRasteriser(scene);
    benchmark::DoNotOptimize(Graphics_Screen_Flip());
  }
}
BENCHMARK(FrameRasteriser)->Unit(benchmark::kMillisecond);

void ClearAndFlip(benchmark::State& state) {
  StartOnce();
  for (auto _ : state) {
    Graphics_Screen_Clear(nullptr);
    benchmark::DoNotOptimize(Graphics_Screen_Flip());
  }
}
BENCHMARK(ClearAndFlip)->Unit(benchmark::kMillisecond);

}  // namespace
