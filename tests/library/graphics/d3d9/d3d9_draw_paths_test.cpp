// The same front-end draw calls on the software path and on the Direct3D 9
// back end (the OpenGL device, llvmpipe, no window): the software path
// draws into an opaque render-target graph read through the front end's
// lock, the device into its back buffer read through a system-memory
// copy. Every case is drawn opaque and at half alpha and reports its
// pixels equal / within 2 per channel / beyond; each allowance beyond is
// explained at its row.

#include <gtest/gtest.h>

#include <cstdint>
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
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/prim/RzGraphicsPrimSoft.h"
#include "library/graphics/prim/RzGraphicsPrim_Prologue.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"
#include "platform/directx/availability.h"
#include "tests/library/graphics/d3d9/d3d9_pixel_helpers.h"
#include "tests/library/graphics/draw_paths_compare.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

struct PathDrawCase {
  const char* name;
  std::function<int(ObjectHandle)> draw;
  // Pixels allowed beyond 2 per channel, opaque and at half alpha.
  int beyondOpaque;
  int beyondHalf;
};

// The back buffer as 0x00RRGGBB, top row first.
PathPicture ReadBackBuffer() { return ReadRenderTargetRgb(g_D3D9BackBuffer, kTarget, kTarget); }

class D3D9DrawPathsTest : public GraphicsTest {
 protected:
  D3D9DrawPathsTest() { d3d9::UseRecordingDevices(false); }
  ~D3D9DrawPathsTest() override {
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
  }

  // The pictures of every case under every blend on one path.
  std::vector<PathPicture> DrawAll(bool hardware, const std::vector<PathDrawCase>& cases) {
    std::vector<PathPicture> out;
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, hardware);
    BaseImage_Initialize();
    Graphics_Screen_SetSize(kTarget, kTarget);
    g_GraphicsScreen.colorBits = 32;
    g_GraphicsScreen.noVSyncWait = 1;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, hardware ? kGraphicsApiD3D9 : kGraphicsApiSoftware);
    const ObjectHandle graph = MakePatternGraph(kGraphWidth, kGraphHeight);
    ObjectHandle target = 0;
    if (!hardware) {
      GraphCreateParams params;
      Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
      target = Graphics_Graph_MakeEmpty(&params, kTarget, kTarget, 0, 0, 0, 0, 0);
    }
    for (const Blend& blend : kBlends) {
      for (const PathDrawCase& c : cases) {
        if (hardware) {
          Graphics_Hardware_FlushBatch(0);
          GraphicsApi_IDirect3DDevice9_Clear(
              0, nullptr, d3d9::D3DCLEAR_TARGET,
              0xFF000000u | kPathBackground[0] << 16 | kPathBackground[1] << 8 | kPathBackground[2], 1.0f, 0);
        } else {
          EXPECT_EQ(Graphics_Graph_Clear(target, kPathBackground[0], kPathBackground[1], kPathBackground[2],
                                         255, 0),
                    0);
          EXPECT_EQ(Graphics_DrawTarget_Set(target), 0);
        }
        g_SystemWin.started = 1;
        Graphics_DrawState_SetBlend(blend.mode, blend.param);
        EXPECT_EQ(c.draw(graph), 0) << c.name << ", " << blend.name;
        Graphics_DrawState_SetBlend(kBlendNone, 255);
        Graphics_DrawArea_Apply(0, 0, kTarget, kTarget);
        g_SystemWin.started = 0;
        if (hardware) {
          Graphics_Hardware_FlushBatch(0);
          out.push_back(ReadBackBuffer());
        } else {
          out.push_back(ReadTargetPicture(target, kTarget));
        }
      }
    }
    Graphics_Terminate();
    BaseImage_Terminate();
    return out;
  }

  void CompareWithSoftware(const std::vector<PathDrawCase>& cases) {
    const std::vector<PathPicture> software = DrawAll(false, cases);
    const std::vector<PathPicture> device = DrawAll(true, cases);
    CompareCasePictures("draw (front end, software / Direct3D 9)", cases, software, device, kTarget,
                        [&](std::size_t b, std::size_t i, const PathDifference& d) {
                          EXPECT_LE(d.beyond, b == 0 ? cases[i].beyondOpaque : cases[i].beyondHalf);
                        });
  }

 private:
};

TEST_F(D3D9DrawPathsTest, EachShapeMatchesTheSoftwarePath) {
  CompareWithSoftware({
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
      // Unless both axes run forward this back end takes the second corner
      // as the top-left and the first as the bottom-right (so the box with
      // both swapped is the box above); the software outline draws its
      // edges on the corners as given, the right edge on x2 - 1 = 9.
      {"box outline, both corners swapped",
       [](ObjectHandle) { return Graphics_Prim_BoxOutline(60, 40, 10, 12, ShapeColour()); }, 312, 312},
      // The same rule turns (60, 12)-(10, 40) into top-left (10, 40) and
      // bottom-right (60, 12): bars between rows 40 and 12 that the
      // software's outline does not draw.
      {"box outline, one axis reversed",
       [](ObjectHandle) { return Graphics_Prim_BoxOutline(60, 12, 10, 40, ShapeColour()); }, 302, 302},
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
      // Triangles and quads go to the device at their whole-pixel corners
      // with no offset: the device fills the pixels whose centres (on whole
      // numbers) lie inside by its top-left rule, the software stepping
      // takes every pixel an edge touches, so along the slanted edges and
      // on the right and bottom ones a pixel differs; interiors agree.
      {"triangle, filled",
       [](ObjectHandle) { return Graphics_Prim_Triangle(10, 10, 80, 30, 30, 85, ShapeColour(), 1); }, 85, 85},
      {"triangle, outline",
       [](ObjectHandle) { return Graphics_Prim_Triangle(10, 10, 80, 30, 30, 85, ShapeColour(), 0); }, 0, 0},
      {"quad, filled (thick line)",
       [](ObjectHandle) { return Graphics_Prim_Line(10, 10, 80, 60, ShapeColour(), 6); }, 49, 49},
      {"quad, outline",
       [](ObjectHandle) {
         return Both(
             win32::RECT{8, 6, 88, 80},
             [] { return Graphics_Hardware_DrawQuad(10, 8, 80, 20, 70, 75, 15, 60, ShapeColour(), 0); },
             [] { return Graphics_Soft_DrawQuad(10, 8, 80, 20, 70, 75, 15, 60, ShapeColour(), 0); });
       },
       // The strip's lines end on the corners themselves; the line rule
       // and the software stepping leave a different end pixel twice.
       2, 2},
      {"quad, filled, corners clockwise",
       [](ObjectHandle) {
         return Both(
             win32::RECT{8, 6, 88, 80},
             [] { return Graphics_Hardware_DrawQuad(10, 8, 80, 20, 70, 75, 15, 60, ShapeColour(), 1); },
             [] { return Graphics_Soft_DrawQuad(10, 8, 80, 20, 70, 75, 15, 60, ShapeColour(), 1); });
       },
       67, 67},
  });
}

TEST_F(D3D9DrawPathsTest, EachCircleAndOvalMatchesTheSoftwarePath) {
  CompareWithSoftware({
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
      {"circle, outline past the edges",
       [](ObjectHandle) { return Graphics_Prim_Circle(90, 5, 30, ShapeColour(), 0, 1); }, 0, 0},
      {"oval, filled wide",
       [](ObjectHandle) { return Graphics_Prim_Oval(48, 40, 40, 17, ShapeColour(), 1, 1); }, 0, 0},
      {"oval, filled tall",
       [](ObjectHandle) { return Graphics_Prim_Oval(48, 48, 13, 44, ShapeColour(), 1, 1); }, 0, 0},
      {"oval, filled 8 x 1",
       [](ObjectHandle) { return Graphics_Prim_Oval(30, 30, 8, 1, ShapeColour(), 1, 1); }, 0, 0},
      {"oval, filled 2 x 4",
       [](ObjectHandle) { return Graphics_Prim_Oval(30, 30, 2, 4, ShapeColour(), 1, 1); }, 0, 0},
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
  });
}

TEST_F(D3D9DrawPathsTest, EachGraphDrawMatchesTheSoftwarePath) {
  CompareWithSoftware({
      {"at a position", [](ObjectHandle g) { return Graphics_Graph_DrawAt(10, 20, g, 0); }, 0, 0},
      {"at a float position", [](ObjectHandle g) { return Graphics_Graph_DrawAtF(10.0f, 20.0f, g, 0); }, 0, 0},
      {"on the draw area's left edge",
       [](ObjectHandle g) {
         Graphics_DrawArea_Apply(20, 10, 80, 80);
         return Graphics_Graph_DrawAt(20, 30, g, 0);
       },
       0, 0},
      {"one pixel left of the draw area",
       [](ObjectHandle g) {
         Graphics_DrawArea_Apply(20, 10, 80, 80);
         return Graphics_Graph_DrawAt(19, 30, g, 0);
       },
       0, 0},
      {"across the left and bottom edges", [](ObjectHandle g) { return Graphics_Graph_DrawAt(-7, 88, g, 0); }, 0, 0},
      {"wholly outside", [](ObjectHandle g) { return Graphics_Graph_DrawAt(-30, 10, g, 0); }, 0, 0},
      {"stretched", [](ObjectHandle g) { return Graphics_Graph_DrawStretched(12, 10, 60, 42, g, 0); }, 0, 0},
      {"stretched and mirrored", [](ObjectHandle g) { return Graphics_Graph_DrawStretched(60, 10, 12, 42, g, 0); },
       0, 0},
      {"stretched across the edges",
       [](ObjectHandle g) { return Graphics_Graph_DrawStretched(-20, 70, 52, 102, g, 0); }, 0, 0},
      {"turned both ways", [](ObjectHandle g) { return Graphics_Graph_DrawTurned(30, 20, g, 0, 1, 1); }, 0, 0},
      {"rotated by nothing", [](ObjectHandle g) { return Graphics_Graph_DrawRotated(40, 40, 1.0, 0.0, g, 0, 0, 0); },
       0, 0},
      // Not settled between the paths, as on Direct3D 11: the software
      // rotation turns about a point one pixel right of the graph's centre
      // that the device turns about, so a turned graph's pixels differ.
      {"rotated a quarter", [](ObjectHandle g) { return Graphics_Graph_DrawRotated(40, 40, 1.0, 1.5707963, g, 0, 0, 0); },
       408, 408},
      {"rotated 0.7, scaled 1.5",
       [](ObjectHandle g) { return Graphics_Graph_DrawRotated(50, 40, 1.5, 0.7, g, 0, 0, 0); }, 444, 444},
      // The quad list and the corner draws take the front end's corners as
      // they are, without the half pixel the other graph draws move by: the
      // device's pixel centres (whole numbers) then fall on texel edges, so
      // nearest sampling takes a neighbouring texel in a row or column of
      // the list's quads and along the slanted edges of the corner draws
      // the device's fill rule keeps other edge pixels than the software's
      // triangles.
      {"vertex list (graph on a float rectangle)",
       [](ObjectHandle g) { return Graphics_Graph_DrawRectF(12.0f, 20.0f, 2, 3, 16, 10, g, 0, 0, 0); }, 160, 160},
      {"corners on a parallelogram",
       [](ObjectHandle g) { return Graphics_Graph_DrawCorners(20, 10, 60, 20, 50, 60, 10, 50, g, 0); }, 139, 139},
      // The device maps a quad that is no parallelogram through an 8 x 8
      // grid (close to the bilinear map); the software path maps it as two
      // affine triangles, so texels land up to a column apart inside it.
      {"corners on a trapezium",
       [](ObjectHandle g) { return Graphics_Graph_DrawCorners(20, 10, 60, 10, 85, 70, 5, 70, g, 0); }, 2696, 2696},
  });
}

// Graphs of other sizes and the blend graph, each made in the case.
TEST_F(D3D9DrawPathsTest, RotatedSmallGraphsAndBlendGraphDrawsMatchTheSoftwarePath) {
  const auto rotated = [](int width, int height, double angle) {
    return [=](ObjectHandle) {
      return Graphics_Graph_DrawRotated(40, 40, 1.0, angle, MakePatternGraph(width, height), 0, 0, 0);
    };
  };
  CompareWithSoftware({
      {"3 x 3 about its centre", rotated(3, 3, 0.0), 0, 0},
      {"4 x 4 about its centre", rotated(4, 4, 0.0), 0, 0},
      // One odd and one even side at scale 1: the origin stays on the
      // whole position and the even side's half size is half a pixel less,
      // which places its texel centres half a pixel past the both-even
      // case; the device takes the next pixel centre, so the graph lies one
      // row lower than the software draws it (all 20 pixels and one more
      // row of 5).
      {"5 x 4 about its centre", rotated(5, 4, 0.0), 25, 25},
      {"3 x 3 a half turn", rotated(3, 3, 3.14159265), 0, 0},
      {"cross-fade through a blend graph",
       [](ObjectHandle g) {
         const ObjectHandle rule = MakePatternGraph(kGraphWidth, kGraphHeight, true);
         EXPECT_EQ(Graphics_BlendGraph_SetVar(rule, 0, 128), 0);
         const int result = Graphics_Graph_DrawAt(10, 20, g, 0);
         Graphics_BlendGraph_Set(0, 0, nullptr);
         return result;
       },
       // Never the same rule on the two paths, so the whole graph may
       // differ: the software path keeps no cross-fade value and weighs each
       // texel by the border ramp the last border setting built (none yet,
       // or the wipe's of the opaque round), the device mixes the rule
       // texture with the drawn one by the value (the rule is the drawn
       // pattern, so opaque it draws the graph whole).
       384, 384},
      {"wipe through a blend graph",
       [](ObjectHandle g) {
         const ObjectHandle rule = MakePatternGraph(kGraphWidth, kGraphHeight, true);
         return Graphics_Graph_DrawWithBlendGraph(10, 20, g, 0, rule, 128, 64);
       },
       // Rule values x 10 across, border 128, range 64. Opaque: the software
       // ramp rises 256 / 65 per rule value, the device's 4 per value, both
       // from about 96, so at rule values 100-160 the weights are 2-5 apart
       // (of 256): the 7 pixels whose colour is far from the background's.
       // Half alpha: the device's wipe program multiplies the diffuse alpha
       // inside its times-four modulate, so past the ramp's middle the
       // weight keeps rising to whole where the software path stays at half:
       // the 7 columns of rule values 170-230, 112 pixels.
       7, 112},
  });
}

}  // namespace
}  // namespace graphics_test
