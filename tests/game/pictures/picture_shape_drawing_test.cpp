// Sized pictures on the software screen: the shapes (square, line, circle,
// the four triangles), drawn white and coloured by the picture's tint,
// against the white primitive drawn under the tint the colour offsets give,
// with the corners the shape's definition gives; and window images, whose corners stand at their own size and
// whose edges and centre are stretched or tiled, against a pixel-by-pixel reference of which cell and which
// cell pixel each screen pixel shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/pictures/picture_drawing.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "tests/game/pictures/picture_fixture.h"
#include "tests/support/same_screen.h"

namespace {

using picture_test::PictureTest;
using window_test::kScreenHeight;
using window_test::kScreenWidth;

constexpr std::int32_t kNoShape = -1;

class PictureShapeDrawingTest : public PictureTest {
 protected:
  // A sized picture of w x h at (x, y), fully opaque, no change running.
  static PictureRecord& ShowSized(std::int32_t kind, std::int32_t parameter, std::int32_t fill, int x, int y,
                                  int w, int h) {
    PictureRecord p = ConstructPictureRecord(1);
    p.empty = false;
    p.isSized = true;
    p.shapeKind = kind;
    p.shapeParameter = parameter;
    p.shapeFill = fill;
    p.sizedWidth = w;
    p.sizedHeight = h;
    p.targetX = p.previousX = x;
    p.targetY = p.previousY = y;
    p.opacity = p.previousOpacity = 255;
    p.remainingFrames = -1;
    p.totalFrames = 1;
    return Insert(std::move(p));
  }
};

// ---- Shapes ------------------------------------------------------------------

// The shapes are drawn white and take their colour from the tint.
constexpr std::uint32_t kWhite = 0xFFFFFF;

TEST_F(PictureShapeDrawingTest, ShapesDrawTheirPrimitiveOnTheRectangleInTheTintsColour) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::int32_t parameter;
    std::int32_t fill;
    std::int32_t zoom;
    // The primitive as the definition places it on (x1, y1, x2, y2).
    std::function<void(int, int, int, int)> reference;
  };
  const auto triangle = [](int ax, int ay, int bx, int by, int cx, int cy, int fill) {
    RuZiv::Graphics_Prim_Triangle(ax, ay, bx, by, cx, cy, kWhite, fill);
  };
  const Case cases[] = {
      {"filled square", 0, 0, 1, 1,
       [](int x1, int y1, int x2, int y2) { RuZiv::Graphics_Prim_Box(x1, y1, x2, y2, kWhite, 1); }},
      {"square frame", 0, 0, 0, 1,
       [](int x1, int y1, int x2, int y2) { RuZiv::Graphics_Prim_Box(x1, y1, x2, y2, kWhite, 0); }},
      {"line", 1, 0, 1, 1,
       [](int x1, int y1, int x2, int y2) { RuZiv::Graphics_Prim_Line(x1, y1, x2, y2, kWhite, 1); }},
      {"filled circle", 2, 0, 1, 1,
       [](int x1, int y1, int x2, int y2) {
         RuZiv::Graphics_Prim_Oval((x1 + x2) / 2, (y1 + y2) / 2, std::abs(x2 - x1) / 2, std::abs(y2 - y1) / 2,
                                   kWhite, 1, 1);
       }},
      {"circle outline", 2, 0, 0, 1,
       [](int x1, int y1, int x2, int y2) {
         RuZiv::Graphics_Prim_Oval((x1 + x2) / 2, (y1 + y2) / 2, std::abs(x2 - x1) / 2, std::abs(y2 - y1) / 2,
                                   kWhite, 0, 1);
       }},
      {"triangle down", 3, 1, 1, 1,
       [&](int x1, int y1, int x2, int y2) { triangle(x1, y1, x2, y1, (x1 + x2) / 2, y2, 1); }},
      {"triangle left", 3, 2, 1, 1,
       [&](int x1, int y1, int x2, int y2) { triangle(x2, y1, x2, y2, x1, (y1 + y2) / 2, 1); }},
      {"triangle right", 3, 3, 1, 1,
       [&](int x1, int y1, int x2, int y2) { triangle(x1, y1, x1, y2, x2, (y1 + y2) / 2, 1); }},
      {"triangle up", 3, 4, 1, 1,
       [&](int x1, int y1, int x2, int y2) { triangle(x1, y2, x2, y2, (x1 + x2) / 2, y1, 1); }},
      {"triangle up, outline", 3, 4, 0, 1,
       [&](int x1, int y1, int x2, int y2) { triangle(x1, y2, x2, y2, (x1 + x2) / 2, y1, 0); }},
      {"triangle without a direction", 3, 5, 1, 1, [](int, int, int, int) {}},
      {"filled square at magnification 2", 0, 0, 1, 2,
       [](int x1, int y1, int x2, int y2) { RuZiv::Graphics_Prim_Box(x1, y1, x2, y2, kWhite, 1); }},
      {"triangle right at magnification 2", 3, 3, 1, 2,
       [&](int x1, int y1, int x2, int y2) { triangle(x1, y1, x1, y2, x2, (y1 + y2) / 2, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_ScreenZoom = c.zoom;
    ClearPictureList(g_PictureList, false);
    PictureRecord& p = ShowSized(c.kind, c.parameter, c.fill, 40, 30, 21, 15);
    // Colour offsets 0, -127, -255: the first pass's tint is (255, 128, 0).
    p.colour = p.previousColour = {0, -127, -255};
    ClearScreen();
    DrawPicturesInRange(0);
    const std::vector<std::uint32_t> drawn = Pixels();
    ClearScreen();
    // Sized pictures round their far edges (+ 0.5); all times the zoom.
    // The colour offsets make the tint 255 + offset: (255, 128, 0).
    RuZiv::Graphics_DrawState_SetTint(255, 128, 0);
    c.reference(40 * c.zoom, 30 * c.zoom, 61 * c.zoom, 45 * c.zoom);
    RuZiv::Graphics_DrawState_SetTint(255, 255, 255);
    const std::vector<std::uint32_t> reference = Pixels();
    if (c.kind != 3 || c.parameter != 5) {
      EXPECT_GT(CountNonZero(reference), 20);
    }
    EXPECT_TRUE(test_support::SameScreen(drawn, reference, kScreenWidth));
  }
  g_ScreenZoom = 1;
}

// ---- Window images -----------------------------------------------------------

// The 12 x 12 window image: nine 4 x 4 cells. Pixel (u, v) of cell i; with
// `stretchable` each edge cell varies only across its edge and the centre
// not at all, so that stretching leaves every pixel exact.
std::uint32_t CellPixel(int cell, int u, int v, bool stretchable) {
  if (stretchable) {
    const int column = cell % 3;
    const int row = cell / 3;
    if (column == 1) u = 0;
    if (row == 1) v = 0;
  }
  return static_cast<std::uint32_t>((20 * (cell + 1)) << 16 | (40 + 50 * u) << 8 | (40 + 50 * v));
}

class WindowImageDrawingTest : public PictureShapeDrawingTest {
 protected:
  static constexpr int kCell = 4;

  // A window image w x h at (left, top) from the image `stretchable` picks.
  PictureRecord& ShowWindow(bool stretchable, bool tiled, int left, int top, int w, int h) {
    const std::string name = stretchable ? "stretch.png" : "tile.png";
    WriteImage(name, 3 * kCell, 3 * kCell, [&](int x, int y) {
      return CellPixel(y / kCell * 3 + x / kCell, x % kCell, y % kCell, stretchable);
    });
    PictureRecord& p = ShowImage(1, name, left, top, 3, 3);
    p.isSized = true;
    p.shapeKind = kNoShape;
    p.sizedWidth = w;
    p.sizedHeight = h;
    p.tileEdges = tiled;
    return p;
  }

  // Which cell and cell pixel screen pixel (x, y) shows: corners at their
  // own size from their own corner, the middle band either stretched (the
  // cell's pixel 0 across it) or tiled from the picture's top-left corner;
  // at magnification z every pixel of the game's resolution is z x z.
  static std::vector<std::uint32_t> Reference(bool stretchable, bool tiled, int left, int top, int w, int h,
                                              int z) {
    const int right = left + w;
    const int bottom = top + h;
    const auto place = [&](int at, int start, int end, int& band, int& offset) {
      if (at < start + kCell) {
        band = 0;
        offset = at - start;
      } else if (at >= end - kCell) {
        band = 2;
        offset = at - (end - kCell);
      } else {
        band = 1;
        offset = tiled ? (at - start) % kCell : 0;
      }
    };
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    // The screen's part of the picture (which may reach far beyond it).
    const auto from = [&](int edge) {
      return static_cast<int>(std::max<std::int64_t>(std::int64_t{edge} * z, 0));
    };
    const auto to = [&](int edge, int screenEnd) {
      return static_cast<int>(std::min<std::int64_t>(std::int64_t{edge} * z, screenEnd));
    };
    for (int y = from(top); y < to(bottom, kScreenHeight); ++y) {
      for (int x = from(left); x < to(right, kScreenWidth); ++x) {
        int column = 0;
        int row = 0;
        int u = 0;
        int v = 0;
        place(x / z, left, right, column, u);
        place(y / z, top, bottom, row, v);
        screen[static_cast<std::size_t>(y) * kScreenWidth + x] =
            CellPixel(row * 3 + column, u, v, stretchable);
      }
    }
    return screen;
  }
};

TEST_F(WindowImageDrawingTest, CornersAtTheirSizeEdgesAndCentreStretchedOrTiled) {
  struct Case {
    const char* name;
    bool tiled;
    int w;
    int h;
    std::int32_t zoom;
    int left = 40;
    int top = 30;
  };
  // Odd repeats, even repeats and a part repeat in each direction; windows
  // far larger than the screen with their middle on it (their tiles are
  // laid out only where the screen shows them), and a banner.
  const Case cases[] = {
      {"stretched", false, 22, 18, 1},
      {"stretched, small", false, 9, 11, 1},
      {"tiled", true, 22, 18, 1},
      {"tiled, whole repeats", true, 20, 16, 1},
      {"tiled, odd repeats", true, 28, 12, 1},
      {"stretched at magnification 2", false, 22, 18, 2},
      {"tiled at magnification 2", true, 22, 18, 2},
      {"tiled, 8000 x 8000", true, 8000, 8000, 1, -3700, -3800},
      {"tiled banner, 8000 x 64", true, 8000, 64, 1, -7000, 200},
      {"tiled, 24002 x 30006", true, 24002, 30006, 1, -11700, -14800},
      {"tiled, 24002 x 24006 at magnification 2", true, 24002, 24006, 2, -11910, -11890},
      {"stretched, 24002 x 24006", false, 24002, 24006, 1, -11700, -11800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_ScreenZoom = c.zoom;
    ClearPictureList(g_PictureList, false);
    ShowWindow(!c.tiled, c.tiled, c.left, c.top, c.w, c.h);
    ClearScreen();
    DrawPicturesInRange(0);
    EXPECT_TRUE(test_support::SameScreen(
        Pixels(), Reference(!c.tiled, c.tiled, c.left, c.top, c.w, c.h, c.zoom), kScreenWidth));
  }
  g_ScreenZoom = 1;
}

}  // namespace
