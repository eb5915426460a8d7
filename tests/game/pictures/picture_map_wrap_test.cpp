// Pictures linked to a looping map: the scroll taken off in whole pixels
// (quarter pixels divided toward zero), and the two rounds of wrapping by
// the map's length that bring a picture scrolled off one edge back at the
// other, on the screen and in the x and y a script reads back. The
// expected places are worked out by hand from the wrap rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/data/map/map_data.h"
#include "game/pictures/picture_drawing.h"
#include "game/pictures/picture_info.h"
#include "tests/game/pictures/picture_fixture.h"
#include "tests/support/same_screen.h"

namespace {

using picture_test::Pattern;
using picture_test::PictureTest;
using window_test::kScreenHeight;
using window_test::kScreenWidth;

// A 15 x 10 map of 32-pixel tiles: 480 x 320 pixels on the 640 x 480
// screen, so both margins are (screen - map) / 2 = 80.
constexpr int kMapWidth = 480;
constexpr int kMapHeight = 320;

class PictureMapWrapTest : public PictureTest {
 protected:
  PictureMapWrapTest() { g_CurrentMap.mapData.layers[0] = MapLayer(kMapWidth / 32, kMapHeight / 32); }

  static std::vector<std::uint32_t> PatternAt(int left, int top) {
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int y = std::max(top, 0); y < std::min(top + 6, kScreenHeight); ++y)
      for (int x = std::max(left, 0); x < std::min(left + 8, kScreenWidth); ++x)
        screen[static_cast<std::size_t>(y) * kScreenWidth + x] = Pattern(x - left, y - top);
    return screen;
  }
};

TEST_F(PictureMapWrapTest, APictureScrolledOffOneEdgeComesBackAtTheOther) {
  WriteImage("p.png", 8, 6, Pattern);
  struct Case {
    const char* name;
    std::int32_t loopX;
    std::int32_t loopY;
    double x;
    double y;
    std::int32_t scrollX;  // quarter pixels
    std::int32_t scrollY;
    int left;
    int top;
    std::int32_t loopOffsetX;
    std::int32_t loopOffsetY;
  };
  const Case cases[] = {
      {"no loop: scrolled off", 0, 0, 10, 40, 4 * 110, 0, -100, 40, 0, 0},
      {"past the left margin: one map further", 1, 0, 10, 40, 4 * 110, 0, 380, 40, 480, 0},
      {"inside the left margin: stays", 1, 0, 10, 40, 4 * 15, 0, -5, 40, 0, 0},
      {"beyond the right edge: one map back", 1, 0, 700, 40, 0, 0, 220, 40, -480, 0},
      {"far left: two rounds", 1, 0, -900, 40, 0, 0, 60, 40, 960, 0},
      {"negative scroll cut toward zero", 1, 0, 10, 40, -7, -7, 11, 41, 0, 0},
      {"past the top margin: one map lower", 0, 1, 10, 10, 0, 4 * 120, 10, 210, 0, 320},
      {"below the screen: one map higher", 0, 1, 10, 500, 0, 0, 10, 180, 0, -320},
      {"vertical loop leaves x alone", 0, 1, 10, 40, 4 * 110, 0, -100, 40, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPictureList(g_PictureList, false);
    PictureRecord& p = ShowImage(1, "p.png", c.x, c.y);
    p.onMap = true;
    g_CurrentMap.loopX = c.loopX;
    g_CurrentMap.loopY = c.loopY;
    g_CurrentMap.scrollX = c.scrollX;
    g_CurrentMap.scrollY = c.scrollY;
    ClearScreen();
    DrawPicturesInRange(0);
    EXPECT_TRUE(test_support::SameScreen(Pixels(), PatternAt(c.left, c.top), kScreenWidth));
    EXPECT_EQ(p.drawnX1, c.left);
    EXPECT_EQ(p.drawnY1, c.top);
    EXPECT_EQ(p.loopOffsetX, c.loopOffsetX);
    EXPECT_EQ(p.loopOffsetY, c.loopOffsetY);
    // What a script reads: the place with the wrap added.
    EXPECT_EQ(GetPictureProperty(p, 0), c.left);
    EXPECT_EQ(GetPictureProperty(p, 1), c.top);
  }
}

// A four-corner picture is wrapped last, by the mean of its corners after
// the shift: here only the shift takes it past the margin.
TEST_F(PictureMapWrapTest, AFourCornerPictureWrapsByItsCornersAfterTheShift) {
  WriteImage("p.png", 8, 6, Pattern);
  PictureRecord& p = ShowImage(1, "p.png", 0, 0);
  p.onMap = true;
  p.freeTransform = true;
  const double xs[4] = {-60, -52, -60, -52};
  const double ys[4] = {100, 100, 106, 106};
  for (std::size_t i = 0; i < 4; ++i) {
    p.cornerX[i] = p.previousCornerX[i] = xs[i];
    p.cornerY[i] = p.previousCornerY[i] = ys[i];
  }
  g_CurrentMap.loopX = 1;
  p.shiftX = p.previousShiftX = -40;
  DrawPicturesInRange(0);
  // Mean x -56 - 40 = -96, past -80: one map further, at 480 - 100 = 380.
  EXPECT_EQ(p.drawnX1, 380);
  EXPECT_EQ(p.drawnX2, 388);
  EXPECT_EQ(p.loopOffsetX, 480);
  const std::vector<std::uint32_t> pixels = Pixels();
  int inside = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (pixels[static_cast<std::size_t>(y) * kScreenWidth + x] == 0) continue;
      ASSERT_TRUE(x >= 380 && x < 388 && y >= 100 && y < 106) << x << ", " << y;
      ++inside;
    }
  }
  EXPECT_GT(inside, 30);
  // Without the shift the mean (-56) stays inside the margin: no wrap.
  p.shiftX = p.previousShiftX = 0;
  DrawPicturesInRange(0);
  EXPECT_EQ(p.drawnX1, -60);
  EXPECT_EQ(p.loopOffsetX, 0);
}

}  // namespace
