// The filter runner on the software path: kind checks, clipping, fitting
// to the destination, the UV plane's size, the screen as destination, and
// a kind's own failure leaving the runner's result alone.

#include <gtest/gtest.h>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/filter/RzImageFilterKinds.h"
#include "tests/library/graphics/filter/filter_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

class FilterRunnerTest : public GraphTest {};

Bgra Inverted(const Bgra& c) { return Bgra{255 - c.b, 255 - c.g, 255 - c.r, c.a}; }

// x2 and y2 lie just outside the rectangle. A width or height of 0 stands for a destination left
// unchanged.
struct RectCase {
  const char* name;
  int x1, y1, x2, y2, destX, destY;
  int result;
  // The source rectangle that lands at (landX, landY) of the destination.
  int fromX, fromY, width, height, landX, landY;
};

// The source is 30 x 20 and the destination 24 x 16. With destination x -10 the result starts at
// source column 10, the 20 columns left fit, and the 20 rows are cut to 16. At (20, 10) only 4
// columns and 6 rows remain. A rectangle that misses either graph still returns 0, while an empty
// one is refused with -1.
TEST_F(FilterRunnerTest, ClipsAndFitsTheRectangle) {
  const RectCase cases[] = {
      {"dest x -10 skips 10 columns", 0, 0, 30, 20, -10, 0, 0, 10, 0, 20, 16, 0, 0},
      {"dest y -3 skips 3 rows", 0, 0, 30, 20, 0, -3, 0, 0, 3, 24, 16, 0, 0},
      {"source x -5 moves the destination", -5, 0, 10, 10, 0, 0, 0, 0, 0, 10, 10, 5, 0},
      {"cut at the source's edge", 20, 10, 99, 99, 0, 0, 0, 20, 10, 10, 10, 0, 0},
      {"shortened to the destination", 0, 0, 30, 20, 20, 10, 0, 0, 0, 4, 6, 20, 10},
      {"wholly outside the source", 40, 0, 50, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"wholly outside the destination", 0, 0, 10, 10, 24, 0, 0, 0, 0, 0, 0, 0, 0},
      {"empty rectangle", 5, 5, 5, 10, 0, 0, -1, 0, 0, 0, 0, 0, 0},
  };
  const Pixels source = RandomPixels(30, 20, 7);
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both graphs are made anew for each case, so pixels written by one case cannot hide a wrong
    // write in the next.
    const ObjectHandle from = GraphOf(source);
    const Pixels before = RandomPixels(24, 16, 8);
    const ObjectHandle to = GraphOf(before);
    EXPECT_EQ(ImageFilter_ApplyRectTo(from, to, c.x1, c.y1, c.x2, c.y2, c.destX, c.destY, kImageFilter_Invert),
              c.result);
    Pixels expected = before;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) expected.at(c.landX + x, c.landY + y) = Inverted(source.at(c.fromX + x, c.fromY + y));
    }
    EXPECT_EQ(ReadPixels(to).data, expected.data);
    EXPECT_EQ(ReadPixels(from).data, source.data);
  }
}

TEST_F(FilterRunnerTest, RefusesUnknownKindsAndHandles) {
  const ObjectHandle graph = GraphOf(RandomPixels(8, 8, 1));
  const Pixels before = ReadPixels(graph);
  // This list was never started with va_start, so reading an argument from it would be undefined.
  // Every case must therefore be refused before its kind takes arguments.
  std::va_list none{};
  struct Case {
    const char* name;
    int isBlend;
    ObjectHandle source;
    ObjectHandle blendSource;
    ObjectHandle destination;
    int kind;
  };
  const Case cases[] = {
      {"filter kind 29", 0, graph, -1, graph, 29},
      {"filter kind -1", 0, graph, -1, graph, -1},
      {"blend kind 34", 1, graph, graph, graph, 34},
      {"blend without a blend graph", 1, graph, -1, graph, 0},
      {"invalid source", 0, 12345, -1, graph, kImageFilter_Invert},
      {"screen as source", 0, kImageFilterScreen, -1, graph, kImageFilter_Invert},
      {"invalid destination", 0, graph, -1, 12345, kImageFilter_Invert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImageFilter_Run(c.isBlend, c.source, c.blendSource, c.destination, 255, c.kind, 0, 0, 8, 8, 0, 0, 0, 0,
                              0, 0, 0, 0, none),
              -1);
  }
  // One read after the loop is enough, because each case that names a valid graph names this one.
  EXPECT_EQ(ReadPixels(graph).data, before.data);
}

// Of the refused sizes, 300 x 240 has a wrong width with a half height, and 320 x 200 a half width
// with a wrong height, so each side is checked on its own.
TEST_F(FilterRunnerTest, UvPlaneMustBeTheSourcesSizeHalfOrQuarter) {
  const ObjectHandle luma = AlphaGraph(640, 480);
  struct Case {
    int width;
    int height;
    int result;
  };
  const Case cases[] = {{320, 240, 0}, {640, 480, 0}, {160, 120, 0}, {300, 240, -1}, {320, 200, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const ObjectHandle uv = AlphaGraph(c.width, c.height);
    EXPECT_EQ(ImageFilter_Apply(luma, kImageFilter_Y2uv1ToRgb, uv), c.result);
    // Only the return value matters here: luma is both source and destination of every call, and
    // its pixels are never compared.
    EXPECT_EQ(ImageFilter_Apply(luma, kImageFilter_Y2uv1ToRgb_RRA, uv), c.result);
    Graphics_Graph_Delete(uv);
  }
}

TEST_F(FilterRunnerTest, AKindsFailureLeavesTheResultAtZero) {
  // BrightClip refuses compare type 3 itself; the request still ran.
  const ObjectHandle graph = GraphOf(RandomPixels(6, 6, 3));
  const Pixels before = ReadPixels(graph);
  ImageFilterRun run{};
  const float fill[4] = {1, 1, 1, 1};
  // Called directly, the kind reports -1; compare type 3 through ImageFilter_Apply gives 0, so a
  // caller can tell that the kind failed only from the unchanged pixels.
  EXPECT_EQ(ImageFilter_BrightClip(&run, 3, 128, 0, fill, 0), -1);
  EXPECT_EQ(ImageFilter_BrightClip(&run, 2, 128, 1, nullptr, 0), -1);
  EXPECT_EQ(ImageFilter_Apply(graph, kImageFilter_BrightClip, 3, 128, 0), 0);
  EXPECT_EQ(ReadPixels(graph).data, before.data);
  // A source the CPU path cannot read fails inside the kind as well.
  EXPECT_EQ(ImageFilter_Apply(graph, kImageFilter_GradientMap, 12345, 0), 0);
  EXPECT_EQ(ReadPixels(graph).data, before.data);
}

TEST_F(FilterRunnerTest, DeviceOnlyKindsDoNothingWithoutShaders) {
  const ObjectHandle graph = GraphOf(RandomPixels(6, 6, 4));
  const Pixels before = ReadPixels(graph);
  EXPECT_EQ(ImageFilter_Apply(graph, kImageFilter_Bicubic, 12, 12), 0);
  EXPECT_EQ(ImageFilter_Apply(graph, kImageFilter_Lanczos3, 12, 12), 0);
  // Variadic arguments are not converted to the type the callee reads, so the form of each literal
  // matters: 1.0 is passed as a double and 0 as an int.
  EXPECT_EQ(ImageFilter_Apply(graph, kImageFilter_SSAO, graph, 1.0, 2.0, 3.0, 4.0, 0, 5.0), 0);
  EXPECT_EQ(ImageFilter_Apply(graph, kImageFilter_FloatColorScale, 1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0), 0);
  EXPECT_EQ(ReadPixels(graph).data, before.data);
}

TEST_F(FilterRunnerTest, IntoTheScreenRestoresTheBlendMode) {
  const Pixels source = SolidPixels(4, 4, Bgra{10, 20, 30, 255});
  const ObjectHandle graph = GraphOf(source);
  Graphics_DrawState_SetBlend(3, 77);
  MemImgClearRect(&g_GraphicsState.softScreens[0], nullptr, 0);
  EXPECT_EQ(ImageFilter_ApplyRectTo(graph, kImageFilterScreen, 0, 0, 4, 4, 5, 6, kImageFilter_Invert), 0);
  int mode = 0;
  int parameter = 0;
  Graphics_DrawState_GetBlend(&mode, &parameter);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(parameter, 77);
  // Inverting blue 10, green 20 and red 30 gives 245, 235 and 225, packed with red highest as
  // 0xE1EBF5. The pixel one column to the left keeps the 0 it was cleared to, so the result starts
  // exactly at x 5.
  EXPECT_EQ(SoftPixel(&g_GraphicsState.softScreens[0], 5, 6), 0xE1EBF5u);
  EXPECT_EQ(SoftPixel(&g_GraphicsState.softScreens[0], 4, 6), 0u);
}

TEST_F(FilterRunnerTest, WithShadersTheKindsLeaveTheirWorkToTheHooks) {
  // The device passes are not built: what shows is that no CPU path runs.
  const Pixels before = RandomPixels(8, 8, 5);
  const ObjectHandle graph = GraphOf(before);
  const ObjectHandle plane = GraphOf(RandomPixels(4, 4, 6));
  // The flag is global and is cleared again near the end. The checks between are EXPECT, since a
  // failed ASSERT would return early and leave it set for later tests.
  g_GraphicsState.shadersAvailable = 1;
  ImageFilterRun run{};
  run.source = graph;
  run.destination = graph;
  run.sourceRect[2] = 8;
  run.sourceRect[3] = 8;
  run.kind = kImageFilter_Y2uv2ToRgb;
  // Without shaders each of these fails on the CPU.
  EXPECT_EQ(ImageFilter_Y2uvToRgb(&run, -1), 0);
  run.blendSource = 12345;
  EXPECT_EQ(ImageBlend_Basic(&run, 0), 0);
  EXPECT_EQ(ImageBlend_RGBAMix(&run, 6, 5, 4, 7, 0), 0);
  EXPECT_EQ(ImageFilter_Apply(graph, kImageFilter_Invert), 0);
  EXPECT_EQ(ImageFilter_Apply(graph, kImageFilter_Gauss, 8, 300), 0);
  // The 4 x 4 plane is half of 8 x 8 both ways, so it meets the runner's size rule.
  EXPECT_EQ(ImageFilter_Apply(graph, kImageFilter_Y2uv1ToRgb, plane), 0);
  g_GraphicsState.shadersAvailable = 0;
  EXPECT_EQ(ReadPixels(graph).data, before.data);
}

// Only the global choice of interface is swapped here, no device is started.
// ImageFilter_Hardware_Begin settles the passes and the work target from it and from the run:
// Gauss takes one pass in software and two on Direct3D 11.
TEST_F(FilterRunnerTest, PassRulesBySoftwareAndDirect3D11) {
  struct Case {
    const char* name;
    int api;
    int isBlend;
    int kind;
    int destX;
    int passCount;
    int useWorkTarget;
  };
  const Case cases[] = {
      {"software Gauss in one pass", kGraphicsApiSoftware, 0, kImageFilter_Gauss, 0, 1, 0},
      {"software, moved result", kGraphicsApiSoftware, 0, kImageFilter_Mono, 3, 1, 1},
      {"Direct3D 11 Gauss", kGraphicsApiD3D11, 0, kImageFilter_Gauss, 0, 2, 1},
      {"Direct3D 11 occlusion", kGraphicsApiD3D11, 0, kImageFilter_SSAO, 0, 3, 1},
      {"Direct3D 11 blend of kind 1", kGraphicsApiD3D11, 1, kImageBlend_RGBAMix, 0, 1, 0},
      {"Direct3D 11 other filter, moved", kGraphicsApiD3D11, 0, kImageFilter_Invert, 3, 1, 1},
  };
  const GraphicsHardwareApi saved = g_GraphicsHardware.activeApi;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_GraphicsHardware.activeApi = c.api;
    ImageFilterRun run{};
    // Filters and blends are numbered separately, so kind has a meaning only together with
    // isBlend.
    run.isBlend = c.isBlend;
    run.kind = c.kind;
    run.sourceRect[0] = 0;
    // The rest of the run is zero, so destX alone decides whether the result moves: 3 against a
    // source x of 0 calls for the work target even in software.
    run.destPos[0] = c.destX;
    const ImageFilterParams params{};
    ImageFilter_Hardware_Begin(&run, &params);
    EXPECT_EQ(run.passCount, c.passCount);
    EXPECT_EQ(run.useWorkTarget, c.useWorkTarget);
  }
  // Later tests share this global. The EXPECT checks above do not leave the function on failure,
  // so this line is still reached.
  g_GraphicsHardware.activeApi = saved;
}

}  // namespace
}  // namespace graphics_test
