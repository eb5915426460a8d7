// The graph draws of hardware graphs, through the recording Direct3D 11
// device: which back-end operation each form reaches, the switch to 2D
// drawing, the tiles of a tiled fill and the blend graph on hardware.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/draw/RzTileGrid.h"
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
    {"AtFloat", [](ObjectHandle g) { return Graphics_Graph_DrawAtF(3.5f, 4, g, 1); },
     "Graphics_D3D11_DrawGraphAt"},
    {"Stretched", [](ObjectHandle g) { return Graphics_Graph_DrawStretched(30, 4, 3, 40, g, 1); },
     "Graphics_D3D11_DrawGraphStretched"},
    {"StretchedFloat", [](ObjectHandle g) { return Graphics_Graph_DrawStretchedF(3, 4, 30.5f, 40, g, 1); },
     "Graphics_D3D11_DrawGraphStretched"},
    {"Rotated", [](ObjectHandle g) { return Graphics_Graph_DrawRotated(30, 40, 1.5, 0.5, g, 1, 0, 1); },
     "Graphics_D3D11_DrawGraphRotated"},
    {"Corners", [](ObjectHandle g) { return Graphics_Graph_DrawCorners(0, 0, 10, 0, 10, 10, 0, 10, g, 1); },
     "Graphics_D3D11_DrawGraphQuad"},
    {"TransformedScaledAndTurned",
     [](ObjectHandle g) {
       return Graphics_Graph_DrawTransformed(30, 40, 5, 5, 2.0, 1.5, 0.3, 1, 0, 1, g, 1);
     },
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
  std::erase_if(calls,
                [](const std::string& call) { return call.rfind("Graphics_D3D11_DrawGraph", 0) != 0; });
  const std::vector<std::string> expected = {"Graphics_D3D11_DrawGraphAt",
                                             "Graphics_D3D11_DrawGraphStretched"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(g_GraphicsState.transform2DActive, 1);
}

// Whether a tile's quadrilateral (top-left, top-right, bottom-left,
// bottom-right) overlaps the box: no axis of the box nor of the tile's
// sides separates them (touching does).
bool TileMeetsBox(const float c[8], double left, double top, double right, double bottom) {
  const double box[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  const double axes[4][2] = {{1, 0}, {0, 1}, {c[3] - c[1], c[0] - c[2]}, {c[5] - c[1], c[0] - c[4]}};
  for (const auto& axis : axes) {
    double tileLow = INFINITY;
    double tileHigh = -INFINITY;
    double boxLow = INFINITY;
    double boxHigh = -INFINITY;
    for (int i = 0; i < 4; ++i) {
      const double onTile = c[2 * i] * axis[0] + c[2 * i + 1] * axis[1];
      const double onBox = box[i][0] * axis[0] + box[i][1] * axis[1];
      tileLow = std::min(tileLow, onTile);
      tileHigh = std::max(tileHigh, onTile);
      boxLow = std::min(boxLow, onBox);
      boxHigh = std::max(boxHigh, onBox);
    }
    if (tileHigh <= boxLow || tileLow >= boxHigh) return false;
  }
  return true;
}

// The tiles of the whole grid that reach within a pixel of the area,
// each tried on its own.
int TilesReaching(const TileGrid& grid, const win32::RECT& area) {
  int count = 0;
  for (std::int64_t row = 0; row < grid.count; ++row) {
    for (std::int64_t column = 0; column < grid.count; ++column) {
      float corners[8];
      TileGrid_Corners(grid, row, column, corners);
      if (TileMeetsBox(corners, area.left - 1.0, area.top - 1.0, area.right + 1.0, area.bottom + 1.0))
        ++count;
    }
  }
  return count;
}

TEST_F(HardwareDrawTest, TiledFillDrawsTheTilesThatReachTheRectangleAndPutsTheDrawAreaBack) {
  // The 100 x 40 rectangle's grid is 5 x 5 tiles of 32; turned, its corner
  // tiles stay off the rectangle.
  const ObjectHandle graph = PatternGraph(32, 32);
  ASSERT_EQ(Graphics_DrawArea_Apply(2, 3, 600, 400), 0);
  CallTrace_Clear();
  ASSERT_EQ(Graphics_Graph_DrawTiled(10, 20, 110, 60, 0, 0, 1.0, 0.25, graph, 1), 0);
  const TileGrid grid = TileGrid_LayOut({10, 20, 110, 60}, 0, 0, 1.0, 0.25, 32, 32);
  EXPECT_EQ(grid.count, 5);
  const int reaching = TilesReaching(grid, {10, 20, 110, 60});
  EXPECT_LT(reaching, 25);
  EXPECT_EQ(Count("Graphics_D3D11_DrawGraphQuad"), reaching);
  EXPECT_EQ(g_GraphicsState.drawArea.left, 2);
  EXPECT_EQ(g_GraphicsState.drawArea.top, 3);
  EXPECT_EQ(g_GraphicsState.drawArea.right, 600);
  EXPECT_EQ(g_GraphicsState.drawArea.bottom, 400);
  EXPECT_EQ(g_GraphicsState.transform2DActive, 1);
}

// A fill far larger than the screen costs what the screen shows of it, not
// the square of its size: the window images of pictures fill their edges
// and centres this way, 8000 pixels and more across.
TEST_F(HardwareDrawTest, TiledFillLaysOutOnlyTheTilesThatReachTheDrawArea) {
  struct Case {
    const char* name;
    win32::RECT rect;
    int tile;
    double scale;
    double angle;
  };
  const Case cases[] = {
      {"8000 x 8000", {-3700, -3800, 4300, 4200}, 16, 1.0, 0.0},
      {"8000 x 64 banner", {-7000, 200, 1000, 264}, 16, 1.0, 0.0},
      {"8000 x 8000 turned", {-3700, -3800, 4300, 4200}, 16, 1.0, 0.3},
      {"24002 x 24006 at scale 2", {-23820, -23780, 24184, 24232}, 16, 2.0, 0.0},
      {"24002 x 24006 at scale 2, turned", {-23820, -23780, 24184, 24232}, 16, 2.0, -1.1},
      // More than 2047 tiles per axis over the whole rectangle.
      {"24002 x 24006 in tiles of 8", {-11700, -11800, 12302, 12206}, 8, 1.0, 0.0},
      {"24002 x 24006 in tiles of 8, turned", {-11700, -11800, 12302, 12206}, 8, 1.0, 0.7},
  };
  const win32::RECT area = {0, 0, 640, 480};
  ASSERT_EQ(Graphics_DrawArea_Apply(area.left, area.top, area.right, area.bottom), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectHandle graph = PatternGraph(c.tile, c.tile);
    CallTrace_Clear();
    const win32::RECT& r = c.rect;
    ASSERT_EQ(Graphics_Graph_DrawTiled(r.left, r.top, r.right, r.bottom, 3, 1, c.scale, c.angle, graph, 1),
              0);
    const TileGrid grid = TileGrid_LayOut(r, 3, 1, c.scale, c.angle, c.tile, c.tile);
    win32::RECT shown = area;
    shown.top = std::max(area.top, r.top);
    shown.bottom = std::min(area.bottom, r.bottom);
    // Each tile of the whole grid is tried on its own where that stays quick.
    if (grid.count < 1500) {
      EXPECT_EQ(Count("Graphics_D3D11_DrawGraphQuad"), TilesReaching(grid, shown));
    }
    EXPECT_GT(Count("Graphics_D3D11_DrawGraphQuad"), 0);
    // Tiles over the shown part's diagonal square, and a ring around it.
    const double side =
        std::hypot(shown.right - shown.left, shown.bottom - shown.top) / (c.tile * c.scale) + 4;
    EXPECT_LE(Count("Graphics_D3D11_DrawGraphQuad"), side * side);
  }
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
