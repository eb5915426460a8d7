// The library's default Direct3D 9 device state, run after start-up and
// after every device re-creation.

#include <cstring>

#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_VertexBatch.h"
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/filter/RzImageFilterShaderHandles.h"

namespace RuZiv {

namespace {

using d3d9::DWORD;

// Brings the device and the state cache to a common starting point. Sampler and fixed render
// states are sent and recorded together; the remaining cache fields are then filled in without
// device calls, before the device state is reapplied and a scene begun. The order matters because
// the sampler step still reads the filter mode from before the reset, and the cache reset then
// overwrites it.
constexpr DWORD kFirstVertexSampler = d3d9::D3DVERTEXTEXTURESAMPLER0;
constexpr int kVertexSamplers = 4;
// Differs from the modes 0 to 2 that have filters, so the next filter setting cannot match the
// cache and be skipped.
constexpr int kFilterModeUnset = 3;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kDepthLessEqual = 4;
constexpr int kFillSolid = 3;
// The vertex-colour source flags before their first setting.
constexpr int kSourceNotSent = 255;

// Render states are passed as DWORDs, and the fog distances expect the bit pattern of a float, not
// a converted number: 1.0f becomes 0x3F800000, where a cast would give 1. Copying the bytes keeps
// clear of the aliasing rules.
DWORD FloatBits(float value) {
  DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void PrepareBatchArrays(D3D9StateCache& cache) {
  Graphics_D3D9_VertexBatch_Prepare();
  // The record keeps raw pointers into the batch arrays, so they are fetched again after each
  // preparation.
  for (int kind = 0; kind < kD3D9VertexKinds; ++kind)
    cache.vertexKindStart[kind] = Graphics_D3D9_VertexBatch_Area(0, kind);
}

// Sends without comparing with the cache, since a newly created device does not hold what the
// cache remembers. The cache is indexed by slot, while the device gets the original sampler
// number.
void SendSamplerState(DWORD sampler, DWORD type, DWORD value) {
  const int slot = Graphics_D3D9_SamplerSlot(sampler);
  g_D3D9StateCache.samplerStates[slot][type] = value;
  g_D3D9StateCache.samplerSet[slot] = true;
  GraphicsApi_IDirect3DDevice9_SetSamplerState(sampler, type, value);
}

// Magnification, minification and mip filter of a filter mode; a mode
// without filters of its own keeps the sampler's cached ones.
void SendFilters(DWORD sampler, int mode) {
  const int slot = Graphics_D3D9_SamplerSlot(sampler);
  const DWORD* cached = g_D3D9StateCache.samplerStates[slot];
  // Copied before anything is sent, because SendSamplerState writes to the same cache entries. For
  // mode 3 D3D9StateCache_FiltersOf changes nothing, and these copies go back to the device.
  DWORD filters[3] = {cached[d3d9::D3DSAMP_MAGFILTER], cached[d3d9::D3DSAMP_MINFILTER],
                      cached[d3d9::D3DSAMP_MIPFILTER]};
  D3D9StateCache_FiltersOf(mode, filters);
  SendSamplerState(sampler, d3d9::D3DSAMP_MAGFILTER, filters[0]);
  SendSamplerState(sampler, d3d9::D3DSAMP_MINFILTER, filters[1]);
  SendSamplerState(sampler, d3d9::D3DSAMP_MIPFILTER, filters[2]);
}

void SendPixelSamplers(const D3D9StateCache& cache) {
  for (int stage = 0; stage < kD3D9PixelSamplers; ++stage) {
    const auto sampler = static_cast<DWORD>(stage);
    const int* modes = g_GraphicsState.textureAddressModes[stage];
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSU, static_cast<DWORD>(modes[0]));
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSV, static_cast<DWORD>(modes[1]));
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSW, static_cast<DWORD>(modes[2]));
    SendFilters(sampler, cache.filterMode);
    // Only recorded, not sent: 1 is the Direct3D 9 default, which a new device already has. It
    // agrees with the maxAnisotropyAll that ResetCaches sets.
    g_D3D9StateCache.samplerStates[stage][d3d9::D3DSAMP_MAXANISOTROPY] = 1;
  }
}

// The four vertex-texture samplers land in slots 16 to 19, behind the pixel samplers. Their states
// are fixed here and do not follow the filter mode or the address modes of g_GraphicsState.
void SendVertexSamplers() {
  for (int i = 0; i < kVertexSamplers; ++i) {
    const DWORD sampler = kFirstVertexSampler + static_cast<DWORD>(i);
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSU, d3d9::D3DTADDRESS_CLAMP);
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSV, d3d9::D3DTADDRESS_CLAMP);
    SendSamplerState(sampler, d3d9::D3DSAMP_ADDRESSW, d3d9::D3DTADDRESS_CLAMP);
    SendSamplerState(sampler, d3d9::D3DSAMP_MAGFILTER, d3d9::D3DTEXF_POINT);
    SendSamplerState(sampler, d3d9::D3DSAMP_MINFILTER, d3d9::D3DTEXF_POINT);
    SendSamplerState(sampler, d3d9::D3DSAMP_MIPFILTER, d3d9::D3DTEXF_NONE);
  }
}

// The state number is used directly as an index, so it must be below 256. The flag marks the value
// as one to give back to a reset device.
void SendFixedRenderState(DWORD state, DWORD value) {
  g_D3D9StateCache.fixedRenderStates[state] = value;
  g_D3D9StateCache.fixedRenderStateSet[state] = true;
  GraphicsApi_IDirect3DDevice9_SetRenderState(state, value);
}

// Twelve states are sent, and eight lose their flag again at the end. Lighting, dithering, the
// ambient material source and normal normalization stay marked.
void SendDefaultRenderStates() {
  SendFixedRenderState(d3d9::D3DRS_CULLMODE, d3d9::D3DCULL_NONE);
  SendFixedRenderState(d3d9::D3DRS_LIGHTING, 1);
  SendFixedRenderState(d3d9::D3DRS_SHADEMODE, 1);
  SendFixedRenderState(d3d9::D3DRS_DITHERENABLE, 0);
  SendFixedRenderState(d3d9::D3DRS_SPECULARENABLE, 1);
  SendFixedRenderState(d3d9::D3DRS_AMBIENTMATERIALSOURCE, 0);
  SendFixedRenderState(d3d9::D3DRS_NORMALIZENORMALS, 1);
  SendFixedRenderState(d3d9::D3DRS_FOGENABLE, 0);
  SendFixedRenderState(d3d9::D3DRS_FOGVERTEXMODE, 0);
  SendFixedRenderState(d3d9::D3DRS_FOGCOLOR, 0);
  SendFixedRenderState(d3d9::D3DRS_FOGSTART, FloatBits(0.0f));
  SendFixedRenderState(d3d9::D3DRS_FOGEND, FloatBits(1.0f));
  // Culling, shading, specular and fog belong to their setters from here
  // on: a re-sent default must not undo what they set since.
  for (DWORD state : {d3d9::D3DRS_CULLMODE, d3d9::D3DRS_SHADEMODE, d3d9::D3DRS_SPECULARENABLE, d3d9::D3DRS_FOGENABLE,
                      d3d9::D3DRS_FOGVERTEXMODE, d3d9::D3DRS_FOGCOLOR, d3d9::D3DRS_FOGSTART, d3d9::D3DRS_FOGEND})
    g_D3D9StateCache.fixedRenderStateSet[state] = false;
}

// Apart from reading the material, this makes no direct call to the device: it sets the record to
// the defaults. Values that SendDefaultRenderStates sent, such as culling, shading, specular and
// fog, must match here, or a setter would wrongly skip or repeat a call.
void ResetCaches(D3D9StateCache& cache) {
  // Reads the material back from the device, so the cache starts with what the device really
  // holds.
  GraphicsApi_IDirect3DDevice9_GetMaterial(&cache.material);
  for (bool& enabled : cache.lightEnabled) enabled = false;
  cache.highestLight = 0;
  cache.fogEnable = 0;
  cache.fogKind = 0;
  cache.fogColour = 0;
  cache.useVertexDiffuse = kSourceNotSent;
  cache.useVertexSpecular = kSourceNotSent;
  for (D3D9TextureStageEntry& stage : cache.textureStages) stage = {nullptr, 0};
  for (int stage = 0; stage < kD3D9TransformedStages; ++stage) {
    cache.textureTransformOn[stage] = 0;
    cache.textureTransform[stage] = {};
    // Ones on the diagonal of the cleared matrix make it the identity, which leaves texture
    // coordinates unchanged.
    for (int i = 0; i < 4; ++i) cache.textureTransform[stage].m[i][i] = 1.0f;
  }
  cache.fogStart = 0.0f;
  cache.fogEnd = 1.0f;
  cache.lighting = 1;
  cache.shadeMode = 1;
  cache.depthEnable = 1;
  cache.depthWriteEnable = 0;
  cache.depthFunc = kDepthLessEqual;
  cache.depthBias = 0;
  cache.fillMode = kFillSolid;
  cache.cullMode = 0;
  cache.specularEnable = 1;
  cache.maxAnisotropyAll = 1;
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  // Covers the whole effective screen with the full depth range: 640 by 480 gives {0, 0, 640, 480,
  // 0.0f, 1.0f}.
  cache.viewport = {0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
  for (d3d9::IDirect3DSurface9*& target : cache.renderTargets) target = nullptr;
  cache.renderTargets[0] = Graphics_D3D9_ScreenSurface();
  cache.scissorSet = false;
  // May only happen after SendPixelSamplers, which still needs the previous mode to choose the
  // filters.
  cache.filterMode = kFilterModeUnset;
  cache.drawColour = kWhite;
  cache.batchOpen = 0;
  Graphics_D3D9_DrawState_ResetCache();
  // Makes the 2D draw code rebuild its settings before it relies on them again.
  g_D3D9DrawSettingChanged = 1;
}

}  // namespace

int Graphics_D3D9_InitDefaultState() {
  if (!D3D9StateCache_HasDevice()) return -1;
  ImageFilter_ResetShaderHandles();
  D3D9StateCache& cache = g_D3D9StateCache;
  PrepareBatchArrays(cache);
  // Has to come before SendPixelSamplers, which reads the address modes from g_GraphicsState.
  Graphics_State_ClampUnsetAddressModes();
  SendPixelSamplers(cache);
  SendVertexSamplers();
  SendDefaultRenderStates();
  // Follows the sending steps, since it replaces the filter mode they use, and precedes the
  // reapplying, so that the defaults are in the record by then.
  ResetCaches(cache);
  Graphics_D3D9_ReapplyDeviceState();
  // Comes last because the viewport and scissor setters end an open scene.
  Graphics_D3D9_BeginScene();
  return 0;
}

}  // namespace RuZiv
