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
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphFormat.h"
#include "library/graphics/graph/RzGraphTiling.h"

namespace RuZiv {

namespace {

// What the back end keeps in each tile's block.
struct D3D11TileBlock {
  d3d11::ID3D11Texture2D* texture;
};
static_assert(sizeof(D3D11TileBlock) <= sizeof(GraphTileBackEnd));

D3D11TileBlock* BlockOf(GraphTextureTile* tile) { return reinterpret_cast<D3D11TileBlock*>(tile->backEnd); }

struct TextureFormat {
  dxgi::DXGI_FORMAT dxgi;
  // The standard format whose pixels the texture holds.
  int pixelFormat;
};

TextureFormat FormatOf(int pixelFormat) {
  // Drawable formats 35-48 hold the pixels of 6, 7, 9 and 24-34.
  constexpr int kDrawableBase[] = {6, 7, 9, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
  if (pixelFormat >= 35 && pixelFormat <= 48) pixelFormat = kDrawableBase[pixelFormat - 35];
  switch (pixelFormat) {
    case 6: return {dxgi::DXGI_FORMAT_B5G6R5_UNORM, 6};
    case 7: return {dxgi::DXGI_FORMAT_B8G8R8X8_UNORM, 7};
    case 8: return {dxgi::DXGI_FORMAT_B4G4R4A4_UNORM, 8};
    case 10: return {dxgi::DXGI_FORMAT_B5G5R5A1_UNORM, 10};
    case 24: return {dxgi::DXGI_FORMAT_R16G16B16A16_UNORM, 24};
    case 25: return {dxgi::DXGI_FORMAT_R16G16B16A16_FLOAT, 25};
    case 26: return {dxgi::DXGI_FORMAT_R32G32B32A32_FLOAT, 26};
    case 27: return {dxgi::DXGI_FORMAT_R8_UNORM, 27};
    case 28: return {dxgi::DXGI_FORMAT_R16_UNORM, 28};
    case 29: return {dxgi::DXGI_FORMAT_R16_FLOAT, 29};
    case 30: return {dxgi::DXGI_FORMAT_R32_FLOAT, 30};
    case 31: return {dxgi::DXGI_FORMAT_R8G8_UNORM, 31};
    case 32: return {dxgi::DXGI_FORMAT_R16G16_UNORM, 32};
    case 33: return {dxgi::DXGI_FORMAT_R16G16_FLOAT, 33};
    case 34: return {dxgi::DXGI_FORMAT_R32G32_FLOAT, 34};
    default: return {dxgi::DXGI_FORMAT_B8G8R8A8_UNORM, kGraphFormatA8R8G8B8};
  }
}

constexpr d3d11::UINT kMiscTextureCube = 0x4;
constexpr int kCubeFaces = 6;

int CreateTileTexture(const GraphOriginalImage* original, GraphTextureTile* tile) {
  const GraphTextureRequest& r = original->request;
  d3d11::D3D11_TEXTURE2D_DESC desc{};
  desc.Width = static_cast<d3d11::UINT>(tile->textureWidth);
  desc.Height = static_cast<d3d11::UINT>(tile->textureHeight);
  desc.MipLevels = r.mipLevels > 0 ? r.mipLevels : 1;
  desc.ArraySize = r.cubeMap != 0 ? kCubeFaces : 1;
  desc.Format = FormatOf(original->pixelFormat).dxgi;
  desc.SampleDesc = dxgi::DXGI_SAMPLE_DESC{r.multisampleCount > 1 ? r.multisampleCount : 1u, r.multisampleQuality};
  desc.Usage = d3d11::D3D11_USAGE_DEFAULT;
  desc.BindFlags = d3d11::D3D11_BIND_SHADER_RESOURCE | (r.drawable != 0 ? d3d11::D3D11_BIND_RENDER_TARGET : 0);
  desc.MiscFlags = r.cubeMap != 0 ? kMiscTextureCube : 0;
  return g_D3D11Device->CreateTexture2D(&desc, nullptr, &BlockOf(tile)->texture) < 0 ? -1 : 0;
}

bool Inside(const win32::RECT& r, const BaseImage* image) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= image->width &&
         r.bottom <= image->height;
}

// Converts the source rectangle into the texture's pixels and uploads it.
int UploadPiece(GraphOriginalImage* original, GraphTextureTile* tile, const GraphImageTransfer* t,
                const win32::RECT& inTile, const win32::RECT& inSource) {
  const ColorFormat* format = Graphics_ColorFormat_Standard(FormatOf(original->pixelFormat).pixelFormat);
  const int width = inTile.right - inTile.left;
  const int height = inTile.bottom - inTile.top;
  const int pitch = width * format->bytesPerPixel;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height));
  const BaseImage* image = t->image;
  const BaseImage* alpha = t->alphaImage;
  const ImageRect rect{inSource.left, inSource.top, inSource.right, inSource.bottom};
  if (BaseImage_ConvertRect(pixels.data(), pitch, format, image->pixels, image->pitch, &image->format,
                            alpha != nullptr ? alpha->pixels : nullptr, alpha != nullptr ? alpha->pitch : 0,
                            alpha != nullptr ? &alpha->format : nullptr, 0, 0, &rect, t->keying,
                            original->transparentColor, 0, 0, 0) < 0) {
    return -1;
  }
  const d3d11::D3D11_BOX box{static_cast<d3d11::UINT>(inTile.left),  static_cast<d3d11::UINT>(inTile.top),    0,
                             static_cast<d3d11::UINT>(inTile.right), static_cast<d3d11::UINT>(inTile.bottom), 1};
  g_D3D11DeviceContext->UpdateSubresource(BlockOf(tile)->texture, 0, &box, pixels.data(),
                                          static_cast<d3d11::UINT>(pitch), 0);
  return 0;
}

}  // namespace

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
    if (block->texture != nullptr) block->texture->Release();
    block->texture = nullptr;
  }
  return 0;
}

int Graphics_D3D11_BltBmpOrBaseImageToGraph3(const GraphImageTransfer* t) {
  if (g_D3D11Device == nullptr) return -1;
  const GraphHandleData* graph = t->graph;
  GraphOriginalImage* original = graph->original;
  const BaseImage* image = t->image;
  if (image == nullptr || image->pixels == nullptr || image->format.kind != 0 || !Inside(t->source, image)) return -1;
  if (t->alphaImage != nullptr &&
      (t->alphaImage->width != image->width || t->alphaImage->height != image->height || t->alphaImage->format.kind != 0)) {
    return -1;
  }
  std::int64_t width = t->source.right - t->source.left;
  std::int64_t height = t->source.bottom - t->source.top;
  std::int64_t x = t->destX;
  std::int64_t y = t->destY;
  if (t->intoOriginal == 0) {
    width = std::min<std::int64_t>(width, graph->width - x);
    height = std::min<std::int64_t>(height, graph->height - y);
    x += graph->x;
    y += graph->y;
  }
  if (width <= 0 || height <= 0) return 0;
  if (x < 0 || y < 0 || x + width > original->width || y + height > original->height) return -1;
  GraphTextureTile* tiles = Graph_Tiles(original);
  for (int i = 0; i < original->store.hardware.tileCount; ++i) {
    win32::RECT inTile{};
    win32::RECT inSource{};
    if (Graphics_Tile_ClipRect(&tiles[i], t->source.left, t->source.top, static_cast<int>(width),
                               static_cast<int>(height), static_cast<int>(x), static_cast<int>(y), &inTile, &inSource,
                               0) < 0) {
      continue;
    }
    if (BlockOf(&tiles[i])->texture == nullptr || UploadPiece(original, &tiles[i], t, inTile, inSource) < 0) return -1;
  }
  return 0;
}

int Graphics_D3D11_CheckBlockCompressedConvert(GraphOriginalImage* /*original*/, const BaseImage* /*source*/,
                                               int* mustDecompress, int sourceBlockType, int* /*secondValue*/) {
  if (g_D3D11Device == nullptr) return -1;
  if (mustDecompress != nullptr) *mustDecompress = sourceBlockType >= 1 && sourceBlockType <= 7 ? 1 : 0;
  return 0;
}

// No render-target views yet: the front end writes the colour instead.
int Graphics_D3D11_ClearGraph(GraphHandleData* /*graph*/, int, int, int, int, int) {
  return g_D3D11Device == nullptr ? -1 : 2;
}

}  // namespace RuZiv
