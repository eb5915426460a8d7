// Shadow maps as the filters' source and destination on the device back
// ends (drawing on OpenGL, llvmpipe), integer and float maps alike: a
// graph's red channel filtered into a map and back out again, a map
// filtered onto itself in one pass and blurred in place in two, and the
// kinds that draw nothing on Direct3D 9 leaving a map alone. A map holds
// one channel, so only red is compared; every value is checked against
// the same filters run on graphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Targets.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kSide = 16;
constexpr int kInvert = 6;
constexpr int kGauss = 1;

// Red rises across and down the graph; green, blue and alpha are fixed.
Pixels RedRamp() {
  Pixels p{kSide, kSide, {}};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) p.data.push_back(Bgra{0x30, 0x60, (x * 15 + y * 7) % 256, 255});
  return p;
}

// The largest difference of the red channels (256 for a size mismatch).
int WorstRed(const Pixels& a, const Pixels& b) {
  if (a.data.size() != b.data.size() || a.data.empty()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < a.data.size(); ++i)
    worst = std::max(worst, std::abs(a.data[i].r - b.data[i].r));
  return worst;
}

Pixels InvertedRed(Pixels p) {
  for (Bgra& c : p.data) c.r = 255 - c.r;
  return p;
}

class FilterShadowMapTest : public FilterSystemTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { started_ = StartSystem(OnD3D9() ? Path::kDirect3D9 : Path::kDirect3D11); }

  static bool OnD3D9() { return GetParam() == kGraphicsApiD3D9; }

  static ObjectHandle ShadowMap(int floatFlag) {
    const ObjectHandle handle = Handle_Create(kHandleType_ShadowMap, 0, -1);
    ShadowMapEntry* map = Graphics_ShadowMap_Lookup(handle, 0);
    if (map == nullptr) return -1;
    map->floatFlag = floatFlag;
    map->width = kSide;
    map->height = kSide;
    const int made = OnD3D9() ? Graphics_D3D9_ShadowMap_CreateTexture(map, 0)
                              : Graphics_D3D11_ShadowMap_CreateTexture(map, 0);
    return made == 0 ? handle : -1;
  }
  static int Whole(ObjectHandle source, ObjectHandle destination, int kind) {
    return ImageFilter_ApplyRectTo(source, destination, 0, 0, kSide, kSide, 0, 0, kind);
  }
  static int Blur(ObjectHandle source, ObjectHandle destination) {
    return ImageFilter_ApplyRectTo(source, destination, 0, 0, kSide, kSide, 0, 0, kGauss, 8, 300);
  }
  // The map's red channel, read by inverting it into a new graph.
  static Pixels InvertedOutOf(ObjectHandle map) {
    const ObjectHandle graph = DrawableGraph(kSide, kSide);
    EXPECT_EQ(Whole(map, graph, kInvert), 0);
    return ReadGraph(graph);
  }

  bool started_ = false;
};

// Red inverted into the map and inverted again on the way out comes back
// as it went in; a map filtered onto itself in one pass reads what it held
// before the pass.
TEST_P(FilterShadowMapTest, RedGoesThroughAMapAndAMapFiltersItself) {
  if (!started_) return;
  const Pixels ramp = RedRamp();
  for (const int floatFlag : {0, 1}) {
    SCOPED_TRACE(floatFlag != 0 ? "float map" : "integer map");
    const ObjectHandle map = ShadowMap(floatFlag);
    ASSERT_GT(map, 0);
    ASSERT_EQ(Whole(PlainGraphOf(ramp), map, kInvert), 0);
    EXPECT_LE(WorstRed(InvertedOutOf(map), ramp), 1);
    // The whole map by the public entry, which takes the map's own size.
    const int before = g_GraphicsState.frameDrawCalls;
    ASSERT_EQ(ImageFilter_Apply(map, kInvert), 0);
    // Direct3D 9 never reads a texture it draws into: the pass reads a
    // copy of the map, drawn first.
    if (OnD3D9()) {
      EXPECT_EQ(g_GraphicsState.frameDrawCalls - before, 2);
    }
    EXPECT_LE(WorstRed(InvertedOutOf(map), InvertedRed(ramp)), 1);
  }
}

// The blur of a map in place (a pass across into a work texture, a pass
// down back into the map) gives the red channel the same blur as a graph
// gets: through the map the values keep 16 bits between the passes where
// the graph's work texture keeps 8, hence the margin of 2.
TEST_P(FilterShadowMapTest, AMapIsBlurredInPlaceAsAGraphIs) {
  if (!started_) return;
  const Pixels ramp = RedRamp();
  const ObjectHandle blurred = DrawableGraph(kSide, kSide);
  ASSERT_EQ(Blur(PlainGraphOf(ramp), blurred), 0);
  const Pixels expected = ReadGraph(blurred);
  // The blur changes the ramp, so a map left alone would show.
  ASSERT_GT(WorstRed(expected, ramp), 8);
  for (const int floatFlag : {0, 1}) {
    SCOPED_TRACE(floatFlag != 0 ? "float map" : "integer map");
    const ObjectHandle map = ShadowMap(floatFlag);
    ASSERT_GT(map, 0);
    ASSERT_EQ(Whole(PlainGraphOf(InvertedRed(ramp)), map, kInvert), 0);
    ASSERT_EQ(Blur(map, map), 0);
    EXPECT_LE(WorstRed(InvertedOutOf(map), InvertedRed(expected)), 2);
  }
}

// On Direct3D 9 the occlusion and the float colour scale draw nothing and
// report success, for a map as for a graph; the map keeps its values.
TEST_P(FilterShadowMapTest, OcclusionAndFloatScaleLeaveAMapAloneOnDirect3D9) {
  if (!OnD3D9()) GTEST_SKIP() << "Direct3D 11 runs both kinds";
  if (!started_) return;
  const Pixels ramp = RedRamp();
  const ObjectHandle map = ShadowMap(1);
  ASSERT_GT(map, 0);
  ASSERT_EQ(Whole(PlainGraphOf(ramp), map, kInvert), 0);
  const int before = g_GraphicsState.frameDrawCalls;
  EXPECT_EQ(ImageFilter_Apply(map, kImageFilter_SSAO, map, 0.0, 1.0, 1.0, 1.0, 0, 1.0), 0);
  EXPECT_EQ(ImageFilter_Apply(map, kImageFilter_FloatColorScale, 2.0, 2.0, 2.0, 2.0, 0.0, 0.0, 0.0, 0.0), 0);
  EXPECT_EQ(g_GraphicsState.frameDrawCalls, before);
  EXPECT_LE(WorstRed(InvertedOutOf(map), ramp), 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, FilterShadowMapTest, ::testing::Values(kGraphicsApiD3D9, kGraphicsApiD3D11),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == kGraphicsApiD3D9 ? "Direct3D9" : "Direct3D11");
                         });

}  // namespace
}  // namespace graphics_test
