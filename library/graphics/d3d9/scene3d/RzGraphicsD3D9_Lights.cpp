// Lights on the Direct3D 9 device: the device's own light table for the
// fixed-function path, and for the shaders a seven-register block per
// light (lights 0-3 for the vertex shaders, 0-5 for the pixel shaders).

#include <cmath>

#include "library/graphics/RzGraphicsLightRecord.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/program/RzGraphicsD3D9_ShaderVariant.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

// A cone whose inner and outer angles are this close has no falloff band:
// the divisor becomes a large constant instead of infinity.
constexpr float kNarrowestBand = 1e-7f;
constexpr float kNoBandDivisor = 100000.0f;

// The member order is the register order, one register per array. WriteBlock sends the struct as
// one run of floats from position, and diffuse, specular and ambient as a second run from diffuse,
// so moving or inserting a member shifts what the shaders read.
struct LightBlock {
  float position[4];
  float direction[4];
  float diffuse[4];
  float specular[4];
  float ambient[4];
  float rangeAndAttenuation[4];
  float spot[4];
};
// Seven registers of four floats make 112 bytes; padding or an extra member would break the
// contiguous copy.
static_assert(sizeof(LightBlock) == kD3D9LightBlockRegisters * 16);

d3d9::D3DLIGHT9 DeviceLightOf(const LightRecord& light) {
  d3d9::D3DLIGHT9 out{};
  // Copied without translation, so the record's kind must already be a D3DLIGHTTYPE value.
  out.Type = light.kind;
  out.Diffuse = {light.diffuse[0], light.diffuse[1], light.diffuse[2], light.diffuse[3]};
  out.Specular = {light.specular[0], light.specular[1], light.specular[2], light.specular[3]};
  out.Ambient = {light.ambient[0], light.ambient[1], light.ambient[2], light.ambient[3]};
  out.Position = {light.position[0], light.position[1], light.position[2]};
  out.Direction = {light.direction[0], light.direction[1], light.direction[2]};
  out.Range = light.range;
  out.Falloff = light.falloff;
  out.Attenuation0 = light.attenuation0;
  out.Attenuation1 = light.attenuation1;
  out.Attenuation2 = light.attenuation2;
  out.Theta = light.theta;
  out.Phi = light.phi;
  return out;
}

void Colour(float out[4], const d3d9::D3DCOLORVALUE& c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// Position through the whole view matrix, direction through its rotation
// part only.
void Placement(const d3d9::D3DLIGHT9& light, float position[4], float direction[4]) {
  const float* m = g_GraphicsState.viewF.m;
  const float p[3] = {light.Position.x, light.Position.y, light.Position.z};
  const float d[3] = {light.Direction.x, light.Direction.y, light.Direction.z};
  // Row vector times matrix: each result component takes one column, and elements 12 to 14 hold
  // the translation, which only the position adds.
  for (int c = 0; c < 3; ++c) {
    position[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
    direction[c] = d[0] * m[c] + d[1] * m[4 + c] + d[2] * m[8 + c];
  }
  // The fourth components follow the same rule: 1 for a point, 0 for a direction.
  position[3] = 1.0f;
  direction[3] = 0.0f;
}

LightBlock BlockOf(const d3d9::D3DLIGHT9& light) {
  LightBlock b{};
  Placement(light, b.position, b.direction);
  Colour(b.diffuse, light.Diffuse);
  Colour(b.specular, light.Specular);
  Colour(b.ambient, light.Ambient);
  // The range is stored squared, so a range of 20 becomes 400.
  b.rangeAndAttenuation[0] = light.Range * light.Range;
  b.rangeAndAttenuation[1] = light.Falloff;
  b.rangeAndAttenuation[2] = light.Attenuation0;
  b.rangeAndAttenuation[3] = light.Attenuation1;
  // Theta and Phi are full cone angles, so the cosines take their halves. Phi of 90 degrees and
  // Theta of 60 give about 0.707 and 0.866, a band of 0.159 and a factor of about 6.29.
  const float outer = std::cos(light.Phi / 2.0f);
  const float band = std::cos(light.Theta / 2.0f) - outer;
  b.spot[0] = light.Attenuation2;
  b.spot[1] = outer;
  // Equal angles make the band 0, including a light that leaves both at 0, and take the constant
  // instead of dividing.
  b.spot[2] = std::fabs(band) < kNarrowestBand ? kNoBandDivisor : 1.0f / band;
  return b;
}

// Light 2 starts at c28 for the vertex shaders (14 + 7 × 2) and at c46 for the pixel shaders (32 +
// 7 × 2).
int VertexBlock(int index) { return kD3D9VsLightBlock + kD3D9LightBlockRegisters * index; }
int PixelBlock(int index) { return kD3D9PsLightBlock + kD3D9LightBlockRegisters * index; }

// The pixel block is written without a range check, so callers must keep index within 0 to 5.
void WriteBlock(int index, const LightBlock& block) {
  if (index < kD3D9VertexShaderLights) {
    D3D9Scene3D_WriteVertexFloats(VertexBlock(index), block.position, kD3D9LightBlockRegisters);
    // Three registers from diffuse on, which also covers specular and ambient; light 2 fills c15
    // to c17.
    D3D9Scene3D_WritePixelFloats(kD3D9PsLightColours + 3 * index, block.diffuse, 3);
  }
  D3D9Scene3D_WritePixelFloats(PixelBlock(index), block.position, kD3D9LightBlockRegisters);
}

bool IsLightIndex(int index) { return index >= 0 && index < kD3D9Lights; }

}  // namespace

// The cache keeps lights as they were set, before the view transform, so a new view matrix needs
// only this and no new SetLight. Disabled lights are rewritten too, which keeps their blocks ready
// for being enabled.
void D3D9Scene3D_RewriteLightPlacements() {
  for (int i = 0; i < kD3D9PixelShaderLights; ++i) {
    float placement[8];
    Placement(g_D3D9StateCache.lights[i], placement, placement + 4);
    if (i < kD3D9VertexShaderLights) D3D9Scene3D_WriteVertexFloats(VertexBlock(i), placement, 2);
    D3D9Scene3D_WritePixelFloats(PixelBlock(i), placement, 2);
  }
}

void Graphics_D3D9_RefreshLightColors() {
  D3D9StateCache& cache = g_D3D9StateCache;
  const d3d9::D3DCOLORVALUE& m = cache.material.Ambient;
  // highestLight only bounds the walk; disabled lights below it are skipped by their own flag.
  for (int i = 0; i <= cache.highestLight && i < kD3D9PixelShaderLights; ++i) {
    if (!cache.lightEnabled[i]) continue;
    const d3d9::D3DCOLORVALUE& a = cache.lights[i].Ambient;
    const float product[4] = {a.r * m.r, a.g * m.g, a.b * m.b, a.a * m.a};
    if (i < kD3D9VertexShaderLights) {
      // Offset 4 is the block's ambient register. For light 1 the product goes to vertex c25,
      // pixel c14 and pixel c43.
      D3D9Scene3D_WriteVertexFloats(VertexBlock(i) + 4, product, 1);
      D3D9Scene3D_WritePixelFloats(kD3D9PsLightColours + 3 * i + 2, product, 1);
    }
    D3D9Scene3D_WritePixelFloats(PixelBlock(i) + 4, product, 1);
  }
  const d3d9::D3DCOLORVALUE& e = cache.material.Emissive;
  const float* g = cache.ambient;
  // Light that needs no light source: global ambient 0.5, material ambient 0.8 and emissive 0.1
  // give 0.5. It is written even when no light is enabled.
  const float term[4] = {g[0] * m.r + e.r, g[1] * m.g + e.g, g[2] * m.b + e.b, g[3] * m.a + e.a};
  D3D9Scene3D_WriteVertexFloats(kD3D9VsAmbient, term, 1);
  D3D9Scene3D_WritePixelFloats(kD3D9PsAmbient, term, 1);
}

int Graphics_D3D9_SetLight(int index, const LightRecord* record) {
  if (!D3D9StateCache_HasDevice() || record == nullptr) return 0;
  D3D9StateCache_FlushPending();
  const d3d9::D3DLIGHT9 light = DeviceLightOf(*record);
  // Stored before the refreshes below, which read the light from the cache and not from the
  // record.
  if (IsLightIndex(index)) g_D3D9StateCache.lights[index] = light;
  if (index >= 0 && index < kD3D9PixelShaderLights) {
    WriteBlock(index, BlockOf(light));
    // WriteBlock has just put the light's plain ambient into the registers; for an enabled light
    // this replaces it with the product with the material. A disabled light keeps the plain value
    // until Graphics_D3D9_EnableLight refreshes it.
    Graphics_D3D9_RefreshLightColors();
  }
  if (index >= 0 && index < kD3D9VertexShaderLights) {
    // A spot light sets both flags, a point light only the first, and a directional light neither.
    const bool placed = light.Type == d3d9::D3DLIGHT_POINT || light.Type == d3d9::D3DLIGHT_SPOT;
    D3D9Scene3D_WriteVertexBool(kD3D9VsBoolLight + 3 * index + 1, placed);
    D3D9Scene3D_WriteVertexBool(kD3D9VsBoolLight + 3 * index + 2, light.Type == d3d9::D3DLIGHT_SPOT);
  }
  Graphics_D3D9_RefreshShaderVariantIndex();
  return D3D9StateCache_Result(
      GraphicsApi_IDirect3DDevice9_SetLight(static_cast<win32::DWORD>(index), &light));
}

int Graphics_D3D9_EnableLight(int index, int enable) {
  if (!D3D9StateCache_HasDevice()) return 0;
  D3D9StateCache_FlushPending();
  D3D9StateCache& cache = g_D3D9StateCache;
  if (IsLightIndex(index)) {
    cache.lightEnabled[index] = enable != 0;
    if (enable == 1 && index > cache.highestLight) {
      cache.highestLight = index;
    } else if (enable == 0 && index == cache.highestLight) {
      // Walks down to the next enabled light: with 0, 2 and 5 on, switching 5 off stops at 2. It
      // ends at 0 even when light 0 is off, which is harmless because the refresh checks each
      // light's flag.
      int walk = index;
      while (walk > 0 && !cache.lightEnabled[walk]) --walk;
      cache.highestLight = walk;
    }
  }
  // Comes after the flag and highestLight are updated, so a light just switched on gets its
  // ambient product.
  Graphics_D3D9_RefreshLightColors();
  if (g_D3D9ProgrammableShadersInUse != 0 && index >= 0 && index < kD3D9VertexShaderLights)
    D3D9Scene3D_WriteVertexBool(kD3D9VsBoolLight + 3 * index, enable != 0);
  Graphics_D3D9_RefreshShaderVariantIndex();
  return D3D9StateCache_Result(
      GraphicsApi_IDirect3DDevice9_LightEnable(static_cast<win32::DWORD>(index), enable));
}

// No flush: the model renderer switches lighting between its own draws.
// The shader variants follow the switch before the device does.
int Graphics_D3D9_SetLighting(int on) {
  if (!D3D9StateCache_HasDevice()) return 0;
  // There is no comparison with the old value, so repeated calls still reach the device.
  g_D3D9StateCache.lighting = on;
  Graphics_D3D9_RefreshShaderVariantIndex();
  return D3D9StateCache_Result(
      GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_LIGHTING, static_cast<win32::DWORD>(on)));
}

}  // namespace RuZiv
