// The Direct3D 11 back end's graph textures: one 2D texture per texture
// tile of an original image, and uploads of base-image rectangles clipped
// against the tiles.
//
// Palette and block-compressed graphs are kept as A8R8G8B8 textures: their
// pixels arrive converted (block-compressed sources are always expanded).

#include <cstdint>
#include <vector>

#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d9/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphFormat.h"
#include "library/graphics/graph/RzGraphUpload.h"

namespace RuZiv {

namespace {

// What the back end keeps in each tile's block.
struct D3D11TileBlock {
  // Null while the tile has no texture; upload and release both test for it.
  d3d11::ID3D11Texture2D* texture;
};
// The block is laid over the tile's own backEnd storage by a cast, so a block that outgrew it
// would overwrite the tile's neighbouring memory. New fields must keep within this limit.
static_assert(sizeof(D3D11TileBlock) <= sizeof(GraphTileBackEnd));

D3D11TileBlock* BlockOf(GraphTextureTile* tile) { return reinterpret_cast<D3D11TileBlock*>(tile->backEnd); }

// Maps a stored pixel format to the DXGI format its texture is created with. UploadPiece looks up
// its ColorFormat by the same stored number, so a case changed here must still match the bit
// layout that lookup gives. A number without a case, such as 9, becomes 32-bit BGRA with alpha.
dxgi::DXGI_FORMAT DxgiFormat(int storedFormat) {
  switch (storedFormat) {
    case 6: return dxgi::DXGI_FORMAT_B5G6R5_UNORM;
    case 7: return dxgi::DXGI_FORMAT_B8G8R8X8_UNORM;
    case 8: return dxgi::DXGI_FORMAT_B4G4R4A4_UNORM;
    case 10: return dxgi::DXGI_FORMAT_B5G5R5A1_UNORM;
    case 24: return dxgi::DXGI_FORMAT_R16G16B16A16_UNORM;
    case 25: return dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT;
    case 26: return dxgi::DXGI_FORMAT_R32G32B32A32_FLOAT;
    case 27: return dxgi::DXGI_FORMAT_R8_UNORM;
    case 28: return dxgi::DXGI_FORMAT_R16_UNORM;
    case 29: return dxgi::DXGI_FORMAT_R16_FLOAT;
    case 30: return dxgi::DXGI_FORMAT_R32_FLOAT;
    case 31: return dxgi::DXGI_FORMAT_R8G8_UNORM;
    case 32: return dxgi::DXGI_FORMAT_R16G16_UNORM;
    case 33: return dxgi::DXGI_FORMAT_R16G16_FLOAT;
    case 34: return dxgi::DXGI_FORMAT_R32G32_FLOAT;
    default: return dxgi::DXGI_FORMAT_B8G8R8A8_UNORM;
  }
}

constexpr d3d11::UINT kMiscTextureCube = 0x4;
constexpr int kCubeFaces = 6;

// Creates the texture of one tile, without initial pixels, from the size in the tile and the
// options in the original's request. The result goes straight into the tile's block.
int CreateTileTexture(const GraphOriginalImage* original, GraphTextureTile* tile) {
  const GraphTextureRequest& r = original->request;
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  desc.Width = static_cast<d3d11::UINT>(tile->textureWidth);
  desc.Height = static_cast<d3d11::UINT>(tile->textureHeight);
  // Direct3D reads 0 mip levels as a request for the full chain, so an unset count is turned into
  // 1.
  desc.MipLevels = r.mipLevels > 0 ? r.mipLevels : 1;
  // A cube map is an array of six square faces and needs the cube flag below as well; the two
  // settings must change together.
  desc.ArraySize = r.cubeMap != 0 ? kCubeFaces : 1;
  desc.Format = DxgiFormat(Graphics_PixelFormat_Stored(original->pixelFormat));
  // Direct3D wants a sample count of at least 1: requests of 0 and 1 both give 1, and 4 stays 4.
  desc.SampleDesc = dxgi::DXGI_SAMPLE_DESC{r.multisampleCount > 1 ? r.multisampleCount : 1u, r.multisampleQuality};
  desc.Usage = d3d11::D3D11_USAGE_DEFAULT;
  desc.BindFlags = d3d11::D3D11_BIND_SHADER_RESOURCE | (r.drawable != 0 ? d3d11::D3D11_BIND_RENDER_TARGET : 0);
  desc.MiscFlags = r.cubeMap != 0 ? kMiscTextureCube : 0;
  return GraphicsApi_ID3D11Device_CreateTexture2D(&desc, nullptr, &BlockOf(tile)->texture) < 0 ? -1 : 0;
}

// Converts the piece into the texture's pixels and uploads it.
int UploadPiece(const GraphImageTransfer* t, GraphTextureTile* tile, const win32::RECT& inTile,
                const win32::RECT& inSource) {
  if (BlockOf(tile)->texture == nullptr) return -1;
  const ColorFormat* format =
      Graphics_ColorFormat_Standard(Graphics_PixelFormat_Stored(t->graph->original->pixelFormat));
  // Rows are packed without padding. A piece 64 pixels wide at 4 bytes per pixel has a pitch of
  // 256, and with 32 rows the buffer takes 8192 bytes.
  const int pitch = (inTile.right - inTile.left) * format->bytesPerPixel;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(inTile.bottom - inTile.top));
  if (Graphics_GraphUpload_Convert(t, format, inSource, pixels.data(), pitch) < 0) return -1;
  // Right and bottom are exclusive, as in a RECT, and a 2D texture has the depth range 0 to 1.
  const d3d11::D3D11_BOX box{static_cast<d3d11::UINT>(inTile.left),  static_cast<d3d11::UINT>(inTile.top),    0,
                             static_cast<d3d11::UINT>(inTile.right), static_cast<d3d11::UINT>(inTile.bottom), 1};
  // Subresource 0 is the top mip level of the first array slice. The call has taken its copy of
  // the pixels when it returns, so the local vector may go.
  GraphicsApi_ID3D11DeviceContext_UpdateSubresource(BlockOf(tile)->texture, 0, &box, pixels.data(),
                                          static_cast<d3d11::UINT>(pitch), 0);
  return 0;
}

}  // namespace

// Gives every tile a texture or none: if the third of four fails, the two already made are
// released and -1 is returned. That release walks all tiles, so those not reached yet must hold
// null. Pixels arrive later through the transfer function below.
int Graphics_D3D11_CreateTexture(GraphOriginalImage* original, const BaseImage* /*initialImage*/) {
  if (g_D3D11Device == nullptr || original == nullptr) return -1;
  GraphTextureTile* tiles = Graph_Tiles(original);
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    if (CreateTileTexture(original, &tiles[i]) < 0) {
      Graphics_D3D11_ReleaseTexture(original);
      return -1;
    }
  }
  return 0;
}

// Textures outlive the device's end here: they are released whenever their
// graph goes.
int Graphics_D3D11_ReleaseTexture(GraphOriginalImage* original) {
  if (original == nullptr) return 0;
  GraphTextureTile* tiles = Graph_Tiles(original);
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    D3D11TileBlock* block = BlockOf(&tiles[i]);
    if (block->texture != nullptr) GraphicsApi_ID3D11Texture2D_Release(block->texture);
    // Cleared so that a second release finds nothing to do and a later upload to this tile returns
    // -1.
    block->texture = nullptr;
  }
  return 0;
}

int Graphics_D3D11_BltBmpOrBaseImageToGraph3(const GraphImageTransfer* t) {
  if (g_D3D11Device == nullptr) return -1;
  // The callback adds the transfer to the tile and its two rectangles, because UploadPiece needs
  // it for the graph's pixel format and for the conversion.
  return Graphics_GraphUpload_ForEachPiece(
      t, [t](GraphTextureTile* tile, const win32::RECT& inTile, const win32::RECT& inSource) {
        return UploadPiece(t, tile, inTile, inSource);
      });
}

int Graphics_D3D11_CheckBlockCompressedConvert(GraphOriginalImage* /*original*/, const BaseImage* /*source*/,
                                               int* mustDecompress, int sourceBlockType, int* /*secondValue*/) {
  if (g_D3D11Device == nullptr) return -1;
  // Block types 1 to 7 ask for expansion, while 0 or 8 give 0. The output is optional, and it is
  // left unwritten when there is no device.
  if (mustDecompress != nullptr) *mustDecompress = sourceBlockType >= 1 && sourceBlockType <= 7 ? 1 : 0;
  return 0;
}

// No render-target views yet: the front end writes the colour instead.
int Graphics_D3D11_ClearGraph(GraphHandleData* /*graph*/, int, int, int, int, int) {
  // The 2 is distinct from the 0 and -1 used elsewhere here, so a caller can tell a clear that was
  // not done from a missing device.
  return g_D3D11Device == nullptr ? -1 : 2;
}

}  // namespace RuZiv
