// The blend graph on the software path: setting it, the clamped border and
// the weight ramp built from it, refused kinds and handles, the draw
// through a blend graph that puts the previous one back, and the cover
// check that keeps the weights from being read outside the blend graph.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "tests/library/graphics/draw/draw_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// The weight ramp of a border position and range, written from its rule.
std::uint8_t RampEntry(int i, int position, int range) {
  // One more than the range, so that a range of 0 does not divide by zero.
  const std::int64_t r = range + 1;
  const std::int64_t a = position * (65536 / r + 256) / 256;
  // For position 90 and range 40, r is 41 and a is 90 * (1598 + 256) / 256 = 651. Entry 63 comes
  // to 393 + 256 - 651 = -2 and is raised to 0, entry 64 is 4, entry 104 is 254, and from 105 on
  // the entries are held at 255.
  std::int64_t value = i * 256 / r + 256 - a;
  value = std::min<std::int64_t>(value, 255);
  // Below 256 the lower limit has nothing to do, since the value is then at least 256 - a, which
  // is above 0.
  if (a >= 256) value = std::max<std::int64_t>(value, 0);
  return static_cast<std::uint8_t>(value);
}

void ExpectRamp(int position, int range) {
  for (int i = 0; i < 256; ++i) {
    // A failed ASSERT leaves this function only, so one wrong entry is reported instead of up to
    // 256, and the calling test goes on.
    ASSERT_EQ(g_MemImgDrawState.blendRamp[i], RampEntry(i, position, range)) << "entry " << i;
  }
}

using BlendGraphTest = SoftDrawTest;

TEST_F(BlendGraphTest, BorderIsClampedAndBuildsTheRamp) {
  const ObjectHandle rule = PatternGraph(32, 32);
  ASSERT_EQ(Graphics_BlendGraph_SetKind1(rule, 300, -4), 0);
  EXPECT_EQ(g_GraphicsState.blendGraph, rule);
  EXPECT_EQ(g_GraphicsState.blendGraphBorderPosition, 255);
  EXPECT_EQ(g_GraphicsState.blendGraphBorderRange, 0);
  // The extreme case: a is 255 * 257 = 65535, so entry 255 is 65280 + 256 - 65535 = 1 and the
  // others are 0.
  ExpectRamp(255, 0);
  EXPECT_EQ(g_GraphicsState.softwareBlendImage, ImageOf(rule));
  ASSERT_EQ(Graphics_BlendGraph_SetKind1(rule, 90, 40), 0);
  ExpectRamp(90, 40);
}

TEST_F(BlendGraphTest, RefusedKindsAndHandlesChangeNothing) {
  const ObjectHandle rule = PatternGraph(32, 32);
  const ObjectHandle gone = PatternGraph(32, 32);
  ASSERT_EQ(Graphics_Graph_Delete(gone), 0);
  // The values in force differ from those in the refused calls below, so a call that stored its
  // border before failing would show.
  ASSERT_EQ(Graphics_BlendGraph_SetKind1(rule, 10, 20), 0);
  EXPECT_EQ(Graphics_BlendGraph_SetVar(rule, 3, 1, 2), -1);
  EXPECT_EQ(Graphics_BlendGraph_SetVar(rule, -1, 1, 2), -1);
  // The kind is accepted here, as the call before with `rule` shows, so the deleted handle is what
  // causes the refusal.
  EXPECT_EQ(Graphics_BlendGraph_SetKind1(gone, 100, 100), -1);
  EXPECT_EQ(g_GraphicsState.blendGraph, rule);
  EXPECT_EQ(g_GraphicsState.blendGraphBorderPosition, 10);
  EXPECT_EQ(g_GraphicsState.blendGraphBorderRange, 20);
  EXPECT_EQ(g_GraphicsState.softwareBlendImage, ImageOf(rule));
  ExpectRamp(10, 20);
}

TEST_F(BlendGraphTest, HandleZeroSetsNone) {
  const ObjectHandle rule = PatternGraph(32, 32);
  ASSERT_EQ(Graphics_BlendGraph_SetKind1(rule, 10, 20), 0);
  // Handle 0 succeeds and is stored as -1, unlike a deleted handle, which is an error and leaves
  // the blend graph in place.
  EXPECT_EQ(Graphics_BlendGraph_SetVar(0, 2), 0);
  EXPECT_EQ(g_GraphicsState.blendGraph, -1);
  EXPECT_EQ(g_GraphicsState.softwareBlendImage, nullptr);
}

TEST_F(BlendGraphTest, DrawThroughABlendGraphPutsThePreviousOneBack) {
  const ObjectHandle graph = PatternGraph(24, 16);
  const ObjectHandle previous = PatternGraph(32, 32);
  const ObjectHandle rule = PatternGraph(24, 16);
  ASSERT_EQ(Graphics_BlendGraph_SetKind1(previous, 10, 20), 0);
  // The temporary border of 40 and 64 would give a different ramp, so the checks below also show
  // that the ramp was rebuilt, not just the position and range put back.
  EXPECT_EQ(Graphics_Graph_DrawWithBlendGraph(5, 5, graph, 1, rule, 40, 64), 0);
  EXPECT_EQ(g_GraphicsState.blendGraph, previous);
  EXPECT_EQ(g_GraphicsState.blendGraphBorderPosition, 10);
  EXPECT_EQ(g_GraphicsState.blendGraphBorderRange, 20);
  EXPECT_EQ(g_GraphicsState.softwareBlendImage, ImageOf(previous));
  ExpectRamp(10, 20);
  // Without this, a draw that did nothing would pass the checks above.
  EXPECT_FALSE(ScreenUnchanged());
}

struct CoverCase {
  const char* name;
  int ruleWidth;
  int ruleHeight;
  int result;
};

void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.name; }

class BlendGraphCover : public SoftDrawTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(BlendGraphCover, DecidesWhetherTheGraphIsDrawn) {
  const CoverCase& c = GetParam();
  const ObjectHandle graph = PatternGraph(64, 48);
  const ObjectHandle rule = PatternGraph(c.ruleWidth, c.ruleHeight);
  // Position 0 with range 255 makes a equal to 0, so all entries are 255. The weights then hide
  // nothing, and an unchanged screen means a refused draw.
  ASSERT_EQ(Graphics_BlendGraph_SetKind1(rule, 0, 255), 0);
  EXPECT_EQ(Graphics_Graph_DrawAt(0, 0, graph, 0), c.result);
  // Turning and moving the graph must not alter the decision: it depends on the graph's own 64 x
  // 48, not on the area covered on the screen. One column too few, 63, is enough to refuse.
  EXPECT_EQ(Graphics_Graph_DrawRotated(40, 40, 1.0, 0.5, graph, 0, 0, 0), c.result);
  EXPECT_EQ(ScreenUnchanged(), c.result != 0);
}

const CoverCase kCoverCases[] = {
    {"SameSize", 64, 48, 0},
    {"Larger", 80, 60, 0},
    {"Narrower", 63, 48, -1},
    {"Lower", 64, 24, -1},
};

INSTANTIATE_TEST_SUITE_P(SoftwarePath, BlendGraphCover, ::testing::ValuesIn(kCoverCases),
                         [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

TEST_F(BlendGraphTest, DeletedBlendGraphRefusesTheDraw) {
  const ObjectHandle graph = PatternGraph(24, 16);
  const ObjectHandle rule = PatternGraph(32, 32);
  ASSERT_EQ(Graphics_BlendGraph_SetKind1(rule, 0, 255), 0);
  // Deleted while still set: the draws must then fail and leave the screen alone, not fall back to
  // drawing without a blend graph.
  ASSERT_EQ(Graphics_Graph_Delete(rule), 0);
  EXPECT_EQ(Graphics_Graph_DrawAt(0, 0, graph, 0), -1);
  EXPECT_EQ(Graphics_Graph_DrawCorners(0, 0, 10, 0, 10, 10, 0, 10, graph, 0), -1);
  EXPECT_EQ(Graphics_Graph_DrawTiled(0, 0, 100, 100, 0, 0, 1.0, 0.0, graph, 0), -1);
  EXPECT_TRUE(ScreenUnchanged());
}

}  // namespace
}  // namespace graphics_test
