// The Direct3D 9 draw of a caller's vertex array with one texture. On the
// OpenGL device (llvmpipe): strips, lists and fans textured with a graph's
// division, and a 2D array whose texture coordinates are set from the
// graph (mirrored as asked), against the pattern's own formula per pixel.
// On a recording device: the primitive count of each type, a shadow
// map's texture, the untextured draw, and -1 without a device.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/core/handles/RzHandle.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHandleTypes.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_GraphDraw.h"
#include "library/graphics/draw/RzGraphPolygon.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphParams.h"
#include "library/graphics/hardware3d/RzGraphicsShadowMap.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/directx/availability.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"
#include "tests/library/graphics/draw_paths_compare.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
namespace f = d3d9_draw_flags;

constexpr int kArrayTarget = 64;
// Where the graph's top-left texel lands.
constexpr int kLeft = 10;
constexpr int kTop = 20;
constexpr std::uint32_t kArrayBackground = 0x1E2832u;  // red 30, green 40, blue 50
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// The pattern graph's texel (x, y) as MakePatternGraph writes it.
std::uint32_t PatternTexel(int x, int y) {
  return static_cast<std::uint32_t>(x * 10) << 16 | static_cast<std::uint32_t>(y * 15) << 8 |
         static_cast<std::uint32_t>((x * 7 + y * 11) & 0xFF);
}

// What a graph drawn texel for pixel at (kLeft, kTop) shows at pixel (x, y),
// mirrored as asked: the background outside.
std::uint32_t ExpectedArrayPixel(int x, int y, bool turnX, bool turnY) {
  const int gx = x - kLeft;
  const int gy = y - kTop;
  if (gx < 0 || gy < 0 || gx >= kGraphWidth || gy >= kGraphHeight) return kArrayBackground;
  return PatternTexel(turnX ? kGraphWidth - 1 - gx : gx, turnY ? kGraphHeight - 1 - gy : gy);
}

// The graph's box, corners half a pixel up and left (Direct3D 9's texel
// centres on pixel centres) in strip order: top-left, top-right,
// bottom-left, bottom-right; with the first division's texture corners.
std::vector<GraphPolygonVertex> StripCorners(ObjectHandle graph) {
  const GraphDrawVertex* c = Graphics_Graph_Lookup(graph)->image.hardware.drawTiles[0].vertices;
  const float l = kLeft - 0.5f;
  const float t = kTop - 0.5f;
  const float r = l + kGraphWidth;
  const float b = t + kGraphHeight;
  return {{l, t, 0, 1, kWhite, c[0].u, c[0].v},
          {r, t, 0, 1, kWhite, c[3].u, c[0].v},
          {l, b, 0, 1, kWhite, c[0].u, c[3].v},
          {r, b, 0, 1, kWhite, c[3].u, c[3].v}};
}
std::vector<GraphPolygonVertex> AsListTurnedBack(const std::vector<GraphPolygonVertex>& s) {
  return {s[0], s[1], s[2], s[3], s[2], s[1]};
}
class D3D9VertexArrayPixelsTest : public D3D11StartTest {
 protected:
  D3D9VertexArrayPixelsTest() { d3d9::UseRecordingDevices(false); }

  bool Start() {
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    BaseImage_Initialize();
    started_ = true;
    Graphics_Screen_SetSize(128, 128);
    g_GraphicsScreen.colorBits = 32;
    g_GraphicsScreen.noVSyncWait = 1;
    if (Graphics_Initialize() != 0 || g_GraphicsHardware.activeApi != kGraphicsApiD3D9) return false;
    GraphCreateParams params;
    Graphics_GraphCreateParams_InitRenderTarget(&params, 32, 0);
    target_ = Graphics_Graph_MakeEmpty(&params, kArrayTarget, kArrayTarget, 0, 0, 0, 0, 0);
    graph_ = MakePatternGraph(kGraphWidth, kGraphHeight);
    return target_ > 0 && graph_ > 0;
  }
  ~D3D9VertexArrayPixelsTest() override {
    if (!started_) return;
    Graphics_Terminate();
    BaseImage_Terminate();
  }

  // The vertices drawn into the cleared target; its pixels read back.
  PathPicture Draw(std::vector<GraphPolygonVertex> v, int type, int twoD, int turnX, int turnY) {
    EXPECT_EQ(Graphics_Graph_Clear(target_, 30, 40, 50, 255, 0), 0);
    EXPECT_EQ(Graphics_DrawTarget_Set(target_), 0);
    EXPECT_EQ(Graphics_D3D9_DrawVertexArrayWithGraph(v.data(), static_cast<int>(v.size()), type, graph_, 0,
                                                     twoD, 0, turnX, turnY, 0, 0),
              0);
    return ReadTargetPicture(target_, kArrayTarget);
  }

  static void ExpectPicture(const PathPicture& p, bool turnX, bool turnY) {
    ASSERT_EQ(p.size(), static_cast<std::size_t>(kArrayTarget * kArrayTarget));
    int wrong = 0;
    std::string first;
    for (int y = 0; y < kArrayTarget; ++y)
      for (int x = 0; x < kArrayTarget; ++x) {
        const std::uint32_t want = ExpectedArrayPixel(x, y, turnX, turnY);
        const std::uint32_t got = p[static_cast<std::size_t>(y * kArrayTarget + x)];
        if (got != want && wrong++ == 0)
          first = "(" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(got) + " not " +
                  std::to_string(want);
      }
    EXPECT_EQ(wrong, 0) << "first: " << first;
  }

  ObjectHandle graph_ = -1;
  ObjectHandle target_ = -1;
  bool started_ = false;
};

// The caller's coordinates, untouched: the division's texels one for one
// whatever the primitive type.
TEST_F(D3D9VertexArrayPixelsTest, TheArrayTakesTheDivisionsTexelsInEachPrimitiveType) {
  ASSERT_TRUE(Start()) << "Direct3D 9 on OpenGL";
  const std::vector<GraphPolygonVertex> strip = StripCorners(graph_);
  const struct {
    const char* name;
    std::vector<GraphPolygonVertex> vertices;
    int type;
  } cases[] = {
      {"strip", strip, kPolygonTriangleStrip},
      {"list", AsListTurnedBack(strip), kPolygonTriangleList},
      {"fan", AsFan(strip), kPolygonTriangleFan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPicture(Draw(c.vertices, c.type, 0, 0, 0), false, false);
  }
}

// A 2D array of quads (six vertices each) takes the graph's texture
// corners in place of its own, mirrored by the turn flags; the caller's
// coordinates here point elsewhere.
TEST_F(D3D9VertexArrayPixelsTest, ATwoDArrayTakesTheGraphsCornersMirroredAsAsked) {
  ASSERT_TRUE(Start()) << "Direct3D 9 on OpenGL";
  std::vector<GraphPolygonVertex> quad = AsListTurnedBack(StripCorners(graph_));
  for (GraphPolygonVertex& v : quad) v.u = v.v = 0.25f;
  for (const int turnX : {0, 1})
    for (const int turnY : {0, 1}) {
      SCOPED_TRACE("turn x " + std::to_string(turnX) + ", turn y " + std::to_string(turnY));
      ExpectPicture(Draw(quad, kPolygonTriangleList, 1, turnX, turnY), turnX != 0, turnY != 0);
    }
}

// On a recording device: what reaches DrawPrimitiveUP and which texture.
class D3D9VertexArrayCallsTest : public GraphicsTest {
 protected:
  D3D9VertexArrayCallsTest() {
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    BaseImage_Initialize();
    Graphics_Screen_SetSize(64, 48);
    g_GraphicsScreen.colorBits = 32;
    g_GraphicsScreen.noVSyncWait = 1;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9);
  }
  ~D3D9VertexArrayCallsTest() override {
    if (map_ > 0) Handle_Delete(map_);
    Graphics_Terminate();
    BaseImage_Terminate();
  }

  ObjectHandle MakeShadowMap() {
    map_ = Handle_Create(kHandleType_ShadowMap, 0, -1);
    ShadowMapEntry* map = Graphics_ShadowMap_Lookup(map_, 0);
    if (map == nullptr) return -1;
    map->width = 16;
    map->height = 16;
    return Graphics_D3D9_ShadowMap_CreateTexture(map, 0) == 0 ? map_ : -1;
  }

  static d3d9::DeviceRecord Sent() { return d3d9::RecordOf(g_D3D9Device); }
  static const void* StageZeroTexture() {
    const auto calls = Sent().textureCalls;
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->first == 0) return it->second;
    return nullptr;
  }

  ObjectHandle map_ = -1;
};

TEST_F(D3D9VertexArrayCallsTest, EachTypeDrawsItsPrimitiveCountOnceWith28ByteVertices) {
  std::vector<GraphPolygonVertex> v(12, GraphPolygonVertex{0, 0, 0, 1, kWhite, 0, 0});
  const struct {
    int type;
    int vertices;
    unsigned primitives;
  } rows[] = {
      {kPolygonPointList, 7, 7},     {kPolygonLineList, 8, 4},      {kPolygonLineStrip, 8, 7},
      {kPolygonTriangleList, 12, 4}, {kPolygonTriangleStrip, 6, 4}, {kPolygonTriangleFan, 6, 4},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("type " + std::to_string(r.type));
    const std::size_t before = Sent().draws.size();
    const int drawCalls = g_GraphicsState.frameDrawCalls;
    ASSERT_EQ(Graphics_D3D9_DrawVertexArrayWithGraph(v.data(), r.vertices, r.type, -1, 0, 0, 0, 0, 0, 0, 0),
              0);
    const auto draws = Sent().draws;
    ASSERT_EQ(draws.size(), before + 1);
    EXPECT_EQ(draws.back().type, r.type);
    EXPECT_EQ(draws.back().primitiveCount, r.primitives);
    EXPECT_EQ(draws.back().vertices, static_cast<const void*>(v.data()));
    EXPECT_EQ(draws.back().stride, 28u);
    EXPECT_EQ(g_GraphicsState.frameDrawCalls, drawCalls + 1);
  }
}

// A shadow map's texture is drawn with; a handle that is no live shadow
// map leaves the array untextured, also after a textured draw.
TEST_F(D3D9VertexArrayCallsTest, AShadowMapGivesItsTextureAndAGoneOneNone) {
  const ObjectHandle map = MakeShadowMap();
  ASSERT_GT(map, 0);
  std::vector<GraphPolygonVertex> v(4, GraphPolygonVertex{0, 0, 0, 1, kWhite, 0, 0});
  ASSERT_EQ(
      Graphics_D3D9_DrawVertexArrayWithGraph(v.data(), 4, kPolygonTriangleStrip, map, 0, 0, 0, 0, 0, 0, 1),
      0);
  const void* mapTexture = Graphics_ShadowMap_Lookup(map, 0)->d3d9Texture;
  ASSERT_NE(mapTexture, nullptr);
  EXPECT_EQ(g_D3D9DrawSetting2D.drawTexture, mapTexture);
  EXPECT_EQ(StageZeroTexture(), mapTexture);
  EXPECT_NE(g_D3D9DrawSetting2D.lastDrawFlags & f::kTextured, 0);

  ASSERT_EQ(Graphics_D3D9_DrawVertexArrayWithGraph(v.data(), 4, kPolygonTriangleStrip, map + 4096, 0, 0, 0, 0,
                                                   0, 0, 1),
            0);
  EXPECT_EQ(g_D3D9DrawSetting2D.drawTexture, nullptr);
  EXPECT_EQ(g_D3D9DrawSetting2D.lastDrawFlags & f::kTextured, 0);
  EXPECT_EQ(Sent().draws.size(), 2u);
}

// The flags: 2D arrays keep the 2D state, others take per-vertex colours,
// Gouraud shading and culling; the 3D settings add fog and 3D depth.
TEST_F(D3D9VertexArrayCallsTest, TheFlagsFollowTheArraysKind) {
  std::vector<GraphPolygonVertex> v(6, GraphPolygonVertex{0, 0, 0, 1, kWhite, 0, 0});
  const struct {
    int twoD, settings3D, flags;
  } rows[] = {
      {1, 0, f::kTextureAddress},
      {0, 0, 0x5078},
      {1, 1, f::kTextureAddress | f::kFog | f::kDepth3D},
      {0, 1, 0x5078 | f::kFog | f::kDepth3D},
  };
  for (const auto& r : rows) {
    ASSERT_EQ(Graphics_D3D9_DrawVertexArrayWithGraph(v.data(), 6, kPolygonTriangleList, -1, f::kTransparent,
                                                     r.twoD, r.settings3D, 0, 0, 0, 0),
              0);
    EXPECT_EQ(g_D3D9DrawSetting2D.lastDrawFlags, r.flags | f::kTransparent) << r.twoD << " " << r.settings3D;
  }
}

TEST_F(D3D9VertexArrayCallsTest, WithoutADeviceOrVerticesNothingIsDrawn) {
  std::vector<GraphPolygonVertex> v(4, GraphPolygonVertex{0, 0, 0, 1, kWhite, 0, 0});
  EXPECT_EQ(
      Graphics_D3D9_DrawVertexArrayWithGraph(nullptr, 4, kPolygonTriangleStrip, -1, 0, 0, 0, 0, 0, 0, 0), -1);
  Graphics_Terminate();
  ASSERT_EQ(g_D3D9Device, nullptr);
  EXPECT_EQ(
      Graphics_D3D9_DrawVertexArrayWithGraph(v.data(), 4, kPolygonTriangleStrip, -1, 0, 0, 0, 0, 0, 0, 0),
      -1);
}

}  // namespace
}  // namespace graphics_test
