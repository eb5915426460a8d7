#pragma once
// The Direct3D 9 back end's cache of the device state: what was last set,
// so that a setter can skip an unchanged value, and so that the whole
// state can be sent again after the device was reset.

#include <cstdint>

#include "platform/directx/d3d9.h"

namespace RuZiv {

// Pixel samplers 0-15, then the vertex-texture samplers 257-260.
inline constexpr int kD3D9SamplerSlots = 20;
inline constexpr int kD3D9SamplerStateTypes = 14;
inline constexpr int kD3D9RenderStates = 256;
inline constexpr int kD3D9Lights = 8;
// Vertex kinds of the 2D batch: 20-byte (x, y, z, rhw, colour), 28-byte and
// 40-byte vertices.
inline constexpr int kD3D9VertexKinds = 3;

struct D3D9TextureStageEntry {
  const void* texture;
  int programmed;
};

struct D3D9StateCache {
  d3d9::DWORD samplerStates[kD3D9SamplerSlots][kD3D9SamplerStateTypes];
  bool samplerSet[kD3D9SamplerSlots];
  d3d9::DWORD renderStates[kD3D9RenderStates];
  bool renderStateSet[kD3D9RenderStates];
  d3d9::D3DMATERIAL9 material;
  bool lightEnabled[kD3D9Lights];
  D3D9TextureStageEntry textureStages[16];
  float fogStart;
  float fogEnd;
  d3d9::D3DVIEWPORT9 viewport;
  d3d9::IDirect3DSurface9* renderTarget0;
  // 0 point, 1 linear, 2 anisotropic; 3 (no setting) makes the next
  // filter setting reach the device.
  int filterMode;
  std::uint32_t drawColour;
  int batchOpen;
  // The 2D batch arrays and where each vertex kind starts.
  unsigned char* vertexKindStart[kD3D9VertexKinds];
};

extern D3D9StateCache g_D3D9StateCache;

// The cache slot of a sampler (0-15 or 257-260).
int Graphics_D3D9_SamplerSlot(d3d9::DWORD sampler);

}  // namespace RuZiv
