#include "game/app/info/test_play_overlay.h"

#include <map>
#include <string>

#include "game/data/database/database.h"
#include "game/interpreter/event_interpreter.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/picture_image_cache.h"
#include "game/pictures/picture_list.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_manager.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/image/formats/RzColorFormat.h"

namespace {

constexpr int kOverlayFontSize = 12;
constexpr int kLineStep = 12;
constexpr int kEventsPerRow = 4;

void DrawHeading(int x, int y, const char* heading) {
  RuZiv::Font_DrawStringDefault(x, y, LookupMessage(heading), RuZiv::ColorFormat_ScreenColor(255, 120, 120),
                                0);
}
void DrawItem(int x, int y, const std::string& text) {
  RuZiv::Font_DrawStringDefault(x, y, text.c_str(), RuZiv::ColorFormat_ScreenColor(255, 255, 255), 0);
}

void Shade(int top, int alpha) {
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, alpha);
  RuZiv::Graphics_Prim_FillBox(0, top, g_ScreenWidth, g_ScreenHeight,
                               RuZiv::ColorFormat_ScreenColor(0, 0, 0));
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, 255);
}

// One interpreter of the chain: the map event or common event it runs and
// its line (the calling line while a child runs).
std::string ChainEntry(const EventInterpreter& interpreter) {
  const bool mapEvent = interpreter.mapEvent >= 0;
  const bool commonEvent = interpreter.commonEvent >= 0;
  const std::int32_t line = interpreter.children.empty() ? interpreter.line : interpreter.line - 1;
  return FormatText(LookupMessage("<%s%s%s%s %d行>"), mapEvent ? "Ev" : "",
                    mapEvent ? std::to_string(interpreter.mapEvent).c_str() : "",
                    commonEvent ? LookupMessage(" ｺﾓﾝ") : "",
                    commonEvent ? std::to_string(interpreter.commonEvent).c_str() : "", line);
}

// The chain from the main interpreter to its innermost child, four entries
// to a row; returns the y below it.
int DrawEventChain(int y) {
  DrawHeading(0, y, "[実行中イベント]");
  int x = 120;
  std::string text;
  if (g_MainInterpreter.IsInterpreterRunning()) {
    int entries = 0;
    for (const EventInterpreter* i = &g_MainInterpreter; i != nullptr;
         i = i->children.empty() ? nullptr : &i->children.front()) {
      if (entries > 0) text += " -> ";
      text += ChainEntry(*i);
      if (++entries % kEventsPerRow == 0) {
        DrawItem(x, y, text);
        x = 10;
        y += kLineStep;
        text.clear();
      }
    }
  }
  DrawItem(x, y, text);
  return y + 22;
}

// The file names of the picture image cache, one a line; returns the y
// below them.
int DrawLoadedPictures(int y) {
  DrawHeading(0, y, "[読込ピクチャ]");
  y += kLineStep;
  for (const std::string& fileName : g_PictureImageCache.fileNames) {
    DrawItem(0, y, fileName);
    y += kLineStep;
  }
  return y;
}

// The sound files of the BGM and BGS loaded for system-database entries.
int DrawLoadedSounds(int y) {
  DrawHeading(0, y, "[読込サウンド]");
  y += kLineStep;
  for (std::int32_t kind = 0; kind < 2; ++kind) {
    for (const auto& [entry, handle] : g_SoundManager.EntrySounds[static_cast<std::size_t>(kind)]) {
      if (handle == 0) continue;
      DrawItem(0, y, g_SystemDatabase.DbGetString(kind + 1, entry, 0));
      y += kLineStep;
    }
  }
  return y;
}

// The numbers of the pictures in list order, eleven in the first row and
// ten in each later one.
void DrawPictureNumbers() {
  Shade(300, 120);
  int x = 0;
  int y = 322;
  for (std::size_t i = 0; i < g_PictureList.records.size(); ++i) {
    DrawItem(x, y, FormatText("%d,", g_PictureList.records[i].number));
    x += 60;
    if (i != 0 && i % 10 == 0) {
      y += kLineStep;
      x = 0;
    }
  }
}

}  // namespace

void DrawTestPlayOverlay() {
  RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
  Shade(0, 180);
  RuZiv::Font_SetDefaultType(0);
  RuZiv::Font_SetDefaultSize(kOverlayFontSize);

  const auto pictures = static_cast<std::int32_t>(g_PictureList.records.size());
  const auto cachedImages = static_cast<std::int32_t>(g_PictureImageCache.EntryCount());
  DrawItem(
      0, 0,
      FormatText(LookupMessage("[デバッグデータ]　　[ピクチャ %d(画像数%d)] ｽﾌﾟﾗｲﾄ数 %d / [音声数 %d]"),
                 pictures, cachedImages, RuZiv::Graphics_Graph_Count(), g_SoundManager.CountLoadedSounds()));
  int y = 22;
  DrawHeading(0, y, "[実行中並列コモン]");
  y += 15;
  y = DrawEventChain(y);
  y = DrawLoadedPictures(y);
  DrawLoadedSounds(y + kLineStep);
  DrawHeading(320, 62, "[読込スプライト]");
  DrawPictureNumbers();
}
