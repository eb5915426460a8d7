// The primitives on the software path: the pixels each shape covers,
// compared with references written as plain predicates over positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "tests/library/graphics/prim/prim_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr std::uint32_t kGreen = 0x00FF00;

double Distance(int x, int y, int cx, int cy) { return std::hypot(x - cx, y - cy); }

struct BoxCase {
  const char* name;
  int x1, y1, x2, y2, thickness;
  // The box the line becomes, right and bottom exclusive.
  int left, top, right, bottom;
};

TEST_F(PrimTest, OddThickLineAlongAnAxisIsTheBoxCentredOnIt) {
  const BoxCase cases[] = {
      {"vertical 3", 10, 10, 10, 50, 3, 9, 10, 12, 50},
      {"horizontal 3", 10, 10, 50, 10, 3, 10, 9, 50, 12},
      {"vertical 5", 20, 10, 20, 40, 5, 18, 10, 23, 40},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(0);
    EXPECT_EQ(Graphics_Prim_Line(c.x1, c.y1, c.x2, c.y2, kGreen, c.thickness), 0);
    EXPECT_TRUE(ScreenIs([&](int x, int y) { return x >= c.left && x < c.right && y >= c.top && y < c.bottom; },
                         kGreen, 0));
  }
}

// The quadrilateral's corners lie one pixel either side of the line, at
// x = 9 and x = 11; the rasteriser's triangle spans include the pixels of
// both edges, so the software path covers the columns 9 to 11 on the rows
// 10 to 49, as one piece.
TEST_F(PrimTest, EvenThickLineIsTheQuadrilateralAroundIt) {
  EXPECT_EQ(Graphics_Prim_Line(10, 10, 10, 50, kGreen, 2), 0);
  EXPECT_TRUE(ScreenIs([](int x, int y) { return x >= 9 && x <= 11 && y >= 10 && y < 50; }, kGreen, 0));
}

// A game that restarts its graphics after drawing half-transparent draws
// opaque again, as the blend mode then reads.
TEST_F(PrimTest, GraphicsStartedAgainDrawWithoutTheBlendOfTheRunBefore) {
  ASSERT_EQ(Graphics_DrawState_SetBlend(kBlendAlpha, 160), 0);
  ASSERT_EQ(Graphics_Terminate(), 0);
  ASSERT_EQ(Graphics_Initialize(), 0);
  int mode = -1;
  Graphics_DrawState_GetBlend(&mode, nullptr);
  EXPECT_EQ(mode, 0);
  Fill(0);
  EXPECT_EQ(Graphics_Prim_Box(20, 30, 60, 45, kGreen, 1), 0);
  EXPECT_TRUE(ScreenIs([](int x, int y) { return x >= 20 && x <= 59 && y >= 30 && y <= 44; }, kGreen, 0));
}

TEST_F(PrimTest, BoxOutlineRunsAlongTheLastColumnAndRowInside) {
  EXPECT_EQ(Graphics_Prim_Box(20, 30, 60, 45, kGreen, 0), 0);
  EXPECT_TRUE(ScreenIs(
      [](int x, int y) {
        const bool inBox = x >= 20 && x <= 59 && y >= 30 && y <= 44;
        return inBox && (x == 20 || x == 59 || y == 30 || y == 44);
      },
      kGreen, 0));
}

struct RingCase {
  int thickness;
  // Radii covered on the centre row and column.
  int inner, outer;
};

TEST_F(PrimTest, RingCoversAsManyRadiiAsItsThicknessEvenWhenFilled) {
  const int cx = 100, cy = 100, r = 10;
  for (const RingCase& c : {RingCase{2, 10, 11}, RingCase{3, 9, 11}, RingCase{4, 9, 12}, RingCase{5, 8, 12}}) {
    SCOPED_TRACE(c.thickness);
    Fill(0);
    EXPECT_EQ(Graphics_Prim_Circle(cx, cy, r, kGreen, 1, c.thickness), 0);
    for (int d = 0; d <= 14; ++d) {
      const bool expected = d >= c.inner && d <= c.outer;
      EXPECT_EQ(Pixel(cx - d, cy) == kGreen, expected) << "left " << d;
      EXPECT_EQ(Pixel(cx + d, cy) == kGreen, expected) << "right " << d;
      EXPECT_EQ(Pixel(cx, cy - d) == kGreen, expected) << "up " << d;
      EXPECT_EQ(Pixel(cx, cy + d) == kGreen, expected) << "down " << d;
    }
    // Off the axes the ring stays within half a pixel of its radii and
    // leaves no gap between them.
    for (int y = cy - 15; y <= cy + 15; ++y) {
      for (int x = cx - 15; x <= cx + 15; ++x) {
        const double d = Distance(x, y, cx, cy);
        if (Pixel(x, y) == kGreen) {
          EXPECT_TRUE(d > c.inner - 0.6 && d < c.outer + 0.6) << x << "," << y;
        } else {
          EXPECT_FALSE(d > c.inner + 0.4 && d < c.outer - 0.4) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(PrimTest, RingWithoutAnInnerRadiusIsSolid) {
  const int cx = 100, cy = 100;
  // Radius 5: 11 reaches the centre (inner radius 0), so does 12 (even:
  // the inner radius is 5 - 6 + 1 = 0).
  for (int thickness : {11, 12}) {
    SCOPED_TRACE(thickness);
    Fill(0);
    EXPECT_EQ(Graphics_Prim_Circle(cx, cy, 5, kGreen, 0, thickness), 0);
    const int outer = 5 + thickness / 2;
    EXPECT_TRUE(ScreenIs(
        [&](int x, int y) {
          const double d = Distance(x, y, cx, cy);
          if (d < outer - 0.6) return true;
          if (d > outer + 0.6) return false;
          return Pixel(x, y) == kGreen;  // the rim itself is the circle's
        },
        kGreen, 0));
    EXPECT_EQ(Pixel(cx - outer, cy), kGreen);
    EXPECT_EQ(Pixel(cx - outer - 1, cy), 0u);
  }
}

struct OvalCase {
  const char* name;
  int rx, ry, thickness;
};

TEST_F(PrimTest, OvalRingLiesBetweenItsInnerAndOuterEllipses) {
  const int cx = 200, cy = 150;
  const OvalCase cases[] = {{"wide", 40, 15, 3}, {"tall", 12, 35, 3}, {"wide even", 30, 20, 4}, {"round", 20, 20, 5}};
  for (const OvalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(0);
    EXPECT_EQ(Graphics_Prim_Oval(cx, cy, c.rx, c.ry, kGreen, 1, c.thickness), 0);
    const int half = c.thickness / 2, even = c.thickness % 2 == 0 ? 1 : 0;
    const int ox = c.rx + half, oy = c.ry + half, ix = c.rx - half + even, iy = c.ry - half + even;
    // The centre row and column from the outer radius in to the inner one.
    for (int d = 0; d <= ox + 2; ++d) {
      EXPECT_EQ(Pixel(cx - d, cy) == kGreen, d >= ix && d <= ox) << "left " << d;
      EXPECT_EQ(Pixel(cx + d, cy) == kGreen, d >= ix && d <= ox) << "right " << d;
    }
    EXPECT_EQ(Pixel(cx, cy - oy), kGreen);
    EXPECT_EQ(Pixel(cx, cy - oy - 1), 0u);
    EXPECT_EQ(Pixel(cx, cy + oy), kGreen);
    EXPECT_EQ(Pixel(cx, cy + oy + 1), 0u);
    EXPECT_EQ(Pixel(cx, cy), 0u);
    // A covered pixel lies within a pixel (on each axis) of the band
    // between the two ellipses: the tracers follow them to the pixel.
    auto level = [&](double dx, double dy, double a, double b) { return (dx / a) * (dx / a) + (dy / b) * (dy / b); };
    for (int y = cy - oy - 2; y <= cy + oy + 2; ++y) {
      for (int x = cx - ox - 2; x <= cx + ox + 2; ++x) {
        if (Pixel(x, y) != kGreen) continue;
        const double dx = std::abs(x - cx), dy = std::abs(y - cy);
        EXPECT_LE(level(std::max(dx - 1, 0.0), std::max(dy - 1, 0.0), ox, oy), 1.0) << x << "," << y;
        EXPECT_GE(level(dx + 1, dy + 1, ix, iy), 1.0) << x << "," << y;
      }
    }
  }
}

TEST_F(PrimTest, OvalRingWithoutAnInnerRadiusFailsAndDrawsNothing) {
  EXPECT_EQ(Graphics_Prim_Oval(100, 100, 2, 20, kGreen, 0, 6), -1);
  EXPECT_TRUE(ScreenIs([](int, int) { return false; }, kGreen, 0));
}

TEST_F(PrimTest, ShapesWithoutSizeOrAreaDrawNothingAndSucceed) {
  EXPECT_EQ(Graphics_Prim_Circle(100, 100, -1, kGreen, 1, 1), 0);
  EXPECT_EQ(Graphics_Prim_Circle(100, 100, -1, kGreen, 1, 3), 0);
  EXPECT_EQ(Graphics_Prim_Oval(100, 100, 0, 5, kGreen, 1, 1), 0);
  EXPECT_EQ(Graphics_Prim_Oval(100, 100, 5, -2, kGreen, 1, 3), 0);
  ASSERT_EQ(Graphics_DrawArea_Apply(50, 50, 50, 90), 0);
  ASSERT_EQ(g_GraphicsState.drawAreaEmpty, 1);
  EXPECT_EQ(Graphics_Prim_FillBox(0, 0, 640, 480, kGreen), 0);
  EXPECT_EQ(Graphics_Prim_Circle(50, 60, 10, kGreen, 0, 3), 0);
  EXPECT_TRUE(ScreenIs([](int, int) { return false; }, kGreen, 0));
}

TEST_F(PrimTest, RingRowsOutsideTheDrawAreaAreNotDrawn) {
  ASSERT_EQ(Graphics_DrawArea_Apply(0, 100, 640, 120), 0);
  EXPECT_EQ(Graphics_Prim_Circle(300, 110, 50, kGreen, 0, 5), 0);
  EXPECT_EQ(Graphics_Prim_Oval(300, 110, 60, 30, kGreen, 0, 4), 0);
  for (int y = 0; y < kScreenHeight; ++y) {
    bool any = false;
    for (int x = 0; x < kScreenWidth; ++x) any = any || Pixel(x, y) != 0;
    EXPECT_EQ(any, y >= 100 && y < 120) << "row " << y;
  }
}

// A ring reaching beyond the span table's 16-bit x values: its far side
// lies off the screen and must stay there, so only its arc near x = 500
// is drawn.
TEST_F(PrimTest, AHugeRingDrawsOnlyAlongItsRadius) {
  // The left side lies near x = -65436, which 16 bits would wrap to 100.
  const int cx = -32468, cy = 240, r = 32968;
  EXPECT_EQ(Graphics_Prim_Circle(cx, cy, r, kGreen, 0, 3), 0);
  int drawn = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (Pixel(x, y) != kGreen) continue;
      ++drawn;
      ASSERT_NEAR(Distance(x, y, cx, cy), r, 2.0) << x << "," << y;
    }
  }
  EXPECT_GT(drawn, 0);
}

// Each shape drawn additively once onto a grey screen: a covered pixel
// gains the colour once, never twice.
TEST_F(PrimTest, AdditiveShapesBlendEachPixelOnce) {
  constexpr std::uint32_t kBase = 0x101010, kAdded = 0x202020, kOnce = 0x303030;
  struct Shape {
    const char* name;
    int (*draw)();
  };
  const Shape shapes[] = {
      {"filled circle", [] { return Graphics_Prim_Circle(200, 200, 30, kAdded, 1, 1); }},
      {"ring", [] { return Graphics_Prim_Circle(200, 200, 30, kAdded, 0, 7); }},
      {"solid ring", [] { return Graphics_Prim_Circle(200, 200, 5, kAdded, 0, 13); }},
      {"filled oval", [] { return Graphics_Prim_Oval(200, 200, 40, 17, kAdded, 1, 1); }},
      {"oval ring", [] { return Graphics_Prim_Oval(200, 200, 17, 40, kAdded, 0, 6); }},
      {"filled box", [] { return Graphics_Prim_FillBox(10, 10, 90, 70, kAdded); }},
      {"box outline", [] { return Graphics_Prim_BoxOutline(10, 10, 90, 70, kAdded); }},
      {"slanted thick line", [] { return Graphics_Prim_Line(20, 30, 180, 140, kAdded, 6); }},
      {"filled triangle", [] { return Graphics_Prim_Triangle(20, 30, 180, 60, 70, 200, kAdded, 1); }},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Fill(kBase);
    ASSERT_EQ(Graphics_DrawState_SetBlend(kBlendAdd, 255), 0);
    EXPECT_EQ(shape.draw(), 0);
    int covered = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::uint32_t p = Pixel(x, y);
        covered += p == kOnce ? 1 : 0;
        if (p != kBase && p != kOnce) {
          ADD_FAILURE() << "(" << x << "," << y << ") is " << std::hex << p;
          return;
        }
      }
    }
    EXPECT_GT(covered, 0);
    Graphics_DrawState_SetBlend(kBlendNone, 0);
  }
}

}  // namespace
}  // namespace graphics_test
