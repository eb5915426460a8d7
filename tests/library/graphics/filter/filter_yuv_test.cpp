// The luminance/chroma to RGB conversion on the CPU: every chroma layout,
// with and without the alpha half, against a plain per-pixel form, and the
// requests it refuses.

#include <gtest/gtest.h>

#include <algorithm>

#include "library/graphics/filter/RzImageFilterKinds.h"
#include "tests/library/graphics/filter/filter_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class FilterYuvTest : public GraphTest {};

int Clamped(int sum) { return sum < 0 ? 0 : sum > 255 * 32768 ? 255 : sum >> 15; }

// The picture of the rectangle (x1, y1, width, height) of `luma`, written
// from the definition: Y from the luminance pixel's blue byte, U and V
// from the blue and green bytes of the chroma pixel whose block covers it,
// blocks measured against the whole luminance graph. The alpha, with
// alphaHalf, is the red value of the luminance half the graph's width to
// the right. (Odd sizes: the last row or column takes the plane's edge.)
Pixels ReferenceYuv(const Pixels& luma, const Pixels& chroma, int x1, int y1, int width, int height, bool alphaHalf) {
  const auto span = [](int plane, int full) { return plane == full ? 1 : plane == full / 2 ? 2 : 4; };
  const int sx = span(chroma.width, luma.width);
  const int sy = span(chroma.height, luma.height);
  Pixels out{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int Y = luma.at(x1 + x, y1 + y).b;
      const Bgra& uv = chroma.at(std::min((x1 + x) / sx, chroma.width - 1), std::min((y1 + y) / sy, chroma.height - 1));
      const int U = uv.b;
      const int V = uv.g;
      const int b = Clamped(Y * 32768 + (U - 128) * 58064);
      const int g = Clamped(Y * 32768 - (U - 128) * 11272 - (V - 128) * 23396);
      const int r = Clamped(Y * 32768 + (V - 128) * 45940);
      const int a = alphaHalf ? Clamped(luma.at(x1 + x + luma.width / 2, y1 + y).b * 32768 + (V - 128) * 45940) : 255;
      out.data.push_back(Bgra{b, g, r, a});
    }
  }
  return out;
}

struct Layout {
  const char* name;
  int width;
  int height;
};

// Every chroma layout of the definition, for a luminance graph of w x h.
std::vector<Layout> Layouts(int w, int h) {
  return {{"W x H", w, h}, {"W/2 x H/2", w / 2, h / 2}, {"W/2 x H", w / 2, h}, {"W x H/2", w, h / 2}, {"W/4 x H", w / 4, h}};
}

TEST_F(FilterYuvTest, EveryChromaLayoutMatchesThePlainForm) {
  // 15 x 9 has odd halves, whose last column and row lie past the plane.
  for (const auto& [w, h] : {std::pair{16, 12}, std::pair{15, 9}}) {
    const Pixels luma = RandomPixels(w, h, 41);
    const ObjectHandle lumaGraph = GraphOf(luma);
    for (const Layout& layout : Layouts(w, h)) {
      SCOPED_TRACE(testing::Message() << w << " x " << h << ", chroma " << layout.name);
      const Pixels chroma = RandomPixels(layout.width, layout.height, 42);
      const ObjectHandle chromaGraph = GraphOf(chroma);
      const Pixels before = RandomPixels(w, h, 43);
      // The whole graph, and a rectangle off the origin moved in the
      // destination, whose chroma blocks still count from the graph's edge.
      const ObjectHandle whole = GraphOf(before);
      ASSERT_EQ(ImageFilter_ApplyTo(lumaGraph, whole, kImageFilter_Y2uv1ToRgb, chromaGraph), 0);
      EXPECT_EQ(ReadPixels(whole).data, ReferenceYuv(luma, chroma, 0, 0, w, h, false).data);
      const ObjectHandle part = GraphOf(before);
      ASSERT_EQ(ImageFilter_ApplyRectTo(lumaGraph, part, 3, 1, w - 2, h - 1, 1, 0, kImageFilter_Y2uv1ToRgb, chromaGraph),
                0);
      Pixels expected = before;
      const Pixels picture = ReferenceYuv(luma, chroma, 3, 1, w - 5, h - 2, false);
      for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) expected.at(1 + x, y) = picture.at(x, y);
      }
      EXPECT_EQ(ReadPixels(part).data, expected.data);
      Graphics_Graph_Delete(whole);
      Graphics_Graph_Delete(part);
      Graphics_Graph_Delete(chromaGraph);
    }
    Graphics_Graph_Delete(lumaGraph);
  }
}

TEST_F(FilterYuvTest, TheAlphaHalfMatchesThePlainForm) {
  const int w = 20;
  const int h = 8;
  const Pixels luma = RandomPixels(w, h, 51);
  const ObjectHandle lumaGraph = GraphOf(luma);
  for (const Layout& layout : Layouts(w, h)) {
    SCOPED_TRACE(layout.name);
    const Pixels chroma = RandomPixels(layout.width, layout.height, 52);
    const ObjectHandle chromaGraph = GraphOf(chroma);
    const ObjectHandle dest = GraphOf(RandomPixels(w / 2, h, 53));
    ASSERT_EQ(ImageFilter_ApplyRectTo(lumaGraph, dest, 0, 0, w / 2, h, 0, 0, kImageFilter_Y2uv1ToRgb_RRA, chromaGraph),
              0);
    EXPECT_EQ(ReadPixels(dest).data, ReferenceYuv(luma, chroma, 0, 0, w / 2, h, true).data);
    Graphics_Graph_Delete(dest);
    Graphics_Graph_Delete(chromaGraph);
  }
}

TEST_F(FilterYuvTest, MidGreyIsGreyAndOpaque) {
  const ObjectHandle luma = GraphOf(SolidPixels(2, 2, Bgra{128, 7, 9, 11}));
  const ObjectHandle chroma = GraphOf(SolidPixels(1, 1, Bgra{128, 128, 3, 5}));
  ASSERT_EQ(ImageFilter_Apply(luma, kImageFilter_Y2uv1ToRgb, chroma), 0);
  EXPECT_EQ(ReadPixels(luma).data, SolidPixels(2, 2, Bgra{128, 128, 128, 255}).data);
}

// A run as the runner hands it to the kind: the whole graph in place.
ImageFilterRun WholeRun(ObjectHandle graph, int kind, int x2, int y2) {
  ImageFilterRun run{};
  run.kind = kind;
  run.source = graph;
  run.destination = graph;
  run.blendSource = -1;
  run.sourceRect[2] = x2;
  run.sourceRect[3] = y2;
  run.scaleDivisor = 1;
  run.passCount = 1;
  return run;
}

TEST_F(FilterYuvTest, RefusesWhatItCannotConvert) {
  const Pixels before = RandomPixels(8, 4, 61);
  const ObjectHandle graph = GraphOf(before);
  const ObjectHandle chroma = GraphOf(RandomPixels(4, 4, 62));
  struct Case {
    const char* name;
    int kind;
    ObjectHandle uv;
    int x1, x2;
  };
  const Case cases[] = {
      {"kind 13 has no chroma graph", kImageFilter_Y2uv2ToRgb, -1, 0, 8},
      {"kind 15 has no chroma graph", kImageFilter_Y2uv2ToRgb_RRA, -1, 0, 4},
      {"alpha half with the whole width", kImageFilter_Y2uv1ToRgb_RRA, chroma, 0, 8},
      {"alpha half off the left edge", kImageFilter_Y2uv1ToRgb_RRA, chroma, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFilterRun run = WholeRun(graph, c.kind, c.x2, 4);
    run.sourceRect[0] = c.x1;
    EXPECT_EQ(ImageFilter_Y2uvToRgb(&run, c.uv), -1);
    EXPECT_EQ(run.sourceImage.pixels, nullptr);
    EXPECT_EQ(run.destImage.pixels, nullptr);
    // Through the runner the kind's failure changes nothing, and the
    // request itself still succeeds.
    EXPECT_EQ(ImageFilter_ApplyRectTo(graph, graph, c.x1, 0, c.x2, 4, c.x1, 0, c.kind, c.uv), 0);
    EXPECT_EQ(ReadPixels(graph).data, before.data);
  }
}

}  // namespace
}  // namespace graphics_test
