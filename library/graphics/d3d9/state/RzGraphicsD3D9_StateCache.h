#pragma once
// The Direct3D 9 back end's cache of the device state: the last value each
// setter sent, so that an unchanged value costs no device call (and no
// flush of the 2D batch), and so that the whole state can be sent again
// to a new or reset device.

#include <cstdint>

#include "platform/directx/d3d9/d3d9.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

inline constexpr int kD3D9PixelSamplers = 16;
// Pixel samplers 0-15, then the vertex-texture samplers 257-260.
inline constexpr int kD3D9SamplerSlots = 20;
inline constexpr int kD3D9SamplerStateTypes = 14;
inline constexpr int kD3D9RenderTargets = 8;
inline constexpr int kD3D9Lights = 256;
// Texture stages whose coordinate transform the cache keeps.
inline constexpr int kD3D9TransformedStages = 8;
// Vertex kinds of the 2D batch: 20-byte (x, y, z, rhw, colour), 28-byte and
// 40-byte vertices.
inline constexpr int kD3D9VertexKinds = 3;

struct D3D9TextureStageEntry {
  const void* texture;
  int programmed;
};

struct D3D9StateCache {
  // Library cull value: 0 none, 2 clockwise, anything else counter-clockwise.
  int cullMode;
  int depthBias;
  // 0 point, 1 linear, 2 anisotropic; 3: the samplers carry filters set one
  // by one, so the next filter setting reaches the device.
  int filterMode;
  int fillMode;
  int shadeMode;
  int lighting;
  int specularEnable;
  // Library value: the device gets TRUE only for 1.
  int depthEnable;
  int depthWriteEnable;
  int depthFunc;
  // What the device draws with: a vertex format or a declaration, the
  // shaders (each with its "one of the library's own" flag), stream 0 and
  // the index buffer.
  d3d9::DWORD fvf;
  d3d9::IDirect3DVertexDeclaration9* vertexDeclaration;
  d3d9::IDirect3DVertexShader9* vertexShader;
  int vertexShaderStandard;
  d3d9::IDirect3DPixelShader9* pixelShader;
  int pixelShaderStandard;
  d3d9::IDirect3DVertexBuffer9* vertexBuffer;
  int vertexStride;
  d3d9::IDirect3DIndexBuffer9* indexBuffer;
  // The maximum anisotropy last given to all samplers at once; -1 once a
  // single sampler got its own.
  int maxAnisotropyAll;
  // Every sampler state sent, per sampler slot and state type.
  d3d9::DWORD samplerStates[kD3D9SamplerSlots][kD3D9SamplerStateTypes];
  bool samplerSet[kD3D9SamplerSlots];
  win32::RECT scissor;
  bool scissorSet;
  d3d9::D3DVIEWPORT9 viewport;
  d3d9::IDirect3DSurface9* renderTargets[kD3D9RenderTargets];
  d3d9::D3DMATERIAL9 material;
  // The front end's four extra material floats, as last sent.
  float materialExtra[4];
  // Global ambient colour, 0-1 per channel: red, green, blue, alpha.
  float ambient[4];
  bool lightEnabled[kD3D9Lights];
  d3d9::D3DLIGHT9 lights[kD3D9Lights];
  // The highest light index switched on (0 when none is).
  int highestLight;
  // 1 = the vertex colour stands for the material's; 255 = not sent yet.
  int useVertexDiffuse;
  int useVertexSpecular;
  // A D3DFOGMODE.
  int fogKind;
  // 0x00RRGGBB.
  unsigned int fogColour;
  float fogDensity;
  D3D9TextureStageEntry textureStages[16];
  // Per stage: texture coordinates transformed (1) or not, and the matrix.
  int textureTransformOn[kD3D9TransformedStages];
  d3d9::D3DMATRIX textureTransform[kD3D9TransformedStages];
  // Render states sent by the default state that no setter owns (dither,
  // normals, material source, fog): kept so a reset device gets them back.
  d3d9::DWORD fixedRenderStates[256];
  bool fixedRenderStateSet[256];
  // The fog switch last sent (Graphics_D3D9_SwitchFog).
  int fogEnable;
  float fogStart;
  float fogEnd;
  std::uint32_t drawColour;
  int batchOpen;
  // The 2D batch arrays and where each vertex kind starts.
  unsigned char* vertexKindStart[kD3D9VertexKinds];
};

extern D3D9StateCache g_D3D9StateCache;
// While 1 every setter sends its value even when the cache holds it, and
// the setters that flush the batch skip the flush.
extern int g_D3D9StateForceSet;
// Set by most setters: the 2D draw code rebuilds its settings when it finds
// it set.
extern int g_D3D9DrawSettingChanged;

// The cache slot of a sampler (0-15 or 257-260).
int Graphics_D3D9_SamplerSlot(d3d9::DWORD sampler);

// ---- Render-state setters: 0, or -1 (see each) --------------------------------

// -1 without a device.
int Graphics_D3D9_StateCache_SetDepthEnable(int value);
int Graphics_D3D9_StateCache_SetDepthWriteEnable(int value);
int Graphics_D3D9_StateCache_SetDepthFunc(int value);
int Graphics_D3D9_StateCache_SetDepthBias(int value);
int Graphics_D3D9_StateCache_SetFillMode(int value);
// 0 without a device; -1 when the device refuses.
int Graphics_D3D9_StateCache_SetSpecularEnable(int value);
int Graphics_D3D9_StateCache_SetShadeMode(int value);
// 0 without a device. 0 none, 2 clockwise, other counter-clockwise.
int Graphics_D3D9_StateCache_SetCullMode(int mode);

// ---- Sampler setters -------------------------------------------------------------

// One sampler (0-15; above → -1) or all 16 (-1). 0 without a device; -1
// when the device refuses (sampler 0's answer for all).
int Graphics_D3D9_StateCache_SetTextureAddressU(int mode, int sampler);
int Graphics_D3D9_StateCache_SetTextureAddressV(int mode, int sampler);
int Graphics_D3D9_StateCache_SetTextureAddressW(int mode, int sampler);
// U, V and W at once: skipped only when all three already hold the mode.
int Graphics_D3D9_StateCache_SetTextureAddress(int mode, int sampler);
// The W setter's result.
int Graphics_D3D9_StateCache_SetTextureAddressUVW(int u, int v, int w, int sampler);
// Clamped to 1 .. the device's maximum; one sampler (0-15, no flush), or
// samplers 0-3 for a negative sampler (skipped when they all got this
// value last). 0.
int Graphics_D3D9_StateCache_SetMaxAnisotropy(int value, int sampler);
// One filter (16 mag, 17 min, 18 mip) of one sampler, sent when the
// sampler holds another; the filter mode becomes "set one by one". 0.
int Graphics_D3D9_StateCache_SetSampleFilter(int sampler, int kind, int value);
// The same for a sampler that keeps a filter of its own beside the filter
// mode all the others follow: what is batched is drawn first, and the
// filter mode stays, so that setting the same mode again leaves the
// sampler alone. 0.
int Graphics_D3D9_StateCache_HoldSampleFilter(int sampler, int kind, int value);

// ---- Declarations, shaders and buffers ---------------------------------------------
// -1 without a device, else 0.

// No flush; the vertex-format cache becomes 0 when it is sent.
int Graphics_D3D9_StateCache_SetVertexDeclaration(d3d9::IDirect3DVertexDeclaration9* declaration);
// Clears the declaration first, then sends the format when it changes.
int Graphics_D3D9_StateCache_SetFVF(d3d9::DWORD fvf);
int Graphics_D3D9_StateCache_SetVertexShader(d3d9::IDirect3DVertexShader9* shader, int standard);
// Unbinds the vertex shader and declaration (only what is bound), except
// a library shader while keepStandard is given.
int Graphics_D3D9_StateCache_ResetVertexShader(int keepStandard);
int Graphics_D3D9_StateCache_SetPixelShader(d3d9::IDirect3DPixelShader9* shader, int standard);
int Graphics_D3D9_StateCache_ResetPixelShader(int keepStandard);
// No flush; a null buffer is only remembered.
int Graphics_D3D9_StateCache_SetVertexBuffer(d3d9::IDirect3DVertexBuffer9* buffer, int stride);
int Graphics_D3D9_StateCache_SetIndexBuffer(d3d9::IDirect3DIndexBuffer9* buffer);

// ---- Viewport, scissor, targets, scene -------------------------------------------

// Ends an open scene first. -1 without a device or when the device refuses
// (logged, the cache keeps the old viewport).
int Graphics_D3D9_StateCache_SetViewport(const d3d9::D3DVIEWPORT9* viewport);
int Graphics_D3D9_StateCache_SetViewportRect(int x1, int y1, int x2, int y2);
// Ends an open scene first. -1 without a device.
int Graphics_D3D9_StateCache_SetScissorRect(const win32::RECT* rect);
// Slot 0-7 (else -1); slot 0 also sets the viewport to the surface.
int Graphics_D3D9_StateCache_SetRenderTarget(d3d9::IDirect3DSurface9* surface, int slot);
// BeginScene once while the Direct3D object exists and no scene is open. 0.
int Graphics_D3D9_BeginScene();

}  // namespace RuZiv
