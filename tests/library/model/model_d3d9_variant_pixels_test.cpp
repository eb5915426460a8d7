// The hand-built quad drawn from its device buffers through the Direct3D 9
// model shaders, once with a feature of the shader-variant indices and
// once without: each picture against a reference worked out here from the
// fixed-function meaning of the feature (one flat colour over the quad's
// computed triangles), and the two pictures apart. Fog mixes in the fog
// colour by the linear factor of the view depth; a second layer is
// combined by its blend type; a specular map scales the highlight; a
// normal map tilts the normal in the vertex's tangent frame before the
// light falls on it; drawing into a shadow map writes the depth; a shadow
// map read takes the light that casts into it off where it holds a nearer
// depth; the special types 3-8 take neither light nor fog.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "library/graphics/RzGraphicsLightRecord.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/image/base/RzBaseImage.h"
#include "library/model/RzModelHardware.h"
#include "tests/library/model/model_d3d9_device_fixture.h"

namespace model_test {
namespace d3d9_variant_pixels {
namespace {

using namespace d3d9_pixels;

// The quad turned, sheared and moved off the pixel grid, flat at depth 0.5.
constexpr float kWorld[3][4] = {{8.0f, -3.0f, 0, 38.37f}, {2.0f, 7.0f, 0, 30.21f}, {0, 0, 1.0f, 0}};
constexpr double kDepth = 0.5;

struct Rgb {
  double r, g, b;
};

constexpr Rgb kDiffuse{0.8, 0.4, 0.2};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kSpecular{0.1, 0.2, 0.3};
// Linear fog from 0.25 to 0.75: the quad's depth keeps half its colour.
constexpr std::uint32_t kFogRgb = 0x00FF00;
constexpr float kFogStart = 0.25f, kFogEnd = 0.75f;
constexpr double kFogKept = (kFogEnd - kDepth) / (kFogEnd - kFogStart);
// The textures' one colour each (0xRRGGBB): the normal map (x along the
// tangent, almost all of it), the second layer, the specular map, and a
// white first layer under the second.
constexpr std::uint32_t kNormalTexel = 0xFF8080;
constexpr std::uint32_t kLayerTexel = 0x80FF40;
constexpr std::uint32_t kSpecularTexel = 0xFF8000;
constexpr std::uint32_t kWhiteTexel = 0xFFFFFF;
enum TextureIndex { kNormalMap = 0, kLayer = 1, kSpecularMap = 2, kFirstLayer = 3, kTextureCount = 4 };

double Channel(std::uint32_t rgb, int c) { return static_cast<double>(rgb >> (16 - 8 * c) & 0xFF) / 255.0; }
Rgb ColourOf(std::uint32_t rgb) { return {Channel(rgb, 0), Channel(rgb, 1), Channel(rgb, 2)}; }

Rgb Map(const Rgb& a, const Rgb& b, const std::function<double(double, double)>& f) {
  return {std::clamp(f(a.r, b.r), 0.0, 1.0), std::clamp(f(a.g, b.g), 0.0, 1.0), std::clamp(f(a.b, b.b), 0.0, 1.0)};
}
Rgb Times(const Rgb& a, const Rgb& b) { return Map(a, b, [](double x, double y) { return x * y; }); }
Rgb Plus(const Rgb& a, const Rgb& b) { return Map(a, b, [](double x, double y) { return x + y; }); }
Rgb Fogged(const Rgb& c) {
  return Map(c, ColourOf(kFogRgb), [](double x, double fog) { return kFogKept * x + (1.0 - kFogKept) * fog; });
}
std::uint32_t Bytes(const Rgb& c) {
  const auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255.0)); };
  return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// The light of the lit cases: white, directional, shining along -x, so
// that the quad's own normal (towards the eye, -z) gets none of it.
constexpr float kLightDirection[3] = {-1.0f, 0.0f, 0.0f};

// Lambert of the normal-mapped quad: the map's vector in the tangent frame
// (tangent x, binormal y, normal -z), each axis through the world rows and
// brought to unit length, the sum normalised.
double NormalMappedIncidence() {
  double m[3];
  for (int c = 0; c < 3; ++c) m[c] = Channel(kNormalTexel, c) * 2.0 - 1.0;
  const double frame[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
  double n[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    double axis[3] = {0, 0, 0};
    for (int r = 0; r < 3; ++r)
      for (int a = 0; a < 3; ++a) axis[r] += kWorld[r][a] * frame[k][a];
    const double unit = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    for (int r = 0; r < 3; ++r) n[r] += m[k] * axis[r] / unit;
  }
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  double t = 0;
  for (int r = 0; r < 3; ++r) t -= n[r] / length * kLightDirection[r];
  return std::max(t, 0.0);
}

enum class Fog { kOff, kOn, kWithTheFeature };

struct Scene {
  bool lit;
  Fog fog;
  // Where the light shines: sideways by default.
  const float* lightDirection = kLightDirection;
};

// Straight at the quad, so that its own normal takes all of the light.
constexpr float kLightAlongView[3] = {0.0f, 0.0f, 1.0f};

struct VariantCase {
  const char* name;
  Scene scene;
  // Switches the feature on or off on the quad's material (before the
  // buffers are built).
  std::function<void(RuZiv::ModelMesh&, bool)> apply;
  Rgb with, without;
  // Sets the 3D state the feature needs, after the scene's.
  std::function<void(bool)> stage = [](bool) {};
};

// Shadow-map slot 0 holds the quad's shadow: its matrix takes every
// position to the map's centre at depth 0.9, where the map (black) holds
// 0; light 0 casts into it while `casts`. Slots 1 and 2 have no map: their
// matrices put everything behind them.
void StageShadow(bool casts, RuZiv::ObjectHandle map) {
  g_GraphicsState.shadowMapSlots[0] = map;
  float matrices[3][16] = {};
  matrices[0][11] = 0.9f;
  matrices[0][15] = 1.0f;
  matrices[1][15] = matrices[2][15] = -1.0f;
  D3D9Scene3D_WriteVertexFloats(kD3D9VsShadowMatrix, matrices[0], 12);
  float cells[16] = {0.002f, 0.0007f, casts ? 1.0f : 0.0f, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0};
  D3D9Scene3D_WritePixelFloats(kD3D9PsShadowParameters, cells, 4);
}

// `map`: the graph the shadow-map case reads as its map.
std::vector<VariantCase> Cases(RuZiv::ObjectHandle map) {
  using RuZiv::ModelMesh;
  const Rgb lambert{NormalMappedIncidence(), NormalMappedIncidence(), NormalMappedIncidence()};
  const auto layer = [](int blend) {
    return [blend](ModelMesh& m, bool on) {
      m.material->diffuseTextureCount = on ? 2 : 1;
      m.material->diffuseTexture = kFirstLayer;
      m.material->secondDiffuseTexture = kLayer;
      m.material->secondTextureBlend = blend;
    };
  };
  return {
      {"fog", {false, Fog::kWithTheFeature}, [](ModelMesh&, bool) {}, Fogged(kDiffuse), kDiffuse},
      {"second layer multiplied", {false, Fog::kOff}, layer(2), Times(kDiffuse, ColourOf(kLayerTexel)), kDiffuse},
      {"second layer added", {false, Fog::kOff}, layer(1), Plus(kDiffuse, ColourOf(kLayerTexel)), kDiffuse},
      {"specular map",
       {false, Fog::kOff},
       [](ModelMesh& m, bool on) {
         m.material->specular[0] = static_cast<float>(kSpecular.r);
         m.material->specular[1] = static_cast<float>(kSpecular.g);
         m.material->specular[2] = static_cast<float>(kSpecular.b);
         m.material->specularMapCount = on ? 1 : 0;
         m.material->specularMapTexture = kSpecularMap;
       },
       Plus(kDiffuse, Times(kSpecular, ColourOf(kSpecularTexel))), Plus(kDiffuse, kSpecular)},
      {"normal map",
       {true, Fog::kOff},
       [](ModelMesh& m, bool on) {
         m.material->base->normalMapCount = on ? 1 : 0;
         m.material->base->normalMapTexture = kNormalMap;
       },
       Times(kDiffuse, lambert), kBlack},
      // The fixture's projection takes depth z to z / 100.
      {"drawing into a shadow map", {false, Fog::kOff}, [](ModelMesh&, bool) {},
       Rgb{kDepth / 100.0, kDepth / 100.0, kDepth / 100.0}, kDiffuse,
       [](bool on) { g_GraphicsState.shadowMapDrawing = on ? 1 : 0; }},
      {"shadow map read, light 0 casting into it", {true, Fog::kOff, kLightAlongView}, [](ModelMesh&, bool) {}, kBlack, kDiffuse,
       [map](bool on) { StageShadow(on, map); }},
  };
}

class ModelD3D9VariantPixels : public ModelD3D9Pixels {
 protected:
  bool Shaders() const override { return true; }

  void SetUp() override {
    ModelD3D9Pixels::SetUp();
    if (IsSkipped()) return;
    // Every vertex flat at the quad's depth, with the same frame: normal
    // towards the eye, tangent x, binormal y.
    for (RuZiv::ModelPositionRigid& p : geometry_.rigid) p.position[2] = static_cast<float>(kDepth);
    for (RuZiv::ModelBaseNormalRecord& n : geometry_.normals) n = {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}};
    for (std::uint32_t texel : {kNormalTexel, kLayerTexel, kSpecularTexel, kWhiteTexel}) graphs_.push_back(SolidGraph(texel));
  }

  static RuZiv::ObjectHandle SolidGraph(std::uint32_t rgb) {
    graphics_test::TestImage image;
    EXPECT_EQ(RuZiv::BaseImage_CreateXRGB8(4, 4, image.get()), 0);
    const std::uint32_t texel = 0xFF000000u | rgb;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) std::memcpy(image.image.pixels + y * image.image.pitch + x * 4, &texel, 4);
    return RuZiv::Graphics_Graph_CreateFromBaseImage(image.get(), nullptr, 0, 0);
  }

  // The scene's light and fog as the 3D state holds them; no shadow map.
  static void Stage(const Scene& scene, bool featureOn) {
    g_GraphicsState.lightingOff = scene.lit ? 0 : 1;
    LightRecord sun{};
    sun.kind = D3DLIGHT_DIRECTIONAL;
    sun.diffuse[0] = sun.diffuse[1] = sun.diffuse[2] = sun.diffuse[3] = 1.0f;
    std::copy(scene.lightDirection, scene.lightDirection + 3, sun.direction);
    ASSERT_EQ(Graphics_D3D9_SetLight(0, &sun), 0);
    ASSERT_EQ(Graphics_D3D9_EnableLight(0, scene.lit ? 1 : 0), 0);
    ASSERT_EQ(Graphics_D3D9_SetLighting(scene.lit ? 1 : 0), 0);
    const bool fog = scene.fog == Fog::kOn || (scene.fog == Fog::kWithTheFeature && featureOn);
    ASSERT_EQ(Graphics_D3D9_SwitchFog(fog ? 1 : 0), 0);
    Graphics_D3D9_SetFogKind(static_cast<int>(D3DFOG_LINEAR));
    Graphics_D3D9_StateCache_SetFogRange(kFogStart, kFogEnd);
    Graphics_D3D9_SetFogRgb(kFogRgb);
    g_GraphicsState.shadowMapSlots[0] = 0;
  }

  // The quad (material 0: the diffuse colour, no vertex colours, no
  // ambient or emissive part) with its textures, the material set by
  // `apply`, its buffers built, drawn from them; the picture.
  std::vector<std::uint32_t> Draw(const VariantCase& c, bool on) {
    GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | kBackground, 1.0f, 0);
    GraphicsApi_IDirect3DDevice9_BeginScene();
    ModelHandleData* model = MakeHandModel(kTextureCount);
    for (int t = 0; t < kTextureCount; ++t) {
      ModelTexture& texture = model->textures[t];
      texture.loaded = 1;
      texture.graph = graphs_[static_cast<std::size_t>(t)];
      texture.addressU = texture.addressV = static_cast<int>(D3DTADDRESS_WRAP);
    }
    PlaceWorld(model, kWorld);
    ModelMesh& quad = model->meshes[0];
    ModelMaterial& m = *quad.material;
    m.base->normalMapCount = 0;
    const float diffuse[4] = {static_cast<float>(kDiffuse.r), static_cast<float>(kDiffuse.g),
                              static_cast<float>(kDiffuse.b), 1.0f};
    std::copy(diffuse, diffuse + 4, m.diffuse);
    std::fill(m.ambient, m.ambient + 4, 0.0f);
    std::fill(m.emissive, m.emissive + 4, 0.0f);
    std::fill(m.specular, m.specular + 4, 0.0f);
    std::fill(m.globalAmbient, m.globalAmbient + 4, 0.0f);
    m.blendMode = 0;
    m.blendParam = 255;
    m.sphereMapTexture = -1;
    quad.base->usesVertexDiffuse = 0;
    quad.base->usesVertexSpecular = 0;
    quad.effective.opacity = 1.0f;
    quad.blendModeOverride = quad.blendParamOverride = -1;
    c.apply(quad, on);
    EXPECT_EQ(Model_Hardware_CreateBaseBuffers(base_, 1, 0), 0);
    BeginModelDraw();
    Stage(c.scene, on);
    c.stage(on);
    Model_Hardware_DrawMesh(&quad, -1);
    EXPECT_EQ(model->base->triangleLists[0].d3d9SystemVertices, nullptr) << "drawn through the fixed-function path";
    g_GraphicsState.shadowMapSlots[0] = 0;
    g_GraphicsState.shadowMapDrawing = 0;
    return ReadBack();
  }

  // The quad's computed triangles in one colour.
  std::vector<std::uint32_t> Reference(const Rgb& colour, int* covered) const {
    std::vector<Point> at;
    for (const ModelPositionRigid& p : geometry_.rigid)
      at.push_back({kWorld[0][0] * p.position[0] + kWorld[0][1] * p.position[1] + kWorld[0][3],
                    kWorld[1][0] * p.position[0] + kWorld[1][1] * p.position[1] + kWorld[1][3]});
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
    *covered = Paint(&picture, at, geometry_.quadIndices, 2, Bytes(colour));
    return picture;
  }

  std::vector<ObjectHandle> graphs_;
};

TEST_F(ModelD3D9VariantPixels, EachFeatureChangesTheQuadAsItsFixedFunctionMeaningSays) {
  for (const VariantCase& c : Cases(SolidGraph(0x000000))) {
    SCOPED_TRACE(c.name);
    int covered = 0;
    const std::vector<std::uint32_t> with = Draw(c, true);
    const std::vector<std::uint32_t> without = Draw(c, false);
    const Tally withTally = Compare(with, Reference(c.with, &covered));
    const Tally withoutTally = Compare(without, Reference(c.without, &covered));
    const Tally apart = Compare(with, without);
    std::printf("%s: %06X with, %06X without (%d covered); beyond: %d with, %d without; %d pixels apart\n", c.name,
                Bytes(c.with), Bytes(c.without), covered, withTally.beyond, withoutTally.beyond, apart.beyond);
    EXPECT_GT(covered, 300);
    EXPECT_EQ(withTally.beyond, 0);
    EXPECT_EQ(withoutTally.beyond, 0);
    EXPECT_GE(Worst(Bytes(c.with), Bytes(c.without)), 20) << "the feature must show";
    EXPECT_GE(apart.beyond, covered - 40);
  }
}

// A special type (3-8) under the light and the fog of the scene: its
// vertex shader has neither, so the quad keeps its diffuse colour, where
// the standard material beside it is unlit by the sideways light and
// fogged.
TEST_F(ModelD3D9VariantPixels, TheSpecialTypesTakeNeitherLightNorFog) {
  const Rgb standard = Fogged(kBlack);
  for (int type = 0; type <= 8; ++type) {
    if (type == 1 || type == 2) continue;
    SCOPED_TRACE(type);
    const VariantCase c{"special type", {true, Fog::kOn},
                        [type](ModelMesh& m, bool) { m.material->base->type = type; }, kDiffuse, standard};
    int covered = 0;
    const Tally tally = Compare(Draw(c, true), Reference(type == 0 ? standard : kDiffuse, &covered));
    std::printf("type %d: %d covered, %d beyond\n", type, covered, tally.beyond);
    EXPECT_GT(covered, 300);
    EXPECT_EQ(tally.beyond, 0);
  }
}

}  // namespace
}  // namespace d3d9_variant_pixels
}  // namespace model_test
