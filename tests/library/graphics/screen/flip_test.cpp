// The clear and the flip: the on-screen log drawn over the whole screen
// unblended and untinted with the draw state put back, the frame's draw
// calls (counted on the software path too), and no flip once the end was
// asked for.

#include <gtest/gtest.h>

#include <vector>

#include "library/app/RzScreenLog.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "tests/library/graphics/screen/screen_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

struct DrawStateSeen {
  int calls;
  win32::RECT area;
  int blendMode;
  int blendParam;
  std::vector<int> tint;
};

DrawStateSeen g_seen;

int RecordDrawState() {
  const GraphicsState& g = g_GraphicsState;
  ++g_seen.calls;
  Graphics_DrawArea_Get(&g_seen.area);
  g_seen.blendMode = g.blendMode;
  g_seen.blendParam = g.blendParam;
  g_seen.tint = {g.tint[2], g.tint[1], g.tint[0]};
  // The log's own drawing may flip: that flip does nothing.
  EXPECT_EQ(Graphics_Screen_FlipCore(), 0);
  return 0;
}

std::vector<int> AreaOf(const win32::RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

class FlipTest : public ScreenTest {
 protected:
  FlipTest() {
    // The on-screen log needs a window and a device that can draw (the
    // software path's DirectDraw object, made at the start).
    g_WindowState.active = 1;
    g_WindowState.mainWindow = reinterpret_cast<win32::HWND>(&device_);
    g_seen = DrawStateSeen{};
    Graphics_Screen_SetLogDrawer(&RecordDrawState);
  }
  ~FlipTest() override {
    Graphics_Screen_SetLogDrawer(nullptr);
    ScreenLog_Clear();
    ScreenLog_End();
    g_WindowState.mainWindow = nullptr;
  }

 private:
  int device_ = 0;
};

TEST_F(FlipTest, TheScreenLogIsDrawnUntintedOverTheWholeScreenAndTheDrawStateIsPutBack) {
  ASSERT_EQ(Graphics_DrawArea_Apply(10, 20, 300, 200), 0);
  ASSERT_EQ(Graphics_DrawState_SetBlend(kBlendAdd, 128), 0);
  ASSERT_EQ(Graphics_DrawState_SetTint(10, 20, 30), 0);
  const std::uint32_t rasteriserTint = g_MemImgDrawState.tint;

  // Without text the log is not drawn.
  EXPECT_EQ(Graphics_Screen_Flip(), 0);
  EXPECT_EQ(g_seen.calls, 0);

  ASSERT_EQ(ScreenLog_Printf("log"), 0);
  EXPECT_EQ(Graphics_Screen_Flip(), 0);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(AreaOf(g_seen.area), (std::vector<int>{0, 0, 640, 480}));
  EXPECT_EQ(g_seen.blendMode, kBlendNone);
  EXPECT_EQ(g_seen.blendParam, 0);
  EXPECT_EQ(g_seen.tint, (std::vector<int>{255, 255, 255}));

  win32::RECT area{};
  Graphics_DrawArea_Get(&area);
  EXPECT_EQ(AreaOf(area), (std::vector<int>{10, 20, 300, 200}));
  EXPECT_EQ(g_GraphicsState.blendMode, kBlendAdd);
  EXPECT_EQ(g_GraphicsState.blendParam, 128);
  EXPECT_EQ(std::vector<int>(g_GraphicsState.tint, g_GraphicsState.tint + 3), (std::vector<int>{30, 20, 10}));
  EXPECT_EQ(g_MemImgDrawState.tint, rasteriserTint);
  EXPECT_EQ(Presents(), 2);
}

TEST_F(FlipTest, TheFrameCounterHoldsTheLastFramesDrawCallsUntilTheNextFlip) {
  g_GraphicsState.frameDrawCalls = 3;
  EXPECT_EQ(Graphics_Screen_Flip(), 0);
  EXPECT_EQ(Graphics_Screen_GetFrameCounter(), 3);
  EXPECT_EQ(g_GraphicsState.frameDrawCalls, 0);
  g_GraphicsState.frameDrawCalls = 2;
  EXPECT_EQ(Graphics_Screen_GetFrameCounter(), 3);
  EXPECT_EQ(Graphics_Screen_FlipFromSystem(), 0);
  EXPECT_EQ(Graphics_Screen_GetFrameCounter(), 2);
  EXPECT_EQ(Graphics_Screen_Flip(), 0);
  EXPECT_EQ(Graphics_Screen_GetFrameCounter(), 0);
}

TEST_F(FlipTest, OnTheSoftwarePathEveryGraphAndShapeDrawnIsADrawCallOfTheFrame) {
  const ObjectHandle graph = Graphics_Graph_MakeBlank(16, 16, 0);
  ASSERT_GE(graph, 0);
  EXPECT_EQ(Graphics_Prim_FillBox(0, 0, 10, 10, 0xFFFFFF), 0);
  EXPECT_EQ(Graphics_Prim_Circle(50, 50, 10, 0xFF0000, 1, 1), 0);
  // A slanted thick line is drawn as a quadrilateral of its own.
  EXPECT_EQ(Graphics_Prim_Line(0, 0, 30, 20, 0x00FF00, 3), 0);
  EXPECT_EQ(Graphics_Graph_DrawAt(100, 100, graph, 0), 0);
  EXPECT_EQ(Graphics_Graph_DrawStretched(100, 100, 140, 120, graph, 0), 0);
  EXPECT_EQ(Graphics_Graph_DrawRotated(200.0f, 200.0f, 1.5, 0.3, graph, 0, 0, 0), 0);
  EXPECT_EQ(Graphics_Graph_DrawCorners(10, 10, 40, 12, 38, 40, 8, 36, graph, 0), 0);
  // Nothing is drawn into an empty draw area, and nothing counted.
  ASSERT_EQ(Graphics_DrawArea_Apply(5, 5, 5, 5), 0);
  EXPECT_EQ(Graphics_Prim_FillBox(0, 0, 10, 10, 0xFFFFFF), 0);
  EXPECT_EQ(Graphics_Graph_DrawAt(0, 0, graph, 0), 0);
  ASSERT_EQ(Graphics_DrawArea_Apply(0, 0, 640, 480), 0);

  EXPECT_EQ(Graphics_Screen_Flip(), 0);
  EXPECT_EQ(Graphics_Screen_GetFrameCounter(), 7);
  EXPECT_EQ(Graphics_Screen_Flip(), 0);
  EXPECT_EQ(Graphics_Screen_GetFrameCounter(), 0);
}

TEST_F(FlipTest, AFlipAfterTheEndWasAskedForPresentsNothingAndKeepsTheCounts) {
  g_GraphicsState.frameDrawCalls = 5;
  g_GraphicsState.lastFrameDrawCalls = 4;
  Library_SetEndRequest();
  EXPECT_EQ(Graphics_Screen_Flip(), -1);
  Library_ClearEndRequest();
  g_SystemWin.started = 0;
  EXPECT_EQ(Graphics_Screen_Flip(), -1);
  EXPECT_EQ(Presents(), 0);
  EXPECT_EQ(g_GraphicsState.frameDrawCalls, 5);
  EXPECT_EQ(Graphics_Screen_GetFrameCounter(), 4);
  EXPECT_EQ(g_GraphicsScreen.flipping, 0);
}

TEST_F(FlipTest, AClearRectangleWithANegativeCornerClearsTheWholeTarget) {
  DrawPattern();
  Graphics_Screen_SetClearColor(1, 2, 3, 0);
  const win32::RECT partial{10, 10, 20, 20};
  EXPECT_EQ(Graphics_Screen_Clear(&partial), 0);
  EXPECT_EQ(ScreenPixel(10, 10), 0x010203u);
  EXPECT_EQ(ScreenPixel(20, 20), (20 * 7 & 0xFF) << 16 | (20 * 5 & 0xFF) << 8 | 40u);
  const win32::RECT negative{-1, 0, 5, 5};
  EXPECT_EQ(Graphics_Screen_Clear(&negative), 0);
  EXPECT_EQ(ScreenPixel(639, 479), 0x010203u);
}

}  // namespace
}  // namespace graphics_test
