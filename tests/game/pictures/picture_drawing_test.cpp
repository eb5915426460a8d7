// Picture drawing on the software screen, pixel by pixel against references
// worked out from the definition with plain loops: the anchor and position,
// the colour's second pass, gradient strips at both magnifications and far
// beyond the screen, the culling at both magnifications, each kind of
// picture shown over another, the layers by number, and blend indices the
// table lacks.

#include "game/pictures/picture_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/files/game_info.h"
#include "game/pictures/picture_show.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsState.h"
#include "tests/game/pictures/picture_fixture.h"
#include "tests/game/support/report_recorder.h"

namespace {

using picture_test::Pattern;
using picture_test::PictureTest;

class PictureDrawingTest : public PictureTest {
 protected:
  // The screen as it must be with the pattern's w x h pixels at (left,
  // top) on black.
  static std::vector<std::uint32_t> PatternAt(int left, int top, int w, int h) {
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(window_test::kScreenWidth) *
                                        window_test::kScreenHeight);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        expected[static_cast<std::size_t>(top + y) * window_test::kScreenWidth + left + x] = Pattern(x, y);
    return expected;
  }
};

TEST_F(PictureDrawingTest, AnchorsPlaceTheImageOnItsPoint) {
  WriteImage("p.png", 8, 6, Pattern);
  struct Case {
    std::int16_t anchor;
    int left;
    int top;
  };
  for (const Case c : {Case{0, 50, 40}, Case{1, 46, 37}, Case{2, 50, 34}, Case{3, 42, 40}, Case{4, 42, 34}}) {
    SCOPED_TRACE(c.anchor);
    ClearPictureList(g_PictureList, false);
    PictureRecord& p = ShowImage(1, "p.png", 50, 40);
    p.anchor = p.previousAnchor = c.anchor;
    ClearScreen();
    DrawPicturesInRange(0);
    EXPECT_EQ(Pixels(), PatternAt(c.left, c.top, 8, 6));
  }
}

TEST_F(PictureDrawingTest, AHalfTurnDrawsTheImageUpsideDownAboutItsCentre) {
  WriteImage("p.png", 8, 6, Pattern);
  PictureRecord& p = ShowImage(1, "p.png", 50, 40);
  p.angle = p.previousAngle = 1800;
  DrawPicturesInRange(0);
  // Centre (54, 43): pixel (x, y) of the image lands on (57 - x, 45 - y),
  // give or take the rasteriser's choice of pixel centre on an exact half
  // turn (one pixel); every pixel keeps its colour exactly.
  bool found = false;
  for (const int ox : {56, 57, 58}) {
    for (const int oy : {44, 45, 46}) {
      bool all = true;
      for (int y = 0; y < 6 && all; ++y)
        for (int x = 0; x < 8 && all; ++x) all = Pixel(ox - x, oy - y) == Pattern(x, y);
      found = found || all;
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(PictureDrawingTest, HalfwayThroughAMoveTheImageIsHalfwayAndCulledWhenOffScreen) {
  WriteImage("p.png", 8, 6, Pattern);
  PictureRecord& p = ShowImage(1, "p.png", 100, 20);
  p.previousX = 20;
  p.previousY = 60;
  p.remainingFrames = 5;
  p.totalFrames = 10;
  DrawPicturesInRange(0);
  EXPECT_EQ(Pixels(), PatternAt(60, 40, 8, 6));
  EXPECT_EQ(p.drawnX1, 60);
  EXPECT_EQ(p.drawnX2, 68);
  // Off the left edge: nothing drawn, the extent still stored.
  p.targetX = p.previousX = -20;
  ClearScreen();
  DrawPicturesInRange(0);
  EXPECT_EQ(CountNonZero(Pixels()), 0);
  EXPECT_EQ(p.drawnX2, -12);
  // Opacity 0: measured, not drawn.
  p.targetX = p.previousX = 10;
  p.opacity = p.previousOpacity = 0;
  DrawPicturesInRange(0);
  EXPECT_EQ(CountNonZero(Pixels()), 0);
  EXPECT_EQ(p.drawnX1, 10);
}

TEST_F(PictureDrawingTest, ColourOneHundredFiftyPercentAddsOneHundredTwentySevenOfRedInASecondPass) {
  WriteImage("grey.png", 4, 4, [](int, int) { return 0x646464u; });
  PictureRecord& p = ShowImage(1, "grey.png", 10, 10);
  p.colour = p.previousColour = {127, 0, 0};  // trunc((150 - 100) x 2.55)
  DrawPicturesInRange(0);
  // Pass 1 copies the grey (its tint 255 + 127 held at 255); pass 2 adds the
  // image tinted (127, 0, 0): 100 + 100 x 127 / 255 = 149.8 in red.
  const std::uint32_t pixel = Pixel(11, 11);
  EXPECT_NEAR(static_cast<int>(pixel >> 16), 149, 1);
  EXPECT_EQ(pixel & 0xFFFF, 0x6464u);
  // Colour 50 %: only the first pass, with the red tinted down.
  p.colour = p.previousColour = {-127, 0, 0};
  ClearScreen();
  DrawPicturesInRange(0);
  EXPECT_NEAR(static_cast<int>(Pixel(11, 11) >> 16), 100 * 128 / 255, 1);
  EXPECT_EQ(Pixel(11, 11) & 0xFFFF, 0x6464u);
}

TEST_F(PictureDrawingTest, GradientRunsFromRedToBlueInStripsOfTheMagnification) {
  for (const std::int32_t zoom : {1, 2}) {
    SCOPED_TRACE(zoom);
    g_ScreenZoom = zoom;
    ClearPictureList(g_PictureList, false);
    PictureRecord p = ConstructPictureRecord(1);
    p.empty = false;
    p.isSized = true;
    p.shapeKind = 4;
    p.shapeParameter = 900009;
    p.sizedWidth = 20;
    p.sizedHeight = 3;
    p.targetX = p.previousX = 5;
    p.targetY = p.previousY = 7;
    p.opacity = p.previousOpacity = 255;
    Insert(p);
    ClearScreen();
    DrawPicturesInRange(0);
    // Sized pictures add a half before the far edges are truncated.
    const int x1 = 5 * zoom;
    const int x2 = static_cast<int>(5 + 20 + 0.5) * zoom;
    const int steps = (x2 - x1) / zoom;
    for (int x = 0; x < window_test::kScreenWidth / 4; ++x) {
      std::uint32_t expected = 0;
      if (x >= x1 && x < x2) {
        const int i = (x - x1) / zoom;
        const int red = i < steps ? 255 - 255 * i / steps : 0;
        const int blue = i < steps ? 0 + 255 * i / steps : 255;
        expected = static_cast<std::uint32_t>(red << 16 | blue);
      }
      ASSERT_EQ(Pixel(x, 7 * zoom + 1), expected) << x;
    }
  }
  g_ScreenZoom = 1;
}

// Gradient pixels by the formula, worked out in 64 bits: strip i of n has
// the colour start - (start - end) x i / n per channel.
std::uint32_t GradientPixel(std::int64_t i, std::int64_t n, std::array<std::int64_t, 3> start,
                            std::array<std::int64_t, 3> end) {
  std::uint32_t pixel = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    const std::int64_t channel = i < n ? start[c] - (start[c] - end[c]) * i / n : end[c];
    pixel = pixel << 8 | static_cast<std::uint32_t>(channel);
  }
  return pixel;
}

// A gradient shape from (x, y), `length` long in its direction and 3 wide
// across it.
PictureRecord GradientPicture(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t length) {
  PictureRecord p = ConstructPictureRecord(1);
  p.empty = false;
  p.isSized = true;
  p.shapeKind = kind;
  p.shapeParameter = 900009;  // red (255, 0, 0) to blue (0, 0, 255)
  p.sizedWidth = kind == 4 ? length : 3;
  p.sizedHeight = kind == 4 ? 3 : length;
  p.targetX = p.previousX = x;
  p.targetY = p.previousY = y;
  p.opacity = p.previousOpacity = 255;
  return p;
}

// Gradients far longer than the screen, seen at different places of their
// length: every pixel has the colour of its strip. Past about 8.4 million
// strips the strip's place times the colour difference no longer fits 32
// bits.
TEST_F(PictureDrawingTest, AVeryLongGradientHasTheColourOfItsStripWhereverItIsSeen) {
  struct Case {
    std::int32_t kind;
    std::int32_t zoom;
    std::int32_t from;  // x (across) or y (down) of the start
    std::int32_t length;
  };
  const Case cases[] = {{4, 1, -50000, 100000},     {4, 2, -50000, 100000},     {4, 1, -9000000, 10000000},
                        {4, 2, -9000000, 10000000}, {5, 1, -9000000, 10000000}, {5, 2, -60000, 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " zoom " << c.zoom << " from " << c.from);
    g_ScreenZoom = c.zoom;
    ClearPictureList(g_PictureList, false);
    const bool across = c.kind == 4;
    Insert(GradientPicture(c.kind, across ? c.from : 7, across ? 7 : c.from, c.length));
    ClearScreen();
    DrawPicturesInRange(0);
    const std::int64_t start = std::int64_t{c.from} * c.zoom;
    const int screenLength = across ? window_test::kScreenWidth : window_test::kScreenHeight;
    for (int at = 0; at < screenLength; ++at) {
      const std::uint32_t expected = GradientPixel((at - start) / c.zoom, c.length, {255, 0, 0}, {0, 0, 255});
      const int cross = 7 * c.zoom + 1;
      ASSERT_EQ(across ? Pixel(at, cross) : Pixel(cross, at), expected) << at;
    }
  }
  g_ScreenZoom = 1;
}

// Only the strips reaching into the draw area are handed to the graphics
// layer, one draw each: as many as the area holds, not as the gradient has.
TEST_F(PictureDrawingTest, AGradientDrawsOnlyTheStripsInsideTheDrawArea) {
  struct Case {
    std::int32_t kind;
    std::int32_t zoom;
    win32::RECT area;
    int draws;
  };
  const Case cases[] = {
      {4, 1, {0, 0, 640, 480}, 640},  {4, 2, {0, 0, 640, 480}, 320}, {4, 1, {100, 0, 200, 480}, 100},
      {4, 2, {101, 0, 200, 480}, 50}, {5, 1, {0, 0, 640, 480}, 480}, {5, 2, {0, 30, 640, 60}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " zoom " << c.zoom << " area " << c.area.left
                                    << ", " << c.area.top);
    g_ScreenZoom = c.zoom;
    ClearPictureList(g_PictureList, false);
    Insert(GradientPicture(c.kind, 0, 0, 100000));
    ASSERT_EQ(RuZiv::Graphics_DrawArea_Apply(c.area.left, c.area.top, c.area.right, c.area.bottom), 0);
    const int before = RuZiv::g_GraphicsState.frameDrawCalls;
    DrawPicturesInRange(0);
    EXPECT_EQ(RuZiv::g_GraphicsState.frameDrawCalls - before, c.draws);
  }
  RuZiv::Graphics_DrawArea_Apply(0, 0, window_test::kScreenWidth, window_test::kScreenHeight);
  g_ScreenZoom = 1;
}

// A 320 x 240 game shown at zoom 2 fills the 640 x 480 screen: an image is
// drawn wherever it reaches into the game screen, and culled, before any
// draw call, only when it lies wholly outside (the top edge keeps ten
// pixels of the window).
TEST_F(PictureDrawingTest, AtZoomTwoImagesAreDrawnAcrossTheWholeGameScreen) {
  g_GameInfo.shortValues[kGameValueScreenWidth] = 320;
  g_GameInfo.shortValues[kGameValueScreenHeight] = 240;
  g_ScreenZoom = 2;
  constexpr std::uint32_t kColour = 0x40C080;
  WriteImage("p.png", 8, 6, [](int, int) { return kColour; });
  struct Case {
    std::int32_t x;
    std::int32_t y;
    bool drawn;
  };
  const Case cases[] = {{10, 10, true},   {200, 10, true}, {10, 150, true},  {300, 220, true},
                        {316, 236, true}, {-7, -5, true},  {320, 10, true},  {10, 240, true},
                        {-8, 10, true},   {10, -11, true}, {321, 10, false}, {10, 241, false},
                        {-9, 10, false},  {10, -12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    ClearPictureList(g_PictureList, false);
    ShowImage(1, "p.png", c.x, c.y).pixelFilter = 1;
    ClearScreen();
    const int before = RuZiv::g_GraphicsState.frameDrawCalls;
    DrawPicturesInRange(0);
    EXPECT_EQ(RuZiv::g_GraphicsState.frameDrawCalls > before, c.drawn);
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(window_test::kScreenWidth) *
                                        window_test::kScreenHeight);
    for (int y = 0; y < window_test::kScreenHeight; ++y)
      for (int x = 0; x < window_test::kScreenWidth; ++x)
        if (x >= c.x * 2 && x < (c.x + 8) * 2 && y >= c.y * 2 && y < (c.y + 6) * 2)
          expected[static_cast<std::size_t>(y) * window_test::kScreenWidth + x] = kColour;
    EXPECT_EQ(Pixels(), expected);
  }
}

// At magnification 2 every coordinate is doubled: an edge beyond 2^30 lies
// beyond the int range then. Such a picture, 2000 pixels wide and standing
// just past 2^30 on either side, is far off the screen and lights nothing;
// one reaching from beyond -2^30 to the screen's right covers the screen.
TEST_F(PictureDrawingTest, EdgesBeyondTheIntRangeAtMagnification2) {
  WriteImage("a.png", 8, 6, Pattern);
  WriteImage("w.png", 12, 12, [](int, int) { return 0x30A050u; });
  g_ScreenZoom = 2;
  constexpr std::int32_t kWidth = 2000;
  enum Kind { kShape, kWindow, kTiledWindow, kImage, kCorners, kText };
  struct Case {
    const char* name;
    Kind kind;
    const char* file;
  };
  const Case cases[] = {
      {"square", kShape, "<SQUARE>"},
      {"square frame", kShape, "<SQUARE>FRAME"},
      {"line", kShape, "<LINE>"},
      {"circle", kShape, "<CIRCLE>"},
      {"triangle", kShape, "<TRI-UP>"},
      {"gradient across", kShape, "<GRADX-900-009>"},
      {"gradient down", kShape, "<GRADY-900-009>"},
      {"window image", kWindow, "w.png"},
      {"tiled window image", kTiledWindow, "w.png"},
      {"image", kImage, "a.png"},
      {"four corners", kCorners, "w.png"},
      {"text", kText, "Hi"},
  };
  const auto show = [&](const Case& c, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height) {
    ClearPictureList(g_PictureList, false);
    PictureShowParameters s;
    s.name = c.file;
    s.x = x;
    s.y = y;
    switch (c.kind) {
      case kShape:
      case kWindow:
      case kTiledWindow:
        s.sized = true;
        s.divisionsX = width;
        s.divisionsY = height;
        if (c.kind == kTiledWindow) s.blendCode = kPictureTileEdgesFlag;
        ShowPictures(1, 1, s);
        break;
      case kImage:
        s.zoomX = width / 8 * 100;
        s.zoomY = height / 6 * 100;
        ShowPictures(1, 1, s);
        break;
      case kCorners:
        s.corners = {x, y, x + width, y, x, y + height, x + width, y + height};
        ShowPicturesFreeTransform(1, 1, s);
        break;
      case kText:
        ShowStringPictures(1, 1, s);
        g_PictureList.records[0].textBlock.typingProgress = 1000000.0;
        break;
    }
    ASSERT_EQ(g_PictureList.records.size(), 1u);
  };
  const std::vector<std::uint32_t> black(static_cast<std::size_t>(window_test::kScreenWidth) *
                                         window_test::kScreenHeight);
  // Past 2^30 on the right (the right edge doubled is beyond the ints), on
  // the left (the left edge is), and both ways down and up.
  constexpr std::int32_t kFar = 1073741000;
  const std::array<std::array<std::int32_t, 2>, 4> places{
      {{kFar, 20}, {-kFar - kWidth, 20}, {20, kFar}, {20, -kFar - kWidth}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [x, y] : places) {
      SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
      show(c, x, y, kWidth, kWidth);
      ClearScreen();
      DrawPicturesInRange(0);
      EXPECT_EQ(Pixels(), black);
    }
  }
  // From beyond -2^30 to the screen's right edge, and down past the screen.
  for (const Case& c : {Case{"square", kShape, "<SQUARE>"}, Case{"window image", kWindow, "w.png"},
                        Case{"tiled window image", kTiledWindow, "w.png"}}) {
    SCOPED_TRACE(c.name);
    show(c, -kFar - kWidth, -10, kFar + kWidth + window_test::kScreenWidth / 2, window_test::kScreenHeight);
    ClearScreen();
    DrawPicturesInRange(0);
    const std::vector<std::uint32_t> drawn = Pixels();
    const auto lit = std::count_if(drawn.begin(), drawn.end(), [](std::uint32_t p) { return p != 0; });
    EXPECT_EQ(lit, static_cast<std::ptrdiff_t>(drawn.size()));
  }
  g_ScreenZoom = 1;
}

// Every kind shown on a number draws as that kind, where it was shown,
// whatever the number held before, in every order of the four kinds. A
// string picture shown over a four-corner picture keeps the corner flag and
// still draws as text; the window image takes the four-corner picture's own
// file, with which an image show would stay on the corners.
TEST_F(PictureDrawingTest, EachKindShownOverAnotherDrawsAsItself) {
  WriteImage("a.png", 8, 6, Pattern);
  WriteImage("w.png", 12, 12, [](int, int) { return 0x30A050u; });
  enum Kind { kImage, kCorners, kText, kSized };
  struct Region {
    int left;
    int top;
    int right;
    int bottom;
  };
  // Where each kind draws; the regions do not meet.
  const Region regions[] = {{20, 20, 28, 26}, {100, 100, 141, 131}, {300, 200, 420, 260}, {200, 20, 261, 61}};
  const auto show = [](Kind kind) {
    PictureShowParameters s;
    switch (kind) {
      case kImage:
        s.name = "a.png";
        s.x = s.y = 20;
        ShowPictures(1, 1, s);
        break;
      case kCorners:
        s.name = "w.png";
        s.corners = {100, 100, 140, 100, 100, 130, 140, 130};
        ShowPicturesFreeTransform(1, 1, s);
        break;
      case kText:
        s.name = "Hi";
        s.x = 300;
        s.y = 200;
        ShowStringPictures(1, 1, s);
        // Typed out at once: the test looks at where it draws.
        g_PictureList.records[0].textBlock.typingProgress = 1000000.0;
        break;
      case kSized:
        s.name = "w.png";
        s.sized = true;
        s.divisionsX = 60;
        s.divisionsY = 40;
        s.x = 200;
        s.y = 20;
        ShowPictures(1, 1, s);
        break;
    }
  };
  const char* const names[] = {"image", "corners", "text", "sized"};
  std::array<Kind, 4> order = {kImage, kCorners, kText, kSized};
  do {
    ClearPictureList(g_PictureList, false);
    std::string steps;
    for (const Kind kind : order) {
      steps += std::string(steps.empty() ? "" : " then ") + names[kind];
      SCOPED_TRACE(steps);
      show(kind);
      ClearScreen();
      DrawPicturesInRange(0);
      const Region& r = regions[kind];
      int inside = 0;
      int outside = 0;
      for (int y = 0; y < window_test::kScreenHeight; ++y) {
        for (int x = 0; x < window_test::kScreenWidth; ++x) {
          if (Pixel(x, y) == 0) continue;
          const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
          (in ? inside : outside) += 1;
        }
      }
      EXPECT_GT(inside, 0);
      EXPECT_EQ(outside, 0);
      if (kind == kImage) {
        EXPECT_EQ(Pixels(), PatternAt(20, 20, 8, 6));
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(PictureDrawingTest, LayersSplitTheNumbersAtTheirBoundaries) {
  struct Case {
    std::int32_t number;
    std::int32_t layer;
  };
  const Case cases[] = {{-100001, -2}, {-100000, -2}, {-99999, -1}, {-1, -1},
                        {0, 0},        {99999, 0},    {100000, 1},  {2000000000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    for (std::int32_t layer = -2; layer <= 1; ++layer)
      EXPECT_EQ(IsPictureInLayer(c.number, layer), layer == c.layer);
  }
  WriteImage("p.png", 2, 2, Pattern);
  ShowImage(-100000, "p.png", 0, 0);
  ShowImage(-1, "p.png", 10, 0);
  ShowImage(100000, "p.png", 20, 0);
  DrawPicturesInRange(-1);
  EXPECT_EQ(Pixel(10, 0), Pattern(0, 0));
  EXPECT_EQ(Pixel(0, 0), 0u);
  EXPECT_EQ(Pixel(20, 0), 0u);
}

TEST_F(PictureDrawingTest, BlendIndicesBeyondTheTableDrawNormallyAndAreReportedOnce) {
  game_test_support::ReportRecorder reports;
  WriteImage("p.png", 8, 6, Pattern);
  PictureRecord& p = ShowImage(1, "p.png", 50, 40);
  for (const std::int32_t index : {5, 14, 5, 14}) {
    p.blendIndex = p.previousBlendIndex = index;
    ClearScreen();
    DrawPicturesInRange(0);
    EXPECT_EQ(Pixels(), PatternAt(50, 40, 8, 6));
  }
  EXPECT_EQ(reports.reports().size(), 2u);
  EXPECT_EQ(PictureBlendMode(1), 2);
  EXPECT_EQ(PictureBlendMode(3), 11);
  EXPECT_EQ(PictureBlendMode(4), 10);
}

}  // namespace
