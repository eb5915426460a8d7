// The 2D pipeline's base state, sent again when the device state is
// re-applied: what the 2D draws take for granted and no setter of theirs
// sends.

#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

using d3d9::DWORD;

// Constant file passed to Graphics_D3D9_ShaderConstant_Set for the pixel shader's floats; the
// vertex floats go to file 0.
constexpr int kPixelFloatFile = 3;

// While this holds, the resets further down run even where the cache already holds null.
bool Forced() { return g_D3D9StateForceSet != 0; }

}  // namespace

// Returns -1 without a device. Sampler, stage and render states are sent without a comparison
// against the cache, as the device may no longer hold what the cache records.
int Graphics_D3D9_Reapply2DBaseState() {
  if (!D3D9StateCache_HasDevice()) return -1;
  // Has to come before the first state call, so that pending draws do not pick up the states sent
  // below.
  D3D9StateCache_FlushPending();
  D3D9StateCache& cache = g_D3D9StateCache;
  for (DWORD sampler = 0; sampler < 4; ++sampler) {
    GraphicsApi_IDirect3DDevice9_SetSamplerState(sampler, d3d9::D3DSAMP_ADDRESSU,
                                                 cache.samplerStates[sampler][d3d9::D3DSAMP_ADDRESSU]);
    GraphicsApi_IDirect3DDevice9_SetSamplerState(sampler, d3d9::D3DSAMP_ADDRESSV,
                                                 cache.samplerStates[sampler][d3d9::D3DSAMP_ADDRESSV]);
  }
  // Stages 0 and 3 read coordinate set 0, stages 1 and 2 read set 1. The current-state record is
  // written alongside because it has to agree with the device.
  const int coordIndex[4] = {0, 1, 1, 0};
  for (int stage = 0; stage < 4; ++stage) {
    GraphicsApi_IDirect3DDevice9_SetTextureStageState(static_cast<DWORD>(stage), d3d9::D3DTSS_TEXCOORDINDEX,
                                                      static_cast<DWORD>(coordIndex[stage]));
    g_D3D9DrawStateCurrent.stages[stage].texCoordIndex = coordIndex[stage];
    // Sent only where the device has the temporary register; D3DTA_CURRENT hands a stage's result
    // on to the next one.
    if (g_D3D9DeviceInfo.temporaryRegisterSupported != 0) {
      GraphicsApi_IDirect3DDevice9_SetTextureStageState(static_cast<DWORD>(stage), d3d9::D3DTSS_RESULTARG,
                                                        d3d9::D3DTA_CURRENT);
      g_D3D9DrawStateCurrent.stages[stage].resultToTemp = 0;
    }
  }
  GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_SHADEMODE, static_cast<DWORD>(cache.shadeMode));
  GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_LIGHTING, static_cast<DWORD>(cache.lighting));
  GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_CULLMODE, d3d9::D3DCULL_NONE);
  GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_DITHERENABLE, 0);
  const float vertexBase[4] = {0, 1, 0, 0};
  const float pixelBase[4] = {0, 0.5f, 1, 2};
  Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, 0, 0, 0, vertexBase, 1, 0);
  Graphics_D3D9_ShaderConstant_Set(&g_D3D9ShaderConstantCache, kPixelFloatFile, 0, 0, pixelBase, 1, 0);
  Graphics_D3D9_StateCache_ResetVertexShader(0);
  // The standard-shader flag drops together with the shader, or it would claim one that is no
  // longer bound.
  if (cache.pixelShader != nullptr || Forced()) {
    Graphics_D3D9_StateCache_SetPixelShader(nullptr, 0);
    g_D3D9StandardPixelShaderSet = 0;
    g_D3D9DrawSettingChanged = 1;
  }
  // Only the cache entries are cleared here and below; no stream or index call goes to the device.
  if (cache.vertexBuffer != nullptr || Forced()) {
    cache.vertexBuffer = nullptr;
    cache.vertexStride = 0;
  }
  if (cache.indexBuffer != nullptr || Forced()) cache.indexBuffer = nullptr;
  return 0;
}

}  // namespace RuZiv
