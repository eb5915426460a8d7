// The picture list (F7): pages of every shown picture, three lines each
// beside a miniature of the screen with the picture where it was last
// drawn, a footer with the count and a page indicator.

#include <algorithm>
#include <array>

#include "game/app/lists/picture_list_facts.h"
#include "game/app/lists/test_play_list_drawing.h"
#include "game/app/lists/test_play_list_layout.h"
#include "game/app/lists/test_play_list_text.h"
#include "game/app/lists/test_play_lists.h"
#include "game/messages/message_lookup.h"
#include "game/pictures/picture_geometry.h"
#include "game/pictures/picture_info.h"
#include "game/pictures/picture_list.h"
#include "game/shell/state/game_input.h"
#include "game/shell/state/startup_globals.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/image/formats/RzColorFormat.h"

namespace {

// Room left below the last picture of a page.
constexpr std::int32_t kPageRoom = 28;
constexpr std::int32_t kSeparatorDrop = 4;
constexpr std::int32_t kSeparatorMargin = 30;
constexpr std::int32_t kSeparatorMaxX = 770;
// The miniature shows the whole screen 30 pixels high.
constexpr std::int32_t kMiniatureRows = 30;
constexpr std::int32_t kMiniatureNarrowX = 500;
constexpr std::int32_t kMiniatureWideX = 630;
constexpr std::int32_t kMiniatureNarrowScreen = 800;
constexpr int kPictureShade = 120;

std::int32_t LineHeight() { return g_TileSize == 16 && g_ScreenZoom == 1 ? 9 : 10; }

// Maps screen pixels into the miniature whose top left is (left, top): one
// miniature pixel for every (screen height / 30) / zoom screen pixels.
class Miniature {
 public:
  Miniature(std::int32_t left, std::int32_t top)
      : left_(left), top_(top), scale_(std::max(1, g_ScreenHeight / kMiniatureRows / std::max(1, g_ScreenZoom))) {}

  std::array<int, 2> Point(double x, double y) const {
    return {left_ + static_cast<int>(x / scale_), top_ + static_cast<int>(y / scale_)};
  }

 private:
  std::int32_t left_;
  std::int32_t top_;
  std::int32_t scale_;
};

void DrawFreeTransformMiniature(const PictureRecord& record, const Miniature& miniature) {
  std::array<std::array<int, 2>, 4> p{};
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = miniature.Point(record.drawnCorners[i][0], record.drawnCorners[i][1]);
  // Corners: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, 255);
  const std::uint32_t fill = RuZiv::ColorFormat_ScreenColor(105, 55, 55);
  RuZiv::Graphics_Prim_Triangle(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], fill, 1);
  RuZiv::Graphics_Prim_Triangle(p[1][0], p[1][1], p[3][0], p[3][1], p[2][0], p[2][1], fill, 1);
  const std::uint32_t edge = RuZiv::ColorFormat_ScreenColor(255, 105, 105);
  for (const auto& [from, to] : {std::array{0, 1}, std::array{1, 3}, std::array{3, 2}, std::array{2, 0}}) {
    RuZiv::Graphics_Prim_Line(p[from][0], p[from][1], p[to][0], p[to][1], edge, 1);
  }
  SetListNormalBlend();
}

void DrawBoxMiniature(const PictureRecord& record, const Miniature& miniature) {
  const auto [x1, y1] = miniature.Point(record.drawnX1, record.drawnY1);
  const auto [x2, y2] = miniature.Point(record.drawnX2, record.drawnY2);
  RuZiv::Graphics_DrawState_SetBlend(RuZiv::kBlendAlpha, kPictureShade);
  RuZiv::Graphics_Prim_Box(x1, y1, x2, y2, RuZiv::ColorFormat_ScreenColor(205, 105, 105), 1);
  SetListNormalBlend();
  RuZiv::Graphics_Prim_Box(x1, y1, x2, y2, RuZiv::ColorFormat_ScreenColor(255, 105, 105), 0);
}

// The screen's outline with the picture in it, beside the picture's lines.
void DrawMiniature(const PictureRecord& record, std::int32_t y) {
  const std::int32_t x0 = g_ScreenWidth <= kMiniatureNarrowScreen ? kMiniatureNarrowX : kMiniatureWideX;
  const std::int32_t width = g_ScreenWidth * kMiniatureRows / std::max(1, g_ScreenHeight);
  RuZiv::Graphics_Prim_Box(x0 - 1, y - 1, x0 + width + 1, y + kMiniatureRows + 1, RuZiv::ColorFormat_ScreenColor(155, 155, 155), 0);
  const Miniature miniature(x0, y);
  if (PictureFormOf(record, false) == PictureShapeForm::kCorners) {
    DrawFreeTransformMiniature(record, miniature);
  } else {
    DrawBoxMiniature(record, miniature);
  }
}

// Draws one picture from `y` on; the y below it.
std::int32_t DrawPictureEntry(const PictureRecord& record, std::int32_t y, std::int32_t lineHeight) {
  const std::array<std::string, 3> lines = PictureListLines(PictureListFactsOf(record));
  DrawListText(0, y, lines[0], ListColour::kEntry);
  DrawMiniature(record, y);
  y += lineHeight;
  DrawListText(0, y, lines[1], ListColour::kDetail);
  y += lineHeight;
  DrawListText(0, y, lines[2], ListColour::kDetail);
  y += lineHeight;
  const std::int32_t separatorEnd = std::min(g_ScreenWidth - kSeparatorMargin, kSeparatorMaxX);
  RuZiv::Graphics_Prim_Line(0, y + kSeparatorDrop, separatorEnd, y + kSeparatorDrop,
                            ListScreenColour(ListColour::kSeparator), 1);
  return y + lineHeight;
}

bool Listed(const PictureRecord& record, bool underMouseOnly) {
  return !underMouseOnly || IsMouseOverPicture(record, g_GameInput.mouseX, g_GameInput.mouseY);
}

}  // namespace

void ShowPictureList() {
  // Shift as the list opens keeps only the pictures under the mouse; the
  // others still count toward the page position.
  const bool underMouseOnly = g_GameInput.shiftHeld != 0;
  const std::int32_t lineHeight = LineHeight();
  const std::vector<PictureRecord>& records = g_PictureList.records;
  const auto total = static_cast<std::int32_t>(records.size());
  BeginListView();
  std::int32_t passed = 0;
  do {
    ShadeListPage();
    DrawListText(0, 0, LookupMessage("■ピクチャ詳細一覧 （決定キー/左クリックを押すと進みます）"), ListColour::kHeading);
    std::int32_t y = 2 * lineHeight;
    const std::int32_t pageStart = passed;
    while (passed < total) {
      const PictureRecord& record = records[static_cast<std::size_t>(passed++)];
      if (!Listed(record, underMouseOnly)) continue;
      y = DrawPictureEntry(record, y, lineHeight);
      if (y >= g_ScreenHeight - kPageRoom) break;
    }
    DrawListText(0, y, PictureListFooter(passed, total), ListColour::kHeading);
    if (const auto indicator = PictureListIndicator(passed, passed - pageStart, total, g_ScreenWidth, g_ScreenHeight)) {
      SetListBarBlend();
      DrawListBar(*indicator);
    }
    SetListNormalBlend();
    if (!FinishListPage()) break;
  } while (passed < total);
  EndListView();
}
