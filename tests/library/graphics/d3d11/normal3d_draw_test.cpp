// Non-model 3D drawing on Direct3D 11: which shader pair the 3D choice
// takes for each blend kind, alpha test, fog mode and light set, and a lit,
// fogged triangle drawn on the OpenGL device (llvmpipe) through that choice
// under the camera a new draw target gets, against colours worked out here
// from the lighting and fog formulas.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsLights.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/RzGraphicsTransform.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_DirectDraw.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Draw2DSettings.h"
#include "library/graphics/d3d11/draw/RzGraphicsD3D11_Normal3DVariants.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_CommonBuffers.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ConstBuffers.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_InputLayouts.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_ShaderCode.h"
#include "library/graphics/d3d11/program/RzGraphicsD3D11_Shaders.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d11/d3d11.h"
#include "platform/directx/d3d11/d3d11_gl.h"
#include "tests/library/graphics/d3d11/d3d11_picture.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kViewWidth = 64;
constexpr int kViewHeight = 48;

class Normal3DTest : public GraphicsTest {
 protected:
  void Start(bool drawing) {
    savedSettings_ = g_D3D11Draw2DSettings;
    g_D3D11Draw2DSettings = D3D11Draw2DSettings{};
    directx::SetAvailable(directx::Interface::Direct3D11, true);
    d3d11::UseRecordingDevices(!drawing);
    if (Graphics_Hardware_Start() != 0 || g_GraphicsHardware.activeApi != kGraphicsApiD3D11)
      GTEST_SKIP() << "no Direct3D 11 device: " << d3d11::LastDeviceFailure();
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    started_ = true;
    SwitchOffCachedLights();
  }
  void TearDown() override {
    if (started_) {
      SwitchOffCachedLights();
      if (targetView_ != nullptr) targetView_->Release();
      if (target_ != nullptr) target_->Release();
      Graphics_Light_FreeTable();
      Graphics_Hardware_Terminate();
      g_D3D11Draw2DSettings = savedSettings_;
    }
    d3d11::RestoreDeviceSwitches();
  }

  // The default state leaves the state cache's light switches as an
  // earlier device had them.
  static void SwitchOffCachedLights() {
    for (int slot = 0; slot < kD3D11LightCount; ++slot) Graphics_D3D11_EnableLight(slot, 0);
  }

  // The state cache's lights: the kinds given take slots 0, 1, ... in turn,
  // and the front end counts them in use.
  static void Lights(std::vector<int> kinds) {
    g_GraphicsState.lights.appliedCount = static_cast<int>(kinds.size());
    for (int slot = 0; slot < kD3D11LightCount; ++slot) {
      LightRecord light{};
      light.kind = slot < static_cast<int>(kinds.size()) ? kinds[slot] : 1;
      light.range = 100;
      light.attenuation0 = 1;
      Graphics_D3D11_SetLight(slot, &light);
      Graphics_D3D11_EnableLight(slot, slot < static_cast<int>(kinds.size()) ? 1 : 0);
    }
  }

  bool started_ = false;
  D3D11Draw2DSettings savedSettings_{};
  d3d11::ID3D11Texture2D* target_ = nullptr;
  d3d11::ID3D11RenderTargetView* targetView_ = nullptr;
};

// The number of a combination of light kinds in the package's maps: every
// non-increasing sequence of kinds 0-3 of its length, counted with the
// first kind outermost.
void CountSequences(std::vector<int>& sequence, std::size_t length, const std::vector<int>& wanted,
                    int* number, int* found) {
  if (sequence.size() == length) {
    if (sequence == wanted) *found = *number;
    ++*number;
    return;
  }
  const int top = sequence.empty() ? 3 : sequence.back();
  for (int kind = 0; kind <= top; ++kind) {
    sequence.push_back(kind);
    CountSequences(sequence, length, wanted, number, found);
    sequence.pop_back();
  }
}
int CombinationNumber(std::vector<int> kinds) {
  std::vector<int> sequence;
  int number = 0, found = -1;
  CountSequences(sequence, kinds.size(), kinds, &number, &found);
  return found;
}
int CombinationNumber(int a, int b, int c) { return CombinationNumber({a, b, c}); }

TEST_F(Normal3DTest, TheChoiceFollowsBlendKindAlphaTestFogAndTheLightsInUse) {
  Start(false);
  if (IsSkipped()) return;
  struct Case {
    const char* name;
    int blendMode;
    int alphaRef, alphaMode;
    int fogOn, fogKind;
    int lighting;
    std::vector<int> lights;
    int vertexSlot, pixelSlot;
  };
  // Blend mode 2 (add) has pixel-shader kind 0 and mode 4 (multiply) kind
  // 0 too; the kinds are taken from the blend table below.
  const int kindAdd = g_D3D11BlendModeTable[2].pixelShaderKind;
  const int kindSubtract = g_D3D11BlendModeTable[16].pixelShaderKind;
  const Case cases[] = {
      {"unlit, no fog", 0, -1, 5, 0, 3, 0, {}, 0, 2528},
      {"fog switched on but unlit", 0, -1, 5, 1, 3, 0, {}, 3, 2528},
      {"exponential fog", 0, -1, 5, 1, 1, 0, {}, 1, 2528},
      {"alpha test with a comparison of its own", 0, 10, 3, 0, 3, 0, {}, 0, 2529},
      {"greater-than alpha test is the plain kind", 0, 10, 5, 0, 3, 0, {}, 0, 2528},
      {"added", 2, -1, 5, 0, 3, 0, {}, 0, 2528 + kindAdd * 2},
      {"subtracted reads row 16", 3, -1, 5, 0, 3, 0, {}, 0, 2528 + kindSubtract * 2},
      {"lit by the default light", 0, -1, 5, 0, 3, 1, {3}, 14 + CombinationNumber(3, 0, 0) * 8, 2528},
      {"lit and fogged", 0, -1, 5, 1, 3, 1, {3, 2, 1}, 14 + CombinationNumber(3, 2, 1) * 8 + 3, 2528},
      {"lights out of order are sorted", 0, -1, 5, 0, 3, 1, {1, 3}, 14 + CombinationNumber(3, 1, 0) * 8, 2528},
      {"more than three lights are lit per pixel", 0, -1, 5, 1, 3, 1, {1, 3, 2, 3, 1},
       10 + 3, 174 + CombinationNumber({3, 3, 2, 1, 1, 0}) * 28},
      {"per pixel with its own alpha test", 0, 10, 3, 0, 3, 1, {3, 3, 3, 3, 3, 3},
       10, 174 + CombinationNumber({3, 3, 3, 3, 3, 3}) * 28 + 1},
      {"four lights, unlit", 0, -1, 5, 0, 3, 0, {3, 3, 3, 3}, 0, 2528},
      {"lit without lights", 0, -1, 5, 0, 3, 1, {}, 14, 2528},
  };
  ASSERT_EQ(Graphics_D3D11_ShaderCode_ExpandNormal3D(), 1);
  for (const Case& c : cases) {
    g_D3D11Draw2DSettings.blendMode = c.blendMode;
    Graphics_D3D11_StateCache_SetAlphaTestRef(c.alphaRef);
    Graphics_D3D11_StateCache_SetAlphaTestMode(c.alphaMode);
    Graphics_D3D11_SetFogKind(c.fogKind);
    Graphics_D3D11_SwitchFog(c.fogOn);
    Graphics_D3D11_SetLighting(c.lighting);
    Lights(c.lights);
    const D3D11Normal3DChoice choice = Graphics_D3D11_Normal3D_Choose();
    EXPECT_EQ(choice.vertexSlot, c.vertexSlot) << c.name;
    EXPECT_EQ(choice.pixelSlot, c.pixelSlot) << c.name;
    // Every reachable slot holds code and becomes a bound shader pair.
    ASSERT_EQ(Graphics_D3D11_Shader_Normal3DDraw_Setup(), 1) << c.name;
    EXPECT_EQ(g_D3D11StateCache.vertexShader, g_D3D11Normal3DVertexShaders[c.vertexSlot]) << c.name;
    EXPECT_EQ(g_D3D11StateCache.pixelShader, g_D3D11Normal3DPixelShaders[c.pixelSlot - kD3D11Normal3DVertexSlots])
        << c.name;
    EXPECT_EQ(g_D3D11StateCache.vertexShaderStandard, 0) << c.name;
  }
}

TEST_F(Normal3DTest, EveryReachableVariantIsMadeByTheDevice) {
  Start(true);
  if (IsSkipped()) return;
  ASSERT_EQ(Graphics_D3D11_ShaderCode_ExpandNormal3D(), 1);
  int made = 0;
  for (int slot = 0; slot < kD3D11Normal3DCodeCount; ++slot) {
    const D3D11ShaderCode& code = g_D3D11Normal3DShaderCode[slot];
    if (code.size == 0) continue;
    if (slot < kD3D11Normal3DVertexSlots) {
      d3d11::ID3D11VertexShader* shader = nullptr;
      ASSERT_EQ(GraphicsApi_ID3D11Device_CreateVertexShader(code.code, static_cast<d3d11::SIZE_T>(code.size), nullptr,
                                                            &shader),
                win32::S_OK)
          << "slot " << slot << ": " << d3d11::LastShaderMessage(g_D3D11Device);
      shader->Release();
    } else {
      d3d11::ID3D11PixelShader* shader = nullptr;
      ASSERT_EQ(GraphicsApi_ID3D11Device_CreatePixelShader(code.code, static_cast<d3d11::SIZE_T>(code.size), nullptr,
                                                           &shader),
                win32::S_OK)
          << "slot " << slot << ": " << d3d11::LastShaderMessage(g_D3D11Device);
      shader->Release();
    }
    ++made;
  }
  // Unlit, three- and six-light vertex shaders by fog mode (4 + 20 x 4 +
  // 4); six-light pixel shaders (84 x 28) and the plain ones (14 + 56).
  EXPECT_EQ(made, 2510);
}

// ---- The drawn triangle -------------------------------------------------

struct Vec {
  double x, y, z;
};
Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Scale(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec Normalise(Vec a) { return Scale(a, 1.0 / std::sqrt(Dot(a, a))); }

void PutFloat(std::vector<std::uint8_t>& bytes, std::size_t at, float value) { std::memcpy(&bytes[at], &value, 4); }

// A light as the test gives it, in world space.
struct TestLight {
  int kind;
  Vec colour;  // diffuse
  Vec ambient;
  Vec position;
  Vec direction;
  double range, attenuation0, attenuation1, theta, phi, falloff;
};

struct Material {
  Vec ambient;
  Vec emissive;
};

// Fixed-function lighting of a point with the normal (both in world space;
// the camera turns nothing): the material's ambient times the global and
// every light's ambient, plus the diffuse colour times each light's
// diffuse by the cosine to the normal; point and spot lights end at their
// range and weaken with 1 / (a0 + a1 d), spot lights fade from the inner
// to the outer cone by the falloff power. Clamped to 0-1.
Vec LitColour(Vec point, Vec normal, Vec diffuseColour, const std::vector<TestLight>& lights, const Material& m,
              Vec globalAmbient) {
  Vec ambient{globalAmbient.x * m.ambient.x + m.emissive.x, globalAmbient.y * m.ambient.y + m.emissive.y,
              globalAmbient.z * m.ambient.z + m.emissive.z};
  Vec diffuse{0, 0, 0};
  for (const TestLight& l : lights) {
    Vec toLight{};
    double strength = 1;
    if (l.kind == 3) {
      toLight = Scale(Normalise(l.direction), -1);
    } else {
      const Vec offset = Sub(l.position, point);
      const double d = std::sqrt(Dot(offset, offset));
      if (d > l.range) continue;
      toLight = Scale(offset, 1 / d);
      strength = 1 / (l.attenuation0 + l.attenuation1 * d);
      if (l.kind == 2) {
        const double rho = Dot(Scale(toLight, -1), Normalise(l.direction));
        const double inner = std::cos(l.theta / 2), outer = std::cos(l.phi / 2);
        strength *= rho > inner ? 1.0 : rho <= outer ? 0.0 : std::pow((rho - outer) / (inner - outer), l.falloff);
      }
    }
    ambient = Add(ambient, Scale(Vec{l.ambient.x * m.ambient.x, l.ambient.y * m.ambient.y, l.ambient.z * m.ambient.z},
                                 strength));
    diffuse = Add(diffuse, Scale(l.colour, strength * std::max(0.0, Dot(normal, toLight))));
  }
  const auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
  return {clamp(ambient.x + diffuse.x * diffuseColour.x), clamp(ambient.y + diffuse.y * diffuseColour.y),
          clamp(ambient.z + diffuse.z * diffuseColour.z)};
}

struct TriangleCase {
  const char* name;
  std::vector<TestLight> lights;
  // Up to three lights are lit at the corners and the colours blended
  // across; more are lit at every pixel.
  bool perPixel;
  // 1 exponential, 2 squared exponential (with the density), 3 linear.
  int fogKind = 3;
  float fogDensity = 0;
  // How the triangle reaches the device: by hand through the chosen
  // shader pair, or through the back end's direct draws of the 3D vertex
  // form (plain or indexed), which make the choice themselves.
  enum class Route { kByHand, kDirect, kIndexedDirect } route = Route::kByHand;
};

// The fog factor at a view depth (1 keeps the colour, 0 is all fog).
double FogFactor(int kind, double depth, double start, double end, double density) {
  switch (kind) {
    case 1:
      return std::exp(-depth * density);
    case 2:
      return std::exp(-(depth * density) * (depth * density));
    default:
      return std::clamp((end - depth) / (end - start), 0.0, 1.0);
  }
}

void PrintTo(const TriangleCase& c, std::ostream* out) { *out << c.name; }

class Normal3DTriangleTest : public Normal3DTest, public ::testing::WithParamInterface<TriangleCase> {};

TEST_P(Normal3DTriangleTest, ALitFoggedTriangleShowsTheLightAndFogFormulas) {
  Start(true);
  if (IsSkipped()) return;
  const TriangleCase& test = GetParam();
  GraphicsState& g = g_GraphicsState;
  // The render target, and the camera a new 64 x 48 target gets.
  const d3d11::D3D11_TEXTURE2D_DESC desc = {
      kViewWidth,
      kViewHeight,
      1,
      1,
      dxgi::DXGI_FORMAT_R8G8B8A8_UNORM,
      {1, 0},
      d3d11::D3D11_USAGE_DEFAULT,
      d3d11::D3D11_BIND_RENDER_TARGET | d3d11::D3D11_BIND_SHADER_RESOURCE,
      0,
      0};
  ASSERT_EQ(GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &target_), win32::S_OK);
  ASSERT_EQ(GraphicsApi_ID3D11Device_CreateRenderTargetView(target_, nullptr, &targetView_), win32::S_OK);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetDepthStencilBuffer(nullptr, nullptr), 0);
  ASSERT_EQ(Graphics_D3D11_StateCache_SetRenderTarget(target_, targetView_, 0), 0);
  g.drawTargets[0] = kDrawTargetStoredSize;
  g.targetWidth = kViewWidth;
  g.targetHeight = kViewHeight;
  g.viewCentreScale = 1.0f;
  ASSERT_EQ(Graphics_DrawTarget_ApplyCamera(kDrawTargetStoredSize), 0);
  // The world turns the triangle 30 degrees about z and moves it.
  const double angle = 30 * 3.14159265358979323846 / 180;
  const double c = std::cos(angle), s = std::sin(angle);
  const Vec move{30, 20, 10};
  Matrix4D world{};
  ModelMath_Mat4IdentityD(&world);
  world.m[0] = c, world.m[1] = s, world.m[4] = -s, world.m[5] = c;
  world.m[12] = move.x, world.m[13] = move.y, world.m[14] = move.z;
  ASSERT_EQ(Graphics_Transform_SetWorldMatrixD(&world), 0);
  const auto toWorld = [&](Vec p) { return Vec{p.x * c - p.y * s + move.x, p.x * s + p.y * c + move.y, p.z + move.z}; };

  // The lights, lighting and linear fog through the front end.
  Graphics_Light_FreeTable();
  for (const TestLight& l : test.lights) {
    FrontLight* record = Graphics_Light_Lookup(Graphics_Light_Create());
    ASSERT_NE(record, nullptr);
    LightRecord& p = record->parameters;
    p.kind = l.kind;
    const float colour[3] = {static_cast<float>(l.colour.x), static_cast<float>(l.colour.y), static_cast<float>(l.colour.z)};
    const float ambient[3] = {static_cast<float>(l.ambient.x), static_cast<float>(l.ambient.y), static_cast<float>(l.ambient.z)};
    for (int i = 0; i < 3; ++i) p.diffuse[i] = colour[i], p.ambient[i] = ambient[i], p.specular[i] = 0;
    p.position[0] = static_cast<float>(l.position.x), p.position[1] = static_cast<float>(l.position.y);
    p.position[2] = static_cast<float>(l.position.z);
    p.direction[0] = static_cast<float>(l.direction.x), p.direction[1] = static_cast<float>(l.direction.y);
    p.direction[2] = static_cast<float>(l.direction.z);
    p.range = static_cast<float>(l.range);
    p.attenuation0 = static_cast<float>(l.attenuation0);
    p.attenuation1 = static_cast<float>(l.attenuation1);
    p.attenuation2 = 0;
    p.theta = static_cast<float>(l.theta);
    p.phi = static_cast<float>(l.phi);
    p.falloff = static_cast<float>(l.falloff);
  }
  ASSERT_EQ(Graphics_DrawState_SwitchLighting(1), 0);
  ASSERT_EQ(Graphics_Light_ApplyAll(), 0);
  const float fogStart = 40.0f, fogEnd = 160.0f;
  const std::uint32_t fogColour = 0x4080C0;
  Graphics_Hardware_SetFogKind(test.fogKind);
  Graphics_Hardware_SetFogRgb(fogColour);
  ASSERT_EQ(Graphics_DrawState_SetFogRange(fogStart, fogEnd), 0);
  g_D3D11StateCache.fogDensity = test.fogDensity;
  Graphics_D3D11_StateCache_RefreshFogParam();
  ASSERT_EQ(Graphics_DrawState_SwitchFog(1), 0);
  const Material material{{0.5, 0.5, 0.5}, {0.05, 0.0, 0.1}};
  const MaterialSettings settings = {{0.8f, 0.8f, 0.8f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {0, 0, 0, 0}, {0.05f, 0.0f, 0.1f, 0.0f}, 20.0f};
  ASSERT_EQ(Graphics_D3D11_StateCache_SetMaterial(&settings), 0);
  const Vec globalAmbient{0.1, 0.1, 0.1};
  const float globalAmbientF[4] = {0.1f, 0.1f, 0.1f, 0.0f};
  ASSERT_EQ(Graphics_D3D11_StateCache_SetAmbient(globalAmbientF), 0);
  Graphics_D3D11_StateCache_SetUseVertexDiffuseColor(1);
  Graphics_D3D11_StateCache_SetSpecularEnable(0);
  Graphics_D3D11_StateCache_SetBlendMode(0, 0);
  Graphics_D3D11_StateCache_SetCullMode(0);
  Graphics_D3D11_StateCache_SetDepthEnable(0);
  Graphics_D3D11_StateCache_SetAlphaTestRef(-1);
  Graphics_D3D11_StateCache_SetAlphaTestMode(5);
  ASSERT_EQ(Graphics_Hardware_Begin3D(0), 0);

  // A triangle tilted away from the camera, so the fog changes across it.
  const Vec corners[3] = {{-40, -30, -10}, {42, -18, 25}, {-8, 36, 60}};
  const std::uint8_t vertexColour[4] = {200, 150, 100, 255};  // r, g, b, a
  // The normal faces the camera.
  const Vec normal = Normalise(Cross(Sub(corners[2], corners[0]), Sub(corners[1], corners[0])));
  std::vector<std::uint8_t> vertices(3 * 48, 0);
  for (int v = 0; v < 3; ++v) {
    const std::size_t at = static_cast<std::size_t>(v) * 48;
    PutFloat(vertices, at, static_cast<float>(corners[v].x));
    PutFloat(vertices, at + 4, static_cast<float>(corners[v].y));
    PutFloat(vertices, at + 8, static_cast<float>(corners[v].z));
    PutFloat(vertices, at + 12, static_cast<float>(normal.x));
    PutFloat(vertices, at + 16, static_cast<float>(normal.y));
    PutFloat(vertices, at + 20, static_cast<float>(normal.z));
    // Colours are blue, green, red, alpha bytes.
    vertices[at + 24] = vertexColour[2], vertices[at + 25] = vertexColour[1];
    vertices[at + 26] = vertexColour[0], vertices[at + 27] = vertexColour[3];
  }

  ASSERT_EQ(Graphics_D3D11_Shader_Normal3DDraw_Setup(), 1);
  const D3D11Normal3DChoice choice = Graphics_D3D11_Normal3D_Choose();
  EXPECT_EQ((choice.vertexSlot - (test.perPixel ? kD3D11Normal3DSixLightVertex : kD3D11Normal3DLitVertex)) % 8,
            test.fogKind);
  EXPECT_EQ(choice.vertexSlot == kD3D11Normal3DSixLightVertex + test.fogKind, test.perPixel);
  const float clear[4] = {0, 0, 0, 0};
  GraphicsApi_ID3D11DeviceContext_ClearRenderTargetView(targetView_, clear);
  d3d11::ID3D11Buffer* vertexBuffers[2] = {g_D3D11CBCommon->buffer, g_D3D11CBBase->buffer};
  d3d11::ID3D11Buffer* pixelBuffers[2] = {g_D3D11CBCommon->buffer, g_D3D11CBPixelBase->buffer};
  Graphics_D3D11_StateCache_SetVSConstantBuffers(0, 2, vertexBuffers);
  Graphics_D3D11_StateCache_SetPSConstantBuffers(0, 2, pixelBuffers);
  const std::uint16_t indices[3] = {0, 1, 2};
  switch (test.route) {
    case TriangleCase::Route::kByHand: {
      ASSERT_EQ(Graphics_D3D11_CommonVertexBuffer_Setup(static_cast<int>(vertices.size())), 0);
      d3d11::ID3D11Buffer* buffer = g_D3D11CommonVertexBuffer.buffer;
      d3d11::D3D11_MAPPED_SUBRESOURCE mapped{};
      ASSERT_EQ(GraphicsApi_ID3D11DeviceContext_Map(buffer, 0, d3d11::D3D11_MAP_WRITE_DISCARD, 0, &mapped),
                win32::S_OK);
      std::memcpy(mapped.pData, vertices.data(), vertices.size());
      GraphicsApi_ID3D11DeviceContext_Unmap_ASync(buffer, 0, 0);
      Graphics_D3D11_StateCache_SetInputLayout(g_D3D11InputLayoutBase[5]);
      Graphics_D3D11_StateCache_SetVertexBuffer(buffer, 48);
      Graphics_D3D11_StateCache_SetPrimitiveTopology(d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
      ASSERT_EQ(Graphics_D3D11_StateCache_ApplyChanges(), 0);
      ASSERT_EQ(Graphics_D3D11_ConstantBuffers_UploadDirty(), 0);
      GraphicsApi_ID3D11DeviceContext_Draw(3, 0);
      break;
    }
    case TriangleCase::Route::kDirect:
      // A 2D shader pair bound first: the draw must bind the choice itself.
      Graphics_D3D11_StateCache_SetVertexShader(g_D3D11VertexShaderSimple[0], 1);
      Graphics_D3D11_StateCache_SetPixelShader(g_D3D11PixelShaderNoTex2D[0], 1);
      ASSERT_EQ(Graphics_D3D11_DrawVerticesDirect(5, d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, vertices.data(),
                                                  3, 1),
                0);
      break;
    case TriangleCase::Route::kIndexedDirect:
      Graphics_D3D11_StateCache_SetVertexShader(g_D3D11VertexShaderSimple[0], 1);
      Graphics_D3D11_StateCache_SetPixelShader(g_D3D11PixelShaderNoTex2D[0], 1);
      ASSERT_EQ(Graphics_D3D11_DrawIndexedVerticesDirect(5, d3d11::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST,
                                                         vertices.data(), 3, indices, 3, 57, 1),
                0);
      break;
  }
  const Picture drawn = ReadBack(target_);
  ASSERT_EQ(drawn.width, kViewWidth);

  // The reference: the eye D in front of the target's centre looking along
  // +z, the plane z = 0 shown at one pixel per unit with y up. Each pixel
  // centre's ray meets the triangle's plane at view depth t.
  const double distance = (kViewHeight / 2) / 0.57735026;
  const Vec eye{kViewWidth / 2.0, kViewHeight / 2.0, -distance};
  Vec world3[3];
  for (int v = 0; v < 3; ++v) world3[v] = toWorld(corners[v]);
  const Vec worldNormal = Normalise(Cross(Sub(world3[2], world3[0]), Sub(world3[1], world3[0])));
  const Vec diffuseColour{vertexColour[0] / 255.0, vertexColour[1] / 255.0, vertexColour[2] / 255.0};
  Vec cornerColours[3];
  for (int v = 0; v < 3; ++v)
    cornerColours[v] = LitColour(world3[v], worldNormal, diffuseColour, test.lights, material, globalAmbient);
  const Vec fogRgb{((fogColour >> 16) & 0xFF) / 255.0, ((fogColour >> 8) & 0xFF) / 255.0, (fogColour & 0xFF) / 255.0};
  // Screen positions of the corners, for the inside test.
  double sx[3], sy[3];
  for (int v = 0; v < 3; ++v) {
    const Vec view = Sub(world3[v], eye);
    sx[v] = kViewWidth / 2.0 + view.x * distance / view.z;
    sy[v] = kViewHeight / 2.0 - view.y * distance / view.z;
  }
  const auto edge = [&](int a, int b, double x, double y) {
    const double ex = sx[b] - sx[a], ey = sy[b] - sy[a];
    return ((x - sx[a]) * ey - (y - sy[a]) * ex) / std::sqrt(ex * ex + ey * ey);
  };
  const double orientation = edge(0, 1, sx[2], sy[2]) > 0 ? 1 : -1;
  const double area = Dot(Cross(Sub(world3[1], world3[0]), Sub(world3[2], world3[0])), Scale(worldNormal, -1));
  int inside = 0, outside = 0, worst = 0;
  double leastFog = 1, mostFog = 0;
  Vec darkest{1, 1, 1}, brightest{0, 0, 0};
  for (int y = 0; y < kViewHeight; ++y) {
    for (int x = 0; x < kViewWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double d0 = edge(0, 1, px, py) * orientation, d1 = edge(1, 2, px, py) * orientation,
                   d2 = edge(2, 0, px, py) * orientation;
      const std::uint32_t got = drawn.At(x, y);
      if (std::min({d0, d1, d2}) < -1) {
        ++outside;
        EXPECT_EQ(got, 0u) << x << "," << y;
        continue;
      }
      if (std::min({d0, d1, d2}) < 1) continue;
      ++inside;
      const Vec ray{(px - kViewWidth / 2.0) / distance, -(py - kViewHeight / 2.0) / distance, 1.0};
      const double depth = Dot(worldNormal, Sub(world3[0], eye)) / Dot(worldNormal, ray);
      const Vec point = Add(eye, Scale(ray, depth));
      // What the corners give is blended by the point's share of each (the
      // weights perspective-correct interpolation gives): the fog factor
      // always, the light's colour when it is worked at the corners.
      double fog = 0;
      Vec lit{};
      for (int v = 0; v < 3; ++v) {
        const double weight =
            Dot(Cross(Sub(world3[(v + 1) % 3], point), Sub(world3[(v + 2) % 3], point)), Scale(worldNormal, -1)) / area;
        fog += weight * FogFactor(test.fogKind, world3[v].z - eye.z, fogStart, fogEnd, test.fogDensity);
        lit = Add(lit, Scale(cornerColours[v], weight));
      }
      if (test.perPixel) lit = LitColour(point, worldNormal, diffuseColour, test.lights, material, globalAmbient);
      leastFog = std::min(leastFog, fog);
      mostFog = std::max(mostFog, fog);
      darkest = {std::min(darkest.x, lit.x), std::min(darkest.y, lit.y), std::min(darkest.z, lit.z)};
      brightest = {std::max(brightest.x, lit.x), std::max(brightest.y, lit.y), std::max(brightest.z, lit.z)};
      const double want[3] = {fog * lit.x + (1 - fog) * fogRgb.x, fog * lit.y + (1 - fog) * fogRgb.y,
                              fog * lit.z + (1 - fog) * fogRgb.z};
      const int gotChannels[3] = {static_cast<int>((got >> 16) & 0xFF), static_cast<int>((got >> 8) & 0xFF),
                                  static_cast<int>(got & 0xFF)};
      for (int ch = 0; ch < 3; ++ch) {
        const int wantByte = static_cast<int>(std::lround(want[ch] * 255));
        worst = std::max(worst, std::abs(gotChannels[ch] - wantByte));
        EXPECT_NEAR(gotChannels[ch], wantByte, 1) << x << "," << y << " channel " << ch << " fog " << fog;
      }
    }
  }
  // The triangle covers a good part of the target, lit well above its
  // ambient, with a fog factor that changes across it.
  EXPECT_GT(inside, 600);
  EXPECT_GT(outside, 300);
  EXPECT_GT(mostFog - leastFog, 0.2);
  // Lit well above the ambient, nowhere cut off at white, and (but for the
  // one directional light) changing across the triangle.
  EXPECT_GT(brightest.x, 0.4);
  EXPECT_LT(std::max({brightest.x, brightest.y, brightest.z}), 0.98);
  if (test.lights.size() > 1) {
    EXPECT_GT(brightest.z - darkest.z, 0.05);
  }
  RecordProperty("worst", worst);
  RecordProperty("litRange", std::to_string(darkest.x) + ".." + std::to_string(brightest.x) + " " +
                                 std::to_string(darkest.y) + ".." + std::to_string(brightest.y) + " " +
                                 std::to_string(darkest.z) + ".." + std::to_string(brightest.z));
}

constexpr double kPi = 3.14159265358979323846;
const TestLight kSun = {3, {0.4, 0.35, 0.3}, {0.2, 0.3, 0.1}, {0, 0, 0}, {0.3, -0.5, 1.0}, 0, 0, 0, 0, 0, 1};
// In front of the triangle, weakening across it.
const TestLight kLamp = {1, {0.15, 0.2, 0.5}, {0.1, 0, 0.2}, {10, 10, -5}, {0, 0, 0}, 200, 0.1, 0.05, 0, 0, 1};
// Its cone's edge crosses the triangle.
const TestLight kSpot = {2, {0.4, 0.1, 0.2}, {0, 0.1, 0}, {40, 10, -30}, {-0.3, 0.2, 1}, 200, 0.5, 0.004, kPi / 8,
                         kPi / 3, 2};
const TestLight kDimSun = {3, {0.05, 0.1, 0.05}, {0.05, 0, 0}, {0, 0, 0}, {-0.5, 0.5, 1}, 0, 0, 0, 0, 0, 1};
// Reaching only part of the triangle.
const TestLight kFarLamp = {1, {0.3, 0.3, 0.3}, {0, 0, 0}, {60, 60, 0}, {0, 0, 0}, 45, 1, 0, 0, 0, 1};

INSTANTIATE_TEST_SUITE_P(
    Lights, Normal3DTriangleTest,
    ::testing::Values(TriangleCase{"OneDirectional", {kSun}, false},
                      TriangleCase{"DirectionalAndPointAtTheCorners", {kSun, kLamp}, false},
                      TriangleCase{"ThreeKindsAtTheCorners", {kLamp, kSpot, kSun}, false},
                      TriangleCase{"FivePerPixel", {kLamp, kSpot, kSun, kDimSun, kFarLamp}, true},
                      TriangleCase{"ExponentialFog", {kSun, kLamp}, false, 1, 0.012f},
                      TriangleCase{"SquaredExponentialFog", {kSun, kLamp}, false, 2, 0.011f},
                      TriangleCase{"ExponentialFogPerPixel", {kLamp, kSpot, kSun, kDimSun}, true, 2, 0.011f},
                      TriangleCase{"DirectDraw", {kSun, kLamp}, false, 1, 0.012f, TriangleCase::Route::kDirect},
                      TriangleCase{"IndexedDirectDrawPerPixel", {kLamp, kSpot, kSun, kDimSun, kFarLamp}, true, 3, 0,
                                   TriangleCase::Route::kIndexedDirect}),
    [](const ::testing::TestParamInfo<TriangleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace graphics_test
