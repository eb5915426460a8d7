#pragma once
// The Direct3D 9 objects behind graph textures (one D3D9TextureData per
// texture tile, kept in the tile's back-end block), and the two pools of
// system-memory textures and surfaces through which images reach textures
// the CPU cannot lock.

#include <cstdint>

#include "library/graphics/dxcalls/RzGraphicsApi_D3D9Calls.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/directx/d3d9/d3d9.h"

namespace RuZiv {

struct GraphImageTransfer;

inline constexpr int kD3D9CubeFaces = 6;

struct D3D9TextureData {
  // IDirect3DTexture9, or IDirect3DCubeTexture9 for a cube map.
  d3d9::IDirect3DBaseTexture9* texture;
  // Level 0 of a plain texture in the first slot; the six faces of a cube.
  d3d9::IDirect3DSurface9* surfaces[kD3D9CubeFaces];
  d3d9::IDirect3DSurface9* multisampleSurface;
  d3d9::IDirect3DSurface9* multisampleDepthSurface;
};
static_assert(sizeof(D3D9TextureData) <= sizeof(GraphTileBackEnd));

inline D3D9TextureData* Graphics_D3D9_TextureDataOf(GraphTextureTile* tile) {
  return reinterpret_cast<D3D9TextureData*>(tile->backEnd);
}
inline d3d9::IDirect3DTexture9* Graphics_D3D9_PlainTexture(const D3D9TextureData* data) {
  return static_cast<d3d9::IDirect3DTexture9*>(data->texture);
}
// The first tile's objects of a graph's hardware image, or null.
D3D9TextureData* Graphics_D3D9_FirstTileOf(const GraphHandleData* graph);
// The Direct3D format of an image's pixel format; 0 (D3DFMT_UNKNOWN) when the
// device has none.
int Graphics_D3D9_FormatOf(const GraphOriginalImage* original);
int Graphics_D3D9_MipLevelsOf(const GraphOriginalImage* original);
// 1 on a loading thread (device calls go to the main thread), else 0.
int Graphics_D3D9_OnLoadingThread();
// The image lives in D3DPOOL_MANAGED (never on a 9Ex device, never for a
// render target).
bool Graphics_D3D9_IsManaged(const GraphOriginalImage* original);

// StretchRect from the multisampled surface to the surface of `level`. 0.
int Graphics_D3D9_Texture_ResolveMSAA(D3D9TextureData* data, int level);

// A texture's rectangle `from` drawn as one opaque quad onto `to` of
// `destination` (which becomes render target 0 for the draw only), with
// `filter` (a D3DTEXF value) for a scaled copy. The targets, depth
// surface, viewport, scissor rectangle and filters are put back after.
struct D3D9TextureCopy {
  d3d9::IDirect3DBaseTexture9* texture;
  int textureWidth;
  int textureHeight;
  win32::RECT from;
  d3d9::IDirect3DSurface9* destination;
  win32::RECT to;
  d3d9::DWORD filter;
};
void Graphics_D3D9_DrawTextureCopy(const D3D9TextureCopy& copy);

// ---- The memory pools --------------------------------------------------------

inline constexpr int kD3D9MemoryPoolSize = 2048;
// A busy key matched this often makes Get fail at once.
inline constexpr int kD3D9MemoryPoolBusyLimit = 16;
// Not busy for this long: released by ReleaseUnused.
inline constexpr int kD3D9MemoryPoolAgeMs = 2000;

struct D3D9MemoryTexture {
  std::uint8_t valid;
  std::uint8_t busy;
  std::uint8_t cube;
  std::uint8_t mipCount;
  std::int16_t width;
  std::int16_t height;
  int format;
  std::uint32_t useCount;
  std::int32_t lastGivenBack;
  // Dynamic, in D3DPOOL_SYSTEMMEM.
  d3d9::IDirect3DBaseTexture9* texture;
};

struct D3D9MemorySurface {
  std::uint8_t valid;
  std::uint8_t busy;
  std::int16_t width;
  std::int16_t height;
  int format;
  std::uint32_t useCount;
  std::int32_t lastGivenBack;
  d3d9::IDirect3DSurface9* surface;
};

struct D3D9MemoryTextureTable {
  D3D9MemoryTexture entries[kD3D9MemoryPoolSize];
  int validCount;
};
struct D3D9MemorySurfaceTable {
  D3D9MemorySurface entries[kD3D9MemoryPoolSize];
  int validCount;
};
extern D3D9MemoryTextureTable g_D3D9MemoryTextures;
extern D3D9MemorySurfaceTable g_D3D9MemorySurfaces;

// Entry index, or -1 (16 busy entries of the key, or no object could be
// made). With the loading-thread flag the call runs on the main thread.
int Graphics_D3D9_MemoryTexture_Get(int cube, int width, int height, int mipCount, int format, int fromLoadingThread);
int Graphics_D3D9_MemorySurface_Get(int width, int height, int format, int fromLoadingThread);
// The memory texture that fits the tile's texture.
int Graphics_D3D9_MemoryTexture_GetForImage(const GraphOriginalImage* original, const GraphTextureTile* tile,
                                            int fromLoadingThread);
// A valid busy entry is given back with the current time. 0.
int Graphics_D3D9_MemoryTexture_Unuse(int index, int fromLoadingThread);
int Graphics_D3D9_MemorySurface_Unuse(int index, int fromLoadingThread);
// Every valid entry (only the not busy ones with the flag) released. 0.
int Graphics_D3D9_MemoryTexture_ReleaseAll(int onlyUnused);
int Graphics_D3D9_MemorySurface_ReleaseAll(int onlyUnused);
int Graphics_D3D9_MemoryTexture_Create(D3D9MemoryTexture* entry);
int Graphics_D3D9_MemorySurface_Create(D3D9MemorySurface* entry);
// Before the device goes: every object of both pools released; the entries
// a transfer holds (busy) stay in the tables without an object. 0.
int Graphics_D3D9_MemoryPools_ReleaseForDeviceChange();
// On the new device: the held entries' objects made again (blank). An
// entry whose object cannot be made leaves the table. 0.
int Graphics_D3D9_MemoryPools_CreateInUse();

// ---- Writing tiles ---------------------------------------------------------------

// One tile's part of a transfer.
struct D3D9TileWrite {
  const GraphImageTransfer* transfer;
  GraphTextureTile* tile;
  // The rectangle in the tile's texture and in the source image.
  win32::RECT inTile;
  win32::RECT inSource;
  // The texture written: the tile's own, or a memory texture of its size.
  d3d9::IDirect3DBaseTexture9* texture;
  // Write through a memory surface and UpdateSurface (default-pool texture).
  int useMemorySurface;
};
int Graphics_D3D9_BltToTexture(const D3D9TileWrite* write);
int Graphics_D3D9_BltToTextureMipMap(const D3D9TileWrite* write);

// Waits, pumping messages, for a free pool entry: -1 when the pump reports
// the end.
int Graphics_D3D9_WaitForMemorySurface(int width, int height, int format, int fromLoadingThread);
int Graphics_D3D9_WaitForMemoryTexture(const GraphOriginalImage* original, const GraphTextureTile* tile,
                                       int fromLoadingThread);

}  // namespace RuZiv
