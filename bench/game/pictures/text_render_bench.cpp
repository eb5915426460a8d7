// A message of four lines, 120 characters in all (Japanese and ASCII, a
// colour change on each line), on the software path of a 640 x 480 32-bit
// screen, glyphs and font handles already cached:
//   RenderText:       the text renderer's drawing pass of the whole
//                     message, as the message window makes it each frame;
//   FontLayerGlyphs:  the font layer drawing the same 120 glyphs one by one
//                     at the same places, the floor the renderer stands on.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/shell/text/text_control_codes.h"
#include "game/pictures/text/text_block.h"
#include "game/pictures/text/text_renderer.h"
#include "game/pictures/text/text_resources.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "library/core/text/RzChar.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/image/base/RzBaseImage.h"

namespace {

// 30 characters per line.
const char* const kLines[] = {
    "勇者よ、よくぞ来た。Welcome, brave one!!",
    "この先の洞窟には恐ろしい魔物が住んでいる。Take care",
    "準備はいいか？Are you ready?? Yes/No.",
    "では、行くがよい。Go and may luck be...",
};

struct Glyph {
  std::string text;
  int x;
  int y;
  std::uint32_t colour;
};

struct Message {
  TextBlock block{16, 16};
  std::vector<Glyph> glyphs;
  std::int32_t handle = 0;
};

Message& TheMessage() {
  static Message* message = [] {
    RuZiv::g_WindowState.active = 1;
    RuZiv::g_WindowState.windowMode = 1;
    RuZiv::g_GraphicsScreen.width = 640;
    RuZiv::g_GraphicsScreen.height = 480;
    RuZiv::g_GraphicsScreen.colorBits = 32;
    RuZiv::BaseImage_Initialize();
    RuZiv::Graphics_Initialize();
    g_GameInfo.shortValues[kGameValueScreenWidth] = 640;
    g_GameInfo.shortValues[kGameValueScreenHeight] = 480;
    g_GameInfo.settingBytes[kGameSettingTextSpacing1] = 0;
    g_GameIni.SoftModeFlag = 1;
    g_ScreenZoom = 1;
    g_TileSize = 32;
    g_SystemState.fontSize = 24;
    g_TextResources.fallbackFace = "IPAGothic";
    g_TextResources.faceNames = {"IPAGothic", "IPAGothic", "IPAGothic", "IPAGothic"};
    g_TextResources.faceCharsets = {1, 1, 1, 1};
    auto* m = new Message;
    m->block.coloursStale = 0;
    m->block.colourTable = {0xFFFFFF, 0xFFC040};
    std::string text;
    for (const char* line : kLines) {
      if (!text.empty()) text += "\n";
      const std::string bytes = line;
      text += bytes.substr(0, 10) + MakeControlCode(TextControlCode::Colour, 1) + bytes.substr(10) +
              MakeControlCode(TextControlCode::Colour, 0);
    }
    m->block.requestedText = text;
    RenderText(m->block, false, 1.0, 1.0, 0.0);
    m->block.typingProgress = 1000000.0;
    RenderText(m->block, true, 1.0, 1.0, 0.0);
    // The same glyphs at the places the renderer gives them.
    m->handle = RuZiv::CreateFontToHandle("IPAGothic", 24, 5, 34, 1, 0, 0, -1);
    int y = 16;
    for (const char* line : kLines) {
      int x = 16;
      for (const char* p = line; *p != '\0';) {
        const int n = RuZiv::CharCode_GetCharByteCountPublic(932, p);
        const std::string ch(p, n);
        m->glyphs.push_back({ch, x, y, p - line >= 10 ? 0xFFC040U : 0xFFFFFFU});
        x += RuZiv::Font_MeasureString(ch.c_str(), n, m->handle, 0);
        p += n;
      }
      y += 24;
    }
    return m;
  }();
  return *message;
}

void BM_RenderText(benchmark::State& state) {
  Message& m = TheMessage();
  for (auto _ : state) {
    RenderText(m.block, true, 1.0, 1.0, 0.0);
    benchmark::DoNotOptimize(m.block.penX);
  }
  state.SetItemsProcessed(state.iterations() * 120);
}

void BM_FontLayerGlyphs(benchmark::State& state) {
  Message& m = TheMessage();
  for (auto _ : state)
    for (const Glyph& g : m.glyphs)
      benchmark::DoNotOptimize(RuZiv::Font_DrawString(g.x, g.y, g.text.c_str(), g.colour, m.handle, 0, 0));
  state.SetItemsProcessed(state.iterations() * 120);
}

BENCHMARK(BM_RenderText);
BENCHMARK(BM_FontLayerGlyphs);

}  // namespace
