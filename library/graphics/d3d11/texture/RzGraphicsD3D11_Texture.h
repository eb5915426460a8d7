#pragma once
// The Direct3D 11 objects behind graph textures: one D3D11TextureData per
// texture tile (kept in the tile's back-end block), the shared memory the
// transfers convert pixels in, and the read-back of a texture into memory
// for the front end's lock.

#include <cstddef>
#include <cstdint>

#include "library/graphics/dxcalls/RzGraphicsApi_Globals.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/image/base/RzBaseImage.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

struct GraphImageTransfer;

struct D3D11TextureData {
  // With the image's sample count, or null.
  d3d11::ID3D11Texture2D* multisampleTexture;
  // Single-sampled (or the image's external texture).
  d3d11::ID3D11Texture2D* texture;
  d3d11::ID3D11ShaderResourceView* resourceView;
  // Render-target images: mip levels x faces views, face-major.
  d3d11::ID3D11RenderTargetView** targetViews;
  // The image's own depth texture, or null; one view per mip level.
  d3d11::ID3D11Texture2D* depthTexture;
  d3d11::ID3D11DepthStencilView** depthViews;
  // On the depth texture, when its format allows one.
  d3d11::ID3D11ShaderResourceView* depthResourceView;
};
static_assert(sizeof(D3D11TextureData) <= sizeof(GraphTileBackEnd));

inline D3D11TextureData* Graphics_D3D11_TextureDataOf(GraphTextureTile* tile) {
  return reinterpret_cast<D3D11TextureData*>(tile->backEnd);
}
// The first tile's objects of a graph's image.
D3D11TextureData* Graphics_D3D11_FirstTileOf(const GraphHandleData* graph);
// Mip levels of an image's textures (at least 1).
int Graphics_D3D11_MipLevelsOf(const GraphOriginalImage* original);
// The DXGI format of an image's pixel format (0 when it has none).
int Graphics_D3D11_FormatOf(const GraphOriginalImage* original);

// 1 on a loading thread (device calls go to the main thread), else 0.
int Graphics_D3D11_OnLoadingThread();

// Unbinds the view from every pixel-shader slot, then releases it. 0.
int Graphics_D3D11_UnbindTexture(d3d11::ID3D11ShaderResourceView* view);

// The shared transfer buffer (main thread only): grown to at least
// `size` bytes, never shrunk. 0, or -1 when it cannot be had (logged).
int Graphics_D3D11_Texture_SetupCommonBuffer(std::size_t size);
std::uint8_t* Graphics_D3D11_Texture_CommonBuffer();
// Frees the shared buffer (the full release).
void Graphics_D3D11_Texture_ReleaseCommonBuffer();

// One transfer into one tile, with or without mip levels.
struct D3D11TileTransfer {
  const GraphImageTransfer* transfer;
  GraphTextureTile* tile;
  win32::RECT inTile;
  win32::RECT inSource;
  // The source is block-compressed and sent as it is.
  int asBlocks;
};
int Graphics_D3D11_BltBmpOrBaseImageToGraph3_NoMipMapBlt(const D3D11TileTransfer* t);
int Graphics_D3D11_BltBmpOrBaseImageToGraph3_MipMapBlt(const D3D11TileTransfer* t);

// The staging texture mapped for the current lock.
struct D3D11ReadbackRecord {
  d3d11::ID3D11Texture2D* staging;
};
extern D3D11ReadbackRecord g_D3D11Readback;

// Copies (resolving when needed) the subresource into a staging texture,
// maps it and describes `rect` of it (null = all) as `image`. 0 or -1.
int Graphics_D3D11_ReadbackTexture_Setup(d3d11::ID3D11Texture2D* texture, d3d11::ID3D11ShaderResourceView* view,
                                         int arraySlice, int mipLevel, const win32::RECT* rect, BaseImage* image,
                                         D3D11ReadbackRecord* record);
// The screen's texture and view as drawing sees it: the sub back buffer
// (resolved first when multisampled), else the main swap chain's buffer.
d3d11::ID3D11Texture2D* Graphics_D3D11_ScreenTexture(d3d11::ID3D11ShaderResourceView** view);

}  // namespace RuZiv
