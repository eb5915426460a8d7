// A lit, fogged triangle drawn on the Direct3D 9 device (OpenGL on
// llvmpipe, no window) with its 3D state set through the back end's
// setters: once by a vertex and pixel shader that read only the shader
// registers those setters write, and once by the device's fixed-function
// pipeline on a card without shaders. Every pixel well inside the
// triangle is checked against Direct3D's vertex lighting and linear
// vertex fog worked out here in doubles, and every pixel well outside
// against the clear colour.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "library/graphics/RzGraphicsLightRecord.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_Shaders.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "platform/directx/availability.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"
#include "tests/library/graphics/d3d9/d3d9_pixel_helpers.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;
using namespace d3d9;

// Draws one triangle into a 32 by 32 render target, copies the pixels back and compares them with
// colours calculated on the CPU. The values of TheScene go two ways: SendScene passes them to the
// back end for Draw to render with, and ExpectedLit blends the results of LitVertex and FogOf with
// the weights from Weights. Both sides share kTriangle, so moving a vertex changes the picture and
// the expectation together. SetUp must have made the device and surfaces, and the scene must be
// sent before it is drawn.
constexpr int kSceneSide = 32;
constexpr std::uint32_t kClear = 0xFF102030u;

// A Gouraud-lit vertex shader written against the register layout of the
// 3D state: world c94, view c6, projection c2, ambient term c1, material
// c11, light blocks c14 + 7i with their switches b4 + 3i (point/spot
// b5 + 3i), linear fog from c10 while b3 and b0 are on.
constexpr char kVertexShader[] = R"(#version 330 core
in vec3 POSITION0;
in vec3 NORMAL0;
uniform vec4 vs_c[256];
uniform bool vs_b[16];
out vec4 lit;
out float fogFactor;
vec4 Times(vec4 v, int first) {
  return vec4(dot(v, vs_c[first]), dot(v, vs_c[first + 1]), dot(v, vs_c[first + 2]), dot(v, vs_c[first + 3]));
}
void main() {
  vec4 view = Times(Times(vec4(POSITION0, 1.0), 94), 6);
  gl_Position = Times(view, 2);
  vec3 n = normalize(Times(Times(vec4(NORMAL0, 0.0), 94), 6).xyz);
  vec3 colour = vs_c[1].rgb;
  for (int i = 0; i < 4; ++i) {
    if (!vs_b[4 + 3 * i]) continue;
    int b = 14 + 7 * i;
    vec3 toLight;
    float strength = 1.0;
    if (vs_b[5 + 3 * i]) {
      vec3 d = vs_c[b].xyz - view.xyz;
      float distance2 = dot(d, d);
      float distance = sqrt(distance2);
      toLight = d / distance;
      strength = distance2 > vs_c[b + 5].x ? 0.0
                 : 1.0 / (vs_c[b + 5].z + vs_c[b + 5].w * distance + vs_c[b + 6].x * distance2);
    } else {
      toLight = -normalize(vs_c[b + 1].xyz);
    }
    colour += strength * (vs_c[b + 4].rgb + vs_c[b + 2].rgb * vs_c[11].rgb * max(dot(n, toLight), 0.0));
  }
  lit = vec4(clamp(colour, 0.0, 1.0), vs_c[11].a);
  fogFactor = vs_b[3] && vs_b[0] ? clamp(vs_c[10].x + vs_c[10].y * view.z, 0.0, 1.0) : 1.0;
}
)";

// mix(a, b, t) is a * (1 - t) + b * t, so a factor of 1 shows the lit colour and 0 the fog colour
// in c8. Alpha bypasses the fog.
constexpr char kFogPixelShader[] = R"(#version 330 core
in vec4 lit;
in float fogFactor;
uniform vec4 ps_c[224];
out vec4 SV_Target0;
void main() { SV_Target0 = vec4(mix(ps_c[8].rgb, lit.rgb, fogFactor), lit.a); }
)";

// Position then normal, the layout that D3DFVF_XYZ | D3DFVF_NORMAL announces in Draw. The size, 24
// bytes, is also the stride of the draw call.
struct NormalVertex {
  float x, y, z;
  float nx, ny, nz;
};

// Screen pixels in x and y (integer centres), depth 0-100 in z.
constexpr std::array<NormalVertex, 3> kTriangle = {
    {{2, 2, 10, 0, 0, -1}, {29, 5, 60, 0.6f, 0, -0.8f}, {5, 29, 95, 0, -0.6f, -0.8f}}};

struct Scene {
  d3d9::D3DMATERIAL9 material;
  unsigned int ambient;
  LightRecord sun;
  LightRecord lamp;
  unsigned int fogColour;
  float fogStart, fogEnd;
};

// Starts from zeros, so what is not assigned below adds nothing: the lamp has no ambient part and
// no quadratic attenuation. The vertex colours stay under 1; the strongest, blue at the first
// vertex, is about 0.81.
Scene TheScene() {
  Scene s{};
  s.material.Diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
  s.material.Ambient = {0.3f, 0.5f, 0.7f, 1.0f};
  s.material.Emissive = {0.05f, 0.0f, 0.1f, 0.0f};
  s.ambient = 0xFF203040u;
  s.sun.kind = D3DLIGHT_DIRECTIONAL;
  s.sun.diffuse[0] = 0.5f;
  s.sun.diffuse[1] = 0.4f;
  s.sun.diffuse[2] = 0.3f;
  s.sun.ambient[0] = s.sun.ambient[1] = s.sun.ambient[2] = 0.1f;
  s.sun.direction[2] = 1.0f;
  s.lamp.kind = D3DLIGHT_POINT;
  s.lamp.diffuse[0] = 0.2f;
  s.lamp.diffuse[1] = 0.6f;
  s.lamp.diffuse[2] = 0.9f;
  s.lamp.position[0] = 30;
  s.lamp.position[1] = 8;
  s.lamp.position[2] = -20;
  // The farthest vertex is about 120 from the lamp, so the range cut-off does not take part in
  // this picture.
  s.lamp.range = 1000;
  s.lamp.attenuation0 = 0.6f;
  s.lamp.attenuation1 = 0.004f;
  s.fogColour = 0x00406080u;
  s.fogStart = 0.0f;
  // With the vertex depths 10, 60 and 95 the fog factors are about 0.92, 0.5 and 0.21, so each
  // vertex shows a blend rather than either end of the ramp.
  s.fogEnd = 120.0f;
  return s;
}

struct ShadedColour {
  double r, g, b;
};

// Direct3D's vertex lighting (view = world = identity): emissive +
// material ambient × (global ambient + Σ strength × light ambient) +
// material diffuse × Σ strength × max(N·L, 0) × light diffuse, clamped.
ShadedColour LitVertex(const Scene& s, const NormalVertex& v) {
  double n[3] = {v.nx, v.ny, v.nz};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& c : n) c /= length;
  const double global[3] = {((s.ambient >> 16) & 0xFF) / 255.0, ((s.ambient >> 8) & 0xFF) / 255.0,
                            (s.ambient & 0xFF) / 255.0};
  // Light ambient is added to the global ambient first, because the material's ambient colour
  // multiplies the whole sum. The vertex shader finds these products ready-made in c1 and in its
  // light blocks.
  double ambient[3] = {global[0], global[1], global[2]};
  double diffuse[3] = {0, 0, 0};
  for (const LightRecord* light : {&s.sun, &s.lamp}) {
    double l[3];
    double strength = 1.0;
    if (light->kind == D3DLIGHT_DIRECTIONAL) {
      const double dl =
          std::sqrt(light->direction[0] * light->direction[0] + light->direction[1] * light->direction[1] +
                    light->direction[2] * light->direction[2]);
      for (int c = 0; c < 3; ++c) l[c] = -light->direction[c] / dl;
    } else {
      const double d[3] = {light->position[0] - v.x, light->position[1] - v.y, light->position[2] - v.z};
      const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      for (int c = 0; c < 3; ++c) l[c] = d[c] / distance;
      // The factor may exceed 1: at the first vertex the distance is about 41.5, giving 1 / (0.6 +
      // 0.004 * 41.5), about 1.31. A vertex exactly at the range is still lit.
      strength = distance > light->range ? 0.0
                                         : 1.0 / (light->attenuation0 + light->attenuation1 * distance +
                                                  light->attenuation2 * distance * distance);
    }
    // Without the floor at 0, a light behind the surface would subtract from the others.
    const double lambert = std::max(0.0, n[0] * l[0] + n[1] * l[1] + n[2] * l[2]);
    for (int c = 0; c < 3; ++c) {
      ambient[c] += strength * light->ambient[c];
      diffuse[c] += strength * lambert * light->diffuse[c];
    }
  }
  const d3d9::D3DMATERIAL9& m = s.material;
  const double e[3] = {m.Emissive.r, m.Emissive.g, m.Emissive.b};
  const double ma[3] = {m.Ambient.r, m.Ambient.g, m.Ambient.b};
  const double md[3] = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b};
  double out[3];
  // Clamped per vertex, before interpolation, as a vertex colour is; clamping per pixel would give
  // other colours near a saturated vertex. Red at the first vertex traces as 0.05 + 0.3 * 0.225 +
  // 0.8 * 0.689, about 0.67.
  for (int c = 0; c < 3; ++c) out[c] = std::clamp(e[c] + ma[c] * ambient[c] + md[c] * diffuse[c], 0.0, 1.0);
  return {out[0], out[1], out[2]};
}

// Linear vertex fog on the view-space depth.
double FogOf(const Scene& s, const NormalVertex& v) {
  // The two distances must differ, as the gap between them is the divisor. Depth 60 gives (120 -
  // 60) / 120 = 0.5.
  return std::clamp((double{s.fogEnd} - v.z) / (double{s.fogEnd} - s.fogStart), 0.0, 1.0);
}

// Barycentric weights of the pixel centre (x, y), and its distance in
// pixels from the nearest edge (negative outside).
std::array<double, 4> Weights(double x, double y) {
  const NormalVertex& a = kTriangle[0];
  const NormalVertex& b = kTriangle[1];
  const NormalVertex& c = kTriangle[2];
  // Twice the signed area of the triangle, here 27 * 27 - 3 * 3 = 720. Dividing by it, sign
  // included, keeps inside weights positive for either winding.
  const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  std::array<double, 4> w{};
  const NormalVertex* v[3] = {&a, &b, &c};
  double inside = 1e9;
  for (int i = 0; i < 3; ++i) {
    // Weight i comes from the edge opposite vertex i, which runs between the other two: it is 1 at
    // vertex i and 0 on that edge. For pixel (10, 10) the three edge values are 336, 192 and 192,
    // so the weights are about 0.47, 0.27 and 0.27 and sum to 1.
    const NormalVertex& p = *v[(i + 1) % 3];
    const NormalVertex& q = *v[(i + 2) % 3];
    const double edge = (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    w[i] = edge / area;
    // Edge value over edge length is the distance from that edge, with the sign turned so that
    // inside is positive. The smallest of the three decides; for (10, 10) it is 192 / 27.2, about
    // 7.1 pixels.
    inside = std::min(inside, edge / area * std::abs(area) / std::hypot(q.x - p.x, q.y - p.y));
  }
  w[3] = inside;
  return w;
}

// Interpolates lit colour and fog factor separately and blends them per pixel, as the pixel shader
// does. The weights are linear on the screen, which fits a camera without perspective.
std::uint32_t ExpectedLit(const Scene& s, int x, int y) {
  const std::array<double, 4> w = Weights(x, y);
  double rgb[3] = {0, 0, 0};
  double fog = 0;
  for (int i = 0; i < 3; ++i) {
    const ShadedColour lit = LitVertex(s, kTriangle[i]);
    rgb[0] += w[i] * lit.r;
    rgb[1] += w[i] * lit.g;
    rgb[2] += w[i] * lit.b;
    fog += w[i] * FogOf(s, kTriangle[i]);
  }
  const double fogRgb[3] = {((s.fogColour >> 16) & 0xFF) / 255.0, ((s.fogColour >> 8) & 0xFF) / 255.0,
                            (s.fogColour & 0xFF) / 255.0};
  std::uint32_t out = 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    const double value = fog * rgb[c] + (1 - fog) * fogRgb[c];
    out |= static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)) << (16 - 8 * c);
  }
  return out;
}

// Returns the largest difference of the three colour channels and leaves alpha out. 0xFF102030
// against 0xFF112330 gives 3, from green.
int ChannelDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most,
                    std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

// Parameter true draws with the two shaders above, false on a card without them. The interface and
// caps are chosen in the constructor, which GoogleTest runs before SetUp starts the hardware.
class D3D9LitTriangleTest : public GraphicsTest, public ::testing::WithParamInterface<bool> {
 protected:
  D3D9LitTriangleTest() {
    d3d9::UseRecordingDevices(false);
    directx::SetAvailable(directx::Interface::Direct3D11, false);
    directx::SetAvailable(directx::Interface::Direct3D9, true);
    if (!Shaders()) d3d9::SetCapsProfile(d3d9::CapsProfile::FixedFunctionOnly);
  }
  ~D3D9LitTriangleTest() override {
    // A fatal failure in SetUp can leave later members unset, and the fixed-function run makes no
    // shaders, so each pointer is tested before its release.
    if (target_ != nullptr) GraphicsApi_IUnknown_Release(target_);
    if (readBack_ != nullptr) GraphicsApi_IUnknown_Release(readBack_);
    if (vertexShader_ != nullptr) GraphicsApi_IUnknown_Release(vertexShader_);
    if (pixelShader_ != nullptr) GraphicsApi_IUnknown_Release(pixelShader_);
    Graphics_D3D9_Shader_ReleaseAll();
  }
  static bool Shaders() { return GetParam(); }

  void SetUp() override {
    ASSERT_EQ(Graphics_Hardware_SelectApi(2), 0);
    ASSERT_EQ(Graphics_Hardware_Start(), 0);
    ASSERT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiD3D9) << d3d9::LastDeviceFailure();
    ASSERT_EQ(Graphics_Hardware_SetDefaultState(), 0);
    Graphics_D3D9_Shader_CreateBase();
    // Confirms that the parameter took effect. Otherwise both runs could take the same path and
    // one of them would test nothing new.
    ASSERT_EQ(g_D3D9ProgrammableShadersInUse, Shaders() ? 1 : 0);
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateRenderTarget(kSceneSide, kSceneSide, D3DFMT_A8R8G8B8, 0, 0,
                                                              0, &target_, nullptr),
              win32::S_OK);
    // The target is not lockable, so Draw copies it here to read it. GetRenderTargetData needs a
    // system-memory surface of the target's size and format.
    ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface(
                  kSceneSide, kSceneSide, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &readBack_, nullptr),
              win32::S_OK);
    ASSERT_EQ(Graphics_D3D9_StateCache_SetRenderTarget(target_, 0), 0);
    Graphics_D3D9_StateCache_SetDepthEnable(0);
    Graphics_D3D9_StateCache_SetCullMode(0);
    // The library's default is flat shading for 2D; the triangle is lit
    // per vertex and shaded smoothly.
    Graphics_D3D9_StateCache_SetShadeMode(static_cast<int>(D3DSHADE_GOURAUD));
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    GraphicsApi_IDirect3DDevice9_SetRenderState(D3DRS_LIGHTING, 1);
    GraphicsApi_IDirect3DDevice9_SetTexture(0, nullptr);
    // Stage 0 hands on the interpolated vertex colour, where fixed-function lighting leaves its
    // result, and stage 1 ends the chain; no texture takes part.
    GraphicsApi_IDirect3DDevice9_SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    GraphicsApi_IDirect3DDevice9_SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    GraphicsApi_IDirect3DDevice9_SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    GraphicsApi_IDirect3DDevice9_SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    GraphicsApi_IDirect3DDevice9_SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    if (Shaders()) {
      ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreateVertexShader(reinterpret_cast<const DWORD*>(kVertexShader),
                                                                &vertexShader_),
                win32::S_OK);
      ASSERT_EQ(GraphicsApi_IDirect3DDevice9_CreatePixelShader(
                    reinterpret_cast<const DWORD*>(kFogPixelShader), &pixelShader_),
                win32::S_OK);
    }
  }

  // The 3D state through the back end's setters, as the front end and the
  // draw-setting transfer send it.
  static void SendScene(const Scene& s) {
    GraphicsState& g = g_GraphicsState;
    Matrix4 identity{};
    for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1.0f;
    // World and view stay at identity, so view space is the space of kTriangle. LitVertex and
    // FogOf depend on this, since they use the vertices untransformed.
    g.viewF = identity;
    ASSERT_EQ(Graphics_D3D9_SetWorldMatrix(&identity), 0);
    // Pixels and depth 0-100 to Direct3D's device coordinates.
    ASSERT_EQ(SendPixelCamera(kSceneSide, kSceneSide), 0);
    ASSERT_EQ(Graphics_D3D9_StateCache_SetMaterial(&s.material), 0);
    // The vertices carry no colours, so diffuse and specular have to come from the material.
    ASSERT_EQ(Graphics_D3D9_StateCache_SetUseVertexDiffuseColor(0), 0);
    ASSERT_EQ(Graphics_D3D9_StateCache_SetUseVertexSpecularColor(0), 0);
    ASSERT_EQ(Graphics_D3D9_StateCache_SetAmbient(s.ambient), 0);
    ASSERT_EQ(Graphics_D3D9_SetLight(0, &s.sun), 0);
    ASSERT_EQ(Graphics_D3D9_EnableLight(0, 1), 0);
    ASSERT_EQ(Graphics_D3D9_SetLight(1, &s.lamp), 0);
    ASSERT_EQ(Graphics_D3D9_EnableLight(1, 1), 0);
    ASSERT_EQ(Graphics_D3D9_SwitchFog(1), 0);
    ASSERT_EQ(Graphics_D3D9_SetFogKind(static_cast<int>(D3DFOG_LINEAR)), 0);
    ASSERT_EQ(Graphics_D3D9_SetFogRgb(s.fogColour), 0);
    ASSERT_EQ(Graphics_D3D9_SetFogRange(s.fogStart, s.fogEnd), 0);
  }

  std::vector<std::uint32_t> Draw() {
    GraphicsApi_IDirect3DDevice9_Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
    GraphicsApi_IDirect3DDevice9_SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    // Both pointers are null in the fixed-function run, which selects the fixed pipeline.
    GraphicsApi_IDirect3DDevice9_SetVertexShader(vertexShader_);
    GraphicsApi_IDirect3DDevice9_SetPixelShader(pixelShader_);
    GraphicsApi_IDirect3DDevice9_BeginScene();
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, kTriangle.data(),
                                                           sizeof(NormalVertex)),
              win32::S_OK);
    GraphicsApi_IDirect3DDevice9_EndScene();
    std::vector<std::uint32_t> pixels(kSceneSide * kSceneSide);
    EXPECT_EQ(GraphicsApi_IDirect3DDevice9_GetRenderTargetData(target_, readBack_), win32::S_OK);
    D3DLOCKED_RECT locked{};
    if (readBack_->LockRect(&locked, nullptr, D3DLOCK_READONLY) == win32::S_OK) {
      // Rows lie Pitch bytes apart, which may be more than 32 * 4 = 128, so the row is found in
      // bytes before it is indexed as pixels.
      for (int y = 0; y < kSceneSide; ++y)
        for (int x = 0; x < kSceneSide; ++x)
          pixels[y * kSceneSide + x] = reinterpret_cast<const std::uint32_t*>(
              static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
      readBack_->UnlockRect();
    }
    return pixels;
  }

  IDirect3DSurface9* target_ = nullptr;
  IDirect3DSurface9* readBack_ = nullptr;
  IDirect3DVertexShader9* vertexShader_ = nullptr;
  IDirect3DPixelShader9* pixelShader_ = nullptr;
};

TEST_P(D3D9LitTriangleTest, MatchesTheLightingAndFogFormulas) {
  const Scene scene = TheScene();
  SendScene(scene);
  const std::vector<std::uint32_t> pixels = Draw();
  int inside = 0;
  int outside = 0;
  int worst = 0;
  std::string firstBad;
  for (int y = 0; y < kSceneSide; ++y) {
    for (int x = 0; x < kSceneSide; ++x) {
      const double edge = Weights(x, y)[3];
      if (std::abs(edge) < 1.0) continue;  // which edge pixels light is the rasteriser's rule
      const std::uint32_t want = edge > 0 ? ExpectedLit(scene, x, y) : kClear;
      const int difference = ChannelDifference(pixels[y * kSceneSide + x], want);
      (edge > 0 ? inside : outside) += 1;
      if (difference > worst) worst = difference;
      if (difference > 2 && firstBad.empty()) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): got %08X, want %08X", x, y, pixels[y * kSceneSide + x],
                      want);
        firstBad = text;
      }
    }
  }
  // Guards against a comparison that ran over hardly any pixels. The triangle covers 720 / 2 = 360
  // pixels, and about 277 of them remain once the strip within one pixel of an edge is skipped.
  EXPECT_GT(inside, 200);
  EXPECT_GT(outside, 300);
  EXPECT_LE(worst, 2) << firstBad;
}

INSTANTIATE_TEST_SUITE_P(BothPaths, D3D9LitTriangleTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Shaders" : "FixedFunction");
                         });

}  // namespace
}  // namespace graphics_test
