// A white graph drawn over black through a rule graph holding every value
// 0-255 (a border transition: border position and range), on the software
// path and on Direct3D 11 (the OpenGL device, llvmpipe). Each pixel shows
// the weight its path gave that rule value; each path is held to a
// per-value model of its own weight rule, and the two paths' weights are
// compared with each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzBlendGraph.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// 16 x 16 rule values: texel (x, y) holds y x 16 + x.
constexpr int kSide = 16;

struct Border {
  int position;
  int range;
};

// Both rules divide integers truncating toward zero, as C++ does.
//
// The software path: entry v of the blend-weight ramp, from its formula
// (r = range + 1, c = position x (65536 / r + 256) / 256, entry v = v x 256 /
// r + 256 - c, at most 255, and at least 0 when c is 256 or more), then the
// copy with one weight factor of white over black: 255 x w / 256.
int SoftwareWeight(Border b, int v) {
  const int r = b.range + 1;
  const int c = b.position * (65536 / r + 256) / 256;
  int w = std::min(v * 256 / r + 256 - c, 255);
  if (c >= 256) w = std::max(w, 0);
  return w;
}
int SoftwarePixel(Border b, int v) { return 255 * SoftwareWeight(b, v) / 256; }

// Direct3D 11: a range of 1 or less is a hard border (the drawn texel
// alpha-tested against the position, drawn whole where the rule value
// reaches it); above 1 the border ramp's steepness S and offset a (in 255ths)
// from the position and range, and the weight (v + a) x S, limited to
// 0-255. White over black shows the weight itself.
int DeviceWeight(Border b, int v) {
  if (b.range <= 1) return v >= b.position ? 255 : 0;
  int span = 512, nearEnd = 255, steepness = 1;
  if (b.range <= 64) span = 1280, nearEnd = 64, steepness = 4;
  else if (b.range <= 128) span = 768, nearEnd = 128, steepness = 2;
  const int t = b.position * span / 255;
  const int a = t <= 256 ? (256 - t) * nearEnd / 256 : -(255 - (span - t) * 255 / (span - 256));
  return std::clamp((v + a) * steepness, 0, 255);
}

class BlendGraphPathsTest : public D3D11StartTest {
 protected:
  // The red byte of every pixel of each border's draw, rule value order.
  std::vector<std::vector<int>> DrawAll(bool hardware, const std::vector<Border>& borders) {
    std::vector<std::vector<int>> out;
    directx::SetAvailable(directx::Interface::Direct3D11, hardware);
    BaseImage_Initialize();
    Graphics_Screen_SetSize(256, 256);
    g_GraphicsScreen.colorBits = 32;
    g_GraphicsScreen.noVSyncWait = 1;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, hardware ? kGraphicsApiD3D11 : kGraphicsApiSoftware);
    const ObjectHandle white = MakeGraph(false, [](int, int) { return 255u; });
    const ObjectHandle rule =
        MakeGraph(true, [](int x, int y) { return static_cast<std::uint32_t>(y * kSide + x); });
    GraphCreateParams params;
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
    const ObjectHandle target = Graphics_Graph_MakeEmpty(&params, kSide, kSide, 0, 0, 0, 0, 0);
    for (const Border b : borders) {
      EXPECT_EQ(Graphics_Graph_Clear(target, 0, 0, 0, 255, 0), 0);
      EXPECT_EQ(Graphics_DrawTarget_Set(target), 0);
      g_SystemWin.started = 1;
      // As the screen transition draws its capture.
      Graphics_DrawState_SetBlend(kBlendAlpha, 255);
      EXPECT_EQ(Graphics_Graph_DrawWithBlendGraph(0, 0, white, 0, rule, b.position, b.range), 0);
      g_SystemWin.started = 0;
      out.push_back(Reds(target));
    }
    Graphics_DrawState_SetBlend(kBlendNone, 255);
    Graphics_Terminate();
    BaseImage_Terminate();
    return out;
  }

 private:
  // A 16 x 16 grey graph, grey level from `level(x, y)`; a blend graph when
  // `blend` is set.
  template <typename Level>
  static ObjectHandle MakeGraph(bool blend, Level level) {
    BaseImage image{};
    EXPECT_EQ(BaseImage_CreateARGB8(kSide, kSide, &image), 0);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const std::uint32_t v = level(x, y);
        const std::uint32_t c = 0xFF000000u | v << 16 | v << 8 | v;
        std::memcpy(image.pixels + y * image.pitch + x * 4, &c, 4);
      }
    GraphCreateParams params;
    Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
    params.blendGraph = blend ? 1 : 0;
    const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, kSide, kSide, 0, 0, 0, 0, 0);
    EXPECT_GT(graph, 0);
    EXPECT_EQ(Graphics_Graph_TransferBaseImage(&image, nullptr, 0, 0, graph, 0, 0), 0);
    BaseImage_Release(&image);
    return graph;
  }
  static std::vector<int> Reds(ObjectHandle target) {
    std::vector<int> out;
    const win32::RECT rect{0, 0, kSide, kSide};
    BaseImage image{};
    if (Graphics_DrawTarget_LockRead(&rect, &image, target, 0, 0, 0, 0) < 0) return out;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        int r = 0, g = 0, b = 0;
        BaseImage_GetPixel(&image, x, y, &r, &g, &b, nullptr);
        out.push_back(r);
      }
    Graphics_DrawTarget_Unlock();
    return out;
  }
};

// The rule values a weight covers: the last value drawn with weight 0 and the
// first drawn whole (-1 and 256 when there is none).
struct Span {
  int lastNone = -1, firstWhole = 256;
};
template <typename Weight>
Span SpanOf(Weight weight) {
  Span s;
  for (int v = 0; v < 256; ++v) {
    if (weight(v) <= 0) s.lastNone = v;
    if (weight(v) >= 254 && s.firstWhole == 256) s.firstWhole = v;
  }
  return s;
}

// Positions from the start of a transition (0: everything drawn) to just
// before its end, at each of the device's three ramp steepnesses and a hard
// border. `sameStage` bounds how far apart (in weight, 0-255) the two paths
// may be at any rule value: the software ramp is exactly range + 1 values
// wide, the device's 64, 128 or 255 wide by steepness, and both are centred
// on the same rule value, so where the range is the device's own width they
// agree within a few steps and narrower ranges are softer on the device.
TEST_F(BlendGraphPathsTest, EachPathWeighsRuleValuesByItsRampAndBothStandAtTheSameStage) {
  struct Case {
    Border border;
    int sameStage;
  };
  std::vector<Case> cases;
  for (const int position : {0, 40, 128, 200, 254}) {
    cases.push_back({{position, 64}, 7});
    cases.push_back({{position, 128}, 3});
    cases.push_back({{position, 255}, 2});
    // The transition's own range is 64; a range of 20 is softer on the
    // device but the border stands at the same value.
    cases.push_back({{position, 20}, 150});
  }
  // The hard border: the software ramp gives the position's own value
  // 256 - position, the device draws it whole.
  cases.push_back({{128, 1}, 128});
  cases.push_back({{0, 0}, 1});

  std::vector<Border> borders;
  for (const Case& c : cases) borders.push_back(c.border);
  const auto software = DrawAll(false, borders);
  const auto device = DrawAll(true, borders);
  ASSERT_EQ(software.size(), cases.size());
  ASSERT_EQ(device.size(), cases.size());

  std::printf("| position | range | software: none up to, whole from | Direct3D 11: none up to, whole from | worst |\n");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Border b = cases[i].border;
    SCOPED_TRACE(testing::Message() << "position " << b.position << ", range " << b.range);
    ASSERT_EQ(software[i].size(), 256u);
    ASSERT_EQ(device[i].size(), 256u);
    int softwareOff = 0, deviceOff = 0, worst = 0;
    for (int v = 0; v < 256; ++v) {
      softwareOff += software[i][v] != SoftwarePixel(b, v) ? 1 : 0;
      // The device's alpha is a float: a weight may land one step away.
      deviceOff += std::abs(device[i][v] - DeviceWeight(b, v)) > 1 ? 1 : 0;
      worst = std::max(worst, std::abs(device[i][v] - software[i][v]));
    }
    const Span s = SpanOf([&](int v) { return software[i][v]; });
    const Span d = SpanOf([&](int v) { return device[i][v]; });
    std::printf("| %3d | %3d | %4d, %4d | %4d, %4d | %3d |\n", b.position, b.range, s.lastNone, s.firstWhole,
                d.lastNone, d.firstWhole, worst);
    EXPECT_EQ(softwareOff, 0) << "software pixels off the blend-weight ramp";
    EXPECT_EQ(deviceOff, 0) << "device pixels off the border ramp";
    EXPECT_LE(worst, cases[i].sameStage) << "the paths' weights of one rule value";
  }
}

}  // namespace
}  // namespace graphics_test
