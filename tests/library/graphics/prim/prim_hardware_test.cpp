// The primitives on a hardware back end (the recording Direct3D 11
// device): which back-end operation each shape reaches, the switch to 2D,
// and the subtraction emulation on a device without blend operations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "platform/directx/availability.h"
#include "tests/library/graphics/d3d11/projection_probe.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class PrimHardwareTest : public GraphicsTest {
 protected:
  PrimHardwareTest() {
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    g_GraphicsScreen.colorBits = 32;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D11);
    CallTrace_Clear();
  }
  ~PrimHardwareTest() override { Graphics_Terminate(); }

  // The back end's calls, without the fill box's own note.
  static std::vector<std::string> BackEndCalls() {
    std::vector<std::string> calls;
    for (const std::string& call : CallTrace_Get()) {
      if (call.rfind("Graphics_D3D11_", 0) == 0) calls.push_back(call);
    }
    return calls;
  }
  // The back end's calls without its batch flushes: the shapes go into the
  // batch, whose state changes flush it as they come.
  static std::vector<std::string> BackEndDraws() {
    std::vector<std::string> draws;
    for (const std::string& call : BackEndCalls()) {
      if (call != "Graphics_D3D11_FlushBatch") draws.push_back(call);
    }
    return draws;
  }
  static int Count(const std::vector<std::string>& calls, const std::string& name) {
    int n = 0;
    for (const std::string& call : calls) n += call == name ? 1 : 0;
    return n;
  }
};

struct PrimRoute {
  const char* name;
  int (*draw)();
  const char* operation;
};

TEST_F(PrimHardwareTest, EachShapeReachesItsBackEndOperation) {
  const PrimRoute routes[] = {
      {"filled box", [] { return Graphics_Prim_Box(1, 2, 30, 40, 0u, 1); }, "Graphics_D3D11_FillBox"},
      {"box outline", [] { return Graphics_Prim_Box(1, 2, 30, 40, 0u, 0); }, "Graphics_D3D11_BoxOutline"},
      {"line", [] { return Graphics_Prim_Line(1, 2, 30, 40, 0u, 1); }, "Graphics_D3D11_DrawLine"},
      {"odd thick line on an axis", [] { return Graphics_Prim_Line(10, 10, 10, 50, 0u, 3); },
       "Graphics_D3D11_FillBox"},
      {"even thick line", [] { return Graphics_Prim_Line(10, 10, 10, 50, 0u, 2); },
       "Graphics_D3D11_DrawQuad"},
      {"slanted thick line", [] { return Graphics_Prim_Line(10, 10, 40, 50, 0u, 3); },
       "Graphics_D3D11_DrawQuad"},
      {"circle", [] { return Graphics_Prim_Circle(50, 50, 10, 0u, 1, 1); }, "Graphics_D3D11_DrawCircleThin"},
      {"filled circle of thickness 3", [] { return Graphics_Prim_Circle(50, 50, 10, 0u, 1, 3); },
       "Graphics_D3D11_DrawCircle"},
      {"oval", [] { return Graphics_Prim_Oval(50, 50, 10, 5, 0u, 0, 1); }, "Graphics_D3D11_DrawOvalThin"},
      {"thick oval", [] { return Graphics_Prim_Oval(50, 50, 10, 5, 0u, 0, 2); }, "Graphics_D3D11_DrawOval"},
      {"triangle", [] { return Graphics_Prim_Triangle(1, 2, 30, 4, 5, 60, 0u, 1); },
       "Graphics_D3D11_DrawTriangle"},
  };
  for (const PrimRoute& route : routes) {
    SCOPED_TRACE(route.name);
    CallTrace_Clear();
    EXPECT_EQ(route.draw(), 0);
    const std::vector<std::string> calls = BackEndCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), route.operation);
  }
}

TEST_F(PrimHardwareTest, OddThickLineOnAnAxisIsTheFillBoxCentredOnIt) {
  EXPECT_EQ(Graphics_Prim_Line(10, 10, 10, 50, 0u, 3), 0);
  EXPECT_EQ(CallTrace_Get().front(), "Graphics_Prim_FillBox(9,10,12,50,000000) blend 0/0");
}

TEST_F(PrimHardwareTest, TheFirstDrawSwitchesTheDeviceTo2DOnce) {
  g_GraphicsState.transform2DActive = 0;
  MarkProjection();
  EXPECT_EQ(Graphics_Prim_Line(1, 2, 30, 40, 0u, 1), 0);
  // The switch flushes first; the line's own state changes may flush again.
  ASSERT_FALSE(BackEndCalls().empty());
  EXPECT_EQ(BackEndCalls().front(), "Graphics_D3D11_FlushBatch");
  EXPECT_EQ(BackEndDraws(), std::vector<std::string>{"Graphics_D3D11_DrawLine"});
  EXPECT_TRUE(ProjectionIsTheDrawArea2D());
  EXPECT_EQ(g_GraphicsState.transform2DActive, 1);
  CallTrace_Clear();
  MarkProjection();
  EXPECT_EQ(Graphics_Prim_Circle(50, 50, 10, 0u, 1, 1), 0);
  // The circle empties the batch itself before it draws directly; the
  // switch to 2D adds no second flush.
  EXPECT_EQ(BackEndCalls(),
            (std::vector<std::string>{"Graphics_D3D11_FlushBatch", "Graphics_D3D11_DrawCircleThin"}));
  EXPECT_TRUE(ProjectionStillMarked());
}

TEST_F(PrimHardwareTest, SubtractionWithoutBlendOperationsIsDrawnInThreePasses) {
  g_GraphicsState.transform2DActive = 1;
  ASSERT_EQ(Graphics_DrawState_SetTint(10, 20, 30), 0);
  ASSERT_EQ(Graphics_DrawState_SetBlend(kBlendSubtract, 100), 0);
  for (int supported : {1, 0}) {
    SCOPED_TRACE(supported);
    g_GraphicsState.blendOperationsSupported = supported;
    CallTrace_Clear();
    EXPECT_EQ(Graphics_Prim_FillBox(5, 6, 70, 80, 0x123456u), 0);
    // Inverted, the box added, inverted again.
    EXPECT_EQ(Count(BackEndCalls(), "Graphics_D3D11_FillBox"), supported != 0 ? 1 : 3);
    EXPECT_EQ(g_GraphicsState.blendMode, kBlendSubtract);
    EXPECT_EQ(g_GraphicsState.blendParam, 100);
    EXPECT_EQ(g_GraphicsState.tint[0], 30);
    EXPECT_EQ(g_GraphicsState.tint[1], 20);
    EXPECT_EQ(g_GraphicsState.tint[2], 10);
  }
}

TEST_F(PrimHardwareTest, ThePassesDrawTheShapeInModeFiveBetweenWhiteInversions) {
  g_GraphicsState.transform2DActive = 1;
  g_GraphicsState.blendOperationsSupported = 0;
  ASSERT_EQ(Graphics_DrawState_SetBlend(kBlendSubtract, 77), 0);
  CallTrace_Clear();
  EXPECT_EQ(Graphics_Prim_Circle(50, 50, 10, 0u, 1, 1), 0);
  const std::vector<std::string> calls = BackEndCalls();
  // The inversions are boxes, the shape is the circle in between.
  std::vector<std::string> draws;
  for (const std::string& call : calls) {
    if (call == "Graphics_D3D11_FillBox" || call == "Graphics_D3D11_DrawCircleThin") draws.push_back(call);
  }
  EXPECT_EQ(draws, (std::vector<std::string>{"Graphics_D3D11_FillBox", "Graphics_D3D11_DrawCircleThin",
                                             "Graphics_D3D11_FillBox"}));
  EXPECT_EQ(g_GraphicsState.blendMode, kBlendSubtract);
  EXPECT_EQ(g_GraphicsState.blendParam, 77);
}

TEST_F(PrimHardwareTest, AThickLineIsNeitherMaskedNorEmulated) {
  g_GraphicsState.transform2DActive = 1;
  g_GraphicsState.blendOperationsSupported = 0;
  ASSERT_EQ(Graphics_DrawState_SetBlend(kBlendSubtract, 77), 0);
  CallTrace_Clear();
  EXPECT_EQ(Graphics_Prim_Line(10, 10, 40, 50, 0u, 4), 0);
  EXPECT_EQ(BackEndDraws(), std::vector<std::string>{"Graphics_D3D11_DrawQuad"});
}

TEST(PrimBeforeStartTest, ShapesBeforeTheGraphicsStartDrawNothing) {
  // No software screen exists yet: nothing to draw on, and no crash.
  EXPECT_EQ(g_GraphicsState.softwareTarget, nullptr);
  EXPECT_EQ(Graphics_Prim_FillBox(0, 0, 10, 10, 0u), 0);
  EXPECT_EQ(Graphics_Prim_Line(0, 0, 10, 10, 0u, 4), 0);
  EXPECT_EQ(Graphics_Prim_Triangle(0, 0, 10, 0, 0, 10, 0u, 0), 0);
  // No test turned the record on here, as in the player: a box is drawn
  // without a note.
  EXPECT_TRUE(CallTrace_Get().empty());
  CallTrace_Clear();
}

}  // namespace
}  // namespace graphics_test
