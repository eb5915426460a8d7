// The image filters' frame on the Direct3D 9 back end (drawing on OpenGL,
// llvmpipe): how many passes a run takes and that it draws through a work
// target, the hue's two passes through a float work texture, and that a
// run leaves the front end's user-shader selection, its constant registers
// and its draw state as it found them. The pixels of every kind against the
// CPU and Direct3D 11 are filter_device_run_test's.

#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"
#include "library/graphics/filter/d3d9/RzImageFilterD3D9.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/hardware3d/RzGraphicsUserShader.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kGraphSide = 16;

// A pixel-shader float register as the device holds it.
float DeviceRegister(int reg, int lane) {
  float value = 0;
  std::memcpy(&value, g_D3D9ShaderConstantCache.deviceImage[3].data + 16 * reg + 4 * lane, sizeof value);
  return value;
}

class FilterDeviceD3D9Test : public FilterSystemTest {
 protected:
  void SetUp() override { started_ = StartSystem(Path::kDirect3D9); }

  // The draws a request makes.
  template <typename Request>
  int DrawsOf(Request request) {
    const int before = g_GraphicsState.frameDrawCalls;
    EXPECT_EQ(request(), 0);
    return g_GraphicsState.frameDrawCalls - before;
  }

  bool started_ = false;
};

TEST_F(FilterDeviceD3D9Test, PassesAndWorkTargetByKind) {
  if (!started_) return;
  struct Row {
    const char* name;
    int isBlend;
    int kind;
    int hueType;
    int passes;
  };
  const Row rows[] = {
      {"Mono", 0, 0, 0, 1},
      {"Gauss", 0, 1, 0, 2},
      {"DownScale", 0, 2, 0, 1},
      {"Hsb hue type 0", 0, 5, 0, 2},
      {"Hsb hue type 1", 0, 5, 1, 1},
      {"Hsb PMA hue type 0", 0, 23, 0, 2},
      {"Hsb PMA hue type 1", 0, 23, 1, 1},
      {"Level", 0, 7, 0, 1},
      {"Bicubic", 0, 17, 0, 1},
      {"Blend Normal", 1, 0, 0, 1},
      {"Blend RGBAMix", 1, 1, 0, 1},
  };
  const ObjectHandle graph = DrawableGraph(kGraphSide, kGraphSide);
  for (const Row& row : rows) {
    ImageFilterRun run{};
    run.isBlend = row.isBlend;
    run.kind = row.kind;
    run.source = run.destination = graph;
    ImageFilterParams params{};
    params.hsbHueType = row.hueType;
    params.gradientGraph = -1;
    EXPECT_EQ(ImageFilter_D3D9_Begin(&run, &params), 0);
    EXPECT_EQ(run.passCount, row.passes) << row.name;
    EXPECT_EQ(run.useWorkTarget, 1) << row.name;
    EXPECT_EQ(ImageFilter_D3D9_End(), 0);
  }
}

TEST_F(FilterDeviceD3D9Test, TheHueOfTypeZeroTurnsInTwoDrawsThroughAFloatTexture) {
  if (!started_) return;
  const ObjectHandle source = PlainGraphOf(RandomPixels(kGraphSide, kGraphSide, 71));
  const ObjectHandle destination = PlainGraphOf(SolidPixels(kGraphSide, kGraphSide, Bgra{0, 0, 0, 0}));
  // Into a plain graph: the passes draw into work textures; the copy of the
  // result is not a filter draw.
  EXPECT_EQ(DrawsOf([&] { return ImageFilter_ApplyTo(source, destination, 5, 0, 60, 40, -30); }), 2)
      << LogBytes();
  EXPECT_EQ(DrawsOf([&] { return ImageFilter_ApplyTo(source, destination, 5, 1, 60, 40, -30); }), 1);
  // The first pass's target keeps whole numbers past one.
  const int entry = ImageFilter_D3D9_WorkTextureEntry(kGraphSide, kGraphSide, 1, 32, 0);
  ASSERT_GE(entry, 0);
  GraphHandleData* work = Graphics_Graph_Lookup(g_D3D9FilterWorkTextures[static_cast<std::size_t>(entry)]);
  ASSERT_NE(work, nullptr);
  EXPECT_NE(work->original->request.floatChannels, 0);
}

TEST_F(FilterDeviceD3D9Test, AFilterOfAGraphOntoItselfDrawsIntoWorkSlotOne) {
  if (!started_) return;
  const Pixels pixels = RandomPixels(kGraphSide, kGraphSide, 73);
  const ObjectHandle graph = DrawableGraph(kGraphSide, kGraphSide);
  const ObjectHandle plain = PlainGraphOf(pixels);
  ASSERT_EQ(Graphics_Graph_CopyGraphRect(plain, 0, 0, 0, 0, kGraphSide, kGraphSide, 0, 0, graph), 0);
  ASSERT_EQ(ImageFilter_Apply(graph, 24), 0);  // Invert, premultiplied.
  const int entry = ImageFilter_D3D9_WorkTextureEntry(kGraphSide, kGraphSide, 0, 16, 1);
  ASSERT_GE(entry, 0);
  EXPECT_NE(Graphics_Graph_Lookup(g_D3D9FilterWorkTextures[static_cast<std::size_t>(entry)]), nullptr);
  // The result came back into the graph: each colour byte inverted.
  const Pixels result = ReadGraph(graph);
  ASSERT_EQ(result.data.size(), pixels.data.size());
  for (std::size_t i = 0; i < pixels.data.size(); i += 37) {
    const Bgra& p = pixels.data[i];
    const Bgra& q = result.data[i];
    if (p.a != 255) continue;
    EXPECT_EQ(q.r, 255 - p.r) << i;
    EXPECT_EQ(q.g, 255 - p.g) << i;
    EXPECT_EQ(q.b, 255 - p.b) << i;
  }
}

// A source of two divisions in textures of different sizes (32 and 8
// texels across) is gathered into one work texture, each division by its
// own texture coordinates, before the pass reads it: every pixel comes
// out inverted.
TEST_F(FilterDeviceD3D9Test, ASourceOfDivisionsInTexturesOfTwoSizesIsGatheredWhole) {
  if (!started_) return;
  constexpr int kWide = 40;
  Pixels pixels = RandomPixels(kWide, kGraphSide, 97);
  for (Bgra& p : pixels.data) p.a = 255;
  const int savedMax = g_GraphicsState.textureCaps.maxTextureSize;
  g_GraphicsState.textureCaps.maxTextureSize = 32;
  const ObjectHandle source = PlainGraphOf(pixels);
  g_GraphicsState.textureCaps.maxTextureSize = savedMax;
  GraphHandleData* graph = Graphics_Graph_Lookup(source);
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->image.hardware.drawTileCount, 2);
  const GraphDrawTile* divisions = Graph_DrawTiles(graph);
  ASSERT_NE(divisions[0].tile->textureWidth, divisions[1].tile->textureWidth);

  const ObjectHandle destination = PlainGraphOf(SolidPixels(kWide, kGraphSide, Bgra{0, 0, 0, 0}));
  ASSERT_EQ(ImageFilter_ApplyTo(source, destination, 6), 0) << LogBytes();
  const Pixels result = ReadGraph(destination);
  ASSERT_EQ(result.data.size(), pixels.data.size());
  int wrong = 0;
  for (std::size_t i = 0; i < pixels.data.size(); ++i) {
    const Bgra& p = pixels.data[i];
    const Bgra& q = result.data[i];
    const bool inverted = q.r == 255 - p.r && q.g == 255 - p.g && q.b == 255 - p.b && q.a == 255;
    if (!inverted && wrong++ == 0)
      ADD_FAILURE() << "first at x " << i % kWide << ", y " << i / kWide << ": " << q.r << " " << q.g << " " << q.b
                    << " " << q.a << " from " << p.r << " " << p.g << " " << p.b;
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(FilterDeviceD3D9Test, ARunLeavesTheUserShadersTheirConstantsAndTheDrawStateAsTheyWere) {
  if (!started_) return;
  const ObjectHandle source = PlainGraphOf(RandomPixels(kGraphSide, kGraphSide, 79));
  const ObjectHandle blend = PlainGraphOf(RandomPixels(kGraphSide, kGraphSide, 83));
  const ObjectHandle destination = PlainGraphOf(SolidPixels(kGraphSide, kGraphSide, Bgra{0, 0, 0, 0}));
  const ObjectHandle own0 = DrawableGraph(4, 4);
  const ObjectHandle own1 = DrawableGraph(4, 4);
  const ObjectHandle ownShader = ImageFilter_D3D9_LoadShader("Invert.pso", kShaderKindPixel);
  ASSERT_GT(ownShader, 0) << LogBytes();
  ASSERT_EQ(Graphics_Shader_SelectPixel(ownShader), 0);
  ASSERT_EQ(Graphics_Shader_BindTexture(0, own0), 0);
  ASSERT_EQ(Graphics_Shader_BindTexture(1, own1), 0);
  ASSERT_EQ(Graphics_DrawState_SetBlend(kBlendAdd, 100), 0);
  ASSERT_EQ(Graphics_DrawState_SetFilter(2), 0);
  // The caller's own registers 0-1 of the user area 0.
  const float own[2][4] = {{0.25f, 0.5f, 0.75f, 1}, {2, 3, 4, 5}};
  ASSERT_EQ(Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, 3, 0, 0, own, 2, 1), 0);

  struct Request {
    const char* name;
    std::function<int()> call;
  };
  const Request requests[] = {
      {"Level (texture 1 bound)",
       [&] { return ImageFilter_ApplyTo(source, destination, 7, 20, 230, 150, 10, 240); }},
      {"Gauss", [&] { return ImageFilter_ApplyTo(source, destination, 1, 16, 400); }},
      {"Hsb", [&] { return ImageFilter_ApplyTo(source, destination, 5, 0, 60, 40, -30); }},
      {"Blend Multiple",
       [&] { return BlendRect(source, blend, destination, 200, kGraphSide, kGraphSide, 2); }},
  };
  for (const Request& r : requests) {
    ASSERT_EQ(r.call(), 0) << r.name;
    const GraphicsState& g = g_GraphicsState;
    EXPECT_EQ(g.userPixelShader, ownShader) << r.name;
    EXPECT_EQ(g.userShaderTextures[0], own0) << r.name;
    EXPECT_EQ(g.userShaderTextures[1], own1) << r.name;
    EXPECT_EQ(g.blendMode, kBlendAdd) << r.name;
    EXPECT_EQ(g.blendParam, 100) << r.name;
    EXPECT_EQ(g.drawMode, 2) << r.name;
    // Area 1's registers were given back: with it active, the device
    // holds area 0's values again.
    EXPECT_EQ(g_D3D9ShaderConstantCache.blocks[3][1].rangeCount, 0) << r.name;
    ASSERT_EQ(Graphics_D3D9_ShaderConstant_SetUseArea(&g_D3D9ShaderConstantCache, 3), 0);
    for (int reg = 0; reg < 2; ++reg)
      for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(DeviceRegister(reg, lane), own[reg][lane]) << r.name << " c" << reg;
  }
}

TEST_F(FilterDeviceD3D9Test, ShadersAreMadeAgainOnANewDevice) {
  if (!started_) return;
  const Pixels pixels = RandomPixels(kGraphSide, kGraphSide, 89);
  const ObjectHandle before = PlainGraphOf(SolidPixels(kGraphSide, kGraphSide, Bgra{0, 0, 0, 0}));
  ASSERT_EQ(ImageFilter_ApplyTo(PlainGraphOf(pixels), before, 6), 0);
  const Pixels expected = ReadGraph(before);
  // A shader of the caller's, from the same code.
  const ObjectHandle own = ImageFilter_D3D9_LoadShader("Invert.pso", kShaderKindPixel);
  ASSERT_GT(own, 0);
  ASSERT_EQ(Graphics_D3D9_ChangeScreenMode(0, 0, 0, 32, 0), 0) << LogBytes();
  ShaderHandleEntry* entry = Graphics_Shader_Lookup(own, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->deviceShader, nullptr);
  const ObjectHandle after = PlainGraphOf(SolidPixels(kGraphSide, kGraphSide, Bgra{0, 0, 0, 0}));
  ASSERT_EQ(ImageFilter_ApplyTo(PlainGraphOf(pixels), after, 6), 0);
  const Pixels result = ReadGraph(after);
  EXPECT_EQ(Compare(expected, result).worst, 0);
  // And it is the filter's result, not an untouched destination.
  EXPECT_LT(Compare(result, SolidPixels(kGraphSide, kGraphSide, Bgra{0, 0, 0, 0})).equal, 0.5);
}

TEST_F(FilterDeviceD3D9Test, OcclusionAndFloatScaleDrawNothingAndSucceed) {
  if (!started_) return;
  const ObjectHandle source = DrawableGraph(kGraphSide, kGraphSide);
  const ObjectHandle destination = DrawableGraph(kGraphSide, kGraphSide);
  EXPECT_EQ(DrawsOf([&] {
              return ImageFilter_ApplyTo(source, destination, 19, source, 0.0, 1.0, 1.0, 1.0, 0, 1.0, -1);
            }),
            0);
  EXPECT_EQ(DrawsOf([&] {
              return ImageFilter_ApplyTo(source, destination, 20, 1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0);
            }),
            0);
}

}  // namespace
}  // namespace graphics_test
