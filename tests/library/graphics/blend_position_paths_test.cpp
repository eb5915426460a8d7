// Where the hardware back ends lay the blend graph (the transition rule)
// over a drawn graph: position mode 0 offsets it from the drawn graph's
// corner, mode 1 pins it to the screen. A white graph is drawn over black
// through a rule holding a different value in every texel; each pixel's
// red is checked against the device's weight rule applied to the rule
// texel the position should bring under it, on each back end (the OpenGL
// devices, llvmpipe): equal / within 2 / beyond, each beyond explained.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/directx/availability.h"
#include "tests/library/graphics/blend_graph_draws.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"
#include "tests/library/graphics/draw_paths_compare.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kCanvas = 48;
// The white graph's side and where it is drawn.
constexpr int kWhiteSide = 8;
constexpr int kAtX = 20;
constexpr int kAtY = 12;
// A border as wide as the rule: the weight climbs by one per rule value, so
// every texel of the rule draws its own red.
constexpr Border kBorder = {128, 255};

// The rule's value at texel (x, y), as MakeGreyGraph's rule holds it.
int RuleValue(int x, int y) { return y * kRuleSide + x; }

struct PositionCase {
  const char* name;
  int mode;
  int x;
  int y;
  // Draws the white graph (through the blend graph already set).
  std::function<int(ObjectHandle white)> draw;
  // The rule texel under canvas pixel (px, py), or false where nothing is
  // drawn.
  std::function<bool(int px, int py, int* tx, int* ty)> texelUnder;
  int beyondD3D9;
  int beyondD3D11;
};

// A drawn rectangle of the canvas.
bool Inside(int px, int py, int left, int top, int side) {
  return px >= left && py >= top && px < left + side && py < top + side;
}

class BlendPositionPathsTest : public D3D11StartTest, public ::testing::WithParamInterface<GraphicsHardwareApi> {
 protected:
  BlendPositionPathsTest() { d3d9::UseRecordingDevices(false); }

  void Check(const std::vector<PositionCase>& cases) {
    const GraphicsHardwareApi api = GetParam();
    PrepareGraphicsStart(api);
    ASSERT_EQ(Graphics_Initialize(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, api);
    const ObjectHandle white = WhiteGraph();
    const ObjectHandle rule =
        MakeGreyGraph(true, [](int x, int y) { return static_cast<std::uint32_t>(RuleValue(x, y)); });
    GraphCreateParams params;
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
    const ObjectHandle target = Graphics_Graph_MakeEmpty(&params, kCanvas, kCanvas, 0, 0, 0, 0, 0);
    std::printf("| %s | equal | within 2 | beyond | first beyond |\n",
                api == kGraphicsApiD3D9 ? "blend position (Direct3D 9 / formula)"
                                        : "blend position (Direct3D 11 / formula)");
    for (const PositionCase& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Graphics_Graph_Clear(target, 0, 0, 0, 255, 0), 0);
      EXPECT_EQ(Graphics_DrawTarget_Set(target), 0);
      g_SystemWin.started = 1;
      GraphicsState& g = g_GraphicsState;
      g.blendGraphPositionMode = c.mode;
      g.blendGraphX = c.x;
      g.blendGraphY = c.y;
      // As the screen transition draws its capture.
      Graphics_DrawState_SetBlend(kBlendAlpha, 255);
      EXPECT_EQ(Graphics_BlendGraph_SetKind1(rule, kBorder.position, kBorder.range), 0);
      EXPECT_EQ(c.draw(white), 0);
      Graphics_BlendGraph_Set(0, 0, nullptr);
      Graphics_DrawState_SetBlend(kBlendNone, 255);
      g.blendGraphPositionMode = 0;
      g.blendGraphX = g.blendGraphY = 0;
      g_SystemWin.started = 0;

      const std::vector<int> reds = ReadTargetReds(target, kCanvas);
      ASSERT_EQ(reds.size(), static_cast<std::size_t>(kCanvas * kCanvas));
      int equal = 0, near = 0, beyond = 0;
      std::string first;
      for (int py = 0; py < kCanvas; ++py)
        for (int px = 0; px < kCanvas; ++px) {
          int tx = 0, ty = 0;
          const int expected =
              c.texelUnder(px, py, &tx, &ty) ? DeviceWeight(kBorder, RuleValue(tx, ty)) : 0;
          const int got = reds[static_cast<std::size_t>(py * kCanvas + px)];
          const int difference = std::abs(got - expected);
          if (difference == 0) {
            ++equal;
          } else if (difference <= 2) {
            ++near;
          } else if (++beyond == 1) {
            first = "(" + std::to_string(px) + "," + std::to_string(py) + ") " + std::to_string(expected) + "/" +
                    std::to_string(got);
          }
        }
      std::printf("| %-44s | %5d | %3d | %4d | %s |\n", c.name, equal, near, beyond, first.c_str());
      EXPECT_LE(beyond, api == kGraphicsApiD3D9 ? c.beyondD3D9 : c.beyondD3D11);
    }
    Graphics_Terminate();
    BaseImage_Terminate();
  }

 private:
  static ObjectHandle WhiteGraph() {
    return MakeGraphOf(kWhiteSide, kWhiteSide, false, [](int, int) { return 0xFFFFFFFFu; });
  }
};

int DrawAt(ObjectHandle white) { return Graphics_Graph_DrawAt(kAtX, kAtY, white, 0); }
int DrawAsVertexList(ObjectHandle white) {
  return Graphics_Graph_DrawRectF(static_cast<float>(kAtX), static_cast<float>(kAtY), 0, 0, kWhiteSide, kWhiteSide,
                                  white, 0, 0, 0);
}
// Twice the size: 16 x 16 from (kAtX, kAtY).
int DrawDoubled(ObjectHandle white) {
  return Graphics_Graph_DrawStretched(kAtX, kAtY, kAtX + 2 * kWhiteSide, kAtY + 2 * kWhiteSide, white, 0);
}

// The texel under a pixel of the graph at (kAtX, kAtY) of the given side,
// counted in the drawn graph's texels (`scale` screen pixels each) and
// moved by (dx, dy).
std::function<bool(int, int, int*, int*)> GraphTexels(int side, int scale, int dx, int dy) {
  return [=](int px, int py, int* tx, int* ty) {
    if (!Inside(px, py, kAtX, kAtY, side)) return false;
    *tx = (px - kAtX) / scale + dx;
    *ty = (py - kAtY) / scale + dy;
    return true;
  };
}
// The texel under a pixel of that graph counted in screen pixels from
// (left, top).
std::function<bool(int, int, int*, int*)> ScreenTexels(int side, int left, int top) {
  return [=](int px, int py, int* tx, int* ty) {
    if (!Inside(px, py, kAtX, kAtY, side)) return false;
    *tx = px - left;
    *ty = py - top;
    return true;
  };
}

TEST_P(BlendPositionPathsTest, TheRuleLiesWhereThePositionModeSays) {
  Check({
      {"mode 0 at (0, 0): on the graph's corner", 0, 0, 0, DrawAt, GraphTexels(kWhiteSide, 1, 0, 0), 0, 0},
      {"mode 0 at (3, 2): its texel (3, 2) there", 0, 3, 2, DrawAt, GraphTexels(kWhiteSide, 1, 3, 2), 0, 0},
      // On Direct3D 9 the position mode 1 measures carries the vertices'
      // half-pixel shift, so the rule's texel edges fall on the pixel
      // centres; llvmpipe takes the texel that starts there, every time.
      {"mode 1 at the graph's corner", 1, kAtX, kAtY, DrawAt, ScreenTexels(kWhiteSide, kAtX, kAtY), 0, 0},
      {"mode 1 three left and two above it", 1, kAtX - 3, kAtY - 2, DrawAt,
       ScreenTexels(kWhiteSide, kAtX - 3, kAtY - 2), 0, 0},
      // Stretched twice: mode 0 follows the graph's texels (each over 2 x 2
      // pixels), mode 1 the screen's pixels.
      {"stretched, mode 0", 0, 0, 0, DrawDoubled, GraphTexels(2 * kWhiteSide, 2, 0, 0), 0, 0},
      {"stretched, mode 1", 1, kAtX, kAtY, DrawDoubled, ScreenTexels(2 * kWhiteSide, kAtX, kAtY), 0, 0},
      // The front end's vertex list (a float position): pinned to the
      // screen the rule follows the quads' corners on both back ends.
      {"vertex list, mode 1", 1, kAtX - 3, kAtY - 2, DrawAsVertexList,
       ScreenTexels(kWhiteSide, kAtX - 3, kAtY - 2), 0, 0},
  });
}

INSTANTIATE_TEST_SUITE_P(BackEnds, BlendPositionPathsTest, ::testing::Values(kGraphicsApiD3D9, kGraphicsApiD3D11),
                         [](const ::testing::TestParamInfo<GraphicsHardwareApi>& info) {
                           return info.param == kGraphicsApiD3D9 ? std::string("Direct3D9")
                                                                 : std::string("Direct3D11");
                         });

}  // namespace
}  // namespace graphics_test
