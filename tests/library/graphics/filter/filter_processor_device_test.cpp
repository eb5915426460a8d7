// The processor's filters on a device without shaders (Direct3D 11 and
// Direct3D 9 on OpenGL, llvmpipe; the software path beside them): graphs
// held in several textures and the screen are read piece by piece through
// the draw target's read lock, and the result reaches graphs and the
// screen. Each result is compared with a plain per-pixel reference of the
// filter, read back by drawing the graph on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/draw/RzGraphDraw.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Every picture is opaque and every graph without alpha: the graphs are
// read back by drawing them on the screen, which keeps no alpha and which
// the software path blends a graph with alpha into even at full alpha.
Pixels OpaquePixels(int width, int height, unsigned seed) {
  Pixels p = RandomPixels(width, height, seed);
  for (Bgra& c : p.data) c.a = 255;
  return p;
}

// A graph held in textures of at most `piece` texels a side on the device
// (0: as large as the device takes).
ObjectHandle PiecedGraphOf(const Pixels& pixels, int piece) {
  GraphCreateParams params;
  Graphics_GraphCreateParams_Init(&params, 32, 0, 0);
  params.maxTileSize = piece;
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, pixels.width, pixels.height, 0, 0, 0, 0, 0);
  EXPECT_GT(graph, 0);
  WritePixels(graph, pixels);
  return graph;
}

// A graph without an alpha channel the device can draw on.
ObjectHandle OpaqueDrawableGraphOf(const Pixels& pixels) {
  GraphCreateParams params;
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
  const ObjectHandle graph = Graphics_Graph_MakeEmpty(&params, pixels.width, pixels.height, 0, 0, 0, 0, 0);
  EXPECT_GT(graph, 0);
  WritePixels(graph, pixels);
  return graph;
}

// The rectangle of the screen.
Pixels ReadScreen(int x, int y, int width, int height) {
  Pixels out{width, height, {}};
  const win32::RECT rect{x, y, x + width, y + height};
  BaseImage image{};
  if (Graphics_DrawTarget_LockRead(&rect, &image, -1, -1, -1, 1, 0) < 0) {
    ADD_FAILURE() << "the screen could not be read";
    return out;
  }
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      Bgra c{0, 0, 0, 255};
      BaseImage_GetPixel(&image, i, j, &c.r, &c.g, &c.b, nullptr);
      out.data.push_back(c);
    }
  Graphics_DrawTarget_Unlock();
  return out;
}

void Show(ObjectHandle graph, int x, int y) {
  Graphics_DrawState_SetBlend(kBlendNone, 255);
  EXPECT_EQ(Graphics_Graph_DrawAt(x, y, graph, 0), 0);
}

// A graph's pixels, drawn on the screen's top-left corner and read there.
Pixels ShownGraph(ObjectHandle graph) {
  int width = 0;
  int height = 0;
  EXPECT_EQ(Graphics_Graph_QuerySize(graph, &width, &height), 0);
  Show(graph, 0, 0);
  return ReadScreen(0, 0, width, height);
}

// Brightness in 12-bit fixed point and BrightClip's threshold, as the
// filters define them.
int Luma12(const Bgra& c) { return 2404 * c.g + 1224 * c.r + 466 * c.b; }
int ClipThreshold(int clipBright) {
  const float b = std::min(std::max(static_cast<float>(clipBright) / 255, 0.0f), 1.0f);
  return static_cast<int>(b * 255 * 4096);
}

// BrightClip without fill of `source`'s rectangle (x, y, w, h) over
// `destination` at (dx, dy): a pixel darker than the threshold leaves the
// destination's, any other is copied.
Pixels ClippedOver(const Pixels& source, int x, int y, int w, int h, Pixels destination, int dx, int dy,
                   int clipBright) {
  const int threshold = ClipThreshold(clipBright);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const Bgra& s = source.at(x + i, y + j);
      if (Luma12(s) >= threshold) destination.at(dx + i, dy + j) = s;
    }
  return destination;
}

class FilterProcessorDeviceTest : public FilterSystemTest {
 protected:
  // Runs `check` on every path with the filters on the processor.
  void OnEveryPath(const std::function<void(bool device)>& check) {
    const struct {
      const char* name;
      Path path;
    } paths[] = {
        {"software", Path::kSoftware}, {"Direct3D 11", Path::kDirect3D11}, {"Direct3D 9", Path::kDirect3D9}};
    for (const auto& p : paths) {
      SCOPED_TRACE(p.name);
      if (!StartSystem(p.path, false)) return;
      ASSERT_EQ(g_GraphicsState.shadersAvailable, 0);
      g_SystemWin.started = 1;
      ASSERT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
      check(p.path != Path::kSoftware);
      g_SystemWin.started = 0;
      StopSystem();
    }
  }

  static void ExpectPieces(ObjectHandle graph, bool device, int pieces) {
    if (!device) return;
    const GraphHandleData* g = Graphics_Graph_Lookup(graph);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->image.hardware.drawTileCount, pieces);
  }
};

// A 40 x 36 graph in nine textures (sides 16, 16 and 8, and 16, 16 and 4).
constexpr int kPiece = 16;
const Pixels& PiecedPixels() {
  static const Pixels pixels = OpaquePixels(40, 36, 11);
  return pixels;
}

TEST_F(FilterProcessorDeviceTest, APiecedGraphIsFilteredInPlace) {
  OnEveryPath([](bool device) {
    const ObjectHandle graph = PiecedGraphOf(PiecedPixels(), kPiece);
    ExpectPieces(graph, device, 9);
    EXPECT_EQ(ImageFilter_Apply(graph, kImageFilter_Invert), 0);
    Pixels expected = PiecedPixels();
    for (Bgra& c : expected.data) c = Bgra{255 - c.b, 255 - c.g, 255 - c.r, c.a};
    const Agreement a = Compare(ShownGraph(graph), expected);
    EXPECT_EQ(a.worst, 0) << static_cast<int>(100 * a.equal) << "% of the pixels equal";
  });
}

TEST_F(FilterProcessorDeviceTest, ARectangleAcrossPiecesIsClippedOverAnotherGraph) {
  OnEveryPath([](bool device) {
    const ObjectHandle source = PiecedGraphOf(PiecedPixels(), kPiece);
    ExpectPieces(source, device, 9);
    const Pixels under = OpaquePixels(48, 40, 12);
    const ObjectHandle destination = OpaqueDrawableGraphOf(under);
    // Pieces' borders lie at 16 and 32 both ways: the rectangle crosses
    // them.
    EXPECT_EQ(
        ImageFilter_ApplyRectTo(source, destination, 5, 7, 37, 33, 3, 2, kImageFilter_BrightClip, 2, 100, 0),
        0);
    const Pixels expected = ClippedOver(PiecedPixels(), 5, 7, 32, 26, under, 3, 2, 100);
    const Agreement a = Compare(ShownGraph(destination), expected);
    EXPECT_EQ(a.worst, 0) << static_cast<int>(100 * a.equal) << "% of the pixels equal";
  });
}

TEST_F(FilterProcessorDeviceTest, AGradientInSeveralPiecesMapsAGraph) {
  OnEveryPath([](bool device) {
    // Each column of the gradient its own colour.
    Pixels gradient{256, 2, {}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 256; ++x) gradient.data.push_back(Bgra{x, 255 - x, (x * 7) & 0xFF, 255});
    const ObjectHandle gradientGraph = PiecedGraphOf(gradient, 64);
    ExpectPieces(gradientGraph, device, 4);
    const Pixels pixels = OpaquePixels(24, 20, 13);
    const ObjectHandle source = PiecedGraphOf(pixels, 0);
    const ObjectHandle destination = OpaqueDrawableGraphOf(OpaquePixels(24, 20, 15));
    EXPECT_EQ(ImageFilter_ApplyTo(source, destination, kImageFilter_GradientMap, gradientGraph, 0), 0);
    Pixels expected = pixels;
    for (Bgra& c : expected.data) c = gradient.at(Luma12(c) >> 12, 0);
    const Agreement a = Compare(ShownGraph(destination), expected);
    EXPECT_EQ(a.worst, 0) << static_cast<int>(100 * a.equal) << "% of the pixels equal";
  });
}

// The screen is read where the clip keeps it and written where the
// source's pixels go.
TEST_F(FilterProcessorDeviceTest, ARectangleAcrossPiecesIsClippedOverTheScreen) {
  OnEveryPath([](bool device) {
    const Pixels ground = OpaquePixels(64, 48, 14);
    Show(PiecedGraphOf(ground, 0), 40, 30);
    const ObjectHandle source = PiecedGraphOf(PiecedPixels(), kPiece);
    ExpectPieces(source, device, 9);
    EXPECT_EQ(ImageFilter_ApplyRectTo(source, kImageFilterScreen, 5, 7, 37, 33, 50, 40,
                                      kImageFilter_BrightClip, 2, 100, 0),
              0);
    const Pixels expected = ClippedOver(PiecedPixels(), 5, 7, 32, 26, ground, 10, 10, 100);
    const Agreement a = Compare(ReadScreen(40, 30, 64, 48), expected);
    EXPECT_EQ(a.worst, 0) << static_cast<int>(100 * a.equal) << "% of the pixels equal";
    int mode = 0;
    int parameter = 0;
    Graphics_DrawState_GetBlend(&mode, &parameter);
    EXPECT_EQ(mode, kBlendNone);
  });
}

}  // namespace
}  // namespace graphics_test
