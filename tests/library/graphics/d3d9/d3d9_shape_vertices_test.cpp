// The vertices the Direct3D 9 shapes send, on a recording device: where
// axis-parallel lines end, how a box outline with reversed corners is laid
// out, the span ends of the one-pixel circle with the offsets measured at
// start-up, consecutive shapes sharing one draw, and the refusals.

#include <gtest/gtest.h>

#include <vector>

#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_ShapeDraw.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Calls the shape functions against a started back end whose device only records draws, then reads
// the vertices back and compares them as screen positions. Shapes may sit in a batch, so the line
// and box tests flush it before they look at the record. The fixture does the start-up and unpacks
// the newest draw into points, and a shared helper compares those with coordinates worked out by
// hand. The span offsets are globals, which one test overwrites and the fixture puts back.
struct Point {
  float x, y;
};

class D3D9ShapeVerticesTest : public GraphicsTest {
 protected:
  // The offsets are saved in the initializer list, so they are read before the body starts a
  // device. Recording mode and the available interfaces are set before the start, which picks its
  // back end from them.
  D3D9ShapeVerticesTest()
      : savedStart_(g_D3D9DeviceInfo.circleSpanStartOffset), savedEnd_(g_D3D9DeviceInfo.circleSpanEndOffset) {
    d3d9::UseRecordingDevices(true);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    EXPECT_EQ(Graphics_Hardware_SelectApi(1), 0);
    EXPECT_EQ(Graphics_Hardware_Start(), 0);
    EXPECT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    // The clipping results below rest on this area: x stops at 64 and y at 48.
    g_GraphicsState.drawArea = win32::RECT{0, 0, 64, 48};
  }
  // The offsets are process-wide, so without this a later test would run with the values a test
  // here wrote.
  ~D3D9ShapeVerticesTest() override {
    g_D3D9DeviceInfo.circleSpanStartOffset = savedStart_;
    g_D3D9DeviceInfo.circleSpanEndOffset = savedEnd_;
    d3d9::UseRecordingDevices(false);
  }

  // Returns a copy, so a count or list taken earlier stays as it was while later shapes add draws.
  static std::vector<d3d9::DrawCall> Draws() { return d3d9::RecordOf(g_D3D9Device).draws; }

  // The positions of the last draw's vertices.
  static std::vector<Point> LastPositions() {
    const std::vector<d3d9::DrawCall> draws = Draws();
    std::vector<Point> out;
    if (draws.empty()) return out;
    const d3d9::DrawCall& d = draws.back();
    // The cast below walks the data as D3D9Vertex2D, which holds only if the draw used that
    // stride.
    EXPECT_EQ(d.stride, sizeof(D3D9Vertex2D));
    int count = 0;
    switch (d.type) {
      case d3d9::D3DPT_POINTLIST: count = static_cast<int>(d.primitiveCount); break;
      case d3d9::D3DPT_LINELIST: count = 2 * static_cast<int>(d.primitiveCount); break;
      case d3d9::D3DPT_TRIANGLELIST: count = 3 * static_cast<int>(d.primitiveCount); break;
      // Triangle strips and fans share vertices: 2 triangles take 4.
      default: count = static_cast<int>(d.primitiveCount) + 2; break;
    }
    const auto* v = static_cast<const D3D9Vertex2D*>(d.vertices);
    for (int i = 0; i < count; ++i) out.push_back(Point{v[i].x, v[i].y});
    return out;
  }

 private:
  float savedStart_;
  float savedEnd_;
};

void ExpectPositions(const std::vector<Point>& got, const std::vector<Point>& want) {
  // Stops this helper before a shorter list is indexed past its end; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_FLOAT_EQ(got[i].x, want[i].x) << "vertex " << i;
    EXPECT_FLOAT_EQ(got[i].y, want[i].y) << "vertex " << i;
  }
}

TEST_F(D3D9ShapeVerticesTest, AxisParallelLinesEndATenthShortOfTheirEndPoint) {
  struct Case {
    int x1, y1, x2, y2;
    Point end;
  };
  // The tenth comes off against the direction of travel: 0 to 10 ends at 9.9, while 10 to 0 ends
  // at 0.1. The diagonal to (6, 8) keeps its full length.
  const Case cases[] = {
      {0, 0, 10, 0, {9.9f, 0}}, {10, 0, 0, 0, {0.1f, 0}}, {3, 2, 3, 9, {3, 8.9f}},
      {3, 9, 3, 2, {3, 2.1f}},  {1, 1, 6, 8, {6, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    ASSERT_EQ(Graphics_D3D9_DrawLine(c.x1, c.y1, c.x2, c.y2, 0xFFFFFFu), 0);
    Graphics_Hardware_FlushBatch(0);
    ASSERT_EQ(Draws().back().type, d3d9::D3DPT_LINELIST);
    ExpectPositions(LastPositions(), {{static_cast<float>(c.x1), static_cast<float>(c.y1)}, c.end});
  }
  // A line of no length succeeds but adds no draw; the flush makes sure nothing is left waiting.
  const std::size_t before = Draws().size();
  EXPECT_EQ(Graphics_D3D9_DrawLine(4, 4, 4, 4, 0xFFFFFFu), 0);
  Graphics_Hardware_FlushBatch(0);
  EXPECT_EQ(Draws().size(), before);
}

TEST_F(D3D9ShapeVerticesTest, BoxOutlineWithOneAxisReversedTakesTheSecondCornerAsTopLeft) {
  // Only x is reversed (60 > 10, but 12 < 40), yet the corners swap as a pair, so T = 40 ends up
  // greater than B = 12.
  ASSERT_EQ(Graphics_D3D9_BoxOutline(60, 12, 10, 40, 0xFFFFFFu), 0);
  Graphics_Hardware_FlushBatch(0);
  const std::vector<Point> v = LastPositions();
  // Four bars of two triangles each: 4 * 2 * 3 = 24 vertices.
  ASSERT_EQ(v.size(), 24u);
  // Top bar from (L, T) = (10, 40) to (R, T + 1) = (60, 41); right bar from
  // (R - 1, T + 1) to (R, B) with B = 12.
  ExpectPositions({v.begin(), v.begin() + 8}, {{10, 40}, {60, 40}, {10, 41}, {60, 41}, {10, 41}, {60, 40},
                                               {59, 41}, {60, 41}});
}

TEST_F(D3D9ShapeVerticesTest, ConsecutiveBoxesShareOneDrawAndALineStartsAnother) {
  const std::size_t before = Draws().size();
  ASSERT_EQ(Graphics_D3D9_FillBox(1, 1, 5, 5, 0xFFFFFFu), 0);
  ASSERT_EQ(Graphics_D3D9_FillBox(8, 1, 12, 5, 0xFFFFFFu), 0);
  ASSERT_EQ(Graphics_D3D9_DrawLine(0, 10, 20, 12, 0xFFFFFFu), 0);
  Graphics_Hardware_FlushBatch(0);
  const std::vector<d3d9::DrawCall> draws = Draws();
  // The start may have recorded draws of its own, so indices count from the earlier size. Two
  // boxes of 2 triangles merge into one draw of 4; the line needs another primitive type and so
  // gets a second.
  ASSERT_EQ(draws.size(), before + 2);
  EXPECT_EQ(draws[before].type, d3d9::D3DPT_TRIANGLELIST);
  EXPECT_EQ(draws[before].primitiveCount, 4u);
  EXPECT_EQ(draws[before + 1].type, d3d9::D3DPT_LINELIST);
  // Clipped to the draw area, and nothing at all once empty.
  ASSERT_EQ(Graphics_D3D9_FillBox(60, 40, 90, 90, 0xFFFFFFu), 0);
  Graphics_Hardware_FlushBatch(0);
  ExpectPositions(LastPositions(), {{60, 40}, {64, 40}, {60, 48}, {64, 48}, {60, 48}, {64, 40}});
  const std::size_t drawn = Draws().size();
  // Starts at x = 70, past the right edge at 64, so clipping leaves nothing, and that still counts
  // as success.
  EXPECT_EQ(Graphics_D3D9_FillBox(70, 10, 90, 20, 0xFFFFFFu), 0);
  Graphics_Hardware_FlushBatch(0);
  EXPECT_EQ(Draws().size(), drawn);
}

TEST_F(D3D9ShapeVerticesTest, OnePixelSpansEndByTheStartUpOffsetsAndPointsSitOnWholePixels) {
  const float offsets[][2] = {{-0.5f, -0.5f}, {-0.1f, -0.1f}};
  for (const auto& o : offsets) {
    // Written after the start so that the test picks the values. At radius 0 the span runs from x
    // to x + 1 plus the offsets: 9.5 to 10.5 with -0.5, and 9.9 to 10.9 with -0.1.
    g_D3D9DeviceInfo.circleSpanStartOffset = o[0];
    g_D3D9DeviceInfo.circleSpanEndOffset = o[1];
    ASSERT_EQ(Graphics_D3D9_DrawCircleThin(10, 20, 0, 0xFFFFFFu, 1, 0, 0), 0);
    EXPECT_EQ(Draws().back().type, d3d9::D3DPT_LINELIST);
    ExpectPositions(LastPositions(), {{10 + o[0], 20}, {11 + o[1], 20}});
  }
  // Radius 1 outline: the four axis points first, each on its pixel.
  ASSERT_EQ(Graphics_D3D9_DrawCircleThin(10, 20, 1, 0xFFFFFFu, 0, 0, 0), 0);
  EXPECT_EQ(Draws().back().type, d3d9::D3DPT_POINTLIST);
  const std::vector<Point> points = LastPositions();
  ASSERT_GE(points.size(), 4u);
  ExpectPositions({points.begin(), points.begin() + 4}, {{9, 20}, {11, 20}, {10, 21}, {10, 19}});
  // A thick outline's spans run from the left pixel to one past the right
  // one, on the row itself.
  ASSERT_EQ(Graphics_D3D9_DrawCircle(30, 20, 3, 0xFFFFFFu, 2), 0);
  EXPECT_EQ(Draws().back().type, d3d9::D3DPT_LINELIST);
  // The offsets still hold -0.1 from the loop above, so a span that added them would end on a
  // fraction and differ from its truncated value.
  for (const Point& p : LastPositions()) {
    EXPECT_FLOAT_EQ(p.x, static_cast<float>(static_cast<int>(p.x)));
    EXPECT_FLOAT_EQ(p.y, static_cast<float>(static_cast<int>(p.y)));
  }
}

TEST_F(D3D9ShapeVerticesTest, RefusedShapesDrawNothing) {
  const std::size_t before = Draws().size();
  // Thickness 1 is refused for the circle and 0 for the oval. The thin oval refuses a zero radius
  // on either axis, unlike the thin circle, which draws radius 0 as one span.
  EXPECT_EQ(Graphics_D3D9_DrawCircle(30, 20, 5, 0xFFFFFFu, 1), -1);
  EXPECT_EQ(Graphics_D3D9_DrawOval(30, 20, 5, 3, 0xFFFFFFu, 0), -1);
  EXPECT_EQ(Graphics_D3D9_DrawOvalThin(30, 20, 0, 3, 0xFFFFFFu, 1, 0, 0), -1);
  EXPECT_EQ(Graphics_D3D9_DrawOvalThin(30, 20, 4, 0, 0xFFFFFFu, 0, 0, 0), -1);
  EXPECT_EQ(Draws().size(), before);
  // A negative radius draws as its absolute value.
  ASSERT_EQ(Graphics_D3D9_DrawOvalThin(30, 20, -4, 2, 0xFFFFFFu, 0, 0, 0), 0);
  // Kept before the second oval is drawn, since LastPositions reads only the newest draw.
  const std::vector<Point> negative = LastPositions();
  ASSERT_EQ(Graphics_D3D9_DrawOvalThin(30, 20, 4, 2, 0xFFFFFFu, 0, 0, 0), 0);
  const std::vector<Point> positive = LastPositions();
  ExpectPositions(negative, positive);
}

}  // namespace
}  // namespace graphics_test
