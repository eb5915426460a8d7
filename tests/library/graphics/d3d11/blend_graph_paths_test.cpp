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
#include "tests/library/graphics/blend_graph_draws.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class BlendGraphPathsTest : public D3D11StartTest {};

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
  const auto software = DrawBorders(kGraphicsApiSoftware, borders);
  const auto device = DrawBorders(kGraphicsApiD3D11, borders);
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
