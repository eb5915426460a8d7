// The span table of rings and the work buffers it lives in.

#include <gtest/gtest.h>

#include <vector>

#include "library/graphics/prim/RzGraphicsSpanTable.h"
#include "library/graphics/prim/RzGraphicsWorkBuffer.h"
#include "tests/library/graphics/prim/prim_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

using SpanTest = PrimTest;

// Exactly as many rows as the draw area's bottom: a row written beyond it
// is caught by the address sanitiser.
std::vector<ShapeEdgeRow> Table() {
  // The index is the absolute screen row, so the table starts at row 0 wherever the area's top
  // lies. The draw area has to be set before this is called.
  return std::vector<ShapeEdgeRow>(static_cast<std::size_t>(g_GraphicsState.drawArea.bottom), ShapeEdgeRow{});
}

// Each ring crosses all of rows 100 to 119: the first spans about 60 to 160, the one above reaches
// down to -200 + 330 = 130, the one below starts at 2000 - 1920 = 80. Rows 0 to 99 must keep their
// zero flags.
TEST_F(SpanTest, OnlyRowsInsideTheDrawAreaAreWritten) {
  ASSERT_EQ(Graphics_DrawArea_Apply(0, 100, 640, 120), 0);
  struct Ring {
    const char* name;
    int cx, cy, radius, thickness;
  };
  // Centred in the area, far above it and far below it.
  for (const Ring& r : {Ring{"inside", 300, 110, 50, 5}, Ring{"above", 300, -200, 330, 3},
                        Ring{"below", 300, 2000, 1920, 4}}) {
    SCOPED_TRACE(r.name);
    std::vector<ShapeEdgeRow> circle = Table(), oval = Table();
    EXPECT_EQ(Graphics_Span_CircleEdges(r.cx, r.cy, r.radius, r.thickness, circle.data()), 0);
    EXPECT_EQ(Graphics_Span_OvalEdges(r.cx, r.cy, r.radius + 7, r.radius, r.thickness, oval.data()), 0);
    for (int row = 0; row < 120; ++row) {
      EXPECT_EQ(circle[static_cast<std::size_t>(row)].flags != 0, row >= 100) << "circle row " << row;
      EXPECT_EQ(oval[static_cast<std::size_t>(row)].flags != 0, row >= 100) << "oval row " << row;
    }
  }
}

// A thickness of 3 puts one pixel on either side of the radius: the outer edge lies 10 + 1 from
// the centre (89 and 111), the inner 10 - 1 (91 and 109). The topmost row is therefore 100 - 11 =
// 89.
TEST_F(SpanTest, CircleRowsHoldTheOutermostAndInnermostPoints) {
  std::vector<ShapeEdgeRow> table = Table();
  ASSERT_EQ(Graphics_Span_CircleEdges(100, 100, 10, 3, table.data()), 0);
  const ShapeEdgeRow& centre = table[100];
  EXPECT_EQ(centre.flags, kSpanOuterLeft | kSpanOuterRight | kSpanInnerLeft | kSpanInnerRight);
  EXPECT_EQ(centre.outerLeft, 89);
  EXPECT_EQ(centre.outerRight, 111);
  EXPECT_EQ(centre.innerLeft, 91);
  EXPECT_EQ(centre.innerRight, 109);
  // The top row of the outer circle has no inner points.
  EXPECT_EQ(table[89].flags, kSpanOuterLeft | kSpanOuterRight);
  EXPECT_EQ(table[88].flags, 0);
}

// Half the thickness comes off each radius: 2 - 3 and 3 - 4 are negative, and 2 less half of 5 is
// not positive either. One such radius is enough to refuse the ring.
TEST_F(SpanTest, OvalRingWithoutAPositiveRadiusFailsAndWritesNothing) {
  struct Case {
    int rx, ry, thickness;
  };
  for (const Case& c : {Case{2, 20, 6}, Case{20, 2, 5}, Case{3, 3, 8}}) {
    SCOPED_TRACE(c.rx * 100 + c.thickness);
    std::vector<ShapeEdgeRow> table = Table();
    EXPECT_EQ(Graphics_Span_OvalEdges(100, 100, c.rx, c.ry, c.thickness, table.data()), -1);
    for (const ShapeEdgeRow& row : table) ASSERT_EQ(row.flags, 0);
  }
}

TEST_F(SpanTest, WorkBuffersOnlyGrowAndRingsReuseThem) {
  EXPECT_EQ(Graphics_WorkBuffer_Reserve(3, 16), -1);
  EXPECT_EQ(Graphics_WorkBuffer_Reserve(-1, 16), -1);
  ASSERT_EQ(Graphics_WorkBuffer_Reserve(kWorkBufferVertices, 4000), 0);
  EXPECT_GE(g_WorkBuffers[kWorkBufferVertices].capacity, 4000u);
  const void* vertices = g_WorkBuffers[kWorkBufferVertices].data;
  ASSERT_EQ(Graphics_WorkBuffer_Reserve(kWorkBufferVertices, 100), 0);
  EXPECT_EQ(g_WorkBuffers[kWorkBufferVertices].data, vertices);
  EXPECT_GE(g_WorkBuffers[kWorkBufferVertices].capacity, 4000u);

  ASSERT_EQ(Graphics_Prim_Circle(100, 100, 20, 0xFFu, 0, 4), 0);
  const void* spans = g_WorkBuffers[kWorkBufferSpans].data;
  // One entry for each of the 480 screen rows, though the circle covers fewer than 50: the size
  // follows the draw area, not the shape.
  EXPECT_GE(g_WorkBuffers[kWorkBufferSpans].capacity, 480u * sizeof(ShapeEdgeRow));
  ASSERT_EQ(Graphics_Prim_Oval(300, 200, 50, 20, 0xFFu, 0, 4), 0);
  EXPECT_EQ(g_WorkBuffers[kWorkBufferSpans].data, spans);

  // Pointer and capacity must be reset together, or a stale capacity would make a later reserve
  // look satisfied.
  Graphics_Terminate();
  for (const WorkBuffer& buffer : g_WorkBuffers) {
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.capacity, 0u);
  }
}

}  // namespace
}  // namespace graphics_test
