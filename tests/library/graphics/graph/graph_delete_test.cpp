// Deleting graphs: what deleting all keeps, the graphs dropped at a
// device reset instead of restored, the draw target that is deleted, and
// the shared original and kept source freed with the last graph on them.

#include <gtest/gtest.h>

#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/graph/RzGraphKeptSource.h"
#include "library/graphics/graph/RzGraphLoad.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

TEST_F(GraphTest, DeleteAllKeepsTheMarkedGraphs) {
  const ObjectHandle plain = PatternGraph(4, 4);
  const ObjectHandle kept = PatternGraph(4, 4);
  const ObjectHandle untilEnd = PatternGraph(4, 4);
  Graphics_Graph_Lookup(kept)->keepOnDeleteAll = 1;
  Graphics_Graph_Lookup(untilEnd)->keepUntilEnd = 1;
  Graphics_Graph_DeleteAll();
  EXPECT_EQ(Graphics_Graph_IsValid(plain), 0);
  EXPECT_EQ(Graphics_Graph_IsValid(kept), 1);
  EXPECT_EQ(Graphics_Graph_IsValid(untilEnd), 1);
  // While the graphics system ends, only keepOnDeleteAll still keeps.
  g_GraphicsState.terminating = 1;
  Graphics_Graph_DeleteAll();
  g_GraphicsState.terminating = 0;
  EXPECT_EQ(Graphics_Graph_IsValid(kept), 1);
  EXPECT_EQ(Graphics_Graph_IsValid(untilEnd), 0);
}

TEST_F(GraphTest, ResetDeletesOnlyTheGraphsMarkedForIt) {
  const ObjectHandle marked = PatternGraph(4, 4);
  const ObjectHandle other = PatternGraph(4, 4);
  EXPECT_EQ(Graphics_Graph_SetDeleteOnReset(marked, 5), 0);
  EXPECT_EQ(Graphics_Graph_Lookup(marked)->deleteOnReset, 1);
  EXPECT_EQ(Graphics_Graph_SetDeleteOnReset(-1, 1), -1);
  EXPECT_EQ(Graphics_Graph_DeleteMarkedOnReset(), 0);
  EXPECT_EQ(Graphics_Graph_IsValid(marked), 0);
  EXPECT_EQ(Graphics_Graph_IsValid(other), 1);
}

TEST_F(GraphTest, DeletingTheDrawTargetMakesTheFrontScreenTheTarget) {
  GraphCreateParams params;
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
  const ObjectHandle target = Graphics_Graph_MakeEmpty(&params, 8, 8, 0, 0, 0, 0, 0);
  const ObjectHandle other = Graphics_Graph_MakeEmpty(&params, 8, 8, 0, 0, 0, 0, 0);
  ASSERT_EQ(Graphics_DrawTarget_Set(target), 0);
  // Another graph going changes nothing.
  EXPECT_EQ(Graphics_Graph_Delete(other), 0);
  EXPECT_EQ(Graphics_DrawTarget_Get(), target);
  EXPECT_EQ(Graphics_Graph_Delete(target), 0);
  EXPECT_EQ(Graphics_DrawTarget_Get(), kDrawTargetFrontScreen);
  EXPECT_EQ(Graphics_DrawTarget_SoftImage(), &g_GraphicsState.softScreens[0]);
}

TEST_F(GraphTest, TheLastPartOfADividedImageFreesTheOriginalAndTheKeptSource) {
  const std::vector<unsigned char> png = PatternPng(20, 10);
  const std::uint32_t heapBefore = Memory_GetTotalSize();
  std::vector<ObjectHandle> parts(8, 0);
  ASSERT_EQ(Graphics_Graph_LoadDivided(png.data(), static_cast<int>(png.size()), 8, 4, 2, 5, 5, parts.data(), 0, 0,
                                       nullptr, 0),
            0);
  const ObjectHandle last = parts.back();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) ASSERT_EQ(Graphics_Graph_Delete(parts[i]), 0);
  // The other parts gone, the last still shows its rectangle of the sheet.
  GraphHandleData* graph = Graphics_Graph_Lookup(last);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->original->referenceCount, 1);
  ASSERT_NE(graph->keptSource, nullptr);
  EXPECT_EQ(graph->keptSource->referenceCount, 1);
  EXPECT_EQ(SoftPixel(SoftImageOf(last), 4, 4), PatternColour(19, 9));
  EXPECT_EQ(Graphics_Graph_Delete(last), 0);
  EXPECT_EQ(Memory_GetTotalSize(), heapBefore);
}

}  // namespace
}  // namespace graphics_test
