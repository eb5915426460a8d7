// Deleting graphs in bulk: what deleting all keeps, and the graphs dropped
// at a device reset instead of restored.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace graphics_test
