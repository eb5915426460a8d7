/*
 * Paints three window images and encodes them as PNG files. The frame and the highlight share
 * DrawPanel and differ only in colours, while the indicator stacks two arrows in one image.
 */
#include "tools/sample_game/scenes/sample_windows.h"

#include "tools/sample_game/art/png_encoding.h"

namespace sample_game {

namespace {

constexpr Rgba kArrow{255, 240, 160, 255};
constexpr Rgba kPanel{24, 32, 96, 224};
constexpr Rgba kRim{200, 210, 255, 255};
constexpr Rgba kBar{120, 140, 200, 255};
constexpr Rgba kBarRim{220, 230, 255, 255};

void DrawArrow(Canvas& canvas, int top, Rgba colour) {
  // Each row moves both edges in by one pixel: row 0 is 12 wide from x 2, row 5 is 2 wide from x
  // 7.
  for (int row = 0; row < 7; ++row) canvas.FillRect(2 + row, top + 4 + row, 12 - 2 * row, 1, colour);
}

// A rectangle with a one-pixel rim, its corners cut off.
void DrawPanel(Canvas& canvas, Rgba fill, Rgba rim) {
  const int w = canvas.width();
  const int h = canvas.height();
  // Fill from 1 and rims from 2 leave three pixels untouched at each corner: (0, 0), (1, 0) and
  // (0, 1) at the top left.
  canvas.FillRect(1, 1, w - 2, h - 2, fill);
  canvas.FillRect(2, 0, w - 4, 1, rim);
  canvas.FillRect(2, h - 1, w - 4, 1, rim);
  canvas.FillRect(0, 2, 1, h - 4, rim);
  canvas.FillRect(w - 1, 2, 1, h - 4, rim);
}

}  // namespace

Canvas DrawMessageCursor() {
  Canvas cursor(16, 32);
  DrawArrow(cursor, 0, kArrow);
  // Starts one cell height lower, so both arrows sit alike in their cells.
  DrawArrow(cursor, 16, Mix(kArrow, Rgba{0, 0, 0, 255}, 96));
  return cursor;
}

Canvas DrawChoiceFrame() {
  Canvas frame(48, 48);
  DrawPanel(frame, kPanel, kRim);
  return frame;
}

Canvas DrawChoiceCursor() {
  Canvas cursor(48, 48);
  DrawPanel(cursor, kBar, kBarRim);
  return cursor;
}

std::vector<GameFile> WindowFiles(const std::string& dataFolder) {
  return {{dataFolder + kMessageCursorFile, EncodePng(DrawMessageCursor())},
          {dataFolder + kChoiceFrameFile, EncodePng(DrawChoiceFrame())},
          {dataFolder + kChoiceCursorFile, EncodePng(DrawChoiceCursor())}};
}

}  // namespace sample_game
