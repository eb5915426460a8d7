/*
 * Brings a new Direct3D 9 device to its default state and keeps a copy of what was sent in
 * g_D3D9StateCache, so that the state can be sent again and an unchanged filter skipped.
 * Graphics_D3D9_InitDefaultState fills the 2D batch arrays, sends samplers and render states,
 * resets the rest of the cache and opens a scene. The Send functions write the cache and the
 * device together, and Graphics_D3D9_ReapplyDeviceState replays the entries flagged as set. After
 * a device is remade the defaults have to be set up before a replay, because until then the cache
 * still names the old back buffer.
 */
#include "library/graphics/d3d9/RzGraphicsD3D9_StateCache.h"

#include <cstring>

#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"

namespace RuZiv {

D3D9StateCache g_D3D9StateCache = {};

namespace {

using d3d9::DWORD;

constexpr int kPixelSamplers = 16;
constexpr DWORD kFirstVertexSampler = d3d9::D3DVERTEXTEXTURESAMPLER0;
constexpr int kVertexSamplers = 4;
// Matches none of the modes FiltersOf knows, so SendFilters keeps the cached filters, and the next
// Graphics_D3D9_SetFilter with 0, 1 or 2 differs from it and is sent.
constexpr int kFilterModeUnset = 3;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

struct VertexKind {
  int count;
  int size;
};
// Vertices per batch array and bytes per vertex. Every array stays below 65536 bytes: 3225 * 20 is
// 64500, and 2340 * 28 and 1638 * 40 are both 65520.
constexpr VertexKind kVertexKinds[kD3D9VertexKinds] = {{3225, 20}, {2340, 28}, {1638, 40}};
// Offsets inside a vertex: z, rhw and the 40-byte kind's fixed second colour.
constexpr int kVertexZ = 8;
constexpr int kVertexRhw = 12;
constexpr int kWideVertexSecondColour = 20;

// These sizes repeat kVertexKinds; change both together, or PrepareBatchArrays may write past the
// end of an array.
unsigned char g_BatchVertices20[3225 * 20];
unsigned char g_BatchVertices28[2340 * 28];
unsigned char g_BatchVertices40[1638 * 40];
unsigned char* const kBatchArrays[kD3D9VertexKinds] = {g_BatchVertices20, g_BatchVertices28, g_BatchVertices40};

void StoreFloat(unsigned char* at, float value) { std::memcpy(at, &value, sizeof value); }

// SetRenderState takes a DWORD, so a float state is passed as its bit pattern: 1.0f becomes
// 0x3F800000, where a cast would give 1.
DWORD FloatBits(float value) {
  DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Presets z to 0 and rhw to 1, and the second colour of the 40-byte kind to opaque white. In the
// 28-byte kind, vertex 2 starts at byte 56 and its rhw lies at byte 68.
void PrepareBatchArrays(D3D9StateCache& cache) {
  for (int kind = 0; kind < kD3D9VertexKinds; ++kind) {
    unsigned char* vertices = kBatchArrays[kind];
    for (int i = 0; i < kVertexKinds[kind].count; ++i) {
      unsigned char* vertex = vertices + i * kVertexKinds[kind].size;
      StoreFloat(vertex + kVertexZ, 0.0f);
      StoreFloat(vertex + kVertexRhw, 1.0f);
      if (kind == 2) std::memset(vertex + kWideVertexSecondColour, 0xFF, 4);
    }
    cache.vertexKindStart[kind] = vertices;
  }
}

// Leaves samplerSet alone: the two sampler set-up functions set it after sending a sampler's whole
// group, and without it Graphics_D3D9_ReapplyDeviceState skips the slot.
void SendSamplerState(DWORD sampler, DWORD type, DWORD value) {
  const int slot = Graphics_D3D9_SamplerSlot(sampler);
  g_D3D9StateCache.samplerStates[slot][type] = value;
  GraphicsApi_IDirect3DDevice9_SetSamplerState(sampler, type, value);
}

// renderStateSet marks the state for Graphics_D3D9_ReapplyDeviceState. Both arrays have 256
// entries and the index is not checked, so state must be below 256.
void SendRenderState(DWORD state, DWORD value) {
  g_D3D9StateCache.renderStates[state] = value;
  g_D3D9StateCache.renderStateSet[state] = true;
  GraphicsApi_IDirect3DDevice9_SetRenderState(state, value);
}

// Magnification, minification and mip filter of a filter mode; false for a
// mode that keeps the cached filters.
bool FiltersOf(int mode, DWORD filters[3]) {
  switch (mode) {
    case 0:
      filters[0] = filters[1] = filters[2] = d3d9::D3DTEXF_POINT;
      return true;
    case 1:
      filters[0] = filters[1] = filters[2] = d3d9::D3DTEXF_LINEAR;
      return true;
    case 2:
      filters[0] = filters[1] = d3d9::D3DTEXF_ANISOTROPIC;
      filters[2] = d3d9::D3DTEXF_LINEAR;
      return true;
    default:
      return false;
  }
}

void SendFilters(DWORD sampler, int mode) {
  const int slot = Graphics_D3D9_SamplerSlot(sampler);
  DWORD filters[3] = {g_D3D9StateCache.samplerStates[slot][d3d9::D3DSAMP_MAGFILTER],
                      g_D3D9StateCache.samplerStates[slot][d3d9::D3DSAMP_MINFILTER],
                      g_D3D9StateCache.samplerStates[slot][d3d9::D3DSAMP_MIPFILTER]};
  FiltersOf(mode, filters);
  SendSamplerState(sampler, d3d9::D3DSAMP_MAGFILTER, filters[0]);
  SendSamplerState(sampler, d3d9::D3DSAMP_MINFILTER, filters[1]);
  SendSamplerState(sampler, d3d9::D3DSAMP_MIPFILTER, filters[2]);
}

void SendPixelSamplers(D3D9StateCache& cache) {
  for (int stage = 0; stage < kPixelSamplers; ++stage) {
    const auto sampler = static_cast<DWORD>(stage);
    const int* modes = g_GraphicsState.textureAddressModes[stage];
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSU, static_cast<DWORD>(modes[0]));
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSV, static_cast<DWORD>(modes[1]));
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSW, static_cast<DWORD>(modes[2]));
    // On a remade device this is still the mode from before, since ResetCaches unsets it later; in
    // a zeroed cache it is 0, point filtering.
    SendFilters(sampler, cache.filterMode);
    cache.samplerSet[stage] = true;
  }
}

void SendVertexSamplers(D3D9StateCache& cache) {
  for (int i = 0; i < kVertexSamplers; ++i) {
    const DWORD sampler = kFirstVertexSampler + static_cast<DWORD>(i);
    // Clamping, point filtering and no mipmaps are fixed for these samplers;
    // Graphics_D3D9_SetFilter loops over the pixel samplers and leaves these as they are.
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSU, d3d9::D3DTADDRESS_CLAMP);
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSV, d3d9::D3DTADDRESS_CLAMP);
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSW, d3d9::D3DTADDRESS_CLAMP);
    SendSamplerState(sampler, d3d9::D3DSAMP_MAGFILTER, d3d9::D3DTEXF_POINT);
    SendSamplerState(sampler, d3d9::D3DSAMP_MINFILTER, d3d9::D3DTEXF_POINT);
    SendSamplerState(sampler, d3d9::D3DSAMP_MIPFILTER, d3d9::D3DTEXF_NONE);
    cache.samplerSet[Graphics_D3D9_SamplerSlot(sampler)] = true;
  }
}

void SendDefaultRenderStates() {
  SendRenderState(d3d9::D3DRS_CULLMODE, 1);
  SendRenderState(d3d9::D3DRS_LIGHTING, 1);
  SendRenderState(d3d9::D3DRS_SHADEMODE, 1);
  SendRenderState(d3d9::D3DRS_DITHERENABLE, 0);
  SendRenderState(d3d9::D3DRS_SPECULARENABLE, 1);
  SendRenderState(d3d9::D3DRS_AMBIENTMATERIALSOURCE, 0);
  SendRenderState(d3d9::D3DRS_NORMALIZENORMALS, 1);
  SendRenderState(d3d9::D3DRS_FOGENABLE, 0);
  SendRenderState(d3d9::D3DRS_FOGVERTEXMODE, 0);
  SendRenderState(d3d9::D3DRS_FOGCOLOR, 0);
  // The same range as fogStart and fogEnd in ResetCaches; change them together, or the cache would
  // disagree with the device.
  SendRenderState(d3d9::D3DRS_FOGSTART, FloatBits(0.0f));
  SendRenderState(d3d9::D3DRS_FOGEND, FloatBits(1.0f));
}

void ResetCaches(D3D9StateCache& cache) {
  GraphicsApi_IDirect3DDevice9_GetMaterial(&cache.material);
  for (bool& enabled : cache.lightEnabled) enabled = false;
  for (D3D9TextureStageEntry& stage : cache.textureStages) stage = {nullptr, 0};
  cache.fogStart = 0.0f;
  cache.fogEnd = 1.0f;
  for (int stage = 0; stage < kPixelSamplers; ++stage) {
    for (int axis = 0; axis < 3; ++axis)
      cache.samplerStates[stage][d3d9::D3DSAMP_ADDRESSU + axis] =
          static_cast<DWORD>(g_GraphicsState.textureAddressModes[stage][axis]);
  }
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  cache.viewport = {0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
  cache.renderTarget0 = g_D3D9BackBuffer;
  cache.filterMode = kFilterModeUnset;
  cache.drawColour = kWhite;
  cache.batchOpen = 0;
}

}  // namespace

// Packs the two sampler ranges into 20 slots: 0-15 keep their number, 257 becomes 16 and 260
// becomes 19. Numbers from 16 to 256 have no slot and must not be passed.
int Graphics_D3D9_SamplerSlot(DWORD sampler) {
  return sampler >= kFirstVertexSampler ? kPixelSamplers + static_cast<int>(sampler - kFirstVertexSampler)
                                        : static_cast<int>(sampler);
}

int Graphics_D3D9_InitDefaultState() {
  if (GraphicsApi_IDirect3DDevice9_IsValid() == 0) return -1;
  ImageFilter_ResetShaderHandles();
  D3D9StateCache& cache = g_D3D9StateCache;
  PrepareBatchArrays(cache);
  Graphics_State_ClampUnsetAddressModes();
  SendPixelSamplers(cache);
  SendVertexSamplers(cache);
  SendDefaultRenderStates();
  ResetCaches(cache);
  Graphics_D3D9_ReapplyDeviceState();
  // The flag is set just when BeginScene succeeds, so a failed one gets no EndScene later. With a
  // scene already open no second one is begun.
  if (GraphicsApi_IDirect3D9_IsValid() != 0 && g_D3D9SceneBegun == 0 &&
      win32::SUCCEEDED(GraphicsApi_IDirect3DDevice9_BeginScene()))
    g_D3D9SceneBegun = 1;
  return 0;
}

int Graphics_D3D9_ReapplyDeviceState() {
  if (GraphicsApi_IDirect3DDevice9_IsValid() == 0) return -1;
  const D3D9StateCache& cache = g_D3D9StateCache;
  for (DWORD state = 0; state < kD3D9RenderStates; ++state) {
    if (cache.renderStateSet[state]) GraphicsApi_IDirect3DDevice9_SetRenderState(state, cache.renderStates[state]);
  }
  for (int slot = 0; slot < kD3D9SamplerSlots; ++slot) {
    if (!cache.samplerSet[slot]) continue;
    // The inverse of Graphics_D3D9_SamplerSlot: slot 16 becomes sampler 257 again.
    const DWORD sampler = slot < kPixelSamplers ? static_cast<DWORD>(slot)
                                                : kFirstVertexSampler + static_cast<DWORD>(slot - kPixelSamplers);
    for (DWORD type = d3d9::D3DSAMP_ADDRESSU; type <= d3d9::D3DSAMP_MIPFILTER; ++type) {
      if (type == 4) continue;  // the border colour is never set
      GraphicsApi_IDirect3DDevice9_SetSamplerState(sampler, type, cache.samplerStates[slot][type]);
    }
  }
  GraphicsApi_IDirect3DDevice9_SetMaterial(&cache.material);
  GraphicsApi_IDirect3DDevice9_SetViewport(&cache.viewport);
  if (cache.renderTarget0 != nullptr) GraphicsApi_IDirect3DDevice9_SetRenderTarget(0, cache.renderTarget0);
  return 0;
}

int Graphics_D3D9_RestoreDeviceState() { return Graphics_D3D9_ReapplyDeviceState(); }

int Graphics_D3D9_SetFilter(int filter) {
  if (GraphicsApi_IDirect3DDevice9_IsValid() == 0) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  if (cache.filterMode == filter) return 0;
  cache.filterMode = filter;
  for (int stage = 0; stage < kPixelSamplers; ++stage) SendFilters(static_cast<DWORD>(stage), filter);
  return 0;
}

}  // namespace RuZiv
