// A texture drawn as one opaque quad into a surface: the way pixels reach a
// surface that no copy call may write, such as a multisampled render
// target, and the scaled copy of the sub back buffer onto the back buffer.
// The device state the quad needs is set around it and put back after; its
// blend and stage state goes through the draw-state cache, which then
// holds what the device holds.

#include <cstdint>

#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/draw/RzGraphicsD3D9_DrawSettings.h"
#include "library/graphics/d3d9/state/RzGraphicsD3D9_StateCache.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "platform/directx/d3d9/d3d9_fixed_states.h"

namespace RuZiv {

namespace {

// Stage `stage` of the copy: the texture's colour and alpha as they are
// (D3DTOP_SELECTARG1), or D3DTOP_DISABLE to end the stages.
D3D9TextureStage CopyStage(const void* texture, int stage, d3d9::DWORD operation) {
  const auto value = [](d3d9::DWORD v) { return static_cast<std::int16_t>(v); };
  return D3D9TextureStage{texture,
                          stage,
                          0,
                          value(d3d9::D3DTA_TEXTURE),
                          value(d3d9::D3DTA_CURRENT),
                          value(operation),
                          value(d3d9::D3DTA_TEXTURE),
                          value(d3d9::D3DTA_CURRENT),
                          value(operation)};
}

// The blend and stage state of a plain opaque copy of `texture` through
// stage 0: the texture's colour and alpha as they are, no blending, no
// alpha test. It goes through the draw-state cache like an outside
// renderer's, so the cache knows what the device holds and the next 2D
// draw sends its own settings again instead of finding them "unchanged".
void ApplyOpaqueCopyState(d3d9::IDirect3DBaseTexture9* texture) {
  D3D9DrawStateRecord copy{};
  copy.alphaFunction = d3d9::D3DCMP_ALWAYS;
  copy.textureFactor = 0xFFFFFFFFu;
  copy.sourceBlend = copy.destinationBlend = copy.blendOperation = -1;
  copy.sourceBlendAlpha = copy.destinationBlendAlpha = copy.blendOperationAlpha = -1;
  copy.stageCount = 1;
  copy.stages[0] = CopyStage(texture, 0, d3d9::D3DTOP_SELECTARG1);
  copy.stages[1] = CopyStage(nullptr, 1, d3d9::D3DTOP_DISABLE);
  Graphics_D3D9_DrawState_SetupExternal(&copy, 0, 0, 0);
}

struct CopyVertex {
  float x, y, z, rhw;
  std::uint32_t colour;
  float u, v;
};
static_assert(sizeof(CopyVertex) == 28);

}  // namespace

void Graphics_D3D9_DrawTextureCopy(const D3D9TextureCopy& copy) {
  D3D9StateCache& cache = g_D3D9StateCache;
  const d3d9::D3DVIEWPORT9 viewport = cache.viewport;
  d3d9::IDirect3DSurface9* targets[kD3D9RenderTargets];
  for (int slot = 0; slot < kD3D9RenderTargets; ++slot) targets[slot] = cache.renderTargets[slot];
  d3d9::IDirect3DSurface9* depth = nullptr;
  if (GraphicsApi_IDirect3DDevice9_GetDepthStencilSurface(&depth) < 0) depth = nullptr;
  const int depthEnable = cache.depthEnable;
  const d3d9::DWORD magFilter = cache.samplerStates[0][d3d9::D3DSAMP_MAGFILTER];
  const d3d9::DWORD minFilter = cache.samplerStates[0][d3d9::D3DSAMP_MINFILTER];

  Graphics_D3D9_StateCache_SetRenderTarget(copy.destination, 0);
  // A depth surface smaller than the destination would cut the copy to
  // its own size; the copy needs no depth.
  GraphicsApi_IDirect3DDevice9_SetDepthStencilSurface(nullptr);
  for (int slot = 1; slot < kD3D9RenderTargets; ++slot) Graphics_D3D9_StateCache_SetRenderTarget(nullptr, slot);
  // The draw area of the target before may not cover the destination.
  GraphicsApi_IDirect3DDevice9_SetScissorRect(&copy.to);
  Graphics_D3D9_BeginScene();
  Graphics_D3D9_StateCache_SetDepthEnable(0);
  Graphics_D3D9_StateCache_ResetVertexShader(0);
  Graphics_D3D9_StateCache_ResetPixelShader(0);
  Graphics_D3D9_StateCache_SetVertexBuffer(nullptr, 0);
  Graphics_D3D9_StateCache_SetIndexBuffer(nullptr);
  ApplyOpaqueCopyState(copy.texture);
  // Straight to the device, after the setup (which may send the filter
  // mode to every sampler again); put back from the cache below.
  GraphicsApi_IDirect3DDevice9_SetSamplerState(0, d3d9::D3DSAMP_MAGFILTER, copy.filter);
  GraphicsApi_IDirect3DDevice9_SetSamplerState(0, d3d9::D3DSAMP_MINFILTER, copy.filter);

  const auto edge = [](long value) { return static_cast<float>(value) - 0.5f; };
  const float width = static_cast<float>(copy.textureWidth);
  const float height = static_cast<float>(copy.textureHeight);
  const float u0 = static_cast<float>(copy.from.left) / width;
  const float u1 = static_cast<float>(copy.from.right) / width;
  const float v0 = static_cast<float>(copy.from.top) / height;
  const float v1 = static_cast<float>(copy.from.bottom) / height;
  const CopyVertex quad[4] = {
      {edge(copy.to.left), edge(copy.to.top), 0, 1, 0xFFFFFFFFu, u0, v0},
      {edge(copy.to.right), edge(copy.to.top), 0, 1, 0xFFFFFFFFu, u1, v0},
      {edge(copy.to.left), edge(copy.to.bottom), 0, 1, 0xFFFFFFFFu, u0, v1},
      {edge(copy.to.right), edge(copy.to.bottom), 0, 1, 0xFFFFFFFFu, u1, v1},
  };
  Graphics_D3D9_StateCache_SetFVF(d3d9::D3DFVF_XYZRHW | d3d9::D3DFVF_DIFFUSE | d3d9::D3DFVF_TEX1);
  GraphicsApi_IDirect3DDevice9_DrawPrimitiveUP(d3d9::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(CopyVertex));
  Graphics_D3D9_EndScene();

  for (int slot = 0; slot < kD3D9RenderTargets; ++slot) Graphics_D3D9_StateCache_SetRenderTarget(targets[slot], slot);
  GraphicsApi_IDirect3DDevice9_SetDepthStencilSurface(depth);
  if (depth != nullptr) GraphicsApi_IUnknown_Release(depth);
  if (cache.scissorSet) GraphicsApi_IDirect3DDevice9_SetScissorRect(&cache.scissor);
  GraphicsApi_IDirect3DDevice9_SetSamplerState(0, d3d9::D3DSAMP_MAGFILTER, magFilter);
  GraphicsApi_IDirect3DDevice9_SetSamplerState(0, d3d9::D3DSAMP_MINFILTER, minFilter);
  Graphics_D3D9_StateCache_SetDepthEnable(depthEnable);
  g_D3D9StateForceSet = 1;
  Graphics_D3D9_StateCache_SetViewport(&viewport);
  g_D3D9StateForceSet = 0;
}

}  // namespace RuZiv
