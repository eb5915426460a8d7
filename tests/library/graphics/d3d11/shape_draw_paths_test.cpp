// The same front-end shape calls on the software path and on Direct3D 11
// (the OpenGL device, llvmpipe), each into an opaque render-target graph,
// read back through the front end's lock: every shape, the one-pixel and
// thick circles and ovals, a graph on the front end's own quads and on a
// grid, opaque and at half alpha. Each draw reports its pixels equal /
// within 2 per channel / beyond.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_DirectDraw.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_SpanDraw.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Batch.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/prim/RzGraphicsPrimSoft.h"
#include "library/graphics/prim/RzGraphicsPrim_Prologue.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"
#include "tests/library/graphics/draw_paths_compare.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

struct ShapeCase {
  const char* name;
  // Draws on whichever path is active; the pattern graph is given.
  std::function<int(ObjectHandle)> draw;
  // Pixels allowed beyond 2 per channel, opaque and at half alpha (each
  // explained at its row).
  int beyondOpaque;
  int beyondHalf;
};

class ShapeDrawPathsTest : public D3D11StartTest {
 protected:
  // The pictures of every case under every blend on the current path.
  std::vector<PathPicture> DrawAll(bool hardware, const std::vector<ShapeCase>& cases) {
    std::vector<PathPicture> out;
    PrepareGraphicsStart(hardware ? kGraphicsApiD3D11 : kGraphicsApiSoftware);
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, hardware ? kGraphicsApiD3D11 : kGraphicsApiSoftware);
    const ObjectHandle graph = PatternGraph();
    GraphCreateParams params;
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
    const ObjectHandle target = Graphics_Graph_MakeEmpty(&params, kTarget, kTarget, 0, 0, 0, 0, 0);
    for (const Blend& blend : kBlends) {
      for (const ShapeCase& c : cases) {
        EXPECT_EQ(
            Graphics_Graph_Clear(target, kPathBackground[0], kPathBackground[1], kPathBackground[2], 255, 0),
            0);
        EXPECT_EQ(Graphics_DrawTarget_Set(target), 0);
        g_SystemWin.started = 1;
        Graphics_DrawState_SetBlend(blend.mode, blend.param);
        EXPECT_EQ(c.draw(graph), 0) << c.name << ", " << blend.name;
        Graphics_DrawState_SetBlend(kBlendNone, 255);
        Graphics_DrawArea_Apply(0, 0, kTarget, kTarget);
        g_SystemWin.started = 0;
        out.push_back(ReadTargetPicture(target, kTarget));
      }
    }
    Graphics_Terminate();
    BaseImage_Terminate();
    return out;
  }

 private:
  static ObjectHandle PatternGraph() { return MakePatternGraph(kGraphWidth, kGraphHeight); }
};

// The quad's corners as a triangle list straight to the device, beside the
// software path's two triangles of the same corners.
int DirectQuad(bool indexed) {
  const int x1 = 20, y1 = 14, x2 = 70, y2 = 60;
  return Both(
      win32::RECT{x1, y1, x2, y2},
      [&] {
        Graphics_Hardware_FlushBatch(0);
        if (Graphics_D3D11_Shape_Begin() != 0) return -1;
        const unsigned int c = Graphics_D3D11_ShapeColour(ShapeColour());
        const float z = g_GraphicsState.depth2D;
        const Vertex2DNoTex corners[4] = {{20, 14, z, 1, c}, {70, 14, z, 1, c}, {20, 60, z, 1, c}, {70, 60, z, 1, c}};
        if (!indexed) {
          const Vertex2DNoTex list[6] = {corners[0], corners[1], corners[2], corners[3], corners[2], corners[1]};
          return Graphics_D3D11_DrawVerticesDirect(0, 4, list, 6, 1);
        }
        const unsigned short indices[6] = {0, 1, 2, 3, 2, 1};
        return Graphics_D3D11_DrawIndexedVerticesDirect(0, 4, corners, 4, indices, 6, 57, 1);
      },
      [&] { return Graphics_Soft_FillRect(x1, y1, x2, y2, ShapeColour()); });
}

const std::vector<ShapeCase>& Cases() {
  static const std::vector<ShapeCase> cases = {
      {"filled box", [](ObjectHandle) { return Graphics_Prim_FillBox(10, 12, 60, 40, ShapeColour()); }, 0, 0},
      {"filled box, corners swapped",
       [](ObjectHandle) { return Graphics_Prim_FillBox(60, 40, 10, 12, ShapeColour()); }, 0, 0},
      {"filled box across the edges",
       [](ObjectHandle) { return Graphics_Prim_FillBox(-5, 80, 120, 130, ShapeColour()); }, 0, 0},
      {"filled box in a draw area",
       [](ObjectHandle) {
         Graphics_DrawArea_Apply(20, 20, 50, 44);
         return Graphics_Prim_FillBox(0, 0, 90, 90, ShapeColour());
       },
       0, 0},
      {"box outline", [](ObjectHandle) { return Graphics_Prim_BoxOutline(10, 12, 60, 40, ShapeColour()); }, 0,
       0},
      // This back end orders the corners first, as the filled box does; the
      // software outline draws its right edge on x2 - 1 = 9 as given.
      {"box outline, corners swapped",
       [](ObjectHandle) { return Graphics_Prim_BoxOutline(60, 12, 10, 40, ShapeColour()); }, 108, 108},
      {"line, horizontal", [](ObjectHandle) { return Graphics_Prim_Line(5, 30, 80, 30, ShapeColour(), 1); },
       0, 0},
      {"line, horizontal backwards",
       [](ObjectHandle) { return Graphics_Prim_Line(80, 31, 5, 31, ShapeColour(), 1); }, 0, 0},
      {"line, vertical", [](ObjectHandle) { return Graphics_Prim_Line(40, 5, 40, 90, ShapeColour(), 1); }, 0,
       0},
      {"line, vertical upwards",
       [](ObjectHandle) { return Graphics_Prim_Line(41, 90, 41, 5, ShapeColour(), 1); }, 0, 0},
      {"line, slanted", [](ObjectHandle) { return Graphics_Prim_Line(5, 10, 90, 70, ShapeColour(), 1); }, 0,
       0},
      {"line, steep backwards",
       [](ObjectHandle) { return Graphics_Prim_Line(60, 90, 30, 4, ShapeColour(), 1); }, 0, 0},
      // Triangles and quads go to the device at their corners as given, with
      // no pixel-centre offset: the device's fill rule at pixel centres and
      // its line rule between pixel corners pick other edge pixels than the
      // software triangle and line stepping (one pixel along the slanted
      // edges; the interiors agree).
      {"triangle, filled",
       [](ObjectHandle) { return Graphics_Prim_Triangle(10, 10, 80, 30, 30, 85, ShapeColour(), 1); }, 100,
       100},
      {"triangle, outline",
       [](ObjectHandle) { return Graphics_Prim_Triangle(10, 10, 80, 30, 30, 85, ShapeColour(), 0); }, 187,
       188},
      // The software quad also truncates its float corners to whole pixels.
      {"quad, filled (thick line)",
       [](ObjectHandle) { return Graphics_Prim_Line(10, 10, 80, 60, ShapeColour(), 6); }, 45, 45},
      {"quad, outline",
       [](ObjectHandle) {
         return Both(
             win32::RECT{8, 6, 88, 80},
             [] { return Graphics_Hardware_DrawQuad(10, 8, 80, 20, 70, 75, 15, 60, ShapeColour(), 0); },
             [] { return Graphics_Soft_DrawQuad(10, 8, 80, 20, 70, 75, 15, 60, ShapeColour(), 0); });
       },
       // Its edges are lines between the float corners as given.
       199, 200},
      {"circle, filled", [](ObjectHandle) { return Graphics_Prim_Circle(45, 40, 20, ShapeColour(), 1, 1); },
       0, 0},
      {"circle, filled, radius 0",
       [](ObjectHandle) { return Graphics_Prim_Circle(7, 9, 0, ShapeColour(), 1, 1); }, 0, 0},
      {"circle, filled, past the edges",
       [](ObjectHandle) { return Graphics_Prim_Circle(20, 80, 60, ShapeColour(), 1, 1); }, 0, 0},
      {"circle, filled, in a draw area",
       [](ObjectHandle) {
         Graphics_DrawArea_Apply(20, 15, 70, 60);
         return Graphics_Prim_Circle(45, 40, 30, ShapeColour(), 1, 1);
       },
       0, 0},
      {"circle, outline", [](ObjectHandle) { return Graphics_Prim_Circle(45, 40, 30, ShapeColour(), 0, 1); },
       0, 0},
      {"oval, filled wide",
       [](ObjectHandle) { return Graphics_Prim_Oval(48, 40, 40, 17, ShapeColour(), 1, 1); }, 0, 0},
      {"oval, filled tall",
       [](ObjectHandle) { return Graphics_Prim_Oval(48, 48, 13, 44, ShapeColour(), 1, 1); }, 0, 0},
      {"oval, outline wide",
       [](ObjectHandle) { return Graphics_Prim_Oval(48, 40, 40, 17, ShapeColour(), 0, 1); }, 0, 0},
      {"oval, outline tall",
       [](ObjectHandle) { return Graphics_Prim_Oval(48, 48, 13, 44, ShapeColour(), 0, 1); }, 0, 0},
      {"circle, thickness 5",
       [](ObjectHandle) { return Graphics_Prim_Circle(45, 40, 25, ShapeColour(), 0, 5); }, 0, 0},
      {"circle, thickness 40 (solid)",
       [](ObjectHandle) { return Graphics_Prim_Circle(40, 40, 12, ShapeColour(), 0, 40); }, 0, 0},
      {"circle, thickness 4 past the edges",
       [](ObjectHandle) { return Graphics_Prim_Circle(10, 90, 50, ShapeColour(), 0, 4); }, 0, 0},
      {"oval, thickness 3",
       [](ObjectHandle) { return Graphics_Prim_Oval(48, 40, 42, 20, ShapeColour(), 0, 3); }, 0, 0},
      {"oval, thickness 6 tall",
       [](ObjectHandle) { return Graphics_Prim_Oval(48, 48, 15, 40, ShapeColour(), 0, 6); }, 0, 0},
      {"direct vertices (triangle list)", [](ObjectHandle) { return DirectQuad(false); }, 0, 0},
      {"direct indexed vertices (16-bit)", [](ObjectHandle) { return DirectQuad(true); }, 0, 0},
      {"vertex list (graph on a float rectangle)",
       [](ObjectHandle g) { return Graphics_Graph_DrawRectF(12.0f, 20.0f, 2, 3, 16, 10, g, 0, 0, 0); }, 0, 0},
      // The device maps a quad that is no parallelogram through an 8 x 8
      // grid (close to the bilinear map); the software path maps it as two
      // affine triangles, so texels land up to a column apart inside it.
      {"grid (graph on a trapezium)",
       [](ObjectHandle g) { return Graphics_Graph_DrawCorners(20, 10, 60, 10, 85, 70, 5, 70, g, 0); }, 2565,
       2565},
  };
  return cases;
}

TEST_F(ShapeDrawPathsTest, EachShapeOnDirect3D11MatchesTheSoftwarePath) {
  const std::vector<ShapeCase>& cases = Cases();
  const std::vector<PathPicture> software = DrawAll(false, cases);
  const std::vector<PathPicture> device = DrawAll(true, cases);
  CompareCasePictures("shape (front end, software / Direct3D 11)", cases, software, device, kTarget,
                      [&](std::size_t b, std::size_t i, const PathDifference& d) {
                        EXPECT_LE(d.beyond, b == 0 ? cases[i].beyondOpaque : cases[i].beyondHalf);
                      });
}

// Filled circles and ovals at half alpha over a plain background: every
// pixel is the background or the colour blended over it once, never twice,
// although the symmetric steps reach many rows more than once.
TEST_F(ShapeDrawPathsTest, FilledCirclesBlendEachPixelOnce) {
  const std::vector<ShapeCase> cases = {
      {"circle", [](ObjectHandle) { return Graphics_Prim_Circle(45, 40, 33, ShapeColour(), 1, 1); }, 0, 0},
      {"circle past the edges",
       [](ObjectHandle) { return Graphics_Prim_Circle(80, 10, 40, ShapeColour(), 1, 1); }, 0, 0},
      {"oval, wide", [](ObjectHandle) { return Graphics_Prim_Oval(48, 40, 45, 9, ShapeColour(), 1, 1); }, 0,
       0},
      {"oval, tall", [](ObjectHandle) { return Graphics_Prim_Oval(48, 48, 7, 46, ShapeColour(), 1, 1); }, 0,
       0},
  };
  const std::vector<PathPicture> device = DrawAll(true, cases);
  ASSERT_EQ(device.size(), cases.size() * std::size(kBlends));
  const int colour[3] = {200, 120, 60};
  const auto blend = [](int over, int under) { return under + (over - under) * 128 / 255.0; };
  std::uint32_t background = 0, once = 0;
  for (int c = 0; c < 3; ++c) {
    const int shift = 16 - 8 * c;
    background |= static_cast<std::uint32_t>(kPathBackground[c]) << shift;
    once |= static_cast<std::uint32_t>(blend(colour[c], kPathBackground[c]) + 0.5) << shift;
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const PathPicture& half = device[cases.size() + i];
    int blended = 0, other = 0;
    for (const std::uint32_t pixel : half) {
      if (WorstChannel(pixel, once) <= 1) {
        ++blended;
      } else if (WorstChannel(pixel, background) != 0) {
        ++other;
      }
    }
    EXPECT_GT(blended, 200);
    EXPECT_EQ(other, 0);
  }
}

}  // namespace
}  // namespace graphics_test
