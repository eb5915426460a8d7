// The graph draws on the software path: every form's pixels against the
// rasteriser's plain reference models (or hand-placed tiles), drawn half
// transparent onto a patterned screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "library/core/numeric/RzMath.h"
#include "library/core/system/RzCallTrace.h"
#include "library/graphics/draw/RzTileGrid.h"
#include "tests/library/graphics/draw/draw_fixture.h"
#include "tests/library/image/rasteriser/blit_reference.h"
#include "tests/library/image/rasteriser/triangle_reference.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// One draw form, run twice: `draw` goes through the handle-based front end, `reference` through
// the plain models. The figures written into both lambdas assume the graph size given here, so
// changing width or height means working them out again.
struct FormCase {
  const char* name;
  int width;
  int height;
  // Draws through the front end; its result must be 0.
  std::function<int(ObjectHandle)> draw;
  // Draws the same onto the expected image through the reference models.
  std::function<void(MEMIMG* expected, const MEMIMG* graph)> reference;
};

// The pair of triangles a free quadrilateral is drawn as: corners
// top-left, top-right, bottom-left, bottom-right.
void ReferenceQuad(MEMIMG* expected, const MEMIMG* graph, const int c[8]) {
  const int w = graph->width;
  const int h = graph->height;
  // A vertex is screen x, y followed by texel x, y, and the far texel corners are w and h, not w -
  // 1 and h - 1. Both triangles hold the top-right and bottom-left corners; splitting along the
  // other diagonal would map the texels differently on a quadrilateral that is not a
  // parallelogram.
  const MemImgTriangleVertex first[3] = {{c[0], c[1], 0, 0}, {c[2], c[3], w, 0}, {c[4], c[5], 0, h}};
  const MemImgTriangleVertex second[3] = {{c[2], c[3], w, 0}, {c[4], c[5], 0, h}, {c[6], c[7], w, h}};
  triangle_reference::DrawTrianglePair(expected, graph, first, second, 1, nullptr, 0);
}

// The float rows use fractions that tell truncation from other conversions: 10.7 must become 10,
// where rounding gives 11, and -3.9 must become -3, where flooring gives -4. A row's name becomes
// part of the gtest name, so it must be unique and hold nothing but letters, digits and
// underscores.
const FormCase kForms[] = {
    {"Plain", 24, 16, [](ObjectHandle g) { return Graphics_Graph_DrawAt(10, 7, g, 1); },
     [](MEMIMG* e, const MEMIMG* s) { blit_reference::Blit(e, s, 10, 7, 1, nullptr); }},
    {"PlainOverTheEdge", 24, 16, [](ObjectHandle g) { return Graphics_Graph_DrawAt(-5, 470, g, 0); },
     [](MEMIMG* e, const MEMIMG* s) { blit_reference::Blit(e, s, -5, 470, 0, nullptr); }},
    {"FloatPositionTruncatesTowardZero", 24, 16,
     [](ObjectHandle g) { return Graphics_Graph_DrawAtF(10.7f, -3.9f, g, 1); },
     [](MEMIMG* e, const MEMIMG* s) { blit_reference::Blit(e, s, 10, -3, 1, nullptr); }},
    {"Extended", 24, 16, [](ObjectHandle g) { return Graphics_Graph_DrawStretched(20, 10, 80, 50, g, 1); },
     [](MEMIMG* e, const MEMIMG* s) { blit_reference::StretchBlit(e, s, 20, 10, 80, 50, 1, nullptr); }},
    {"ReversedMirrorsBothWays", 24, 16,
     [](ObjectHandle g) { return Graphics_Graph_DrawStretched(80, 50, 20, 10, g, 1); },
     [](MEMIMG* e, const MEMIMG* s) { blit_reference::StretchBlit(e, s, 80, 50, 20, 10, 1, nullptr); }},
    {"ExtendedFloat", 24, 16,
     [](ObjectHandle g) { return Graphics_Graph_DrawStretchedF(60.9f, 10.2f, 15.5f, 41.8f, g, 0); },
     [](MEMIMG* e, const MEMIMG* s) { blit_reference::StretchBlit(e, s, 60, 10, 15, 41, 0, nullptr); }},
    {"TurnedVerticallyIsUpsideDownInPlace", 24, 16,
     [](ObjectHandle g) { return Graphics_Graph_DrawTurned(30, 20, g, 1, 0, 1); },
     [](MEMIMG* e, const MEMIMG* s) { blit_reference::StretchBlit(e, s, 30, 36, 54, 20, 1, nullptr); }},
    {"TurnedBothWays", 24, 16, [](ObjectHandle g) { return Graphics_Graph_DrawTurned(30, 20, g, 1, 1, 1); },
     [](MEMIMG* e, const MEMIMG* s) { blit_reference::StretchBlit(e, s, 54, 36, 30, 20, 1, nullptr); }},
    {"Rotated", 24, 16,
     [](ObjectHandle g) { return Graphics_Graph_DrawRotated(50.6f, 40.2f, 1.5, 0.7, g, 1, 0, 0); },
     [](MEMIMG* e, const MEMIMG* s) {
       // The reference takes the angle before the two scales, while the front end takes one scale
       // and then the angle. The position 50.6, 40.2 is truncated to 50, 40.
       blit_reference::RotateBlit(e, s, 50, 40, 0.7f, 1.5f, 1.5f, 1, 0, 0, nullptr);
     }},
    {"RotatedAndMirrored", 24, 16,
     [](ObjectHandle g) { return Graphics_Graph_DrawRotated(50.0f, 40.0f, 2.0, -1.1, g, 1, 1, 0); },
     [](MEMIMG* e, const MEMIMG* s) {
       blit_reference::RotateBlit(e, s, 50, 40, -1.1f, 2.0f, 2.0f, 1, 1, 0, nullptr);
     }},
    {"ModiCorners", 24, 16,
     [](ObjectHandle g) {
       return Graphics_Graph_DrawCorners(12.5f, 8.0f, 70.0f, 14.9f, 64.0f, 60.0f, 5.0f, 50.0f, g, 1);
     },
     [](MEMIMG* e, const MEMIMG* s) {
       // The front end takes the corners going round the shape, (64, 60) before (5, 50), but
       // ReferenceQuad wants bottom-left before bottom-right, so the last two pairs change places.
       // Fractions are cut off: 12.5 becomes 12 and 14.9 becomes 14.
       const int corners[8] = {12, 8, 70, 14, 5, 50, 64, 60};
       ReferenceQuad(e, s, corners);
     }},
    {"TransformedUnscaledIsAPlainDraw", 24, 16,
     [](ObjectHandle g) {
       // The graph's point (5, 3) lands on (40, 30), so with no scaling or turning the top-left
       // corner is at 40 - 5 = 35 and 30 - 3 = 27.
       return Graphics_Graph_DrawTransformed(40.0f, 30.0f, 5.0f, 3.0f, 1.0, 1.0, 0.0, 1, 0, 1, g, 0);
     },
     [](MEMIMG* e, const MEMIMG* s) { blit_reference::Blit(e, s, 35, 27, 1, nullptr); }},
    {"TransformedTurnedUnscaledIsRotatedAboutTheCentre", 24, 16,
     [](ObjectHandle g) {
       return Graphics_Graph_DrawTransformed(40.0f, 30.0f, 4.0f, 2.0f, 1.0, 1.0, 0.5, 1, 0, 1, g, 0);
     },
     [](MEMIMG* e, const MEMIMG* s) {
       // The centre lies (8, 6) from the reference point before turning.
       float sine = 0;
       float cosine = 0;
       Math_SinCosF(0.5f, &sine, &cosine);
       // Turns the offset (8, 6) by 0.5 radians and adds it to the reference position: x = 40 +
       // 7.02 - 2.88 = 44.14 and y = 30 + 5.27 + 3.84 = 39.10, so the reference is centred on (44,
       // 39).
       const float x = 40.0f + 8.0f * cosine - 6.0f * sine;
       const float y = 30.0f + 6.0f * cosine + 8.0f * sine;
       blit_reference::RotateBlit(e, s, static_cast<int>(x), static_cast<int>(y), 0.5f, 1.0f, 1.0f, 1, 0, 0,
                                  nullptr);
     }},
    {"TransformedScale2IsStretchedTwiceTheSize", 24, 16,
     [](ObjectHandle g) {
       // The reference point scales with the graph: the left edge is 40 - 4 * 2 = 32 and the top
       // 30 - 2 * 2 = 26, and the 48 x 32 result ends at 80 and 58. The last argument is 1 here,
       // which mirrors the graph, hence the swapped x edges 80 and 32 in the reference.
       return Graphics_Graph_DrawTransformed(40.0f, 30.0f, 4.0f, 2.0f, 2.0, 2.0, 0.0, 1, 0, 1, g, 1);
     },
     [](MEMIMG* e, const MEMIMG* s) { blit_reference::StretchBlit(e, s, 80, 26, 32, 58, 1, nullptr); }},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of FormCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class DrawForm : public SoftDrawTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(DrawForm, LeavesTheReferencePixels) {
  const FormCase& form = GetParam();
  const ObjectHandle graph = PatternGraph(form.width, form.height);
  ASSERT_GE(graph, 0);
  ASSERT_EQ(form.draw(graph), 0);
  // Without this check a draw that did nothing would go unnoticed if the reference model also drew
  // nothing, as with a position off the screen.
  ASSERT_FALSE(ScreenUnchanged());
  Expect([&](MEMIMG* e) { form.reference(e, ImageOf(graph)); });
  ExpectScreenAsExpected();
}

INSTANTIATE_TEST_SUITE_P(SoftwarePath, DrawForm, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SoftDrawTest, RectangleDrawsOnlyTheSubRectangle) {
  const ObjectHandle graph = PatternGraph(24, 16);
  ASSERT_EQ(Graphics_Graph_DrawRect(30, 20, 4, 3, 10, 8, graph, 1, 0, 0), 0);
  // The whole graph is placed so that its texel (4, 3) falls on (30, 20), which gives 30 - 4 = 26
  // and 20 - 3 = 17. The clip then leaves just the 10 x 8 part, its right and bottom edges being
  // exclusive.
  ExpectWithClip({30, 20, 40, 28},
                 [&](MEMIMG* e) { blit_reference::Blit(e, ImageOf(graph), 26, 17, 1, nullptr); });
  ExpectScreenAsExpected();
}

TEST_F(SoftDrawTest, TurnedRectangleShowsTheMirroredSubRectangle) {
  // Turned horizontally, the sub-rectangle's columns 4-13 appear reversed
  // at 30-39: the whole graph is drawn mirrored with its column 13 at 30.
  const ObjectHandle graph = PatternGraph(24, 16);
  ASSERT_EQ(Graphics_Graph_DrawRect(30, 20, 4, 3, 10, 8, graph, 1, 1, 0), 0);
  ExpectWithClip({30, 20, 40, 28}, [&](MEMIMG* e) {
    // With the x edges swapped, column c falls on x = 43 - c: column 13 on 30 and column 4 on 39.
    // The rows are not turned and run from 20 - 3 = 17 to 17 + 16 = 33.
    blit_reference::StretchBlit(e, ImageOf(graph), 44, 17, 20, 33, 1, nullptr);
  });
  ExpectScreenAsExpected();
}

TEST_F(SoftDrawTest, RectangleAtAFloatPositionDrawsTheSubRectangle) {
  const ObjectHandle graph = PatternGraph(24, 16);
  ASSERT_EQ(Graphics_Graph_DrawRectF(30.8f, 20.2f, 4, 3, 10, 8, graph, 1, 0, 0), 0);
  EXPECT_EQ(Graphics_Graph_Count(), 1);  // the temporary graph is gone
  MEMIMG part{};
  // The reference cuts the part out of the source image instead of clipping the target, matching a
  // front end that draws this form through a graph of its own.
  MemImgDerive(&part, ImageOf(graph), 4, 3, 10, 8);
  Expect([&](MEMIMG* e) { blit_reference::Blit(e, &part, 30, 20, 1, nullptr); });
  // The release has to follow Expect, because the lambda reads `part` by reference.
  MemImgRelease(&part);
  ExpectScreenAsExpected();
}

TEST_F(SoftDrawTest, RectangleStretchedDrawsTheSubRectangleStretched) {
  const ObjectHandle graph = PatternGraph(24, 16);
  ASSERT_EQ(Graphics_Graph_DrawRectStretchedF(10.0f, 10.0f, 50.0f, 42.0f, 4, 3, 10, 8, graph, 1), 0);
  EXPECT_EQ(Graphics_Graph_Count(), 1);
  MEMIMG part{};
  MemImgDerive(&part, ImageOf(graph), 4, 3, 10, 8);
  // The 10 x 8 part fills 40 x 32 pixels, four times its size on both axes.
  Expect([&](MEMIMG* e) { blit_reference::StretchBlit(e, &part, 10, 10, 50, 42, 1, nullptr); });
  MemImgRelease(&part);
  ExpectScreenAsExpected();
}

// A DrawRect call that must return -1, either because the graph was deleted beforehand (validGraph
// false) or because the rectangle has no width.
struct RectFailure {
  const char* name;
  int width;
  int turnHorizontally;
  bool validGraph;
};

void PrintTo(const RectFailure& c, std::ostream* out) { *out << c.name; }

class RectangleFailure : public SoftDrawTest, public ::testing::WithParamInterface<RectFailure> {};

TEST_P(RectangleFailure, RestoresTheDrawArea) {
  const RectFailure& c = GetParam();
  const ObjectHandle graph = PatternGraph(24, 16);
  // An area other than the full screen is set first, so that a failure path which reset the area
  // to the whole target, instead of restoring it, would show up.
  ASSERT_EQ(Graphics_DrawArea_Apply(5, 6, 300, 200), 0);
  // This has to be a copy: `after` below is a reference to the live state, and two references
  // would compare the state with itself. The rasteriser keeps its own clip rectangle, so that is
  // saved and compared as well.
  const GraphicsState before = g_GraphicsState;
  const win32::RECT clipBefore = g_MemImgDrawState.clipRect;
  // Deleted after the area is set and saved, so the draw is given a handle that was valid until
  // just now.
  if (!c.validGraph) Graphics_Graph_Delete(graph);
  EXPECT_EQ(Graphics_Graph_DrawRect(30, 20, 0, 0, c.width, 8, graph, 1, c.turnHorizontally, 0), -1);
  const GraphicsState& after = g_GraphicsState;
  EXPECT_EQ(after.drawArea.left, before.drawArea.left);
  EXPECT_EQ(after.drawArea.top, before.drawArea.top);
  EXPECT_EQ(after.drawArea.right, before.drawArea.right);
  EXPECT_EQ(after.drawArea.bottom, before.drawArea.bottom);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after.drawAreaF[i], before.drawAreaF[i]) << i;
  EXPECT_EQ(after.drawAreaEmpty, before.drawAreaEmpty);
  EXPECT_EQ(g_MemImgDrawState.clipRect.left, clipBefore.left);
  EXPECT_EQ(g_MemImgDrawState.clipRect.top, clipBefore.top);
  EXPECT_EQ(g_MemImgDrawState.clipRect.right, clipBefore.right);
  EXPECT_EQ(g_MemImgDrawState.clipRect.bottom, clipBefore.bottom);
  EXPECT_TRUE(ScreenUnchanged());
}

// The deleted graph is tried both turned and plain, so that the area is checked for either value
// of the turn flag. The zero width is tried with a graph that is still valid.
const RectFailure kRectFailures[] = {
    {"InvalidGraphTurned", 10, 1, false},
    {"InvalidGraphPlain", 10, 0, false},
    {"NoWidth", 0, 0, true},
};

INSTANTIATE_TEST_SUITE_P(SoftwarePath, RectangleFailure, ::testing::ValuesIn(kRectFailures),
                         [](const ::testing::TestParamInfo<RectFailure>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SoftDrawTest, TiledFillUsesFiveCentredTilesPerAxisCutToTheRectangle) {
  // A 100 x 40 rectangle and a 32 x 32 graph: n = trunc(107.7 / 32 + 2) =
  // 5, so the 160 x 160 grid is centred on (60, 40) and starts at
  // (10 - 30, 20 - 60); the offset shifts it left and up.
  const ObjectHandle graph = PatternGraph(32, 32);
  // The 107.7 above is the rectangle's diagonal, the square root of 100 * 100 + 40 * 40.
  ASSERT_EQ(Graphics_Graph_DrawTiled(10, 20, 110, 60, 5, 3, 1.0, 0.0, graph, 1), 0);
  ExpectWithClip({10, 20, 110, 60}, [&](MEMIMG* e) {
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 5; ++column) {
        // The first tile starts at (-25, -43) and the grid ends at (135, 117), so it still covers
        // the whole rectangle after the offset of 5 and 3.
        blit_reference::Blit(e, ImageOf(graph), -20 - 5 + 32 * column, -40 - 3 + 32 * row, 1, nullptr);
      }
    }
  });
  ExpectScreenAsExpected();
  EXPECT_EQ(g_GraphicsState.drawArea.right, 640);  // the draw area is back
}

TEST_F(SoftDrawTest, TiledFillStaysInsideTheDrawArea) {
  // The tiles are cut to the part of the rectangle inside the caller's
  // draw area, whatever the tiles' rotation.
  const ObjectHandle graph = PatternGraph(32, 32);
  ASSERT_EQ(Graphics_DrawArea_Apply(40, 30, 80, 50), 0);
  ASSERT_EQ(Graphics_Graph_DrawTiled(10, 20, 110, 60, 0, 0, 0.75, 0.5, graph, 0), 0);
  // The expected image has not been drawn on in this test, so it still holds the starting screen.
  // Pixels inside the area are skipped: what matters here is that nothing outside it changed.
  for (int y = 0; y < screen_->height; ++y) {
    for (int x = 0; x < screen_->width; ++x) {
      if (x >= 40 && x < 80 && y >= 30 && y < 50) continue;
      ASSERT_EQ(SoftPixel(screen_, x, y), SoftPixel(expected_.get(), x, y)) << x << ", " << y;
    }
  }
  EXPECT_FALSE(ScreenUnchanged());
  // The draw area must be the caller's again, not the rectangle's 10 to 110 by 20 to 60.
  EXPECT_EQ(g_GraphicsState.drawArea.left, 40);
  EXPECT_EQ(g_GraphicsState.drawArea.bottom, 50);
}

// A fill far larger than the draw area lays out only the tiles that reach
// into it: the pixels are those of every tile of the whole grid drawn one
// by one through the reference models.
TEST_F(SoftDrawTest, TiledFillFarLargerThanTheDrawAreaShowsWhatTheWholeGridShows) {
  struct Case {
    const char* name;
    win32::RECT rect;
    double scale;
    double angle;
  };
  const Case cases[] = {
      {"unturned", {-700, -500, 1000, 800}, 1.0, 0.0},
      {"unturned at scale 2", {-701, -499, 1000, 801}, 2.0, 0.0},
      {"turned", {-700, -500, 1000, 800}, 0.75, 0.5},
      {"turned, a banner", {-700, 100, 1000, 180}, 1.0, -2.0},
  };
  const ObjectHandle graph = PatternGraph(32, 32);
  const win32::RECT area = {40, 30, 300, 200};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases draw onto the same screen one after another. The expected image is brought level
    // with it first, so that the half-transparent reference tiles blend over the same pixels.
    blit_test::SetBytes(expected_.get(), blit_test::Bytes(screen_));
    ASSERT_EQ(Graphics_DrawArea_Apply(area.left, area.top, area.right, area.bottom), 0);
    const win32::RECT& r = c.rect;
    ASSERT_EQ(Graphics_Graph_DrawTiled(r.left, r.top, r.right, r.bottom, 7, 5, c.scale, c.angle, graph, 1),
              0);
    // The layout comes from the library's own TileGrid, so this test covers which tiles are drawn
    // and how, not whether the grid itself is placed correctly.
    const TileGrid grid = TileGrid_LayOut(r, 7, 5, c.scale, c.angle, 32, 32);
    // Makes sure the grid is much larger than needed: the 260 x 170 area spans only about 8 by 5
    // tiles of 32 pixels.
    ASSERT_GT(grid.count, 30);
    // Only top and bottom are intersected, because the rectangles all reach past the area on the
    // left and right. The banner cuts the clip to 100 to 180. A case narrower than 40 to 300 would
    // need the same treatment for x.
    const win32::RECT clip = {area.left, std::max(area.top, r.top), area.right,
                              std::min(area.bottom, r.bottom)};
    ExpectWithClip(clip, [&](MEMIMG* e) {
      for (std::int64_t row = 0; row < grid.count; ++row) {
        for (std::int64_t column = 0; column < grid.count; ++column) {
          float f[8];
          TileGrid_Corners(grid, row, column, f);
          int corners[8];
          for (int i = 0; i < 8; ++i) corners[i] = TruncFloatToInt(f[i]);
          // The reference models are slow: tiles whose
          // bounding box is off the clip are passed by.
          const auto [left, right] = std::minmax({corners[0], corners[2], corners[4], corners[6]});
          // The initializer-list form of std::minmax returns its pair by value, so these bindings
          // do not dangle once the list is gone.
          const auto [top, bottom] = std::minmax({corners[1], corners[3], corners[5], corners[7]});
          // The test leaves a pixel of slack, as the clip discards any excess: with the clip's
          // left at 40, a tile whose right edge is 39 is still drawn and one ending at 38 is
          // passed by.
          if (right < clip.left - 1 || left > clip.right || bottom < clip.top - 1 || top > clip.bottom)
            continue;
          if (grid.turned) {
            ReferenceQuad(e, ImageOf(graph), corners);
          } else {
            // The far edges are truncated after adding the step to the float corner, not by adding
            // a truncated size. A left edge of 10.6 and a step of 64.5 give 75, where 10 + 64
            // would give 74, and the seam between half-transparent tiles would shift by a pixel.
            blit_reference::StretchBlit(e, ImageOf(graph), corners[0], corners[1],
                                        TruncFloatToInt(f[0] + grid.rowStepX),
                                        TruncFloatToInt(f[1] + grid.columnStepY), 1, nullptr);
          }
        }
      }
    });
    ExpectScreenAsExpected();
  }
}

TEST_F(SoftDrawTest, TiledFillOfVanishingTilesIsRefusedAtOnce) {
  // A scale of 0 makes tiles of 0.0001 pixels: millions of tiles per axis.
  const ObjectHandle graph = PatternGraph(32, 32);
  EXPECT_EQ(Graphics_Graph_DrawTiled(0, 0, 640, 480, 0, 0, 0.0, 0.0, graph, 1), -1);
  // The log text ties the -1 to the tile size check and not to some other refusal.
  EXPECT_TRUE(LogHas(u"tiles are too small"));
  EXPECT_TRUE(ScreenUnchanged());
  // Tiles of one pixel still fill the rectangle (drawn without
  // transparency: each shows the pattern's first texel, black, the key).
  EXPECT_EQ(Graphics_Graph_DrawTiled(0, 0, 64, 48, 0, 0, 1.0 / 32, 0.0, graph, 0), 0);
  EXPECT_FALSE(ScreenUnchanged());
}

TEST_F(SoftDrawTest, TiledFillOfAHugeRectangleStaysInsideTheTarget) {
  // Each edge fits a 32-bit int, but the width of 4,000,000,000 does not, so the layout cannot be
  // worked out in that type. At this scale a tile is 320,000,000 pixels wide, which keeps the grid
  // small enough to be accepted.
  const ObjectHandle graph = PatternGraph(32, 32);
  EXPECT_EQ(
      Graphics_Graph_DrawTiled(-2000000000, -2000000000, 2000000000, 2000000000, 0, 0, 1.0e7, 0.0, graph, 0),
      0);
}

TEST_F(SoftDrawTest, BlendGraphWeightsTheDraw) {
  const ObjectHandle graph = PatternGraph(24, 16);
  const ObjectHandle rule = PatternGraph(32, 20);
  // DrawAt has no blend graph parameter; it picks up the one set here, which stays in force for
  // later draws.
  ASSERT_EQ(Graphics_BlendGraph_SetKind1(rule, 128, 64), 0);
  ASSERT_EQ(Graphics_Graph_DrawAt(10, 7, graph, 1), 0);
  Expect([&](MEMIMG* e) { blit_reference::Blit(e, ImageOf(graph), 10, 7, 1, ImageOf(rule)); });
  ExpectScreenAsExpected();
}

TEST_F(SoftDrawTest, DrawWithBlendGraphMatchesTheBlendGraphDraw) {
  const ObjectHandle graph = PatternGraph(24, 16);
  const ObjectHandle rule = PatternGraph(24, 16);
  // The one-call form has to run first, while no blend graph has been set by this test; after
  // SetKind1 the later draw would be weighted by that setting anyway.
  ASSERT_EQ(Graphics_Graph_DrawWithBlendGraph(10, 7, graph, 0, rule, 40, 64), 0);
  const std::vector<std::uint8_t> once = blit_test::Bytes(screen_);
  // Puts the starting screen back, which the expected image still holds, so both draws blend over
  // the same pixels.
  blit_test::SetBytes(screen_, blit_test::Bytes(expected_.get()));
  ASSERT_EQ(Graphics_BlendGraph_SetKind1(rule, 40, 64), 0);
  ASSERT_EQ(Graphics_Graph_DrawAt(10, 7, graph, 0), 0);
  EXPECT_FALSE(ScreenUnchanged());
  EXPECT_EQ(blit_test::Bytes(screen_), once);
}

TEST_F(SoftDrawTest, EmptyDrawAreaDrawsNothingAndSucceeds) {
  const ObjectHandle graph = PatternGraph(24, 16);
  // Left equals right, so the area is empty although it is 40 pixels high. That counts as success
  // with nothing to draw, unlike the -1 for an invalid graph.
  ASSERT_EQ(Graphics_DrawArea_Apply(10, 10, 10, 50), 0);
  EXPECT_EQ(Graphics_Graph_DrawAt(10, 7, graph, 1), 0);
  EXPECT_EQ(Graphics_Graph_DrawRotated(10, 7, 1.0, 1.0, graph, 1, 0, 0), 0);
  EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(SoftDrawTest, InvalidGraphFailsWithoutDrawing) {
  const ObjectHandle graph = PatternGraph(24, 16);
  ASSERT_EQ(Graphics_Graph_Delete(graph), 0);
  EXPECT_EQ(Graphics_Graph_DrawAt(10, 7, graph, 1), -1);
  EXPECT_EQ(Graphics_Graph_DrawStretched(0, 0, 5, 5, graph, 1), -1);
  EXPECT_EQ(Graphics_Graph_DrawTurned(0, 0, graph, 1, 1, 0), -1);
  EXPECT_EQ(Graphics_Graph_DrawTiled(0, 0, 5, 5, 0, 0, 1.0, 0.0, graph, 1), -1);
  // Unequal scales together with an angle keep this call away from the unscaled cases, which may
  // be drawn as a plain or rotated graph.
  EXPECT_EQ(Graphics_Graph_DrawTransformed(0, 0, 0, 0, 2.0, 1.0, 0.3, 1, 0, 1, graph, 0), -1);
  EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(SoftDrawTest, NothingIsDrawnBeforeTheLayerHasStarted) {
  const ObjectHandle graph = PatternGraph(24, 16);
  // Cleared once the graph exists, so the -1 results come from this flag and not from a bad
  // handle.
  g_SystemWin.started = 0;
  EXPECT_EQ(Graphics_Graph_DrawAt(10, 7, graph, 1), -1);
  GraphDrawVertex quad[4] = {};
  const GraphVertexList list = {1, quad, graph, 1};
  EXPECT_EQ(Graphics_Graph_DrawVertexList(&list), -1);
  EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(SoftDrawTest, VertexListOfASoftwareGraphDrawsNothing) {
  const ObjectHandle graph = PatternGraph(24, 16);
  // Here the texture coordinates run from 0 to 1, not in texels. The quad is a proper 24 x 16 one,
  // so an unchanged screen cannot be put down to a shape without area.
  const GraphDrawVertex quad[4] = {{0, 0, 0, 0}, {24, 0, 1, 0}, {0, 16, 0, 1}, {24, 16, 1, 1}};
  const GraphVertexList list = {1, quad, graph, 1};
  EXPECT_EQ(Graphics_Graph_DrawVertexList(&list), 0);
  EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(SoftDrawTest, GraphWithAMovieBringsItsFrameUpToDateFirst) {
  const ObjectHandle graph = PatternGraph(24, 16);
  GraphOriginalImage* original = Graphics_Graph_Lookup(graph)->original;
  // Any value other than -1 stands for an attached movie here; no real movie is opened, and the
  // call trace shows whether the draw asked for an update.
  original->movie = 12345;
  CallTrace_Clear();
  // EXPECT and not ASSERT, so that a failure still reaches the next line and the made-up movie
  // handle does not stay on the graph.
  EXPECT_EQ(Graphics_Graph_DrawAt(3, 3, graph, 1), 0);
  original->movie = -1;
  // The whole trace is compared, so a second update or any other traced call would fail the test.
  const std::vector<std::string> expected = {"Movie_UpdateFrame"};
  EXPECT_EQ(CallTrace_Get(), expected);
}

TEST_F(SoftDrawTest, FromParamsPicksThePlainOrTheTransformedDraw) {
  const ObjectHandle graph = PatternGraph(24, 16);
  const GraphTransformedDraw plain = {40, 30, 5, 3, 1.0, 1.0, 0.0, graph, 1, 1, 0};
  Graphics_Graph_DrawFromParams(&plain);
  // The left edge is 40 - 5 = 35 and the top 30 - 3 = 27, with the far edges at 35 + 24 = 59 and
  // 27 + 16 = 43. The x edges are swapped because the parameters ask for a horizontal turn.
  Expect([&](MEMIMG* e) { blit_reference::StretchBlit(e, ImageOf(graph), 59, 27, 35, 43, 1, nullptr); });
  ExpectScreenAsExpected();
}

}  // namespace
}  // namespace graphics_test
