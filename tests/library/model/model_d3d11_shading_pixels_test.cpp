// The Direct3D 11 model shader families at work: the hand-built quad drawn
// through the renderer on the OpenGL device (llvmpipe), each case once
// without and once with one feature of its family (fog, the texture
// scale, a normal map, a specular map, the second layer by blend, the toon
// gradations, brightness and sphere map, the special types' unlit
// picture, a shadow map over part of the quad), each picture against the
// per-pixel reference of
// model_shading_reference.h, and the feature shown to change the picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_MaxBrightness.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/image/base/RzBaseImage.h"
#include "tests/library/model/model_d3d11_pixel_fixture.h"
#include "tests/library/model/model_d3d11_shadow_map.h"
#include "tests/library/model/model_shading_reference.h"

namespace model_test {
namespace d3d11_shading {
namespace {

using namespace RuZiv;

constexpr int kAddressWrap = 1;
constexpr int kAddressClamp = 3;
constexpr std::uint32_t kFogColour = 0xC0D0E0;

// The quad turned and scaled alike on every axis (the normals keep their
// angles), off the pixel grid; view depth 4.5 to 9.
constexpr double kTurn = 0.4, kScale = 9.0;
const double kWorld[3][4] = {{kScale * std::cos(kTurn), -kScale* std::sin(kTurn), 0, 48.37},
                             {kScale * std::sin(kTurn), kScale* std::cos(kTurn), 0, 40.21},
                             {0, 0, kScale, 0}};
// The quad's list vertex i takes these first coordinates (the second set
// is twice them).
constexpr double kCornerU[4] = {0, 1, 1, 0}, kCornerV[4] = {0, 0, 1, 1};

ReferenceTexture Texture(int width, int height, const std::function<std::uint32_t(int, int)>& argb,
                         bool wrap = false) {
  ReferenceTexture t;
  t.width = width;
  t.height = height;
  t.wrap = wrap;
  t.argb.clear();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) t.argb.push_back(argb(x, y));
  return t;
}

std::uint32_t Argb(int a, int r, int g, int b) {
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// The textures the cases use.
const ReferenceTexture kPattern =
    Texture(4, 4, [](int x, int y) { return Argb(255, 60 + 60 * x, 250 - 50 * y, 90 + 40 * ((x + y) % 3)); });
const ReferenceTexture kWrappedPattern = Texture(
    4, 4, [](int x, int y) { return Argb(255, 60 + 60 * x, 250 - 50 * y, 90 + 40 * ((x + y) % 3)); }, true);
const ReferenceTexture kBumps = Texture(4, 4, [](int x, int y) {
  return Argb(255, 128 + (x % 2 == 0 ? 90 : -90), 128 + (y % 2 == 0 ? -70 : 70), 200);
});
const ReferenceTexture kFlatNormals = Texture(1, 1, [](int, int) { return Argb(255, 128, 128, 255); });
const ReferenceTexture kGradation =
    Texture(16, 1, [](int x, int) { return Argb(255 - 10 * x, 17 * x, 255 - 17 * x, 128); });
const ReferenceTexture kGreyGradation =
    Texture(16, 1, [](int x, int) { return Argb(255, 100 + 10 * x, 100 + 10 * x, 100 + 10 * x); });
const ReferenceTexture kClearGradation = Texture(1, 1, [](int, int) { return Argb(0, 0, 0, 0); });
const ReferenceTexture kWhite = Texture(1, 1, [](int, int) { return Argb(255, 255, 255, 255); });
const ReferenceTexture kSphere =
    Texture(8, 8, [](int x, int y) { return Argb(255, 30 * x, 30 * y, 200 - 20 * x); });
const ReferenceTexture kLayer = Texture(
    2, 2, [](int x, int y) { return Argb(x == y ? 220 : 70, 200 * x + 40, 180 - 120 * y, 60 + 150 * x * y); },
    true);

// The back end's brightness volume, lattice point (r, g, b).
Vec3 BrightnessTexel(int r, int g, int b) {
  unsigned char out[3] = {255, 255, 255};
  if (!(2 * r < 16 && 2 * g < 16 && 2 * b < 16))
    Graphics_D3D11_RGBToMaxBrightnessRGB(2 * r, 2 * g, 2 * b, &out[0], &out[1], &out[2]);
  return {out[0] / 255.0, out[1] / 255.0, out[2] / 255.0};
}

Vec3 Brightness(Vec3 colour) { return FullBrightness(colour, BrightnessTexel); }

// One picture's set-up: the mesh, the reference, the textures made.
struct Scene {
  ModelHandleData* model = nullptr;
  ModelMesh* mesh = nullptr;
  ModelMaterial* material = nullptr;
  ModelBaseMaterial* baseMaterial = nullptr;
  ReferenceShading shading;
  double scaleU = 1;
  bool normalMapped = false;
  bool lightingOn = true;
  bool fogOn = false;
  // The quad's middle along world x; with `shadowed` a shadow map covers
  // the quad left of `shadowEdge`.
  double middleX = 0;
  bool shadowed = false;
  double shadowEdge = 0;
  std::vector<ObjectHandle> graphs;
  int nextTexture = 0;

  // A graph of the texture's texels as the model's next texture; its index.
  int Use(const ReferenceTexture& texture) {
    graphics_test::TestImage image;
    EXPECT_EQ(BaseImage_CreateARGB8(texture.width, texture.height, image.get()), 0);
    for (int y = 0; y < texture.height; ++y)
      for (int x = 0; x < texture.width; ++x)
        std::memcpy(image.image.pixels + y * image.image.pitch + x * 4, &texture.argb[y * texture.width + x],
                    4);
    const ObjectHandle graph = Graphics_Graph_CreateFromBaseImage(image.get(), nullptr, 0, 0);
    EXPECT_GT(graph, 0);
    graphs.push_back(graph);
    const int index = nextTexture++;
    ModelTexture& t = model->textures[index];
    t.overrideSet = 1;
    t.overrideGraph = graph;
    t.filterMode = 1;
    t.scaleU = t.scaleV = 1.0f;
    t.addressU = t.addressV = texture.wrap ? kAddressWrap : kAddressClamp;
    return index;
  }
};

struct ShadingCase {
  const char* name;
  // Before the model is made: whether the quad's material has a normal map.
  bool normalMapped;
  // The case's set-up without (false) and with (true) its feature.
  std::function<void(Scene&, bool)> apply;
};

// The lit baseline: one directional light, a standard material on the
// pattern texture, specular on.
void Baseline(Scene& s) {
  ModelMaterial& m = *s.material;
  const LitColours colours{{0.9f, 0.8f, 0.7f, 1.0f},   {0.3f, 0.3f, 0.4f, 1.0f}, {0.6f, 0.4f, 0.2f, 1.0f},
                           {0.05f, 0.02f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f, 1.0f}, 8.0f};
  colours.ApplyTo(&m);
  m.blendMode = 0;
  m.blendParam = 255;
  m.diffuseTextureCount = 1;
  m.diffuseTexture = s.Use(kPattern);
  m.diffuseGradationTexture = -1;
  m.specularGradationTexture = -1;
  m.sphereMapTexture = -1;
  ReferenceShading& r = s.shading;
  auto rgb = [](const float(&c)[4]) { return Vec3{c[0], c[1], c[2]}; };
  r.diffuse = rgb(colours.diffuse);
  r.ambient = rgb(colours.ambient);
  r.specular = rgb(colours.specular);
  r.emissive = rgb(colours.emissive);
  r.globalAmbient = rgb(colours.globalAmbient);
  r.power = colours.power;
  r.specularOn = true;
  r.diffuseMap = kPattern;
  r.lights = {{{0.3, -0.4, 0.8}, {0.5, 0.4, 0.3}, {0.1, 0.15, 0.2}, {0.5, 0.5, 0.5}}};
}

void Toon(Scene& s, int type, const ReferenceTexture& ramp, const ReferenceTexture& highlightRamp) {
  s.baseMaterial->type = type;
  s.shading.type = type;
  s.material->diffuseGradationTexture = s.Use(ramp);
  s.shading.diffuseRamp = &ramp;
  s.material->specularGradationTexture = s.Use(highlightRamp);
  s.shading.specularRamp = &highlightRamp;
}

void Fog(Scene& s, bool on) {
  if (!on) return;
  s.fogOn = true;
  // The range Draw sends.
  s.shading.fogStart = 0;
  s.shading.fogEnd = 20;
  s.shading.fogColour = {0xC0 / 255.0, 0xD0 / 255.0, 0xE0 / 255.0};
}

void Unlit(Scene& s) {
  s.lightingOn = false;
  s.shading.lightingOn = false;
}

void SecondLayer(Scene& s, bool on, int blend) {
  if (!on) return;
  s.material->diffuseTextureCount = 2;
  s.material->secondDiffuseTexture = s.Use(kLayer);
  s.material->secondTextureBlend = blend;
  s.shading.secondLayer = &kLayer;
  s.shading.secondBlend = blend;
}

// A shadow map (holding depth 0) over the quad's part left of a line near
// its middle, off the pixel centres; the first light casts into it.
void ShadowOverPart(Scene& s, bool on) {
  if (!on) return;
  s.shadowed = true;
  const double edge = std::floor(s.middleX) + 0.25;
  s.shadowEdge = edge;
  s.shading.inShadowOfFirstLight = [edge](const Vec3& p) { return p.x <= edge && p.x >= edge - 2000.0; };
}

// With more than three lights the first pair of families lights by the
// count of lights: three dimmer ones join the baseline's.
void FourLights(Scene& s, bool on) {
  if (!on) return;
  for (const Vec3 direction : {Vec3{-0.5, 0.2, 0.7}, Vec3{0.1, 0.6, 0.9}, Vec3{0.4, 0.4, 0.5}})
    s.shading.lights.push_back({direction, {0.2, 0.1, 0.15}, {0.05, 0.0, 0.05}, {0.2, 0.3, 0.1}});
}

// Toon type 2 with no gradation to speak of, and (on) the sphere map by
// the material's mode (1 added, 2 multiplied).
void SphereMap(Scene& s, bool on, int mode) {
  Toon(s, 2, kClearGradation, kClearGradation);
  if (!on) return;
  s.material->sphereMapTexture = s.Use(kSphere);
  s.material->sphereMapMode = mode;
  s.shading.sphereMap = &kSphere;
  s.shading.sphereMode = mode;
}

// A lit material with a specular map and a highlight; on, the special
// type, which draws it unlit.
void Special(Scene& s, bool on, int type) {
  std::fill(s.material->specular, s.material->specular + 3, 1.0f);
  s.shading.specular = {1, 1, 1};
  s.material->specularMapCount = 1;
  s.material->specularMapTexture = s.Use(kPattern);
  s.shading.specularMap = kPattern;
  if (!on) return;
  s.baseMaterial->type = type;
  s.shading.type = type;
}

class ModelD3D11ShadingPixels : public ModelD3D11LitPixels {
 protected:
  void TearDown() override {
    Graphics_DrawState_SwitchFog(0);
    ModelD3D11LitPixels::TearDown();
  }

  // A model of the hand-built base with `textureCount` textures, the quad's
  // material normal-mapped when asked, its list vertices on kCornerU/V.
  Scene MakeScene(bool normalMapped) {
    for (int i = 0; i < 4; ++i) {
      ModelBaseVertexRecord& r = geometry_.vertices[0][geometry_.vertexIndices[0][i]];
      r.uv[0][0] = static_cast<float>(kCornerU[i]), r.uv[0][1] = static_cast<float>(kCornerV[i]);
      r.uv[1][0] = static_cast<float>(2 * kCornerU[i]), r.uv[1][1] = static_cast<float>(2 * kCornerV[i]);
    }
    const ObjectHandle base = builder_->MakeBase(HandModelLayout(0, 8));
    geometry_.Attach(ModelBuilder::Base(base));
    ModelBaseMaterial& material = ModelBuilder::Base(base)->materials[0];
    material.normalMapCount = normalMapped ? 1 : 0;
    Scene s;
    s.model = ModelBuilder::Model(builder_->MakeModel(base));
    EXPECT_EQ(Model_Hardware_CreateBaseBuffers(base, 1, 0), 0);
    s.mesh = &s.model->meshes[0];
    s.material = s.mesh->material;
    s.baseMaterial = &material;
    s.mesh->base->usesVertexDiffuse = 0;
    s.mesh->base->usesVertexSpecular = 0;
    s.mesh->effective.opacity = 1.0f;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) s.model->frames[0].world.m[r][c] = static_cast<float>(kWorld[r][c]);
    for (const ModelPositionRigid& p : geometry_.rigid)
      s.middleX += 0.25 * (kWorld[0][0] * p.position[0] + kWorld[0][1] * p.position[1] +
                           kWorld[0][2] * p.position[2] + kWorld[0][3]);
    return s;
  }

  // Draws the scene's quad, its directional lights made for the draw, in
  // the scene's fog; the picture read back.
  graphics_test::Picture Draw(Scene& s) {
    std::vector<LightRecord> lights;
    for (const ReferenceLight& l : s.shading.lights) {
      LightRecord record{};
      record.kind = kLightKindDirectional;
      const Vec3 colours[3] = {l.diffuse, l.ambient, l.specular};
      float* fields[3] = {record.diffuse, record.ambient, record.specular};
      for (int c = 0; c < 3; ++c) {
        const float rgba[4] = {static_cast<float>(colours[c].x), static_cast<float>(colours[c].y),
                               static_cast<float>(colours[c].z), 1.0f};
        std::copy(rgba, rgba + 4, fields[c]);
      }
      const float direction[3] = {static_cast<float>(l.direction.x), static_cast<float>(l.direction.y),
                                  static_cast<float>(l.direction.z)};
      std::copy(direction, direction + 3, record.direction);
      record.range = 500.0f;
      record.attenuation0 = 1.0f;
      lights.push_back(record);
    }
    Graphics_DrawState_SwitchFog(s.fogOn ? 1 : 0);
    if (s.fogOn) {
      Graphics_DrawState_SetFogRange(0.0f, 20.0f);
      // Linear, as the front end's defaults send it (this fixture starts
      // the back end alone).
      Graphics_D3D11_SetFogKind(3);
      Graphics_D3D11_SetFogRgb(kFogColour);
    }
    if (s.scaleU != 1) s.model->textures[s.material->diffuseTexture].scaleU = static_cast<float>(s.scaleU);
    std::optional<D3D11ShadowMapInSlot> shadow;
    if (s.shadowed) shadow.emplace(ShadowLeftOf(s.shadowEdge).rows, 0.0f);
    graphics_test::Picture drawn = DrawLit(s.model, s.mesh, lights, s.lightingOn);
    shadow.reset();
    Graphics_DrawState_SwitchFog(0);
    Graphics_D3D11_SetFogKind(0);
    return drawn;
  }

  // The reference picture of the scene: each pixel centre inside the quad
  // shaded from the vertices' attributes interpolated there (by the
  // reference shading unless `shade` is given), the colour blended over
  // the background by its alpha.
  std::vector<std::uint32_t> Expected(const Scene& s, int* covered,
                                      const std::function<Texel(const ReferencePixel&)>& shade = {}) {
    std::vector<Vec3> at, normals, tangents, binormals;
    std::vector<Point> screen;
    auto world = [](const float* v, double w) {
      return Vec3{kWorld[0][0] * v[0] + kWorld[0][1] * v[1] + kWorld[0][2] * v[2] + w * kWorld[0][3],
                  kWorld[1][0] * v[0] + kWorld[1][1] * v[1] + kWorld[1][2] * v[2] + w * kWorld[1][3],
                  kWorld[2][0] * v[0] + kWorld[2][1] * v[1] + kWorld[2][2] * v[2] + w * kWorld[2][3]};
    };
    for (int i = 0; i < 4; ++i) {
      const int record = static_cast<int>(geometry_.vertexIndices[0][i]);
      const ModelBaseNormalRecord& n = geometry_.normals[geometry_.vertices[0][record].normalIndex];
      at.push_back(world(geometry_.rigid[i].position, 1));
      normals.push_back(world(n.normal, 0));
      tangents.push_back(world(n.tangent, 0));
      binormals.push_back(world(n.binormal, 0));
      screen.push_back({at.back().x, at.back().y});
    }
    const Vec3 background{0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0};
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(kWidth) * kHeight, kBackground);
    *covered = PaintEach(&expected, screen, geometry_.quadIndices, 2, 0.5,
                         [&](const std::uint16_t* k, const double* w) {
                           ReferencePixel p;
                           for (int j = 0; j < 3; ++j) {
                             p.position = p.position + w[j] * at[k[j]];
                             p.normal = p.normal + w[j] * normals[k[j]];
                             p.tangent = p.tangent + w[j] * tangents[k[j]];
                             p.binormal = p.binormal + w[j] * binormals[k[j]];
                             p.u += w[j] * kCornerU[k[j]] * s.scaleU;
                             p.v += w[j] * kCornerV[k[j]];
                             p.u1 += w[j] * 2 * kCornerU[k[j]];
                             p.v1 += w[j] * 2 * kCornerV[k[j]];
                           }
                           const Texel shaded = shade ? shade(p) : ReferenceShade(s.shading, p, Brightness);
                           const Vec3 out = shaded.a * Clamped(shaded.rgb) + (1 - shaded.a) * background;
                           return Packed(out.x, out.y, out.z);
                         });
    return expected;
  }
};

// Pixels whose colour differs by more than 8 in a channel.
int Changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  int changed = 0;
  for (std::size_t i = 0; i < a.size(); ++i) changed += Worst(a[i], b[i]) > 8 ? 1 : 0;
  return changed;
}

TEST_F(ModelD3D11ShadingPixels, EachFamilysFeatureChangesThePictureAsTheReferenceSays) {
  const ShadingCase cases[] = {
      {"fog, lit standard", false, [](Scene& s, bool on) { Fog(s, on); }},
      {"fog, unlit standard", false,
       [](Scene& s, bool on) {
         Unlit(s);
         Fog(s, on);
       }},
      {"fog, lit toon type 2", false,
       [](Scene& s, bool on) {
         Toon(s, 2, kGradation, kGradation);
         Fog(s, on);
       }},
      {"texture scale", false,
       [](Scene& s, bool on) {
         ModelTexture& t = s.model->textures[s.material->diffuseTexture];
         t.addressU = t.addressV = kAddressWrap;
         s.shading.diffuseMap = kWrappedPattern;
         if (on) s.scaleU = 2.0;
       }},
      {"normal map", true,
       [](Scene& s, bool on) {
         s.baseMaterial->normalMapTexture = s.Use(on ? kBumps : kFlatNormals);
         s.shading.normalMap = on ? &kBumps : &kFlatNormals;
       }},
      {"specular map", false,
       [](Scene& s, bool on) {
         // A broad, bright highlight.
         std::fill(s.material->specular, s.material->specular + 3, 1.0f);
         s.material->power = 1.0f;
         s.shading.specular = {1, 1, 1};
         s.shading.power = 1;
         if (!on) return;
         s.material->specularMapCount = 1;
         s.material->specularMapTexture = s.Use(kPattern);
         s.shading.specularMap = kPattern;
       }},
      {"second layer by its alpha, lit", false, [](Scene& s, bool on) { SecondLayer(s, on, 0); }},
      {"second layer added, lit", false, [](Scene& s, bool on) { SecondLayer(s, on, 1); }},
      {"second layer multiplied, unlit", false,
       [](Scene& s, bool on) {
         Unlit(s);
         SecondLayer(s, on, 2);
       }},
      {"second layer multiplied twice, unlit", false,
       [](Scene& s, bool on) {
         Unlit(s);
         SecondLayer(s, on, 3);
       }},
      {"toon type 1 diffuse gradation by its alpha", false,
       [](Scene& s, bool on) { Toon(s, 1, on ? kGradation : kClearGradation, kClearGradation); }},
      {"toon type 1 diffuse gradation multiplied", false,
       [](Scene& s, bool on) {
         Toon(s, 1, on ? kGreyGradation : kWhite, kClearGradation);
         s.material->diffuseGradationBlend = 2;
         s.shading.diffuseRampBlend = 2;
       }},
      {"toon type 1 specular gradation by its alpha", false,
       [](Scene& s, bool on) { Toon(s, 1, kClearGradation, on ? kGradation : kClearGradation); }},
      {"toon type 1 specular gradation added", false,
       [](Scene& s, bool on) {
         Toon(s, 1, kClearGradation, on ? kGreyGradation : kClearGradation);
         s.material->specularGradationBlend = 1;
         s.shading.specularRampBlend = 1;
       }},
      {"toon type 1 unlit", false,
       [](Scene& s, bool on) {
         Unlit(s);
         Toon(s, 1, on ? kGradation : kClearGradation, kClearGradation);
       }},
      {"toon type 2 gradation", false,
       [](Scene& s, bool on) { Toon(s, 2, on ? kGradation : kClearGradation, kClearGradation); }},
      {"toon type 2 sphere map added", false, [](Scene& s, bool on) { SphereMap(s, on, 1); }},
      {"toon type 2 sphere map multiplied", false, [](Scene& s, bool on) { SphereMap(s, on, 2); }},
      {"toon type 1, four lights (first pair)", false,
       [](Scene& s, bool on) {
         Toon(s, 1, kGradation, kClearGradation);
         FourLights(s, on);
       }},
      {"toon type 2, four lights (first pair)", false,
       [](Scene& s, bool on) {
         SphereMap(s, true, 1);
         FourLights(s, on);
       }},
      {"toon type 2 unlit", false,
       [](Scene& s, bool on) {
         Unlit(s);
         Toon(s, 2, on ? kGradation : kClearGradation, kClearGradation);
       }},
      {"shadow map over part of the quad, standard", false, [](Scene& s, bool on) { ShadowOverPart(s, on); }},
      {"shadow map over part of the quad, toon type 1", false,
       [](Scene& s, bool on) {
         Toon(s, 1, kGradation, kClearGradation);
         ShadowOverPart(s, on);
       }},
      {"shadow map over part of the quad, toon type 2", false,
       [](Scene& s, bool on) {
         Toon(s, 2, kGradation, kClearGradation);
         ShadowOverPart(s, on);
       }},
      {"special type 3", false, [](Scene& s, bool on) { Special(s, on, 3); }},
      {"special type 4", false, [](Scene& s, bool on) { Special(s, on, 4); }},
      {"special type 5", false, [](Scene& s, bool on) { Special(s, on, 5); }},
      {"special type 6", false, [](Scene& s, bool on) { Special(s, on, 6); }},
      {"special type 7", false, [](Scene& s, bool on) { Special(s, on, 7); }},
      // The special types draw without lights and fog: the reference
      // leaves both out whatever the scene has.
      {"special type 8, fog and lights ignored", false,
       [](Scene& s, bool on) {
         Special(s, on, 8);
         Fog(s, on);
       }},
  };
  ASSERT_EQ(SendPixelProjection(0.05f), 0);
  for (const ShadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> pictures[2];
    for (const bool on : {false, true}) {
      Scene s = MakeScene(c.normalMapped);
      ASSERT_NE(s.model, nullptr);
      s.shading.lightingOn = true;
      Baseline(s);
      c.apply(s, on);
      const graphics_test::Picture drawn = Draw(s);
      ASSERT_EQ(drawn.width, kWidth);
      int covered = 0;
      const Tally tally = Compare(drawn.pixels, Expected(s, &covered));
      std::printf("%s, %s: %d pixels covered: %d equal, %d within 2, %d beyond\n", c.name, on ? "on" : "off",
                  covered, tally.equal, tally.near, tally.beyond);
      EXPECT_GT(covered, 500);
      EXPECT_EQ(tally.beyond, 0);
      pictures[on ? 1 : 0] = drawn.pixels;
      for (const ObjectHandle graph : s.graphs) Graphics_Graph_Delete(graph);
    }
    EXPECT_GT(Changed(pictures[0], pictures[1]), 100);
  }
}

// Drawing into a shadow map writes what the shadow read compares against:
// each pixel's depth (here the projection's 0.05 x world z) in every
// colour channel, for a toon and a standard material alike, not the
// texture's colours.
TEST_F(ModelD3D11ShadingPixels, DrawingIntoAShadowMapWritesTheDepth) {
  constexpr float kDepthScale = 0.05f;
  ASSERT_EQ(SendPixelProjection(kDepthScale), 0);
  for (const int type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    Scene s = MakeScene(false);
    ASSERT_NE(s.model, nullptr);
    Baseline(s);
    if (type != 0) Toon(s, type, kGradation, kGradation);
    g_GraphicsState.shadowMapDrawing = 1;
    const graphics_test::Picture drawn = Draw(s);
    g_GraphicsState.shadowMapDrawing = 0;
    ASSERT_EQ(drawn.width, kWidth);
    int covered = 0;
    const auto depth = [](const ReferencePixel& p) {
      const double z = kDepthScale * p.position.z;
      return Texel{{z, z, z}, 1.0};
    };
    const Tally tally = Compare(drawn.pixels, Expected(s, &covered, depth));
    EXPECT_GT(covered, 500);
    EXPECT_EQ(tally.beyond, 0) << tally.equal << " equal, " << tally.near << " within 2";
    for (const ObjectHandle graph : s.graphs) Graphics_Graph_Delete(graph);
  }
}

}  // namespace
}  // namespace d3d11_shading
}  // namespace model_test
