// Which texture each pass of a filter reads and draws into on the
// Direct3D 11 back end, from the stand-in's record of draws: a one-pass
// kind into a drawable graph draws straight there, in place through work
// slot 1; the two-pass blur goes source -> slot 0 -> destination; the
// three-pass kind destination-first; a graph lying inside a bigger
// texture is first gathered into a work texture; work textures have
// power-of-two sides and are made once and kept.

#include <gtest/gtest.h>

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

namespace graphics_test {
namespace {

using namespace RuZiv;

ObjectHandle DrawableGraph(int width, int height) {
  GraphCreateParams params{};
  Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 1);
  return Graphics_Graph_MakeEmpty(&params, width, height, 0, 0, 0, 0, 0);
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

}  // namespace
}  // namespace graphics_test
