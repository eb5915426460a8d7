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

#include "library/core/numeric/RzMath.h"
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
#include "tests/library/graphics/draw_paths_compare.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

struct PathCase {
  const char* name;
  std::function<int(ObjectHandle)> draw;
  // Pixels allowed beyond 2 per channel (each explained at its row).
  int beyondAllowed;
};

class GraphDrawPathsTest : public D3D11StartTest {
 protected:
  // The draws' pixels on the current path, one picture per case, each case
  // drawing the pattern of the given size.
  std::vector<std::vector<std::uint32_t>> DrawAll(bool hardware, const std::vector<PathCase>& cases,
                                                  int width = kGraphWidth, int height = kGraphHeight) {
    std::vector<std::vector<std::uint32_t>> out;
    PrepareGraphicsStart(hardware ? kGraphicsApiD3D11 : kGraphicsApiSoftware);
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, hardware ? kGraphicsApiD3D11 : kGraphicsApiSoftware);
    const ObjectHandle graph = MakePatternGraph(width, height);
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
      out.push_back(ReadTargetPicture(target, kTarget));
    }
    Graphics_Terminate();
    BaseImage_Terminate();
    return out;
  }

  // The pattern's texel (x, y) as 0x00RRGGBB, as MakePatternGraph makes it (red
  // and green wrap past 255 in graphs wider than 25 or taller than 17).
  static std::uint32_t PatternTexel(int x, int y) {
    return (static_cast<std::uint32_t>(x * 10) & 0xFF) << 16 | (static_cast<std::uint32_t>(y * 15) & 0xFF) << 8 |
           static_cast<std::uint32_t>((x * 7 + y * 11) & 0xFF);
  }
  // The colour each case clears the target to.
  static constexpr std::uint32_t kBackground = 30u << 16 | 40u << 8 | 50u;

 private:
};

TEST_F(GraphDrawPathsTest, EachDrawOnDirect3D11MatchesTheSoftwarePath) {
  const std::vector<PathCase> cases = {
      {"at a position", [](ObjectHandle g) { return Graphics_Graph_DrawAt(10, 20, g, 0); }, 0},
      {"across the left and bottom edges", [](ObjectHandle g) { return Graphics_Graph_DrawAt(-7, 88, g, 0); }, 0},
      {"stretched and mirrored", [](ObjectHandle g) { return Graphics_Graph_DrawStretched(60, 10, 12, 42, g, 0); }, 0},
      {"turned both ways", [](ObjectHandle g) { return Graphics_Graph_DrawTurned(30, 20, g, 0, 1, 1); }, 0},
      // The two paths turn about different points, each as its own rules
      // say (QuarterTurnFollowsEachPathsOwnRule below): the software
      // rasteriser samples the source at the pixels' integer corners, the
      // device at the pixels' centres, so a software turn goes about a
      // point half a pixel right of and below the graph's centre, and nearly
      // every pixel of a turned graph differs. The rows record how many.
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

// A quarter turn about (40, 40) on each path, of an even-sized and an
// odd-sized pattern, against a per-pixel model of that path's own rule:
// - software (the rotated blit): the destination pixel's integer corner
//   (px, py), turned back about the centre (x, y) with the sine and cosine
//   of the angle in 14.18 fixed point, lands on the source position
//   (W / 2, H / 2) (halved as integers) + turned offset, whose whole part is
//   the texel;
// - Direct3D 11 (nearest point, whole position, scale 1): the quad turns
//   about the position with the centre on it, (x, y) and (W / 2, H / 2) for
//   even sizes, (x - 0.5, y - 0.5) and (W / 2, H / 2) as floats for odd ones,
//   and each pixel's centre (px + 0.5, py + 0.5) samples the texel it falls
//   in.
// Both models hold exactly. For a quarter turn the software picture is the
// device's moved one pixel right (even sizes: the half-pixel difference of
// the turning point, turned) or one pixel right and down (odd sizes: the
// device also puts the centre texel one pixel up and left).
TEST_F(GraphDrawPathsTest, QuarterTurnFollowsEachPathsOwnRule) {
  constexpr int kCentre = 40;
  constexpr float kAngle = 1.5707963f;
  struct Size {
    int width, height, moveX, moveY;
  };
  for (const Size size : {Size{kGraphWidth, kGraphHeight, 1, 0}, Size{31, 15, 1, 1}}) {
    const int w = size.width, h = size.height;
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const std::vector<PathCase> cases = {
        {"rotated a quarter",
         [](ObjectHandle g) { return Graphics_Graph_DrawRotated(kCentre, kCentre, 1.0, kAngle, g, 0, 0, 0); }, 0}};
    const auto software = DrawAll(false, cases, w, h);
    const auto device = DrawAll(true, cases, w, h);
    ASSERT_EQ(software.size(), 1u);
    ASSERT_EQ(device.size(), 1u);

    float sine = 0, cosine = 0, backSine = 0, backCosine = 0;
    Math_SinCosF(kAngle, &sine, &cosine);
    Math_SinCosF(-kAngle, &backSine, &backCosine);
    const auto fixed = [](float v) { return static_cast<std::int64_t>(v * 262144.0f); };
    const std::int64_t cn = fixed(backCosine), sn = fixed(backSine);
    const bool odd = w % 2 == 1 && h % 2 == 1;
    const double position = odd ? kCentre - 0.5 : kCentre;
    std::vector<std::uint32_t> softwareModel, deviceModel;
    for (int py = 0; py < kTarget; ++py)
      for (int px = 0; px < kTarget; ++px) {
        const std::int64_t u = (px - kCentre) * cn - (py - kCentre) * sn + (w / 2) * 262144;
        const std::int64_t v = (py - kCentre) * cn + (px - kCentre) * sn + (h / 2) * 262144;
        const bool inside = u >= 0 && v >= 0 && u < w * 262144 && v < h * 262144;
        softwareModel.push_back(inside ? PatternTexel(static_cast<int>(u / 262144), static_cast<int>(v / 262144))
                                       : kBackground);
        // The device: the pixel's centre turned back about the position.
        const double dx = px + 0.5 - position, dy = py + 0.5 - position;
        const double tx = dx * cosine + dy * sine + w / 2.0;
        const double ty = -dx * sine + dy * cosine + h / 2.0;
        const bool covered = tx >= 0 && ty >= 0 && tx < w && ty < h;
        deviceModel.push_back(covered ? PatternTexel(static_cast<int>(tx), static_cast<int>(ty)) : kBackground);
      }
    const auto differing = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
      int count = 0;
      for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i] ? 1 : 0;
      return count;
    };
    EXPECT_EQ(differing(software[0], softwareModel), 0) << "software against the rotated blit's rule";
    EXPECT_EQ(differing(device[0], deviceModel), 0) << "Direct3D 11 against the graph draw's rule";
    std::vector<std::uint32_t> moved(device[0].size(), kBackground);
    for (int y = size.moveY; y < kTarget; ++y)
      for (int x = size.moveX; x < kTarget; ++x)
        moved[y * kTarget + x] = device[0][(y - size.moveY) * kTarget + x - size.moveX];
    EXPECT_EQ(differing(moved, software[0]), 0) << "the device's picture moved by the paths' difference";
  }
}

}  // namespace
}  // namespace graphics_test
