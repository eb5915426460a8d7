// Sending the cached Direct3D 9 state again: to the same device when the
// front end needs the full state, and to a new device after a screen-mode
// change, whose state starts from nothing. Everything goes through the
// setters with the force flag on, so unchanged values are sent too and
// nothing is flushed.

#include "library/graphics/RzGraphicsLightRecord.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/present/RzGraphicsD3D9_SubBackBuffer.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/scene3d/RzGraphicsD3D9_Scene3D.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_ShaderConstants.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache_Setter.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"

namespace RuZiv {

namespace {

using d3d9::DWORD;

// Samplers the screen-mode change re-addresses.
constexpr int kReappliedSamplers = 8;

void SendFixedRenderStates(const D3D9StateCache& cache) {
  for (DWORD state = 0; state < 256; ++state)
    if (cache.fixedRenderStateSet[state])
      GraphicsApi_IDirect3DDevice9_SetRenderState(state, cache.fixedRenderStates[state]);
}

// Every sampler state the cache has sent (addressing and filters).
void SendSamplerStates(const D3D9StateCache& cache) {
  for (int slot = 0; slot < kD3D9SamplerSlots; ++slot) {
    if (!cache.samplerSet[slot]) continue;
    const DWORD sampler = slot < kD3D9PixelSamplers ? static_cast<DWORD>(slot)
                                                    : d3d9::D3DVERTEXTEXTURESAMPLER0 +
                                                          static_cast<DWORD>(slot - kD3D9PixelSamplers);
    for (DWORD type = d3d9::D3DSAMP_ADDRESSU; type <= d3d9::D3DSAMP_MIPFILTER; ++type) {
      if (type == d3d9::D3DSAMP_BORDERCOLOR) continue;  // never set
      GraphicsApi_IDirect3DDevice9_SetSamplerState(sampler, type, cache.samplerStates[slot][type]);
    }
  }
}

void SendDepthAndRaster(const D3D9StateCache& cache) {
  Graphics_D3D9_StateCache_SetDepthEnable(cache.depthEnable);
  Graphics_D3D9_StateCache_SetDepthWriteEnable(cache.depthWriteEnable);
  Graphics_D3D9_StateCache_SetDepthFunc(cache.depthFunc);
  Graphics_D3D9_StateCache_SetDepthBias(cache.depthBias);
  Graphics_D3D9_StateCache_SetFillMode(cache.fillMode);
}

// What the draw-setting transfer sends per draw: the fog switch, the
// material and the vertex-colour sources (those never sent stay unsent).
void SendDrawMaterial(const D3D9StateCache& cache) {
  Graphics_D3D9_SwitchFog(cache.fogEnable);
  const d3d9::D3DMATERIAL9 material = cache.material;
  Graphics_D3D9_StateCache_SetMaterial(&material);
  if (cache.useVertexDiffuse != 255) Graphics_D3D9_StateCache_SetUseVertexDiffuseColor(cache.useVertexDiffuse);
  if (cache.useVertexSpecular != 255) Graphics_D3D9_StateCache_SetUseVertexSpecularColor(cache.useVertexSpecular);
}

// The whole 3D state for a new device: fog, transforms, material, ambient
// and every light in use with its switch.
void SendScene3D(const D3D9StateCache& cache) {
  Graphics_D3D9_SetFogKind(cache.fogKind);
  Graphics_D3D9_SetFogRgb(cache.fogColour);
  Graphics_D3D9_StateCache_SetFogRange(cache.fogStart, cache.fogEnd);
  Graphics_D3D9_StateCache_SetFogDensity(cache.fogDensity);
  Graphics_D3D9_SetWorldMatrix(&g_GraphicsState.worldF);
  Graphics_D3D9_SetViewMatrix(&g_GraphicsState.viewF);
  Graphics_D3D9_SetProjectionMatrix(0);
  const float* a = cache.ambient;
  const auto byte = [](float v) { return static_cast<unsigned int>(v * 255.0f + 0.5f) & 0xFFu; };
  Graphics_D3D9_StateCache_SetAmbient(byte(a[3]) << 24 | byte(a[0]) << 16 | byte(a[1]) << 8 | byte(a[2]));
  Graphics_D3D9_SetLighting(cache.lighting);
  for (int i = 0; i <= cache.highestLight; ++i) {
    if (!cache.lightEnabled[i]) continue;
    const d3d9::D3DLIGHT9& l = cache.lights[i];
    LightRecord record{l.Type,
                       {l.Diffuse.r, l.Diffuse.g, l.Diffuse.b, l.Diffuse.a},
                       {l.Specular.r, l.Specular.g, l.Specular.b, l.Specular.a},
                       {l.Ambient.r, l.Ambient.g, l.Ambient.b, l.Ambient.a},
                       {l.Position.x, l.Position.y, l.Position.z},
                       {l.Direction.x, l.Direction.y, l.Direction.z},
                       l.Range, l.Falloff, l.Attenuation0, l.Attenuation1, l.Attenuation2, l.Theta, l.Phi};
    Graphics_D3D9_SetLight(i, &record);
    Graphics_D3D9_EnableLight(i, 1);
  }
}

}  // namespace

int Graphics_D3D9_ReapplyDeviceState() {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  g_D3D9StateForceSet = 1;
  g_D3D9DrawSettingChanged = 1;
  SendFixedRenderStates(cache);
  if (cache.renderTargets[0] != nullptr)
    GraphicsApi_IDirect3DDevice9_SetRenderTarget(0, cache.renderTargets[0]);
  const d3d9::D3DVIEWPORT9 viewport = cache.viewport;
  Graphics_D3D9_StateCache_SetViewport(&viewport);
  if (cache.scissorSet) {
    const win32::RECT scissor = cache.scissor;
    Graphics_D3D9_StateCache_SetScissorRect(&scissor);
  }
  SendSamplerStates(cache);
  // Shaders and buffers may belong to a device that is gone: the 2D
  // drawing binds what it needs again.
  Graphics_D3D9_StateCache_ResetVertexShader(0);
  Graphics_D3D9_StateCache_ResetPixelShader(0);
  Graphics_D3D9_StateCache_SetVertexBuffer(nullptr, 0);
  Graphics_D3D9_StateCache_SetIndexBuffer(nullptr);
  // The 2D drawing's base state and its blend and stage state, both ways
  // (fixed-function stages, then the standard pixel shader where usable).
  Graphics_D3D9_StateCache_SetDrawTexture(g_D3D9DrawSetting2D.drawTexture);
  Graphics_D3D9_Reapply2DBaseState();
  if (cache.filterMode >= 0 && cache.filterMode <= 2) Graphics_D3D9_SetFilter(cache.filterMode);
  Graphics_D3D9_DrawState_Setup(nullptr, 0, 1, 0);
  Graphics_D3D9_DrawState_Setup(nullptr, 0, 1, 1);
  SendDepthAndRaster(cache);
  Graphics_D3D9_StateCache_SetCullMode(cache.cullMode);
  Graphics_D3D9_StateCache_SetShadeMode(cache.shadeMode);
  SendDrawMaterial(cache);
  Graphics_D3D9_StateCache_SetSpecularEnable(cache.specularEnable);
  Graphics_D3D9_ShaderConstant_SendDeviceImage(&g_D3D9ShaderConstantCache);
  g_D3D9StateForceSet = 0;
  return 0;
}

int Graphics_D3D9_RestoreDeviceState() { return Graphics_D3D9_ReapplyDeviceState(); }

int Graphics_D3D9_ApplyCachedState() {
  if (!D3D9StateCache_HasDevice()) return -1;
  D3D9StateCache& cache = g_D3D9StateCache;
  // The surfaces the cache names belonged to the old device; a new one
  // draws into its own screen surface.
  for (d3d9::IDirect3DSurface9*& target : cache.renderTargets) target = nullptr;
  cache.renderTargets[0] = Graphics_D3D9_ScreenSurface();
  GraphicsApi_IDirect3DDevice9_SetRenderState(d3d9::D3DRS_DITHERENABLE, 0);
  g_D3D9StateForceSet = 1;
  g_D3D9DrawSettingChanged = 1;
  Graphics_D3D9_StateCache_SetCullMode(cache.cullMode);
  if (cache.filterMode >= 0 && cache.filterMode <= 2) Graphics_D3D9_SetFilter(cache.filterMode);
  Graphics_D3D9_StateCache_SetShadeMode(cache.shadeMode);
  if (cache.maxAnisotropyAll > 0) Graphics_D3D9_StateCache_SetMaxAnisotropy(cache.maxAnisotropyAll, -1);
  for (int sampler = 0; sampler < kReappliedSamplers; ++sampler) {
    const DWORD* states = cache.samplerStates[sampler];
    Graphics_D3D9_StateCache_SetTextureAddressU(static_cast<int>(states[d3d9::D3DSAMP_ADDRESSU]), sampler);
    Graphics_D3D9_StateCache_SetTextureAddressV(static_cast<int>(states[d3d9::D3DSAMP_ADDRESSV]), sampler);
    Graphics_D3D9_StateCache_SetTextureAddressW(static_cast<int>(states[d3d9::D3DSAMP_ADDRESSW]), sampler);
  }
  for (int stage = 0; stage < kD3D9TransformedStages; ++stage) {
    const auto* matrix = reinterpret_cast<const Matrix4F*>(&cache.textureTransform[stage]);
    Graphics_D3D9_SetTextureAddressTransform(cache.textureTransformOn[stage], matrix, stage);
  }
  SendDepthAndRaster(cache);
  SendScene3D(cache);
  Graphics_D3D9_StateCache_SetSpecularEnable(cache.specularEnable);
  const win32::RECT& area = g_GraphicsState.drawArea;
  Graphics_D3D9_StateCache_SetViewportRect(area.left, area.top, area.right, area.bottom);
  Graphics_D3D9_StateCache_SetScissorRect(&area);
  Graphics_D3D9_ReapplyDeviceState();
  g_D3D9StateForceSet = 0;
  return 0;
}

}  // namespace RuZiv
