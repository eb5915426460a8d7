// The same front-end graph draws on the software path and on Direct3D 11
// (the OpenGL device, llvmpipe), each into an opaque render-target graph,
// read back through the front end's lock. Each draw reports its pixels
// equal / within 2 per channel / beyond.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kTarget = 96;
constexpr int kWidth = 24;
constexpr int kHeight = 16;

struct PathCase {
  const char* name;
  std::function<int(ObjectHandle)> draw;
  // Pixels allowed beyond 2 per channel (each explained at its row).
  int beyondAllowed;
};

class GraphDrawPathsTest : public D3D11StartTest {
 protected:
  // The draws' pixels on the current path, one picture per case.
  std::vector<std::vector<std::uint32_t>> DrawAll(bool hardware, const std::vector<PathCase>& cases) {
    std::vector<std::vector<std::uint32_t>> out;
    directx::SetAvailable(directx::Interface::Direct3D11, hardware);
    BaseImage_Initialize();
    Graphics_Screen_SetSize(256, 256);
    g_GraphicsScreen.colorBits = 32;
    g_GraphicsScreen.noVSyncWait = 1;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, hardware ? kGraphicsApiD3D11 : kGraphicsApiSoftware);
    const ObjectHandle graph = PatternGraph();
    GraphCreateParams params;
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
    const ObjectHandle target = Graphics_Graph_MakeEmpty(&params, kTarget, kTarget, 0, 0, 0, 0, 0);
    for (const PathCase& c : cases) {
      EXPECT_EQ(Graphics_Graph_Clear(target, 30, 40, 50, 255, 0), 0);
      EXPECT_EQ(Graphics_DrawTarget_Set(target), 0);
      g_SystemWin.started = 1;
      Graphics_DrawState_SetBlend(kBlendNone, 255);
      EXPECT_EQ(c.draw(graph), 0) << c.name;
      g_SystemWin.started = 0;
      out.push_back(Pixels(target));
    }
    Graphics_Terminate();
    BaseImage_Terminate();
    return out;
  }

 private:
  static ObjectHandle PatternGraph() {
    BaseImage pattern{};
    EXPECT_EQ(BaseImage_CreateARGB8(kWidth, kHeight, &pattern), 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t c = 0xFF000000u | static_cast<std::uint32_t>(x * 10) << 16 |
                                static_cast<std::uint32_t>(y * 15) << 8 | static_cast<std::uint32_t>((x * 7 + y * 11) & 0xFF);
        std::memcpy(pattern.pixels + y * pattern.pitch + x * 4, &c, 4);
      }
    GraphCreateParams params;
    Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
    const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, kWidth, kHeight, 0, 0, 0, 0, 0);
    EXPECT_EQ(Graphics_Graph_TransferBaseImage(&pattern, nullptr, 0, 0, graph, 0, 0), 0);
    BaseImage_Release(&pattern);
    return graph;
  }
  // 0x00RRGGBB of every pixel of the target.
  static std::vector<std::uint32_t> Pixels(ObjectHandle target) {
    std::vector<std::uint32_t> out;
    const win32::RECT rect{0, 0, kTarget, kTarget};
    BaseImage image{};
    if (Graphics_DrawTarget_LockRead(&rect, &image, target, 0, 0, 0, 0) < 0) return out;
    for (int y = 0; y < kTarget; ++y)
      for (int x = 0; x < kTarget; ++x) {
        int r = 0, g = 0, b = 0;
        BaseImage_GetPixel(&image, x, y, &r, &g, &b, nullptr);
        out.push_back(static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                      static_cast<std::uint32_t>(b));
      }
    Graphics_DrawTarget_Unlock();
    return out;
  }
};

TEST_F(GraphDrawPathsTest, EachDrawOnDirect3D11MatchesTheSoftwarePath) {
  const std::vector<PathCase> cases = {
      {"at a position", [](ObjectHandle g) { return Graphics_Graph_DrawAt(10, 20, g, 0); }, 0},
      {"across the left and bottom edges", [](ObjectHandle g) { return Graphics_Graph_DrawAt(-7, 88, g, 0); }, 0},
      {"stretched and mirrored", [](ObjectHandle g) { return Graphics_Graph_DrawStretched(60, 10, 12, 42, g, 0); }, 0},
      {"turned both ways", [](ObjectHandle g) { return Graphics_Graph_DrawTurned(30, 20, g, 0, 1, 1); }, 0},
      // Not settled between the paths: the software rotation turns about a
      // point one pixel right of where the hardware turns the graph's centre
      // (moved back by that pixel a quarter turn agrees everywhere, see the
      // graph draw test on the OpenGL device), so nearly every pixel of a
      // turned graph differs. The rows record how many.
      {"rotated a quarter", [](ObjectHandle g) { return Graphics_Graph_DrawRotated(40, 40, 1.0, 1.5707963, g, 0, 0, 0); },
       420},
      {"rotated 0.7, scaled 1.5",
       [](ObjectHandle g) { return Graphics_Graph_DrawRotated(50, 40, 1.5, 0.7, g, 0, 0, 0); }, 460},
  };
  const auto software = DrawAll(false, cases);
  const auto device = DrawAll(true, cases);
  ASSERT_EQ(software.size(), cases.size());
  ASSERT_EQ(device.size(), cases.size());
  std::printf("| draw (front end, software / Direct3D 11) | equal | within 2 | beyond |\n");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_EQ(software[i].size(), static_cast<std::size_t>(kTarget * kTarget));
    ASSERT_EQ(device[i].size(), software[i].size());
    int equal = 0, near = 0, beyond = 0;
    for (std::size_t p = 0; p < device[i].size(); ++p) {
      int worst = 0;
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((device[i][p] >> shift) & 0xFF) -
                                         static_cast<int>((software[i][p] >> shift) & 0xFF)));
      if (worst == 0) ++equal;
      else if (worst <= 2) ++near;
      else ++beyond;
    }
    std::printf("| %-40s | %5d | %3d | %4d |\n", cases[i].name, equal, near, beyond);
    EXPECT_LE(beyond, cases[i].beyondAllowed);
  }
}

}  // namespace
}  // namespace graphics_test
