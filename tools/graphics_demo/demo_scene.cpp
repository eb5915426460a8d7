#include "tools/graphics_demo/demo_scene.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "library/font/RzFont.h"
#include "library/font/handles/RzFontFallback.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"

namespace graphics_demo {

using namespace RuZiv;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::uint32_t Rgb(int red, int green, int blue) { return ColorFormat_ScreenColor(red, green, blue); }

// A position on a circle, in whole pixels, for the step `step` of `steps`.
int Around(int centre, int radius, int step, int steps, bool sine) {
  const double angle = 2 * kPi * step / steps;
  return centre + static_cast<int>(std::lround(radius * (sine ? std::sin(angle) : std::cos(angle))));
}

// A graph of the given size whose A8R8G8B8 pixels `colour` gives.
ObjectHandle GraphFromPixels(int width, int height, std::uint32_t (*colour)(int x, int y)) {
  BaseImage image{};
  if (BaseImage_CreateARGB8(width, height, &image) != 0) return -1;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.pixels + y * image.pitch);
    for (int x = 0; x < width; ++x) row[x] = colour(x, y);
  }
  const ObjectHandle graph = Graphics_Graph_CreateFromBaseImage(&image, nullptr, 0, 0);
  BaseImage_Release(&image);
  return graph;
}

std::uint32_t SpritePixel(int x, int y) {
  const double distance = std::hypot(x - 15.5, y - 15.5);
  const int alpha = distance < 12 ? 255 : distance < 16 ? static_cast<int>(255 * (16 - distance) / 4) : 0;
  // The red eye sits left of centre, so that a mirrored sprite shows it.
  const bool eye = std::hypot(x - 10.0, y - 13.0) < 5;
  const std::uint32_t body = eye ? 0xC03020u : (y / 4) % 2 == 0 ? 0xF0C040u : 0x40E0F0u;
  return static_cast<std::uint32_t>(alpha) << 24 | body;
}

std::uint32_t TilePixel(int x, int y) { return (x < 8) == (y < 8) ? 0xFF4060A0u : 0xFFD0D8E0u; }

// Brighter to the right and down: the fade sweeps diagonally.
std::uint32_t RulePixel(int x, int y) {
  const auto level = static_cast<std::uint32_t>((x + y) * 255 / 62);
  return 0xFF000000u | level << 16 | level << 8 | level;
}

}  // namespace

int MakeSceneAssets(SceneAssets* assets) {
  assets->sprite = GraphFromPixels(32, 32, &SpritePixel);
  assets->tile = GraphFromPixels(16, 16, &TilePixel);
  // A blend graph is stored as brightness only: the creation setting that
  // the loads of rule images raise makes it so.
  int& asBlendGraph = g_GraphicsState.graphCreate.blendGraph;
  const int kept = asBlendGraph;
  asBlendGraph = 1;
  assets->rule = GraphFromPixels(32, 32, &RulePixel);
  asBlendGraph = kept;
  if (Font_CreateFallbackFont(&assets->font) != 0) return -1;
  return assets->sprite < 0 || assets->tile < 0 || assets->rule < 0 ? -1 : 0;
}

void ReleaseSceneAssets(SceneAssets* assets) {
  for (ObjectHandle* graph : {&assets->sprite, &assets->tile, &assets->rule}) {
    if (*graph >= 0) Graphics_Graph_Delete(*graph);
    *graph = -1;
  }
  if (assets->font >= 0) Font_DeleteHandle(assets->font);
  assets->font = -1;
}

void DrawScene(const SceneAssets& a, int frame) {
  const std::uint32_t white = Rgb(255, 255, 255);
  const double turn = frame * kPi / 48;

  // A band of tiles scrolling left, and every primitive drawn plain.
  Graphics_DrawState_SetBlend(kBlendNone, 0);
  Graphics_Graph_DrawTiled(0, 0, 640, 40, frame * 2, 0, 1.0, 0.0, a.tile, 0);
  const int slide = frame * 4 % 120;
  Graphics_Prim_FillBox(10 + slide, 56, 70 + slide, 104, Rgb(48, 96, 200));
  Graphics_Prim_Box(200, 56, 270, 104, white, 0);
  Graphics_Prim_BoxOutline(208, 64, 262, 96, Rgb(255, 200, 0));
  Graphics_Prim_Line(290, 80, Around(290, 26, frame, 48, false), Around(80, 26, frame, 48, true), white, 1);
  Graphics_Prim_ThickLine(330, 60, 380, 100 - frame % 40, Rgb(255, 120, 40), 5);
  Graphics_Prim_Circle(430, 80, 14, Rgb(80, 220, 120), 1, 1);
  Graphics_Prim_Circle(430, 80, 18 + frame % 6, Rgb(80, 220, 120), 0, 3);
  Graphics_Prim_Oval(510, 80, 20 + frame % 20, 14, Rgb(200, 80, 220), 1, 1);
  Graphics_Prim_Triangle(580, 56, 630, 104, 560, 104, Rgb(240, 240, 80), 1);
  Graphics_Prim_Triangle(590, 70, 620, 100, 600, 100, Rgb(20, 20, 20), 0);

  // The four blending modes over a grey band, each under its name.
  Graphics_Prim_FillBox(0, 120, 640, 220, Rgb(128, 128, 128));
  const struct {
    int mode;
    int parameter;
    const char* name;
  } blends[] = {{kBlendAlpha, 128, "alpha"}, {kBlendAdd, 255, "add"}, {kBlendSubtract, 255, "sub"},
                {kBlendMultiply, 255, "mul"}};
  for (int i = 0; i < 4; ++i) {
    const int x = 80 + i * 160;
    Graphics_DrawState_SetBlend(blends[i].mode, blends[i].parameter);
    Graphics_Prim_Circle(x, 162, 24 + (frame + i * 5) % 16, Rgb(60 + i * 40, 200 - i * 30, 90), 1, 1);
    Graphics_Prim_FillBox(x - 60, 196, x + 60, 212, Rgb(200, 120, 60));
    Graphics_DrawState_SetBlend(kBlendNone, 0);
    Font_DrawString(x - 20, 124, blends[i].name, white, a.font, 0, 0);
  }

  // The graph draws: alpha-blended sprites on a circle, then plain,
  // stretched and mirrored, rotated, faded in through the blend graph, and
  // a turning tiled fill.
  Graphics_DrawState_SetBlend(kBlendAlpha, 255);
  for (int i = 0; i < 6; ++i)
    Graphics_Graph_DrawAt(Around(90, 50, i * 8 + frame, 48, false) - 16, Around(320, 50, i * 8 + frame, 48, true) - 16,
                          a.sprite, 1);
  Graphics_Graph_DrawStretched(280, 260, 200, 340, a.sprite, 1);
  Graphics_Graph_DrawRotated(340, 300, 2.0, turn, a.sprite, 1, 0, 0);
  Graphics_Graph_DrawWithBlendGraph(392, 284, a.sprite, 1, a.rule, frame * 4 % 256, 64);
  Graphics_DrawState_SetBlend(kBlendNone, 0);
  Graphics_Graph_DrawTiled(450, 240, 630, 400, 0, frame, 1.5, turn / 4, a.tile, 0);

  // Text in the built-in font, plain and twice the size.
  char line[32];
  std::snprintf(line, sizeof line, "frame %d", frame);
  Font_DrawString(16, 416, "graphics demo", white, a.font, 0, 0);
  Font_DrawStringScaled(16, 440, 2.0, 2.0, line, Rgb(255, 220, 120), a.font, 0, 0);
}

}  // namespace graphics_demo
