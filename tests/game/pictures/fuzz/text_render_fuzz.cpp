// Fuzz target of the text renderer's walk over control codes. The first
// byte picks the settings, the second how many frames of typing run before
// the last drawing (255: the whole text at once), the rest is the text:
//   bit 0 also draw (else only measure); bit 1 a choice text; bit 2 screen
//   zoom 2; bit 3 text scale 200; bits 4-5 the data's compatibility version
//   (new, 229, 219, 202); bit 6 turned by half a radian; bit 7 scaled
//   (1.5, 0.75).
// The text is measured as its owner measures it and then drawn on a small
// software screen, frame by frame as the owner types it.
//
// Whatever the text, nothing may be read outside it or its tables, and:
//   measuring a second time gives the same line tables; drawing changes
//   none of the measured entries; with everything typed and no wait in the
//   text, drawing ends where measuring ended (unless the text begins with
//   a 0 byte, which makes every call start the typing again).
//
// Built with the corpus driver it runs as a test over corpus/text_render,
// once as it is and once with generated variations of it. Under the fuzzer
// (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   text_render_fuzz -max_total_time=300 corpus-copy/ tests/game/pictures/fuzz/corpus/text_render

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/pictures/text/text_block.h"
#include "game/pictures/text/text_renderer.h"
#include "game/pictures/text/text_resources.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/shell/state/text_charset.h"
#include "library/core/log/RzLog.h"
#include "library/core/text/RzChar.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/memimg/RzMemImg.h"
#include "tests/game/support/report_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

// Longer texts only take longer: every character is laid out alike.
constexpr std::size_t kLongestText = 600;
constexpr std::uint8_t kWholeText = 255;
constexpr char kFace[] = "IPAGothic";

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "text render fuzz: %s\n", what);
  std::abort();
}

// The graphics layer on a 320 x 240 software screen with the font system,
// and the game settings the renderer reads, made once and ended at exit
// (the font libraries check at their own end that nothing holds them).
struct Screen {
  test_support::TempDir logFolder;

  Screen() {
    const std::string folder = logFolder.path().string();
    const std::u16string wide(folder.begin(), folder.end());
    RuZiv::Log_SetDirectory(wide.c_str());
    RuZiv::CharCode_InitDefaults();
    RuZiv::g_WindowState.active = 1;
    RuZiv::g_WindowState.windowDestroyed = 0;
    RuZiv::g_WindowState.windowMode = 1;
    RuZiv::g_GraphicsHardware =
        RuZiv::GraphicsHardwareState{1, 0, RuZiv::kGraphicsApiSoftware, 0, nullptr, 0};
    RuZiv::g_GraphicsState = RuZiv::GraphicsState{};
    RuZiv::g_GraphicsScreen = RuZiv::GraphicsScreenState{};
    RuZiv::g_GraphicsScreen.width = 320;
    RuZiv::g_GraphicsScreen.height = 240;
    RuZiv::g_GraphicsScreen.colorBits = 32;
    RuZiv::BaseImage_Initialize();
    RuZiv::MemImgSetBlend(RuZiv::kBlendNone, 255);
    RuZiv::MemImgSetTint(0xFFFFFF);
    Require(RuZiv::Graphics_Initialize() == 0, "the graphics layer did not start");

    g_GameInfo.SetDefaults();
    g_GameInfo.shortValues[kGameValueScreenWidth] = 320;
    g_GameInfo.shortValues[kGameValueScreenHeight] = 240;
    g_GameInfo.settingBytes[kGameSettingTileSize] = 16;
    g_GameInfo.settingBytes[kGameSettingTextRenderer] = 2;
    g_GameInfo.settingBytes[kGameSettingTextSpacing1] = 8;
    g_GameInfo.settingBytes[kGameSettingTextSpacing2] = 6;
    g_GameIni.SoftModeFlag = 1;
    g_TileSize = 16;
    g_FrameStep = 1;
    g_TextCharset = 1;
    g_SystemState.fontSize = 24;
    g_SystemState.windowValues[1] = 2;
    g_SystemState.textDrawingValue = 12;
    g_SystemState.defaultTextSpeed = 60;
    g_RunState.windowsVersion.dwPlatformId = 2;
    g_RunState.choiceCount = 3;
    g_TextResources = TextResources();
    g_TextResources.fallbackFace = kFace;
    g_TextResources.faceNames = {kFace, kFace, kFace, kFace};
    g_TextResources.faceCharsets = {1, 1, 1, 1};
    g_TextResources.fontTypes = {0, 1};
    g_TextResources.textCodePage = 932;
  }
  ~Screen() {
    g_TextResources = TextResources();
    RuZiv::Graphics_Terminate();
    RuZiv::Font_TerminateSystem();
    RuZiv::BaseImage_Terminate();
    RuZiv::Log_Close();
    RuZiv::Log_SetDirectory(nullptr);
  }
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

struct Tables {
  std::vector<std::int32_t> widths;
  std::vector<std::int32_t> tops;
  std::vector<std::int32_t> heights;
  std::vector<std::int32_t> pixelWidths;

  explicit Tables(const TextBlock& block)
      : widths(block.lineWidths),
        tops(block.lineTops),
        heights(block.lineHeights),
        pixelWidths(block.linePixelWidths) {}
  bool operator==(const Tables&) const = default;
};

// Every entry `before` has is unchanged in `after` (which may have more).
bool KeepsEntries(const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after) {
  if (after.size() < before.size()) return false;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) return false;
  return true;
}

// A short or key wait stops the drawing where measuring goes on.
bool HasWait(const std::string& text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == '\x01' && (text[i + 2] == '\x0E' || text[i + 2] == '\x0F')) return true;
  return false;
}

constexpr std::int16_t kVersions[] = {10000, 229, 219, 202};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size - 2 > kLongestText) return 0;
  TheScreen();
  const game_test_support::ReportRecorder recorder;
  const std::uint8_t options = data[0];
  const std::uint8_t frames = data[1];
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  const bool draw = (options & 1) != 0;
  g_ScreenZoom = (options & 4) != 0 ? 2 : 1;
  g_TextResources.textScalePercent = (options & 8) != 0 ? 200 : 100;
  g_GameInfo.shortValues[kGameValueCompatibilityVersion] = kVersions[(options >> 4) & 3];
  g_RunState.compatibilityWords = {kVersions[(options >> 4) & 3] <= 202 ? 1 : 0, 0};
  const double angle = (options & 0x40) != 0 ? 0.5 : 0.0;
  const double zoomX = (options & 0x80) != 0 ? 1.5 : 1.0;
  const double zoomY = (options & 0x80) != 0 ? 0.75 : 1.0;

  TextBlock block(20, 30);
  block.coloursStale = 0;
  block.colourTable = {0xFFFFFF, 0xFF0000, 0x00FF00};
  block.choiceMode = (options & 2) != 0 ? 1 : 0;
  block.typingSpeed = 30.0;
  block.requestedText = text;
  RenderText(block, false, 1.0, 1.0, 0.0);
  const Tables measured(block);
  const std::int32_t measuredPenX = block.penX;
  const std::int32_t measuredPenY = block.penY;
  RenderText(block, false, 1.0, 1.0, 0.0);
  Require(Tables(block) == measured, "a second measuring changed the line tables");

  if (draw) {
    if (frames == kWholeText) {
      block.typingProgress = 1000000.0;
      RenderText(block, true, zoomX, zoomY, angle);
      // A text whose first byte is 0 counts as not started: every call
      // starts its typing again, its line tables cleared, and the drawing
      // shows nothing.
      if (!HasWait(text) && text[0] != '\0') {
        Require(block.penX == measuredPenX && block.penY == measuredPenY,
                "drawing everything ended elsewhere than measuring");
      }
    } else {
      for (int frame = 0; frame < frames; ++frame) {
        AdvanceTyping(block);
        RenderText(block, true, zoomX, zoomY, angle);
        block.waitingForKey = 0;
      }
    }
    const Tables after(block);
    const bool kept = KeepsEntries(measured.widths, after.widths) &&
                      KeepsEntries(measured.tops, after.tops) &&
                      KeepsEntries(measured.heights, after.heights) &&
                      KeepsEntries(measured.pixelWidths, after.pixelWidths);
    Require(kept || text[0] == '\0', "drawing changed a measured line table entry");
  }
  g_ScreenZoom = 1;
  return 0;
}
