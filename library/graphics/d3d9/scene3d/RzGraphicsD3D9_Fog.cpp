// Fog on the Direct3D 9 device: render states for the fixed-function path,
// and for the shaders the kind as booleans, the colour and one register
// from which linear fog is x + y × distance.

#include <bit>
#include <cstdint>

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

// e as the float nearest to it: the shaders raise it to the fog's power.
constexpr float kE = 2.7182817f;

// Float render states travel through the device's DWORD parameter as their raw bits, not as a
// converted number: 1.0f goes as 0x3F800000, where a plain cast would send 1.
d3d9::DWORD Bits(float value) { return std::bit_cast<d3d9::DWORD>(value); }

// Rebuilds the whole register from the cache, so a setter has to store its new value there before
// calling.
void WriteFogRegister() {
  const D3D9StateCache& cache = g_D3D9StateCache;
  const float span = cache.fogEnd - cache.fogStart;
  // Linear fog (end - distance) / (end - start) split into a constant and a factor. With start 10
  // and end 50 the span is 40, x is 1.25 and y is -0.025: distance 10 gives 1 (clear), distance 50
  // gives 0 (full fog).
  const float fog[4] = {cache.fogEnd / span, -1.0f / span, cache.fogDensity, kE};
  D3D9Scene3D_WriteVertexFloats(kD3D9VsFog, fog, 1);
}

int SetRenderState(d3d9::DWORD state, d3d9::DWORD value) {
  return D3D9StateCache_Result(GraphicsApi_IDirect3DDevice9_SetRenderState(state, value));
}

}  // namespace

int Graphics_D3D9_SwitchFog(int on) {
  if (!D3D9StateCache_HasDevice()) return 0;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.fogEnable == on)) return 0;
  // What is pending belongs to the old fog state, so it goes out before the cache, the constants
  // or the device change.
  D3D9StateCache_FlushPending();
  cache.fogEnable = on;
  g_D3D9DrawSettingChanged = 1;
  // Takes no argument, so the new switch must already be in the cache here.
  Graphics_D3D9_RefreshShaderVariantIndex();
  D3D9Scene3D_WriteVertexBool(kD3D9VsBoolFogOn, on != 0);
  return SetRenderState(d3d9::D3DRS_FOGENABLE, static_cast<d3d9::DWORD>(on));
}

// Back to 3D drawing: the front end's fog switch, where the device's
// differs.
int Graphics_D3D9_ApplyFogEnable() {
  // The device's result is dropped: this returns 0 even when the switch is refused.
  if (g_GraphicsState.fog.on == g_D3D9StateCache.fogEnable) return 0;
  Graphics_D3D9_SwitchFog(g_GraphicsState.fog.on);
  return 0;
}

int Graphics_D3D9_SetFogKind(int kind) {
  if (!D3D9StateCache_HasDevice()) return 0;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.fogKind == kind)) return 0;
  D3D9StateCache_FlushPending();
  if (g_D3D9ProgrammableShadersInUse != 0) {
    // One flag per register from b0: linear, exp, exp2, and last "any fog" in b3, the register
    // Graphics_D3D9_SwitchFog writes too, so the later write holds. D3DFOG_LINEAR gives true,
    // false, false, true.
    const bool kinds[4] = {
        kind == static_cast<int>(d3d9::D3DFOG_LINEAR), kind == static_cast<int>(d3d9::D3DFOG_EXP),
        kind == static_cast<int>(d3d9::D3DFOG_EXP2), kind != static_cast<int>(d3d9::D3DFOG_NONE)};
    for (int i = 0; i < 4; ++i) D3D9Scene3D_WriteVertexBool(kD3D9VsBoolFogLinear + i, kinds[i]);
  }
  cache.fogKind = kind;
  Graphics_D3D9_RefreshShaderVariantIndex();
  return SetRenderState(d3d9::D3DRS_FOGVERTEXMODE, static_cast<d3d9::DWORD>(kind));
}

int Graphics_D3D9_SetFogRgb(unsigned int colour) {
  if (!D3D9StateCache_HasDevice()) return 0;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.fogColour == colour)) return 0;
  D3D9StateCache_FlushPending();
  // Only the low three bytes reach the shaders, and alpha is fixed at 1: 0x00FF8040 becomes about
  // (1.0, 0.502, 0.251, 1.0). The comparison above uses the whole value, so a different top byte
  // alone still counts as a change.
  const float rgb[4] = {static_cast<float>((colour >> 16) & 0xFFu) / 255.0f,
                        static_cast<float>((colour >> 8) & 0xFFu) / 255.0f,
                        static_cast<float>(colour & 0xFFu) / 255.0f, 1.0f};
  D3D9Scene3D_WritePixelFloats(kD3D9PsFogColour, rgb, 1);
  cache.fogColour = colour;
  return SetRenderState(d3d9::D3DRS_FOGCOLOR, colour);
}

int Graphics_D3D9_StateCache_SetFogRange(float start, float end) {
  if (!D3D9StateCache_HasDevice()) return 0;
  D3D9StateCache& cache = g_D3D9StateCache;
  D3D9StateCache_FlushPending();
  // Each bound is compared by itself, so moving one sends one render state. A forced set sends
  // both.
  if (start != cache.fogStart || g_D3D9StateForceSet != 0) {
    cache.fogStart = start;
    GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_FOGSTART, Bits(start));
    // When both bounds change, this write still pairs the new start with the old end. The write
    // after the second bound replaces it before the function returns.
    WriteFogRegister();
  }
  if (end != cache.fogEnd || g_D3D9StateForceSet != 0) {
    cache.fogEnd = end;
    GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_FOGEND, Bits(end));
    WriteFogRegister();
  }
  return 0;
}

int Graphics_D3D9_SetFogRange(float start, float end) {
  Graphics_D3D9_StateCache_SetFogRange(start, end);
  return 0;
}

int Graphics_D3D9_StateCache_SetFogDensity(float density) {
  if (!D3D9StateCache_HasDevice()) return 0;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.fogDensity == density)) return 0;
  D3D9StateCache_FlushPending();
  cache.fogDensity = density;
  // The density shares its register with the range terms, so all four components are written
  // again.
  WriteFogRegister();
  return SetRenderState(d3d9::D3DRS_FOGDENSITY, Bits(density));
}

}  // namespace RuZiv
