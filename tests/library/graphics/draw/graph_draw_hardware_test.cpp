// The graph draws of hardware graphs, through the recording Direct3D 11
// device: which back-end operation each form reaches, the switch to 2D
// drawing, the tiles of a tiled fill and the blend graph on hardware.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "platform/directx/availability.h"
#include "tests/library/graphics/d3d11/projection_probe.h"
#include "tests/library/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class HardwareDrawTest : public GraphicsTest {
 protected:
  HardwareDrawTest() {
    BaseImage_Initialize();
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    g_GraphicsScreen.colorBits = 32;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D11);
    g_SystemWin.started = 1;
  }
  ~HardwareDrawTest() override {
    Graphics_Terminate();
    BaseImage_Terminate();
  }

  static int Count(const std::string& name) {
    const std::vector<std::string> calls = CallTrace_Get();
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
  }
};

struct HardwareForm {
  const char* name;
  std::function<int(ObjectHandle)> draw;
  const char* operation;
};

void PrintTo(const HardwareForm& form, std::ostream* out) { *out << form.name; }

const HardwareForm kHardwareForms[] = {
    {"At", [](ObjectHandle g) { return Graphics_Graph_DrawAt(3, 4, g, 1); }, "Graphics_D3D11_DrawGraphAt"},
    {"AtFloat", [](ObjectHandle g) { return Graphics_Graph_DrawAtF(3.5f, 4, g, 1); }, "Graphics_D3D11_DrawGraphAt"},
    {"Stretched", [](ObjectHandle g) { return Graphics_Graph_DrawStretched(30, 4, 3, 40, g, 1); },
     "Graphics_D3D11_DrawGraphStretched"},
    {"StretchedFloat", [](ObjectHandle g) { return Graphics_Graph_DrawStretchedF(3, 4, 30.5f, 40, g, 1); },
     "Graphics_D3D11_DrawGraphStretched"},
    {"Rotated", [](ObjectHandle g) { return Graphics_Graph_DrawRotated(30, 40, 1.5, 0.5, g, 1, 0, 1); },
     "Graphics_D3D11_DrawGraphRotated"},
    {"Corners", [](ObjectHandle g) { return Graphics_Graph_DrawCorners(0, 0, 10, 0, 10, 10, 0, 10, g, 1); },
     "Graphics_D3D11_DrawGraphQuad"},
    {"TransformedScaledAndTurned",
     [](ObjectHandle g) { return Graphics_Graph_DrawTransformed(30, 40, 5, 5, 2.0, 1.5, 0.3, 1, 0, 1, g, 1); },
     "Graphics_D3D11_DrawGraphQuad"},
    {"Rect", [](ObjectHandle g) { return Graphics_Graph_DrawRect(3, 4, 2, 2, 8, 8, g, 1, 0, 0); },
     "Graphics_D3D11_DrawGraphAt"},
    {"RectFloatIsOneTexturedQuad",
     [](ObjectHandle g) { return Graphics_Graph_DrawRectF(3.5f, 4, 2, 2, 8, 8, g, 1, 1, 0); },
     "Graphics_D3D11_DrawPrimitives"},
    {"RectStretchedFloat",
     [](ObjectHandle g) { return Graphics_Graph_DrawRectStretchedF(3.5f, 4, 40, 30, 2, 2, 8, 8, g, 1); },
     "Graphics_D3D11_DrawGraphStretched"},
    {"VertexList",
     [](ObjectHandle g) {
       const GraphDrawVertex quad[4] = {{0, 0, 0, 0}, {24, 0, 1, 0}, {0, 16, 0, 1}, {24, 16, 1, 1}};
       const GraphVertexList list = {1, quad, g, 1};
       return Graphics_Graph_DrawVertexList(&list);
     },
     "Graphics_D3D11_DrawPrimitives"},
};

class HardwareDrawForm : public HardwareDrawTest, public ::testing::WithParamInterface<HardwareForm> {};

TEST_P(HardwareDrawForm, ReachesItsBackEndOperationOnce) {
  const ObjectHandle graph = PatternGraph(24, 16);
  ASSERT_GE(graph, 0);
  ASSERT_NE(Graphics_Graph_Lookup(graph)->original->request.hardware, 0);
  const int graphs = Graphics_Graph_Count();
  CallTrace_Clear();
  EXPECT_EQ(GetParam().draw(graph), 0);
  EXPECT_EQ(Count(GetParam().operation), 1);
  EXPECT_EQ(Graphics_Graph_Count(), graphs);  // temporary graphs are gone
}

INSTANTIATE_TEST_SUITE_P(Direct3D11, HardwareDrawForm, ::testing::ValuesIn(kHardwareForms),
                         [](const ::testing::TestParamInfo<HardwareForm>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(HardwareDrawTest, ConsecutiveDrawsSwitchTo2DOnce) {
  const ObjectHandle graph = PatternGraph(24, 16);
  g_GraphicsState.transform2DActive = 0;
  CallTrace_Clear();
  MarkProjection();
  ASSERT_EQ(Graphics_Graph_DrawAt(3, 4, graph, 1), 0);
  // The switch sent the draw area's projection, and the second draw did
  // not send it again.
  EXPECT_TRUE(ProjectionIsTheDrawArea2D());
  MarkProjection();
  ASSERT_EQ(Graphics_Graph_DrawStretched(3, 4, 50, 60, graph, 1), 0);
  EXPECT_TRUE(ProjectionStillMarked());
  // The back end's own flushes and steps in between are its business.
  std::vector<std::string> calls = CallTrace_Get();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "Graphics_D3D11_FlushBatch");
  std::erase_if(calls, [](const std::string& call) { return call.rfind("Graphics_D3D11_DrawGraph", 0) != 0; });
  const std::vector<std::string> expected = {"Graphics_D3D11_DrawGraphAt", "Graphics_D3D11_DrawGraphStretched"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(g_GraphicsState.transform2DActive, 1);
}

TEST_F(HardwareDrawTest, TiledFillDrawsFiveByFiveTilesAndPutsTheDrawAreaBack) {
  const ObjectHandle graph = PatternGraph(32, 32);
  ASSERT_EQ(Graphics_DrawArea_Apply(2, 3, 600, 400), 0);
  CallTrace_Clear();
  ASSERT_EQ(Graphics_Graph_DrawTiled(10, 20, 110, 60, 0, 0, 1.0, 0.25, graph, 1), 0);
  EXPECT_EQ(Count("Graphics_D3D11_DrawGraphQuad"), 25);
  EXPECT_EQ(g_GraphicsState.drawArea.left, 2);
  EXPECT_EQ(g_GraphicsState.drawArea.top, 3);
  EXPECT_EQ(g_GraphicsState.drawArea.right, 600);
  EXPECT_EQ(g_GraphicsState.drawArea.bottom, 400);
  EXPECT_EQ(g_GraphicsState.transform2DActive, 1);
}

TEST_F(HardwareDrawTest, BlendGraphSmallerThanTheGraphStillDraws) {
  // The back end scales the blend graph itself.
  const ObjectHandle graph = PatternGraph(64, 48);
  const ObjectHandle rule = PatternGraph(32, 24);
  CallTrace_Clear();
  ASSERT_EQ(Graphics_BlendGraph_SetKind1(rule, 128, 64), 0);
  EXPECT_EQ(Count("Graphics_D3D11_SetBlendGraph"), 1);
  EXPECT_EQ(Graphics_Graph_DrawAt(0, 0, graph, 0), 0);
  EXPECT_EQ(Count("Graphics_D3D11_DrawGraphAt"), 1);
}

TEST_F(HardwareDrawTest, SubtractionIsDrawnInThreePassesOnlyWithoutBlendOperations) {
  const ObjectHandle graph = PatternGraph(24, 16);
  ASSERT_EQ(Graphics_DrawState_SetBlend(kBlendSubtract, 100), 0);
  for (int supported : {1, 0}) {
    SCOPED_TRACE(supported);
    g_GraphicsState.blendOperationsSupported = supported;
    CallTrace_Clear();
    ASSERT_EQ(Graphics_Graph_DrawAt(3, 4, graph, 1), 0);
    EXPECT_EQ(Count("Graphics_D3D11_DrawGraphAt"), 1);
    // The passes around the draw invert the rectangle with white boxes.
    EXPECT_EQ(Count("Graphics_D3D11_FillBox"), supported != 0 ? 0 : 2);
    EXPECT_EQ(g_GraphicsState.blendMode, kBlendSubtract);
    EXPECT_EQ(g_GraphicsState.blendParam, 100);
  }
}

}  // namespace
}  // namespace graphics_test
