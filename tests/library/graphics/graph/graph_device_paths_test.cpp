// Graphs on every drawing path (the software path, and the Direct3D 11 and
// Direct3D 9 back ends drawing on OpenGL, llvmpipe): a graph wider than the
// old Direct3D 9 texture limit magnified with linear filtering, and copies
// out of and into graphs that show a part of another graph's texture.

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

// A copy from a graph (derived or whole) into a graph (derived or whole);
// the destination's whole original is what is compared.
struct DerivedCopyCase {
  const char* name;
  bool derivedSource;
  bool derivedDestination;
  bool drawableDestination;
};

constexpr int kOriginalWidth = 40;
constexpr int kOriginalHeight = 30;

Pixels CopyResult(const DerivedCopyCase& c) {
  // The source is drawable as every graph the device reads from is.
  const ObjectHandle sourceWhole = DrawableGraph(kOriginalWidth, kOriginalHeight);
  WritePixels(sourceWhole, RandomPixels(kOriginalWidth, kOriginalHeight, 81));
  const ObjectHandle destinationWhole = c.drawableDestination ? DrawableGraph(kOriginalWidth, kOriginalHeight)
                                                              : AlphaGraph(kOriginalWidth, kOriginalHeight);
  WritePixels(destinationWhole, RandomPixels(kOriginalWidth, kOriginalHeight, 83));
  const ObjectHandle source =
      c.derivedSource ? Graphics_Graph_Derive(7, 5, 24, 20, sourceWhole) : sourceWhole;
  const ObjectHandle destination =
      c.derivedDestination ? Graphics_Graph_Derive(9, 6, 26, 22, destinationWhole) : destinationWhole;
  EXPECT_GT(source, 0);
  EXPECT_GT(destination, 0);
  EXPECT_EQ(Graphics_Graph_CopyGraphRect(source, 0, 0, 3, 2, 19, 14, 4, 5, destination), 0);
  Pixels out = ReadGraph(destinationWhole);
  for (const ObjectHandle g : {source, destination, sourceWhole, destinationWhole}) Graphics_Graph_Delete(g);
  return out;
}

// Each back end copies the same pixels as the software path: the rectangle
// is taken where the source graph lies in its texture and put where the
// destination graph lies in its own.
TEST_F(GraphDevicePathsTest, CopiesOutOfAndIntoDerivedGraphsMatchTheSoftwarePath) {
  const std::vector<DerivedCopyCase> cases = {
      {"derived into a whole render target", true, false, true},
      {"whole into a derived render target", false, true, true},
      {"derived into a derived render target", true, true, true},
      {"derived into a derived plain graph", true, true, false},
  };
  std::vector<std::vector<Pixels>> results;
  for (const Path path : {Path::kSoftware, Path::kDirect3D11, Path::kDirect3D9}) {
    if (!StartSystem(path)) return;
    std::vector<Pixels> pathResults;
    for (const DerivedCopyCase& c : cases) pathResults.push_back(CopyResult(c));
    results.push_back(pathResults);
    StopSystem();
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (std::size_t p = 1; p < results.size(); ++p) {
      const Agreement a = Compare(results[0][i], results[p][i]);
      std::printf("%-40s %-12s against the CPU: %5.1f%% equal, worst %d\n", cases[i].name,
                  NameOf(p == 1 ? Path::kDirect3D11 : Path::kDirect3D9), 100 * a.equal, a.worst);
      EXPECT_EQ(a.worst, 0) << cases[i].name << " on "
                            << NameOf(p == 1 ? Path::kDirect3D11 : Path::kDirect3D9);
    }
  }
}

}  // namespace
}  // namespace graphics_test
