/*
 * Draws the pieces that make up a test-play list page: shade, coloured texts, page bar, then the
 * flip and wait. The functions share no object; they work through the library's current tint,
 * blend and default font, so order matters. BeginListView comes before the first text,
 * ShadeListPage opens a page and leaves the blend normal for the texts, and EndListView runs once
 * after the last page.
 */
#include "game/app/lists/test_play_list_drawing.h"

#include "game/messages/message_lookup.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/app/lists/test_play_list_wait.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/image/formats/RzColorFormat.h"

namespace {

constexpr int kFontSize = 10;
// As alpha out of 255 this covers about three quarters, so the game picture still shows faintly
// behind the page.
constexpr int kShade = 190;
constexpr int kOpaque = 255;
// The library's current charset.
constexpr int kCurrentCharset = -1;

std::uint32_t Rgb(int red, int green, int blue) { return RuZiv::ColorFormat_ScreenColor(red, green, blue); }

}  // namespace

std::uint32_t ListScreenColour(ListColour colour) {
  switch (colour) {
    case ListColour::kHeading:
      return Rgb(255, 255, 111);
    case ListColour::kDetail:
      return Rgb(220, 220, 220);
    case ListColour::kSeparator:
      return Rgb(127, 127, 255);
    // Leaves the switch for the white return below, which also catches a value outside the enum.
    case ListColour::kEntry:
      break;
  }
  return Rgb(255, 255, 255);
}

void BeginListView() {
  RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
  RuZiv::Font_SetDefaultFace(LookupMessage("ＭＳ ゴシック"), kCurrentCharset);
  RuZiv::Font_SetDefaultSize(kFontSize);
  RuZiv::Font_SetDefaultType(0);
}

void EndListView() { RuZiv::Font_SetDefaultSize(g_SystemState.fontSize); }

void SetListBarBlend() { RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, kShade); }

void SetListNormalBlend() { RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendNone, kOpaque); }

// The box is plain black; only the blend set before it makes it translucent. Without the reset
// afterwards the texts would be drawn at alpha 190 too.
void ShadeListPage() {
  SetListBarBlend();
  RuZiv::Graphics_Prim_FillBox(0, 0, g_ScreenWidth, g_ScreenHeight, Rgb(0, 0, 0));
  SetListNormalBlend();
}

// Passes no font, so the text takes whatever default face, size and type BeginListView left.
void DrawListText(std::int32_t x, std::int32_t y, const std::string& text, ListColour colour) {
  RuZiv::Font_DrawStringDefault(x, y, text.c_str(), ListScreenColour(colour), 0);
}

// Draws with the blend in force and doesn't change it; the caller sets the bar blend before and
// the normal one after.
void DrawListBar(const ListScrollBar& bar) {
  const ListBox& track = bar.track;
  RuZiv::Graphics_Prim_Box(track.x1, track.y1, track.x2, track.y2, Rgb(225, 225, 255), 0);
  if (!bar.thumb) return;
  const ListBox& thumb = *bar.thumb;
  RuZiv::Graphics_Prim_Box(thumb.x1, thumb.y1, thumb.x2, thumb.y2, Rgb(125, 125, 255), 1);
}

void DrawListScrollBar(std::int32_t first, std::int32_t last, std::int32_t total) {
  DrawListBar(VariableListScrollBar(first, last, total, g_ScreenWidth, g_ScreenHeight));
}

bool FinishListPage() {
  // The flip must come first: the wait blocks, and the finished page would stay unseen until it
  // ended.
  RuZiv::Graphics_Screen_Flip();
  return WaitForNextListPage();
}
