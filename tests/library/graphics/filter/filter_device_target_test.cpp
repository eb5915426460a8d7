// Which texture each pass of a filter reads and draws into on the
// Direct3D 11 back end, from the stand-in's record of draws: a one-pass
// kind into a drawable graph draws straight there, in place through work
// slot 1; the two-pass blur goes source -> slot 0 -> destination; the
// three-pass kind destination-first; a graph lying inside a bigger
// texture is first gathered into a work texture; work textures have
// power-of-two sides and are made once and kept; a float destination's
// work textures hold floats.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"
#include "library/graphics/filter/d3d11/RzImageFilterD3D11_Internal.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "tests/library/graphics/filter/filter_device_pixels.h"
#include "tests/library/graphics/float_rgba.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// ---- Graphs of four 16-bit float channels ------------------------------------------

// A half float from a non-negative value that it holds exactly.
std::uint16_t HalfOf(float value) {
  if (value == 0) return 0;
  int exponent = 0;
  const float mantissa = std::frexp(value, &exponent);  // value = mantissa * 2^exponent
  const int stored = exponent - 1 + 15;
  const int fraction = static_cast<int>(std::lround((2 * mantissa - 1) * 1024));
  return static_cast<std::uint16_t>(stored << 10 | fraction);
}

float FloatOfHalf(std::uint16_t half) {
  const int stored = half >> 10 & 31;
  const int fraction = half & 1023;
  const float magnitude = stored == 0 ? std::ldexp(static_cast<float>(fraction), -24)
                                      : std::ldexp(static_cast<float>(1024 + fraction), stored - 25);
  return (half & 0x8000) != 0 ? -magnitude : magnitude;
}

ObjectHandle FloatGraph(int width, int height) {
  GraphCreateParams params{};
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
  params.drawableFloat = 1;
  params.drawableChannelCount = 4;
  params.channelBits = 16;
  return Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
}

dxgi::DXGI_FORMAT TextureFormatOf(ObjectHandle graph) {
  D3D11FilterSurface s{};
  if (!ImageFilter_D3D11_Resolve(graph, &s)) return dxgi::DXGI_FORMAT_UNKNOWN;
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  GraphicsApi_ID3D11Texture2D_GetDesc(s.texture, &desc);
  return desc.Format;
}

// Pixels row by row, width x height of the graph's texture.
void WriteFloats(ObjectHandle graph, int width, const std::vector<Rgba>& pixels) {
  D3D11FilterSurface s{};
  ASSERT_TRUE(ImageFilter_D3D11_Resolve(graph, &s));
  std::vector<std::uint16_t> halves;
  for (const Rgba& p : pixels) halves.insert(halves.end(), {HalfOf(p.r), HalfOf(p.g), HalfOf(p.b), HalfOf(p.a)});
  GraphicsApi_ID3D11DeviceContext_UpdateSubresource(s.texture, 0, nullptr, halves.data(),
                                                    static_cast<win32::UINT>(8 * width), 0);
}

std::vector<Rgba> ReadFloats(ObjectHandle graph, int width, int height) {
  std::vector<Rgba> out;
  D3D11FilterSurface s{};
  if (!ImageFilter_D3D11_Resolve(graph, &s)) {
    ADD_FAILURE() << "no such graph";
    return out;
  }
  const d3d11::D3D11_TEXTURE2D_DESC desc = {static_cast<d3d11::UINT>(width),
                                            static_cast<d3d11::UINT>(height),
                                            1,
                                            1,
                                            dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT,
                                            {1, 0},
                                            d3d11::D3D11_USAGE_STAGING,
                                            0,
                                            d3d11::D3D11_CPU_ACCESS_READ,
                                            0};
  d3d11::ID3D11Texture2D* staging = nullptr;
  EXPECT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &staging), win32::S_OK);
  if (staging == nullptr) return out;
  GraphicsApi_ID3D11DeviceContext_CopyResource(staging, s.texture);
  d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
  if (GraphicsApi_ID3D11DeviceContext_Map(staging, 0, d3d11::D3D11_MAP_READ, 0, &mapped) == win32::S_OK) {
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(mapped.pData) +
                                                               y * mapped.RowPitch);
      for (int x = 0; x < width; ++x) {
        const std::uint16_t* p = row + 4 * x;
        out.push_back(Rgba{FloatOfHalf(p[0]), FloatOfHalf(p[1]), FloatOfHalf(p[2]), FloatOfHalf(p[3])});
      }
    }
    GraphicsApi_ID3D11DeviceContext_Unmap_ASync(staging, 0, 0);
  } else {
    ADD_FAILURE() << "read-back";
  }
  GraphicsApi_ID3D11Texture2D_Release(staging);
  return out;
}

// The largest difference of any channel, beyond a half float's rounding
// of the wanted value.
float WorstMiss(const std::vector<Rgba>& want, const std::vector<Rgba>& got) {
  if (want.size() != got.size()) return INFINITY;
  float worst = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const float w[4] = {want[i].r, want[i].g, want[i].b, want[i].a};
    const float g[4] = {got[i].r, got[i].g, got[i].b, got[i].a};
    for (int c = 0; c < 4; ++c) worst = std::fmax(worst, std::fabs(w[c] - g[c]) - std::fabs(w[c]) / 1024);
  }
  return worst;
}

// One draw as names: what it read at slot 0 and what it drew into, and
// whether a filter shader (not the plain copy) drew it.
struct Pass {
  std::string read;
  std::string drawn;
  bool filter;
  bool operator==(const Pass&) const = default;
};

void PrintTo(const Pass& p, std::ostream* os) {
  *os << p.read << " -> " << p.drawn << (p.filter ? "" : " (copy)");
}

class FilterDeviceTargetTest : public FilterSystemTest {
 protected:
  void SetUp() override { started_ = StartSystem(true); }

  // Names the views of the graph for the record.
  void Name(ObjectHandle handle, const std::string& name) {
    D3D11FilterSurface s{};
    ASSERT_TRUE(ImageFilter_D3D11_Resolve(handle, &s)) << name;
    names_[s.view] = name;
    names_[s.target] = name;
  }
  // Every kept work texture by its entry: "W<slot> <width>x<height>".
  void NameWorkTextures() {
    for (int entry = 0; entry < kD3D11WorkTextureCount; ++entry) {
      const ObjectHandle h = g_D3D11FilterWorkTextures[static_cast<std::size_t>(entry)];
      if (h == 0 || h == -1 || Graphics_Graph_Lookup(h) == nullptr) continue;
      int w = 0;
      int ht = 0;
      Graphics_Graph_QuerySize(h, &w, &ht);
      Name(h, "W" + std::to_string(entry % 2) + " " + std::to_string(w) + "x" + std::to_string(ht));
    }
  }
  std::string NameOf(const void* view) {
    const auto found = names_.find(view);
    return found != names_.end() ? found->second : "?";
  }
  bool IsFilterShader(const void* shader) {
    for (const ObjectHandle h : g_ImageFilterShaderHandles) {
      if (h < 0) continue;
      auto* entry = reinterpret_cast<ShaderHandleEntry*>(Handle_Lookup(h));
      if (entry != nullptr && entry->deviceShader == shader) return true;
    }
    return false;
  }

  // The draws the request makes.
  std::vector<Pass> PassesOf(const std::function<int()>& request) {
    const std::size_t before = d3d11::RecordOf(g_D3D11DeviceContext).draws.size();
    EXPECT_EQ(request(), 0);
    NameWorkTextures();
    const std::vector<d3d11::DrawCall> draws = d3d11::RecordOf(g_D3D11DeviceContext).draws;
    std::vector<Pass> passes;
    for (std::size_t i = before; i < draws.size(); ++i) {
      passes.push_back({NameOf(draws[i].shaderResources[0]), NameOf(draws[i].renderTarget),
                        IsFilterShader(draws[i].pixelShader)});
    }
    return passes;
  }
  static std::vector<Pass> FilterPasses(const std::vector<Pass>& all) {
    std::vector<Pass> passes;
    for (const Pass& p : all)
      if (p.filter) passes.push_back(p);
    return passes;
  }

  bool started_ = false;
  std::map<const void*, std::string> names_;
};

TEST_F(FilterDeviceTargetTest, OnePassKindsDrawIntoTheDestinationOrSlotOne) {
  if (!started_) return;
  const ObjectHandle a = PlainGraphOf(RandomPixels(64, 32, 3));
  const ObjectHandle b = DrawableGraph(64, 32);
  Name(a, "A");
  Name(b, "B");
  EXPECT_EQ(PassesOf([&] { return ImageFilter_ApplyTo(a, b, 6); }), (std::vector<Pass>{{"A", "B", true}}));
  // In place the pass cannot read and draw one texture: it draws into
  // slot 1, which first took the graph's pixels.
  const std::vector<Pass> inPlace = PassesOf([&] { return ImageFilter_Apply(a, 6); });
  EXPECT_EQ(FilterPasses(inPlace), (std::vector<Pass>{{"A", "W1 64x32", true}}));
  // Into a plain graph, which cannot be drawn into: slot 1 too.
  const ObjectHandle c = PlainGraphOf(RandomPixels(64, 32, 5));
  Name(c, "C");
  EXPECT_EQ(FilterPasses(PassesOf([&] { return ImageFilter_ApplyTo(a, c, 6); })),
            (std::vector<Pass>{{"A", "W1 64x32", true}}));
}

// A small source filtered into a larger plain graph at a position where
// the result reaches past the source's own size: the work texture standing
// in for the destination covers the result's far corner, so all of it
// arrives, and the rest of the destination keeps its pixels.
TEST_F(FilterDeviceTargetTest, AResultBeyondTheSourcesSizeArrivesWhole) {
  if (!started_) return;
  const ObjectHandle source = PlainGraphOf(RandomPixels(32, 32, 7));
  const Pixels before = RandomPixels(128, 64, 9);
  const ObjectHandle destination = PlainGraphOf(before);
  Name(source, "S");
  Name(destination, "D");
  // The colour scale with nothing kept of the source: a solid colour.
  const double fill[4] = {0.2, 0.4, 0.6, 1.0};
  const std::vector<Pass> passes = FilterPasses(PassesOf([&] {
    return ImageFilter_ApplyRectTo(source, destination, 0, 0, 32, 32, 80, 20, 20, 0.0, 0.0, 0.0, 0.0, fill[0],
                                   fill[1], fill[2], fill[3]);
  }));
  EXPECT_EQ(passes, (std::vector<Pass>{{"S", "W1 128x64", true}}));
  Pixels want = before;
  for (int y = 20; y < 52; ++y) {
    for (int x = 80; x < 112; ++x) want.at(x, y) = Bgra{153, 102, 51, 255};
  }
  const Agreement a = Compare(want, ReadGraph(destination));
  EXPECT_EQ(a.worst, 0) << 100 * a.equal << "% equal";
}

// A blur placed away from its source rectangle: the second pass reads the
// first pass's result where that pass put it (at the destination
// position), so the placed blur equals the one drawn in place. The placed
// one runs first, on fresh work textures.
TEST_F(FilterDeviceTargetTest, APlacedBlurReadsItsFirstPassWhereItWasDrawn) {
  if (!started_) return;
  const ObjectHandle source = PlainGraphOf(RandomPixels(64, 32, 3));
  const ObjectHandle placed = DrawableGraph(64, 32);
  const ObjectHandle inPlace = DrawableGraph(64, 32);
  ASSERT_EQ(ImageFilter_ApplyRectTo(source, placed, 0, 0, 32, 32, 32, 0, 1, 8, 400), 0);
  ASSERT_EQ(ImageFilter_ApplyRectTo(source, inPlace, 0, 0, 32, 32, 0, 0, 1, 8, 400), 0);
  const Pixels got = ReadGraph(placed);
  const Pixels want = ReadGraph(inPlace);
  Pixels gotPart{32, 32, {}};
  Pixels wantPart{32, 32, {}};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      gotPart.data.push_back(got.at(x + 32, y));
      wantPart.data.push_back(want.at(x, y));
    }
  }
  EXPECT_EQ(Compare(wantPart, gotPart).worst, 0);
}

TEST_F(FilterDeviceTargetTest, TheBlurGoesThroughSlotZero) {
  if (!started_) return;
  const ObjectHandle a = PlainGraphOf(RandomPixels(64, 32, 7));
  const ObjectHandle b = DrawableGraph(64, 32);
  Name(a, "A");
  Name(b, "B");
  EXPECT_EQ(FilterPasses(PassesOf([&] { return ImageFilter_ApplyTo(a, b, 1, 8, 300); })),
            (std::vector<Pass>{{"A", "W0 64x32", true}, {"W0 64x32", "B", true}}));
  // In place the last pass cannot draw into the source either: slot 1.
  EXPECT_EQ(FilterPasses(PassesOf([&] { return ImageFilter_Apply(a, 1, 8, 300); })),
            (std::vector<Pass>{{"A", "W0 64x32", true}, {"W0 64x32", "W1 64x32", true}}));
}

// The occlusion's draws need a depth texture, which the stand-in's graphs
// do not get here; its passes' targets are asked for as the runner does.
TEST_F(FilterDeviceTargetTest, ThreePassesStartAtTheDestinationAndAlternateThroughSlotZero) {
  if (!started_) return;
  const ObjectHandle a = PlainGraphOf(RandomPixels(64, 32, 7));
  const ObjectHandle b = DrawableGraph(64, 32);
  ImageFilterRun run{};
  run.kind = kImageFilter_SSAO;
  run.passCount = 3;
  run.useWorkTarget = 1;
  run.sourceRect[2] = 64;
  run.sourceRect[3] = 32;
  run.scaleDivisor = 1;
  std::vector<std::pair<ObjectHandle, ObjectHandle>> passes;
  ObjectHandle current = a;
  for (run.passIndex = 0; run.passIndex < 3; ++run.passIndex) {
    run.source = a;
    run.destination = b;
    ObjectHandle work = -1;
    ASSERT_EQ(ImageFilter_D3D11_GetWorkTarget(&run, &current, &work), 0);
    passes.push_back({current, work});
    current = work;
  }
  const ObjectHandle slot0 = ImageFilter_D3D11_GetWorkTexture(64, 32, 0, 0);
  EXPECT_EQ(passes, (std::vector<std::pair<ObjectHandle, ObjectHandle>>{{a, b}, {b, slot0}, {slot0, b}}));
}

TEST_F(FilterDeviceTargetTest, AGraphInsideABiggerTextureIsGatheredFirst) {
  if (!started_) return;
  const Pixels pixels = RandomPixels(64, 32, 9);
  const ObjectHandle whole = PlainGraphOf(pixels);
  const ObjectHandle part = Graphics_Graph_Derive(8, 4, 40, 20, whole);
  ASSERT_GE(part, 0);
  const ObjectHandle b = DrawableGraph(64, 32);
  Name(whole, "A");
  Name(b, "B");
  const std::vector<Pass> passes = PassesOf([&] { return ImageFilter_ApplyTo(part, b, 6); });
  // The copy of the graph's division into slot 0 (its size rounded up to
  // 64 x 32), then the pass reading that.
  EXPECT_EQ(passes, (std::vector<Pass>{{"A", "W0 64x32", false}, {"W0 64x32", "B", true}}));
  const Pixels out = ReadGraph(b);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const Bgra& s = pixels.at(x + 8, y + 4);
      ASSERT_EQ(out.at(x, y), (Bgra{255 - s.b, 255 - s.g, 255 - s.r, s.a})) << x << ", " << y;
    }
  }
}

TEST_F(FilterDeviceTargetTest, WorkTexturesArePowersOfTwoMadeOnceAndKept) {
  if (!started_) return;
  const ObjectHandle a = PlainGraphOf(RandomPixels(100, 60, 11));
  const ObjectHandle first = ImageFilter_D3D11_GetWorkTexture(100, 60, 0, 0);
  ASSERT_GE(first, 0);
  int w = 0;
  int h = 0;
  Graphics_Graph_QuerySize(first, &w, &h);
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(ImageFilter_D3D11_GetWorkTexture(128, 64, 0, 0), first);
  EXPECT_NE(ImageFilter_D3D11_GetWorkTexture(128, 64, 0, 1), first);
  // Filtering again and again makes no further graphs.
  ASSERT_EQ(ImageFilter_Apply(a, 1, 8, 300), 0);
  const int graphs = Graphics_Graph_Count();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(ImageFilter_Apply(a, 1, 8, 300), 0);
    ASSERT_EQ(ImageFilter_Apply(a, 6), 0);
  }
  EXPECT_EQ(Graphics_Graph_Count(), graphs);
  // A deleted work texture empties its entry; the next request makes one.
  Graphics_Graph_Delete(first);
  const ObjectHandle again = ImageFilter_D3D11_GetWorkTexture(100, 60, 0, 0);
  EXPECT_GE(again, 0);
  EXPECT_NE(again, first);
}

// A float destination's work textures hold floats too (four 16-bit float
// channels), so that a pass's intermediate keeps values past one and
// finer than a byte: an 8-bit one would clamp and round them.
TEST_F(FilterDeviceTargetTest, AFloatDestinationsWorkTexturesHoldFloats) {
  if (!started_) return;
  constexpr int kW = 64;
  constexpr int kH = 32;
  const ObjectHandle graph = FloatGraph(kW, kH);
  ASSERT_GE(graph, 0);
  ASSERT_EQ(TextureFormatOf(graph), dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT);

  // In place, through slot 1: every channel times a plus b, per pixel.
  std::vector<Rgba> pixels;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) pixels.push_back(Rgba{x / 64.0f, y / 32.0f, (x + y) / 128.0f, 1.0f});
  }
  WriteFloats(graph, kW, pixels);
  const float a[4] = {3.0f, 0.75f, 2.5f, 1.0f};
  const float b[4] = {0.5f, 0.0625f, 0.001953125f, 0.0f};
  ASSERT_EQ(ImageFilter_Apply(graph, kImageFilter_FloatColorScale, double{a[0]}, double{a[1]}, double{a[2]},
                              double{a[3]}, double{b[0]}, double{b[1]}, double{b[2]}, double{b[3]}),
            0);
  const ObjectHandle slot1 = ImageFilter_D3D11_GetWorkTexture(kW, kH, 1, 1);
  EXPECT_EQ(TextureFormatOf(slot1), dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT);
  std::vector<Rgba> scaled;
  for (const Rgba& p : pixels) {
    scaled.push_back(Rgba{p.r * a[0] + b[0], p.g * a[1] + b[1], p.b * a[2] + b[2], p.a * a[3] + b[3]});
  }
  EXPECT_LE(WorstMiss(scaled, ReadFloats(graph, kW, kH)), 0.0005f);

  // The two-pass blur of an even colour past one, into another float
  // graph through slot 0, is that colour (to the blur's 8-bit steps).
  const Rgba even{2.5f, 1.5f, 0.25f, 1.0f};
  WriteFloats(graph, kW, std::vector<Rgba>(kW * kH, even));
  const ObjectHandle blurred = FloatGraph(kW, kH);
  ASSERT_EQ(ImageFilter_ApplyTo(graph, blurred, kImageFilter_Gauss, 8, 300), 0);
  const ObjectHandle slot0 = ImageFilter_D3D11_GetWorkTexture(kW, kH, 1, 0);
  EXPECT_EQ(TextureFormatOf(slot0), dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT);
  EXPECT_LE(WorstMiss(std::vector<Rgba>(kW * kH, even), ReadFloats(blurred, kW, kH)), 2.0f / 255);
}

}  // namespace
}  // namespace graphics_test
