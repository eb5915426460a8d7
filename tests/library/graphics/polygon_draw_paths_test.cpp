// The front end's draw of caller-made 2D vertices on each hardware back end
// (the OpenGL devices, llvmpipe), against what the software path draws for
// the same pixels through its own calls: a filled box for an untextured
// quad, the graph at a position for a textured one. Each case is drawn
// opaque and at half alpha into an opaque render-target graph read back
// through the front end's lock, and reports its pixels equal / within 2
// per channel / beyond; every allowance beyond is explained at its row.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/draw/RzGraphPolygon.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"
#include "platform/directx/availability.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"
#include "tests/library/graphics/draw_paths_compare.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// One vertex layout of a box: corners top-left, top-right, bottom-left,
// bottom-right (a strip), each at its whole pixel edge moved by `shift`,
// with the graph's first tile's texture corners (none for no graph).
std::vector<GraphPolygonVertex> BoxCorners(float left, float top, float right, float bottom, float shift,
                                           std::uint32_t colour, ObjectHandle graph) {
  float u[2] = {0, 1};
  float v[2] = {0, 1};
  if (const GraphHandleData* g = graph > 0 ? Graphics_Graph_Lookup(graph) : nullptr) {
    const GraphDrawVertex* c = g->image.hardware.drawTiles[0].vertices;
    u[0] = c[0].u, u[1] = c[3].u, v[0] = c[0].v, v[1] = c[3].v;
  }
  const auto at = [&](float x, float y, int i, int j) {
    return GraphPolygonVertex{x + shift, y + shift, 0.0f, 1.0f, colour, u[i], v[j]};
  };
  return {at(left, top, 0, 0), at(right, top, 1, 0), at(left, bottom, 0, 1), at(right, bottom, 1, 1)};
}

int Draw(const std::vector<GraphPolygonVertex>& v, int type, ObjectHandle graph) {
  return Graphics_Graph_DrawPolygonIndexed(v.data(), static_cast<int>(v.size()), type, graph, 0);
}

// The strip's box as a list of two triangles and as a fan.
std::vector<GraphPolygonVertex> AsTriangleList(const std::vector<GraphPolygonVertex>& s) {
  return {s[0], s[1], s[2], s[2], s[1], s[3]};
}
constexpr std::uint32_t kOpaqueOrange = 0xFFC8783Cu;  // red 200, green 120, blue 60

std::uint32_t Orange() { return ColorFormat_ScreenColor(200, 120, 60); }

struct PolygonCase {
  const char* name;
  // The polygon draw, on a hardware back end.
  std::function<int(ObjectHandle graph)> polygon;
  // What the software path draws for the same pixels.
  std::function<int(ObjectHandle graph)> software;
  int beyondD3D9;
  int beyondD3D11;
};

class PolygonDrawPathsTest : public D3D11StartTest, public ::testing::WithParamInterface<GraphicsHardwareApi> {
 protected:
  PolygonDrawPathsTest() { d3d9::UseRecordingDevices(false); }

  // Every case under every blend on one path, the software one drawing
  // each case's own software calls.
  std::vector<PathPicture> DrawAll(GraphicsHardwareApi api, const std::vector<PolygonCase>& cases) {
    std::vector<PathPicture> out;
    PrepareGraphicsStart(api);
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, api);
    const ObjectHandle graph = MakePatternGraph(kGraphWidth, kGraphHeight);
    GraphCreateParams params;
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
    const ObjectHandle target = Graphics_Graph_MakeEmpty(&params, kTarget, kTarget, 0, 0, 0, 0, 0);
    for (const Blend& blend : kBlends) {
      for (const PolygonCase& c : cases) {
        EXPECT_EQ(Graphics_Graph_Clear(target, 30, 40, 50, 255, 0), 0);
        EXPECT_EQ(Graphics_DrawTarget_Set(target), 0);
        g_SystemWin.started = 1;
        Graphics_DrawState_SetBlend(blend.mode, blend.param);
        const int result = api == kGraphicsApiSoftware ? c.software(graph) : c.polygon(graph);
        EXPECT_EQ(result, 0) << c.name << ", " << blend.name;
        Graphics_DrawState_SetBlend(kBlendNone, 255);
        Graphics_DrawState_SetTint(255, 255, 255);
        g_SystemWin.started = 0;
        out.push_back(ReadTargetPicture(target, kTarget));
      }
    }
    Graphics_Terminate();
    BaseImage_Terminate();
    return out;
  }

  void CompareWithSoftware(const std::vector<PolygonCase>& cases) {
    const std::vector<PathPicture> software = DrawAll(kGraphicsApiSoftware, cases);
    const std::vector<PathPicture> device = DrawAll(GetParam(), cases);
    const bool d3d9 = GetParam() == kGraphicsApiD3D9;
    CompareCasePictures(d3d9 ? "polygon draw (software / Direct3D 9)" : "polygon draw (software / Direct3D 11)", cases,
                        software, device, kTarget, [&](std::size_t, std::size_t i, const PathDifference& d) {
                          EXPECT_LE(d.beyond, d3d9 ? cases[i].beyondD3D9 : cases[i].beyondD3D11);
                          // Something was drawn: the cases cover at least a whole box.
                          EXPECT_GT(d.equal + d.near, kTarget * kTarget / 2);
                        });
  }

 private:
};

int SoftBox(ObjectHandle) { return Graphics_Prim_FillBox(10, 12, 60, 40, Orange()); }
int SoftGraph(ObjectHandle g) { return Graphics_Graph_DrawAt(10, 20, g, 0); }

TEST_P(PolygonDrawPathsTest, UntexturedVerticesMatchTheSoftwareBox) {
  const auto box = [](float shift) { return BoxCorners(10, 12, 60, 40, shift, kOpaqueOrange, 0); };
  CompareWithSoftware({
      {"strip on whole pixel edges", [&](ObjectHandle) { return Draw(box(0), kPolygonTriangleStrip, -5); },
       SoftBox, 0, 0},
      {"triangle list", [&](ObjectHandle) { return Draw(AsTriangleList(box(0)), kPolygonTriangleList, -5); },
       SoftBox, 0, 0},
      {"fan", [&](ObjectHandle) { return Draw(AsFan(box(0)), kPolygonTriangleFan, -5); }, SoftBox, 0, 0},
      // Corners half a pixel up and left, as a Direct3D 9 caller places
      // them: Direct3D 9's pixel centres lie on whole numbers, so it fills
      // the same pixels; Direct3D 11's lie half a pixel further on, so its
      // box moves up and left by one pixel: a column (28) and a row (50)
      // gained and lost, the shared corner counted once: 2 x 77 = 154.
      {"strip on half pixel edges", [&](ObjectHandle) { return Draw(box(-0.5f), kPolygonTriangleStrip, -5); },
       SoftBox, 0, 154},
      // The front end weighs the vertex colours by the tint (red 128, blue
      // 64): 200 x 128 / 255 = 100, 120, 60 x 64 / 255 = 15.
      {"strip under a tint",
       [&](ObjectHandle) {
         Graphics_DrawState_SetTint(128, 255, 64);
         return Draw(box(0), kPolygonTriangleStrip, -5);
       },
       [](ObjectHandle) {
         return Graphics_Prim_FillBox(10, 12, 60, 40, ColorFormat_ScreenColor(100, 120, 15));
       },
       0, 0},
  });
}

TEST_P(PolygonDrawPathsTest, TexturedVerticesMatchTheSoftwareGraphDraw) {
  const auto box = [](float shift, ObjectHandle g) {
    return BoxCorners(10, 20, 10 + kGraphWidth, 20 + kGraphHeight, shift, 0xFFFFFFFFu, g);
  };
  CompareWithSoftware({
      // Direct3D 11 samples at pixel centres half a pixel inside the edges:
      // texel centres. Direct3D 9's pixel centres on whole numbers fall on
      // texel edges, where nearest sampling may take either texel: any
      // pixel of the graph may take its upper or left neighbour's (302 of
      // the 384 measured: the texture is as wide as the graph, 24, whose
      // edges k / 24 are no binary fractions and round either way).
      {"strip on whole pixel edges",
       [&](ObjectHandle g) { return Draw(box(0, g), kPolygonTriangleStrip, g); }, SoftGraph,
       kGraphWidth * kGraphHeight, 0},
      // Half a pixel up and left the roles change: Direct3D 9 samples texel
      // centres; Direct3D 11's box moves a pixel up and left (a row and a
      // column more), every pixel taking the texel of its upper left
      // neighbour: all of the 25 x 17 pixels at worst (423 measured; two
      // happen to repeat their neighbour's colour).
      {"strip on half pixel edges",
       [&](ObjectHandle g) { return Draw(box(-0.5f, g), kPolygonTriangleStrip, g); }, SoftGraph, 0,
       (kGraphWidth + 1) * (kGraphHeight + 1)},
      {"triangle list, half pixel edges",
       [&](ObjectHandle g) { return Draw(AsTriangleList(box(-0.5f, g)), kPolygonTriangleList, g); },
       SoftGraph, 0, (kGraphWidth + 1) * (kGraphHeight + 1)},
  });
}

INSTANTIATE_TEST_SUITE_P(BackEnds, PolygonDrawPathsTest, ::testing::Values(kGraphicsApiD3D9, kGraphicsApiD3D11),
                         [](const ::testing::TestParamInfo<GraphicsHardwareApi>& info) {
                           return info.param == kGraphicsApiD3D9 ? std::string("Direct3D9")
                                                                 : std::string("Direct3D11");
                         });

// Without a hardware back end nothing is drawn: the vertices are the
// device's. A graph that is gone is refused.
class PolygonDrawSoftwareTest : public D3D11StartTest {};

TEST_F(PolygonDrawSoftwareTest, NothingIsDrawnAndAGoneGraphIsRefused) {
  directx::SetAvailable(directx::Interface::Direct3D11, false);
  directx::SetAvailable(directx::Interface::Direct3D9, false);
  BaseImage_Initialize();
  Graphics_Screen_SetSize(64, 64);
  g_GraphicsScreen.colorBits = 32;
  ASSERT_EQ(Graphics_Initialize(), 0);
  const ObjectHandle graph = MakePatternGraph(4, 4);
  const std::vector<GraphPolygonVertex> box = BoxCorners(0, 0, 8, 8, 0, kOpaqueOrange, 0);
  CallTrace_Clear();
  EXPECT_EQ(Draw(box, kPolygonTriangleStrip, -5), 0);
  EXPECT_EQ(Draw(box, kPolygonTriangleStrip, graph), 0);
  EXPECT_TRUE(CallTrace_Get().empty());
  EXPECT_EQ(Draw(box, kPolygonTriangleStrip, graph + 1000), -1);
  Graphics_Terminate();
  BaseImage_Terminate();
}

}  // namespace
}  // namespace graphics_test
