// Drawing a line of 40 Japanese and ASCII characters (IPAGothic 16, plain)
// on the software path of a 640 x 480 32-bit screen:
//   DirectWrite:      no blend, so the glyphs are written straight into
//                     the screen, as plain text in the common case is;
//   ThroughWorkImage: the same text with add blending, rendered into the
//                     work image and blitted from there, the route the
//                     direct write spares.
// The glyphs are cached before timing in both.

#include <benchmark/benchmark.h>

#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont_Internal.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/image/base/RzBaseImage.h"

namespace {

using namespace RuZiv;

const char16_t* const kLine = u"日本語のテキストを描く速さを測る。Text drawing speed 12345!";

// The graphics system on the software path and the font, made once.
int Font() {
  static int handle = -1;
  if (handle >= 0) return handle;
  g_WindowState.active = 1;
  g_WindowState.windowMode = 1;
  g_GraphicsScreen.width = 640;
  g_GraphicsScreen.height = 480;
  g_GraphicsScreen.colorBits = 32;
  BaseImage_Initialize();
  Graphics_Initialize();
  const FontCreateSettings settings{1, 0};
  handle = Font_CreateHandleFromFace(&settings, u"IPAGothic", 16, 4, 0, 0, 0, 0, -1, 0);
  Font_DrawStringWide(0, 0, kLine, -1, 0xFFFFFF, handle, 0, 0);
  return handle;
}

void Draw(benchmark::State& state, int blendMode) {
  const int handle = Font();
  Graphics_DrawState_SetBlend(blendMode, 255);
  for (auto _ : state) benchmark::DoNotOptimize(Font_DrawStringWide(8, 200, kLine, -1, 0xFFFFFF, handle, 0, 0));
  Graphics_DrawState_SetBlend(kBlendNone, 255);
  state.SetItemsProcessed(state.iterations());
}

void BM_DirectWrite(benchmark::State& state) { Draw(state, kBlendNone); }
void BM_ThroughWorkImage(benchmark::State& state) { Draw(state, kBlendAdd); }

BENCHMARK(BM_DirectWrite);
BENCHMARK(BM_ThroughWorkImage);

}  // namespace
