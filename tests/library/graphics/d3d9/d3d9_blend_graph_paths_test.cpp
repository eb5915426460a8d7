// The border transition drawn through a rule graph holding every value
// 0-255 on the software path and on Direct3D 9 (the OpenGL device,
// llvmpipe): each path held to a per-value model of its own weight rule.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/directx/availability.h"
#include "tests/library/graphics/blend_graph_draws.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class D3D9BlendGraphPathsTest : public GraphicsTest {
 protected:
  D3D9BlendGraphPathsTest() { d3d9::UseRecordingDevices(false); }
  ~D3D9BlendGraphPathsTest() override {
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
  }
};

// The wipe program's texture factor and its alpha operations (add or
// subtract the factor, then modulate by 1, 2 or 4) give the device the same
// border ramp as the Direct3D 11 shader; a range below 2 is the alpha-tested
// hard border.
TEST_F(D3D9BlendGraphPathsTest, EachPathWeighsEveryRuleValueByItsOwnRamp) {
  std::vector<Border> borders;
  for (const int position : {0, 40, 128, 200, 254})
    for (const int range : {20, 64, 128, 255}) borders.push_back({position, range});
  borders.push_back({128, 1});
  borders.push_back({0, 0});
  const auto software = DrawBorders(kGraphicsApiSoftware, borders);
  const auto device = DrawBorders(kGraphicsApiD3D9, borders);
  ASSERT_EQ(software.size(), borders.size());
  ASSERT_EQ(device.size(), borders.size());
  for (std::size_t i = 0; i < borders.size(); ++i) {
    const Border b = borders[i];
    SCOPED_TRACE(testing::Message() << "position " << b.position << ", range " << b.range);
    ASSERT_EQ(software[i].size(), 256u);
    ASSERT_EQ(device[i].size(), 256u);
    int softwareOff = 0, deviceOff = 0, firstOff = -1;
    for (int v = 0; v < 256; ++v) {
      softwareOff += software[i][v] != SoftwarePixel(b, v) ? 1 : 0;
      // The stages compute in floats: a weight may land one step away.
      if (std::abs(device[i][v] - DeviceWeight(b, v)) > 1) {
        ++deviceOff;
        if (firstOff < 0) firstOff = v;
      }
    }
    EXPECT_EQ(softwareOff, 0) << "software pixels off the blend-weight ramp";
    EXPECT_EQ(deviceOff, 0) << "device pixels off the border ramp, first at rule value " << firstOff << ": "
                            << (firstOff < 0 ? 0 : device[i][firstOff]) << " for "
                            << (firstOff < 0 ? 0 : DeviceWeight(b, firstOff));
  }
}

}  // namespace
}  // namespace graphics_test
