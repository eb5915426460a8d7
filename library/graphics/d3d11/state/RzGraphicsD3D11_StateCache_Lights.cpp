// Lights and material, written into the common constant buffer.

#include <cmath>
#include <cstring>

#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Buffers.h"
#include "library/graphics/d3d11/state/RzGraphicsD3D11_StateCache_Setter.h"

namespace RuZiv {

namespace {

namespace cb = d3d11_cb;

// All setters in this section work on this one shared record, and the constant buffer copy is
// rewritten from it.
D3D11StateCache& Cache() { return g_D3D11StateCache; }

// A material power below this, zero and negatives included, goes to the buffer as this value; the
// recorded material keeps the caller's number.
constexpr float kMinimumPower = 1e-11f;
// When the cone's inner and outer cosines (nearly) meet, the spot edge is
// a hard step.
constexpr float kHardSpotFactor = 100000.0f;

// Guards the per-light arrays: an index outside 0 to kD3D11LightCount - 1 makes the setters return
// -1 before anything is touched.
bool IsLight(int index) { return index >= 0 && index < kD3D11LightCount; }

// Lights lie one after another in blocks of 112 bytes. The diffuse colour of light 2 is at 2 * 112
// + 48 = 272. The material starts at 672, which leaves room for six blocks before it.
int LightOffset(int index, int field) { return index * cb::kLightBlockBytes + field; }

// Row vector times the matrix: a point takes the translation row, a
// direction does not.
void Transform(const Matrix4& m, const float in[3], bool point, float out[3]) {
  // Only the first three columns of the matrix are read, so there is no w and no divide by it.
  for (int c = 0; c < 3; ++c)
    out[c] = in[0] * m.m[c] + in[1] * m.m[4 + c] + in[2] * m.m[8 + c] + (point ? m.m[12 + c] : 0.0f);
}

// Lights are recorded in world space but written in view space. The view matrix comes from the
// cache, so it has to be recorded there before this runs. The direction is not normalised, so any
// scale in the view matrix carries over into it.
void WriteLightPlacement(int index) {
  const LightRecord& light = Cache().lights[index];
  float position[3];
  float direction[3];
  Transform(Cache().viewMatrix, light.position, true, position);
  Transform(Cache().viewMatrix, light.direction, false, direction);
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, LightOffset(index, cb::kLightPosition), position,
                                         3);
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, LightOffset(index, cb::kLightDirection), direction,
                                         3);
}

void WriteFloat(int offset, float value) {
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, offset, &value, 1);
}

// Fills one light's block from the record, so the record must be stored first. The ambient colour
// is left out because it depends on the material; Graphics_D3D11_StateCache_RefreshLightColors
// writes it.
void WriteLightBlock(int index) {
  const LightRecord& light = Cache().lights[index];
  Graphics_D3D11_ConstBuffer_WriteInt(g_D3D11CBCommon, LightOffset(index, cb::kLightKind), light.kind);
  WriteLightPlacement(index);
  // The three-float vectors leave the fourth float of their 16 bytes free, and single values go
  // there: the position takes 16 to 27 and the squared range 28. A range of 10 is stored as 100.
  WriteFloat(LightOffset(index, cb::kLightRangeSquared), light.range * light.range);
  WriteFloat(LightOffset(index, cb::kLightFalloff), light.falloff);
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, LightOffset(index, cb::kLightDiffuse),
                                         light.diffuse, 3);
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, LightOffset(index, cb::kLightSpecular),
                                         light.specular, 3);
  // theta and phi are full cone angles in radians, hence the halving. With 60 and 90 degrees the
  // cosines are about 0.866 and 0.707, the difference is 0.159 and the factor written is about
  // 6.29.
  const float cosInner = std::cos(light.theta / 2.0f);
  const float cosOuter = std::cos(light.phi / 2.0f);
  const float difference = cosInner - cosOuter;
  WriteFloat(LightOffset(index, cb::kLightCosHalfOuter), cosOuter);
  // Equal cone angles would divide by zero here, so the fixed factor takes over.
  WriteFloat(LightOffset(index, cb::kLightSpotFactor),
             std::fabs(difference) < 1e-7f ? kHardSpotFactor : 1.0f / difference);
  const float attenuation[3] = {light.attenuation0, light.attenuation1, light.attenuation2};
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, LightOffset(index, cb::kLightAttenuation),
                                         attenuation, 3);
}

}  // namespace

// Re-places every light for a new view matrix.
void StateCache_RewriteLightPlacements() {
  // Disabled lights are placed too. Graphics_D3D11_EnableLight does not write a placement, so a
  // light switched on later relies on this one being current.
  for (int index = 0; index < kD3D11LightCount; ++index) WriteLightPlacement(index);
}

int Graphics_D3D11_SetLight(int index, const LightRecord* light) {
  if (!StateCache_HasDevice() || !IsLight(index) || light == nullptr) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(std::memcmp(&cache.lights[index], light, sizeof *light) == 0)) return 0;
  // The flush comes before the record and the buffer copy change, so that pending drawing goes out
  // with the old light.
  StateCache_FlushPending();
  cache.lights[index] = *light;
  WriteLightBlock(index);
  Graphics_D3D11_StateCache_RefreshLightColors();
  return 0;
}

int Graphics_D3D11_EnableLight(int index, int on) {
  if (!StateCache_HasDevice() || !IsLight(index)) return -1;
  D3D11StateCache& cache = Cache();
  const int enabled = on != 0 ? 1 : 0;
  if (StateCache_Unchanged(cache.lightEnabled[index] == enabled)) return 0;
  StateCache_FlushPending();
  cache.lightEnabled[index] = enabled;
  // highestLight bounds the loop in Graphics_D3D11_StateCache_RefreshLightColors, so it must never
  // be lower than an enabled index.
  if (enabled && index > cache.highestLight) cache.highestLight = index;
  if (!enabled && index == cache.highestLight) {
    // Looks downwards for the next enabled light. With 0, 2 and 5 on, switching 5 off passes 4 and
    // 3 and stops at 2. The search ends at 0 without testing it, so a highestLight of 0 means
    // light 0 or no light at all.
    int highest = index - 1;
    while (highest > 0 && !cache.lightEnabled[highest]) --highest;
    cache.highestLight = highest < 0 ? 0 : highest;
  }
  // The refresh skips disabled lights, so a light just switched on may still hold an ambient
  // product from an earlier material.
  Graphics_D3D11_StateCache_RefreshLightColors();
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetMaterial(const MaterialSettings* material) {
  if (!StateCache_HasDevice() || material == nullptr) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(std::memcmp(&cache.material, material, sizeof *material) == 0)) return 0;
  StateCache_FlushPending();
  cache.material = *material;
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, cb::kMaterialDiffuse, material->diffuse, 4);
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, cb::kMaterialSpecular, material->specular, 4);
  WriteFloat(cb::kMaterialPower, material->power < kMinimumPower ? kMinimumPower : material->power);
  // The material's ambient and emissive colours have no place of their own in the buffer. They
  // reach it only through the products computed here.
  Graphics_D3D11_StateCache_RefreshLightColors();
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

int Graphics_D3D11_StateCache_SetAmbient(const float colour[4]) {
  if (!StateCache_HasDevice() || colour == nullptr) return -1;
  D3D11StateCache& cache = Cache();
  if (StateCache_Unchanged(std::memcmp(cache.globalAmbient, colour, sizeof cache.globalAmbient) == 0))
    return 0;
  StateCache_FlushPending();
  std::memcpy(cache.globalAmbient, colour, sizeof cache.globalAmbient);
  Graphics_D3D11_StateCache_RefreshLightColors();
  g_D3D11DrawSettingChanged = 1;
  return 0;
}

// Multiplies the ambient colours by the material and writes the results, so it has to run after a
// change of light, enable state, material or global ambient. Each setter above calls it once its
// own record is stored.
int Graphics_D3D11_StateCache_RefreshLightColors() {
  const D3D11StateCache& cache = Cache();
  const MaterialSettings& material = cache.material;
  for (int index = 0; index <= cache.highestLight && index < kD3D11LightCount; ++index) {
    if (!cache.lightEnabled[index]) continue;
    float ambient[4];
    for (int c = 0; c < 4; ++c) ambient[c] = cache.lights[index].ambient[c] * material.ambient[c];
    Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, LightOffset(index, cb::kLightAmbient), ambient,
                                           4);
  }
  float term[4];
  // The part of the light that belongs to no single lamp. A global ambient of 0.2, a material
  // ambient of 0.5 and an emissive of 0.1 give 0.2.
  for (int c = 0; c < 4; ++c) term[c] = cache.globalAmbient[c] * material.ambient[c] + material.emissive[c];
  Graphics_D3D11_ConstBuffer_WriteFloats(g_D3D11CBCommon, cb::kAmbientTerm, term, 4);
  g_D3D11CBCommon->dirty = 1;
  return 0;
}

}  // namespace RuZiv
