// The graph draws of one 640 x 480 frame on the software path, one core:
// 500 alpha-blended 32 x 32 sprites with transparency and 100 rotated and
// scaled ones.
//   SpriteFrameFrontEnd:  the frame through Graphics_Graph_DrawAt and
//                         Graphics_Graph_DrawRotated (checks, lookups,
//                         the rasteriser).
//   SpriteFrameRasteriser: the same pixels through the rasteriser's blits
//                         called directly: the cost the front end adds
//                         should stay small beside it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/image/rasteriser/RzMemImgBlit.h"
#include "library/image/rasteriser/RzMemImgRotateBlit.h"
#include "bench/library/graphics/bench_sprite.h"
#include "platform/win32/modules/com.h"

namespace {

using namespace RuZiv;

// The scene keeps the plain sprites and the rotated ones in one list: entries 0 to 499 are drawn
// upright, entries 500 to 599 rotated and scaled.
constexpr int kSprites = 500;
constexpr int kRotated = 100;
constexpr int kSide = 32;

struct Placement {
  float x;
  float y;
  float angle;
  float scale;
};

struct Scene {
  // -1 also marks a scene not built yet; TheScene builds it while the handle is negative.
  ObjectHandle sprite = -1;
  std::vector<Placement> places;
};

ObjectHandle MakeSprite() { return MakeBenchSprite(kSide); }

// Starts the graphics and builds the scene on the first call, then returns the same one, so both
// benchmarks draw identical placements whichever runs first.
const Scene& TheScene() {
  static Scene scene;
  if (scene.sprite >= 0) return scene;
  win32::CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED);
  g_WindowState.windowMode = 1;
  BaseImage_Initialize();
  g_GraphicsScreen.colorBits = 32;
  Graphics_Initialize();
  g_SystemWin.started = 1;
  scene.sprite = MakeSprite();
  std::mt19937 random(36);
  // A 32-pixel sprite placed by its left edge keeps at least half its width on the 640-pixel
  // screen: at x = -16 it covers columns -16 to 15. The y range does the same for 480 rows.
  std::uniform_real_distribution<float> x(-16, 624);
  std::uniform_real_distribution<float> y(-16, 464);
  std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
  std::uniform_real_distribution<float> scale(0.5f, 2.0f);
  // Braces evaluate left to right, so the order of the random draws is fixed. Upright sprites draw
  // an angle and scale too, but leave them unused.
  for (int i = 0; i < kSprites + kRotated; ++i) scene.places.push_back({x(random), y(random), angle(random), scale(random)});
  // Set once here; neither benchmark loop changes the blend, so the rotated sprites are blended as
  // well.
  Graphics_DrawState_SetBlend(kBlendAlpha, 160);
  return scene;
}

void SpriteFrameFrontEnd(benchmark::State& state) {
  const Scene& scene = TheScene();
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      const Placement& p = scene.places[i];
      Graphics_Graph_DrawAt(static_cast<int>(p.x), static_cast<int>(p.y), scene.sprite, 1);
    }
    for (int i = kSprites; i < kSprites + kRotated; ++i) {
      const Placement& p = scene.places[i];
      Graphics_Graph_DrawRotated(p.x, p.y, p.scale, p.angle, scene.sprite, 1, 0, 0);
    }
  }
  // Counts 600 draws per frame, so the item rate is sprites per second.
  state.SetItemsProcessed(state.iterations() * (kSprites + kRotated));
}
BENCHMARK(SpriteFrameFrontEnd)->Unit(benchmark::kMillisecond);

void SpriteFrameRasteriser(benchmark::State& state) {
  const Scene& scene = TheScene();
  // Must follow TheScene, which starts the graphics and makes the sprite. Both images are fetched
  // before the loop, so the handle lookup stays out of the timing.
  MEMIMG* screen = g_GraphicsState.softwareTarget;
  const MEMIMG* sprite = Graphics_Graph_SoftImage(Graphics_Graph_Lookup(scene.sprite));
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      const Placement& p = scene.places[i];
      MemImgBlit(screen, sprite, static_cast<int>(p.x), static_cast<int>(p.y), 1, nullptr);
    }
    for (int i = kSprites; i < kSprites + kRotated; ++i) {
      const Placement& p = scene.places[i];
      // The cast drops the fraction, so x = 100.9 is drawn at 100; the single scale is passed
      // twice.
      MemImgRotateBlit(screen, sprite, static_cast<int>(p.x), static_cast<int>(p.y), p.angle, p.scale, p.scale, 1, 0,
                       0, nullptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * (kSprites + kRotated));
}
BENCHMARK(SpriteFrameRasteriser)->Unit(benchmark::kMillisecond);

}  // namespace
