// The Direct3D 9 back end's graph textures: one texture per texture tile
// of an original image. Managed textures are written by locking them;
// default-pool ones (drawable graphs, and every graph on a 9Ex device)
// through a system-memory texture and UpdateTexture.
//
// Palette and block-compressed graphs are kept as A8R8G8B8 textures: their
// pixels arrive converted (block-compressed sources are always expanded).

#include <cstdint>
#include <cstring>

#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphFormat.h"
#include "library/graphics/graph/RzGraphUpload.h"
#include "platform/directx/d3d9.h"

namespace RuZiv {

namespace {

// What the back end keeps in each tile's block.
struct D3D9TileBlock {
  d3d9::IDirect3DTexture9* texture;
  std::uintptr_t pool;
};
static_assert(sizeof(D3D9TileBlock) <= sizeof(GraphTileBackEnd));

D3D9TileBlock* BlockOf(GraphTextureTile* tile) { return reinterpret_cast<D3D9TileBlock*>(tile->backEnd); }

int D3D9Format(int storedFormat) {
  switch (storedFormat) {
    case 6: return d3d9::D3DFMT_R5G6B5;
    case 7: return d3d9::D3DFMT_X8R8G8B8;
    case 8: return d3d9::D3DFMT_A4R4G4B4;
    case 10: return d3d9::D3DFMT_A1R5G5B5;
    case 24: return d3d9::D3DFMT_A16B16G16R16;
    case 25: return d3d9::D3DFMT_A16B16G16R16F;
    case 26: return d3d9::D3DFMT_A32B32G32R32F;
    case 27: return d3d9::D3DFMT_L8;
    case 28: return d3d9::D3DFMT_L16;
    case 29: return d3d9::D3DFMT_R16F;
    case 30: return d3d9::D3DFMT_R32F;
    case 31: return d3d9::D3DFMT_A8L8;
    case 32: return d3d9::D3DFMT_G16R16;
    case 33: return d3d9::D3DFMT_G16R16F;
    case 34: return d3d9::D3DFMT_G32R32F;
    default: return d3d9::D3DFMT_A8R8G8B8;
  }
}

int FormatOf(const GraphOriginalImage* original) { return D3D9Format(Graphics_PixelFormat_Stored(original->pixelFormat)); }

int CreateTileTexture(const GraphOriginalImage* original, GraphTextureTile* tile) {
  const GraphTextureRequest& r = original->request;
  const bool managed = r.drawable == 0 && r.managed != 0 && g_Direct3D9ExInUse == 0;
  D3D9TileBlock* block = BlockOf(tile);
  block->pool = managed ? d3d9::D3DPOOL_MANAGED : d3d9::D3DPOOL_DEFAULT;
  return GraphicsApi_IDirect3DDevice9_CreateTexture(static_cast<d3d9::UINT>(tile->textureWidth),
                                     static_cast<d3d9::UINT>(tile->textureHeight), r.mipLevels > 0 ? r.mipLevels : 1,
                                     r.drawable != 0 ? d3d9::D3DUSAGE_RENDERTARGET : 0, FormatOf(original),
                                     static_cast<int>(block->pool), &block->texture, nullptr) < 0
             ? -1
             : 0;
}

// Converts the piece into the locked rectangle of `texture`.
int WriteLocked(const GraphImageTransfer* t, d3d9::IDirect3DTexture9* texture, const win32::RECT& inTile,
                const win32::RECT& inSource) {
  d3d9::D3DLOCKED_RECT locked{};
  if (GraphicsApi_IDirect3DTexture9_LockRect_ASync(texture, 0, &locked, &inTile, 0, 0) < 0) return -1;
  const ColorFormat* format =
      Graphics_ColorFormat_Standard(Graphics_PixelFormat_Stored(t->graph->original->pixelFormat));
  const int result =
      Graphics_GraphUpload_Convert(t, format, inSource, static_cast<std::uint8_t*>(locked.pBits), locked.Pitch);
  GraphicsApi_IDirect3DTexture9_UnlockRect_ASync(texture, 0, 0);
  return result;
}

int UploadPiece(const GraphImageTransfer* t, GraphTextureTile* tile, const win32::RECT& inTile,
                const win32::RECT& inSource) {
  D3D9TileBlock* block = BlockOf(tile);
  if (block->texture == nullptr) return -1;
  if (block->pool == d3d9::D3DPOOL_MANAGED) return WriteLocked(t, block->texture, inTile, inSource);
  d3d9::IDirect3DTexture9* staging = nullptr;
  if (GraphicsApi_IDirect3DDevice9_CreateTexture(static_cast<d3d9::UINT>(tile->textureWidth),
                                  static_cast<d3d9::UINT>(tile->textureHeight), 1, 0, FormatOf(t->graph->original),
                                  d3d9::D3DPOOL_SYSTEMMEM, &staging, nullptr) < 0) {
    return -1;
  }
  int result = WriteLocked(t, staging, inTile, inSource);
  if (result == 0 && GraphicsApi_IDirect3DDevice9_UpdateTexture(staging, block->texture) < 0) result = -1;
  GraphicsApi_IUnknown_Release(staging);
  return result;
}

}  // namespace

int Graphics_D3D9_CreateTexture(GraphOriginalImage* original, const BaseImage* /*initialImage*/) {
  if (g_D3D9Device == nullptr || original == nullptr) return -1;
  GraphTextureTile* tiles = Graph_Tiles(original);
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    if (CreateTileTexture(original, &tiles[i]) < 0) {
      Graphics_D3D9_ReleaseTexture(original);
      return -1;
    }
  }
  return 0;
}

// Textures outlive the device's end here: they are released whenever their
// graph goes.
int Graphics_D3D9_ReleaseTexture(GraphOriginalImage* original) {
  if (original == nullptr) return 0;
  GraphTextureTile* tiles = Graph_Tiles(original);
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    D3D9TileBlock* block = BlockOf(&tiles[i]);
    if (block->texture != nullptr) GraphicsApi_IUnknown_Release(block->texture);
    block->texture = nullptr;
  }
  return 0;
}

int Graphics_D3D9_BltBmpOrBaseImageToGraph3(const GraphImageTransfer* t) {
  if (g_D3D9Device == nullptr) return -1;
  return Graphics_GraphUpload_ForEachPiece(
      t, [t](GraphTextureTile* tile, const win32::RECT& inTile, const win32::RECT& inSource) {
        return UploadPiece(t, tile, inTile, inSource);
      });
}

int Graphics_D3D9_CheckBlockCompressedConvert(GraphOriginalImage* /*original*/, const BaseImage* /*source*/,
                                              int* mustDecompress, int sourceBlockType, int* /*secondValue*/) {
  if (g_D3D9Device == nullptr) return -1;
  if (mustDecompress != nullptr) *mustDecompress = sourceBlockType >= 1 && sourceBlockType <= 7 ? 1 : 0;
  return 0;
}

// No colour fill of textures yet: the front end writes the colour instead.
int Graphics_D3D9_ClearGraph(GraphHandleData* /*graph*/, int, int, int, int, int) {
  return g_D3D9Device == nullptr ? -1 : 2;
}

}  // namespace RuZiv
