// Picture drawing on the software screen, pixel by pixel against references
// worked out from the definition with plain loops: the anchor and position,
// the colour's second pass, gradient strips at both magnifications, the
// culling, the layers by number, and blend indices the table lacks.

#include "game/pictures/picture_drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/game/pictures/picture_fixture.h"
#include "tests/game/support/report_recorder.h"

namespace {

using picture_test::PictureTest;

std::uint32_t Pattern(int x, int y) {
  return static_cast<std::uint32_t>((x * 20) << 16 | (y * 30) << 8 | 0x40);
}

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
