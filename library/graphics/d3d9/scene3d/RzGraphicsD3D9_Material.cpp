// Material, global ambient and the vertex colours standing for the
// material's, on the Direct3D 9 device and in the 3D shader constants.

#include <cstring>

#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

// These three are Direct3D's material colour source numbers: the material itself, the vertex's
// first colour and its second.
constexpr d3d9::DWORD kMaterialSource = 0;
constexpr d3d9::DWORD kFirstVertexColour = 1;
constexpr d3d9::DWORD kSecondVertexColour = 2;

// Both switches share one register, so changing either writes both from the cache.
void WriteVertexColourSources() {
  const D3D9StateCache& cache = g_D3D9StateCache;
  const float sources[4] = {cache.useVertexDiffuse != 0 ? 1.0f : 0.0f,
                            cache.useVertexSpecular != 0 ? 1.0f : 0.0f, 0.0f, 0.0f};
  D3D9Scene3D_WriteVertexFloats(kD3D9VsVertexColourSources, sources, 1);
}

// The member pointer picks which cached switch to compare and store, so diffuse and specular share
// the same order of steps: compare, flush, store, constants, device.
int SetSource(int D3D9StateCache::*field, int flag, d3d9::DWORD state, d3d9::DWORD vertexColour) {
  if (!D3D9StateCache_HasDevice()) return 0;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (D3D9StateCache_Unchanged(cache.*field == flag)) return 0;
  D3D9StateCache_FlushPending();
  cache.*field = flag;
  g_D3D9DrawSettingChanged = 1;
  // Reads the switch back from the cache, so it must follow the store above.
  WriteVertexColourSources();
  return D3D9StateCache_Result(
      GraphicsApi_IDirect3DDevice9_SetRenderState(state, flag != 0 ? vertexColour : kMaterialSource));
}

}  // namespace

int Graphics_D3D9_StateCache_SetMaterial(const d3d9::D3DMATERIAL9* material) {
  if (!D3D9StateCache_HasDevice() || material == nullptr) return 0;
  D3D9StateCache& cache = g_D3D9StateCache;
  const float* extra = g_GraphicsState.materialExtra;
  // The extra values come from the front end's state and are not part of the device's material, so
  // they are compared separately; otherwise a change in them alone would never reach the shaders.
  // The comparison is by bytes: 0.0 and -0.0 differ, which costs only a resend.
  const bool same = std::memcmp(&cache.material, material, sizeof(*material)) == 0 &&
                    std::memcmp(cache.materialExtra, extra, sizeof(cache.materialExtra)) == 0;
  if (D3D9StateCache_Unchanged(same)) return 0;
  D3D9StateCache_FlushPending();
  cache.material = *material;
  std::memcpy(cache.materialExtra, extra, sizeof(cache.materialExtra));
  const d3d9::D3DCOLORVALUE& d = material->Diffuse;
  const d3d9::D3DCOLORVALUE& s = material->Specular;
  // Three registers: diffuse, specular, then the power with three extra values. Ambient and
  // emissive are left out because they reach the shaders already multiplied or added in by the
  // light colour refresh.
  const float registers[12] = {d.r,      d.g,      d.b,     d.a, s.r, s.g, s.b, s.a, material->Power,
                               extra[0], extra[1], extra[2]};
  D3D9Scene3D_WriteVertexFloats(kD3D9VsMaterial, registers, 3);
  D3D9Scene3D_WritePixelFloats(kD3D9PsMaterial, registers, 3);
  // Reads ambient and emissive from the cached material, so it has to come after the copy into the
  // cache.
  Graphics_D3D9_RefreshLightColors();
  return D3D9StateCache_Result(GraphicsApi_IDirect3DDevice9_SetMaterial(material));
}

int Graphics_D3D9_StateCache_SetAmbient(unsigned int colour) {
  if (!D3D9StateCache_HasDevice()) return 0;
  D3D9StateCache_FlushPending();
  float* a = g_D3D9StateCache.ambient;
  // Alpha is the top byte but goes last: 0xFF804020 becomes about (0.502, 0.251, 0.125, 1.0). The
  // device gets the packed value unchanged.
  a[0] = static_cast<float>((colour >> 16) & 0xFFu) / 255.0f;
  a[1] = static_cast<float>((colour >> 8) & 0xFFu) / 255.0f;
  a[2] = static_cast<float>(colour & 0xFFu) / 255.0f;
  a[3] = static_cast<float>(colour >> 24) / 255.0f;
  // The global ambient has no register of its own; this folds the new value into the ambient term.
  Graphics_D3D9_RefreshLightColors();
  return D3D9StateCache_Result(GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_AMBIENT, colour));
}

int Graphics_D3D9_StateCache_SetUseVertexDiffuseColor(int flag) {
  return SetSource(&D3D9StateCache::useVertexDiffuse, flag, d3d9::D3DRS_DIFFUSEMATERIALSOURCE,
                   kFirstVertexColour);
}

int Graphics_D3D9_StateCache_SetUseVertexSpecularColor(int flag) {
  return SetSource(&D3D9StateCache::useVertexSpecular, flag, d3d9::D3DRS_SPECULARMATERIALSOURCE,
                   kSecondVertexColour);
}

}  // namespace RuZiv
