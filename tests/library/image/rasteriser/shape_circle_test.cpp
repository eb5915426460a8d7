// Circles and ovals: the pixels they cover for small radii as text
// pictures (worked out from the stepping rules), how often an outline
// blends its repeated points, and their clipping.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "library/image/rasteriser/RzMemImgShapes.h"
#include "tests/library/image/rasteriser/blit_test_support.h"
#include "tests/library/image/rasteriser/shape_test_support.h"

namespace blit_test {
namespace {

using namespace RuZiv;
using Rows = std::vector<std::string>;

struct ShapeCase {
  int rx, ry;  // a circle when ry is -1
  bool fill;
  Rows picture;  // centred in a (2 rx + 1) x (2 ry + 1) image
};

Rows Draw(const ShapeCase& c) {
  const int rx = c.rx, ry = c.ry < 0 ? c.rx : c.ry;
  return Picture(2 * rx + 1, 2 * ry + 1, [&](MEMIMG* d) {
    if (c.ry < 0) {
      MemImgDrawCircle(d, rx, ry, rx, 1, c.fill ? 1 : 0, 0, 0);
    } else {
      MemImgDrawOval(d, rx, ry, rx, ry, 1, c.fill ? 1 : 0, 0, 0);
    }
  });
}

TEST(MemImgDrawCircle, CoversThePixelsOfSmallRadii) {
  DrawStateScope scope;
  const ShapeCase cases[] = {
      {0, -1, true, {"1"}},
      {0, -1, false, {"4"}},  // the four first points are all the centre
      {1, -1, true, {".1.", "111", ".1."}},
      {1, -1, false, {".1.", "1.1", ".1."}},
      {2, -1, true, {".111.", "11111", "11111", "11111", ".111."}},
      {2, -1, false, {".111.", "1...1", "1...1", "1...1", ".111."}},
      {3, -1, true, {"..111..", ".11111.", "1111111", "1111111", "1111111", ".11111.", "..111.."}},
      // The stepping meets cx = cy = 2: those four points come twice.
      {3, -1, false, {"..111..", ".2...2.", "1.....1", "1.....1", "1.....1", ".2...2.", "..111.."}},
  };
  for (const ShapeCase& c : cases)
    EXPECT_EQ(Draw(c), c.picture) << "radius " << c.rx << (c.fill ? " filled" : "");
}

TEST(MemImgDrawOval, CoversThePixelsOfSmallRadii) {
  DrawStateScope scope;
  const ShapeCase cases[] = {
      {1, 1, true, {".1.", "111", ".1."}},
      {1, 1, false, {".1.", "1.1", ".1."}},
      {2, 1, true, {"..1..", "11111", "..1.."}},
      // While the minor offset is 0 the four points fall on two pixels.
      {2, 1, false, {"..1..", "12.21", "..1.."}},
      {1, 2, true, {".1.", ".1.", "111", ".1.", ".1."}},
      {1, 2, false, {".1.", ".2.", "1.1", ".2.", ".1."}},
      {3, 1, true, {"...1...", "1111111", "...1..."}},
      {3, 1, false, {"...1...", "122.221", "...1..."}},
      {3, 2, true, {"..111..", "1111111", "1111111", "1111111", "..111.."}},
      {3, 2, false, {"..111..", "11...11", "1.....1", "11...11", "..111.."}},
      {4, 2, true, {"...111...", ".1111111.", "111111111", ".1111111.", "...111..."}},
      {4, 2, false, {"...111...", ".11...11.", "1.......1", ".11...11.", "...111..."}},
      {5,
       3,
       true,
       {"...11111...", ".111111111.", "11111111111", "11111111111", "11111111111", ".111111111.",
        "...11111..."}},
      {5,
       3,
       false,
       {"...11111...", ".11.....11.", "11.......11", "1.........1", "11.......11", ".11.....11.",
        "...11111..."}},
      // Equal radii blend every outline pixel once (the circle of radius 3
      // blends four of them twice).
      {3, 3, false, {"..111..", ".1...1.", "1.....1", "1.....1", "1.....1", ".1...1.", "..111.."}},
  };
  for (const ShapeCase& c : cases) {
    EXPECT_EQ(Draw(c), c.picture) << "radii " << c.rx << "," << c.ry << (c.fill ? " filled" : "");
  }
}

// The values of a 32-bit image's blue channel after `draw` in mode 1 at
// parameter 128 with blue 255 onto black, as value -> number of pixels.
std::map<int, int> AlphaBlends(int size, void (*draw)(MEMIMG*, int centre)) {
  DrawStateScope scope;
  OwnedMemImg image;
  Create(&image, kMemImgKind32, Form::Direct, size, size);
  MemImgClearRect(image.get(), nullptr, 0);
  SetClip(0, 0, size, size);
  MemImgSetBlend(1, 128);
  draw(image.get(), size / 2);
  std::map<int, int> values;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int v = PixelAt(image.get(), x, y)[0];
      if (v != 0) ++values[v];
    }
  }
  return values;
}

// Each blend of 255 over v at 128 gives (v + 255) / 2: 127, 191, 223, 239.
TEST(MemImgDrawCircle, BlendsFilledPixelsOnceAndRepeatedOutlinePointsAgain) {
  using Counts = std::map<int, int>;
  EXPECT_EQ(AlphaBlends(5, [](MEMIMG* d, int c) { MemImgDrawCircle(d, c, c, 0, 0xFF, 0, 0, 0); }),
            (Counts{{239, 1}}));
  EXPECT_EQ(AlphaBlends(9, [](MEMIMG* d, int c) { MemImgDrawCircle(d, c, c, 3, 0xFF, 0, 0, 0); }),
            (Counts{{127, 12}, {191, 4}}));
  EXPECT_EQ(AlphaBlends(13, [](MEMIMG* d, int c) { MemImgDrawCircle(d, c, c, 5, 0xFF, 0, 0, 0); }),
            (Counts{{127, 28}}));
  // Radius 20 by the stepping: rows of half-widths 20 (row 0) down to 4
  // (rows +-20), 1,313 pixels, each blended once.
  EXPECT_EQ(AlphaBlends(45, [](MEMIMG* d, int c) { MemImgDrawCircle(d, c, c, 20, 0xFF, 1, 0, 0); }),
            (Counts{{127, 1313}}));
  EXPECT_EQ(AlphaBlends(13, [](MEMIMG* d, int c) { MemImgDrawCircle(d, c, c, 4, 0xFF, 1, 0, 0); }),
            (Counts{{127, 61}}));
  EXPECT_EQ(AlphaBlends(13, [](MEMIMG* d, int c) { MemImgDrawCircle(d, c, c, 5, 0xFF, 1, 0, 0); }),
            (Counts{{127, 97}}));
  // Radius 4 meets cx = cy = 3: 24 distinct points, four of them twice.
  EXPECT_EQ(AlphaBlends(13, [](MEMIMG* d, int c) { MemImgDrawCircle(d, c, c, 4, 0xFF, 0, 0, 0); }),
            (Counts{{127, 20}, {191, 4}}));
}

TEST(MemImgDrawOval, BlendsFilledPixelsOnceAndRepeatedOutlinePointsAgain) {
  using Counts = std::map<int, int>;
  EXPECT_EQ(AlphaBlends(7, [](MEMIMG* d, int c) { MemImgDrawOval(d, c, c, 2, 1, 0xFF, 0, 0, 0); }),
            (Counts{{127, 4}, {191, 2}}));
  EXPECT_EQ(AlphaBlends(9, [](MEMIMG* d, int c) { MemImgDrawOval(d, c, c, 3, 3, 0xFF, 0, 0, 0); }),
            (Counts{{127, 16}}));
  EXPECT_EQ(AlphaBlends(45, [](MEMIMG* d, int c) { MemImgDrawOval(d, c, c, 20, 7, 0xFF, 1, 0, 0); }).size(),
            1u);
  EXPECT_EQ(AlphaBlends(45, [](MEMIMG* d, int c) { MemImgDrawOval(d, c, c, 7, 20, 0xFF, 1, 0, 0); }).size(),
            1u);
}

// Radii that draw nothing, and negative radii that count as positive.
TEST(MemImgDrawOval, TakesRadiiAsTheirAbsoluteValues) {
  DrawStateScope scope;
  const Rows empty = Picture(9, 9, [](MEMIMG*) {});
  for (const bool fill : {false, true}) {
    auto oval = [&](int rx, int ry) {
      return Picture(9, 9, [&](MEMIMG* d) { MemImgDrawOval(d, 4, 4, rx, ry, 1, fill ? 1 : 0, 0, 0); });
    };
    EXPECT_EQ(oval(0, 5), empty);
    EXPECT_EQ(oval(5, 0), empty);
    EXPECT_EQ(oval(-3, 2), oval(3, 2));
    EXPECT_EQ(oval(3, -2), oval(3, 2));
    EXPECT_EQ(oval(-3, -2), oval(3, 2));
    EXPECT_EQ(Picture(9, 9, [&](MEMIMG* d) { MemImgDrawCircle(d, 4, 4, -1, 1, fill ? 1 : 0, 0, 0); }), empty);
  }
}

struct ClipCase {
  const char* name;
  win32::RECT clip;
  int x, y, r;
  bool fill;
  Rows picture;
};

// Spans and points cut at the clip rectangle's edges: the last row and
// column (bottom - 1, right - 1) are drawn, nothing beyond them.
TEST(MemImgDrawCircle, KeepsToTheClipRectangle) {
  DrawStateScope scope;
  const ClipCase cases[] = {
      {"reaching the last row",
       {0, 0, 7, 4},
       3,
       3,
       2,
       true,
       {".......", "..111..", ".11111.", ".11111.", "......."}},
      // Rows 2-4 span columns 3-7 and keep column 3; rows 1 and 5 span
      // 4-6 and start on the clip's right edge.
      {"spans starting on the last column",
       {0, 0, 4, 7},
       5,
       3,
       2,
       true,
       {".......", ".......", "...1...", "...1...", "...1...", ".......", "......."}},
      {"spans wholly left of the clip",
       {3, 0, 7, 7},
       0,
       3,
       2,
       true,
       {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
      {"outline cut at the edges",
       {1, 1, 6, 6},
       3,
       3,
       3,
       false,
       {".......", ".2...2.", ".......", ".......", ".......", ".2...2.", "......."}},
      {"outline partly outside",
       {0, 0, 7, 5},
       3,
       4,
       2,
       false,
       {".......", ".......", "..111..", ".1...1.", ".1...1.", ".......", "......."}},
      {"wholly outside",
       {0, 0, 7, 7},
       -10,
       3,
       4,
       true,
       {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
  };
  for (const ClipCase& c : cases) {
    const int height = static_cast<int>(c.picture.size());
    const Rows got = Picture(
        7, height, [&](MEMIMG* d) { MemImgDrawCircle(d, c.x, c.y, c.r, 1, c.fill ? 1 : 0, 0, 0); }, &c.clip);
    EXPECT_EQ(got, c.picture) << c.name;
  }
}

}  // namespace
}  // namespace blit_test
