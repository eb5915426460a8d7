// Graphs on the drawing paths (the software path, and the Direct3D 11 and
// Direct3D 9 back ends drawing on OpenGL, llvmpipe): a graph wider than
// 2,048 magnified with linear filtering.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class GraphDevicePathsTest : public FilterSystemTest {
 protected:
  static const char* NameOf(Path path) {
    return path == Path::kSoftware ? "software" : path == Path::kDirect3D11 ? "Direct3D 11" : "Direct3D 9";
  }
};

// The wide graph's side, its texels opaque (linear filtering mixes alpha
// into the colours otherwise), and the part drawn: across the column where
// a texture of 2048 would end.
constexpr int kWideWidth = 2500;
constexpr int kWideHeight = 4;
constexpr int kPartLeft = 2040;
constexpr int kPartWidth = 16;
constexpr int kMagnified = 4;

Pixels OpaquePixels(int width, int height, unsigned seed) {
  Pixels p = RandomPixels(width, height, seed);
  for (Bgra& c : p.data) c.a = 255;
  return p;
}

// Both back ends take textures of 8,192 (the stand-in's limit) of any
// size, so the graph is one texture on either and the magnified part is
// filtered across the column at 2,048 the same way: a graph cut there
// would be clamped at the cut on each side.
TEST_F(GraphDevicePathsTest, AWideGraphMagnifiedWithLinearFilteringShowsNoSeam) {
  const Pixels texels = OpaquePixels(kWideWidth, kWideHeight, 71);
  std::vector<Pixels> pictures;
  for (const Path path : {Path::kDirect3D11, Path::kDirect3D9}) {
    SCOPED_TRACE(NameOf(path));
    if (!StartSystem(path)) return;
    const ObjectHandle wide = PlainGraphOf(texels);
    const GraphHandleData* graph = Graphics_Graph_Lookup(wide);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->original->store.hardware.tileCount, 1);
    EXPECT_EQ(Graph_Tiles(graph->original)[0].textureWidth, kWideWidth) << "no padding to a power of two";
    const ObjectHandle target = DrawableGraph(kPartWidth * kMagnified, kWideHeight * kMagnified);
    ASSERT_EQ(Graphics_DrawTarget_Set(target), 0);
    g_SystemWin.started = 1;
    Graphics_DrawState_SetFilter(1);
    EXPECT_EQ(Graphics_Graph_DrawRectStretchedF(0, 0, kPartWidth * kMagnified, kWideHeight * kMagnified,
                                                kPartLeft, 0, kPartWidth, kWideHeight, wide, 0),
              0);
    Graphics_DrawState_SetFilter(0);
    g_SystemWin.started = 0;
    pictures.push_back(ReadGraph(target));
    StopSystem();
  }
  ASSERT_EQ(pictures.size(), 2u);
  const Agreement a = Compare(pictures[0], pictures[1]);
  std::printf(
      "wide graph magnified, Direct3D 9 against Direct3D 11: %.1f%% equal, %.1f%% within one, worst %d\n",
      100 * a.equal, 100 * a.withinOne, a.worst);
  EXPECT_LE(a.worst, 1);
}

}  // namespace
}  // namespace graphics_test
