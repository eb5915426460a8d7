// Base images written into graph textures: each tile the transfer reaches
// gets its piece, converted into the texture's format (or, for a block-
// compressed source whose format the texture has, sent as the blocks it
// is), with the further mip levels made from the first when the image has
// them. Block-compressed sources the texture cannot take are expanded by
// the front end first (Graphics_D3D11_CheckBlockCompressedConvert).

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/graphics/d3d11/RzGraphicsD3D11.h"
#include "library/graphics/d3d11/device/RzGraphicsD3D11_ColorData.h"
#include "library/graphics/d3d11/texture/RzGraphicsD3D11_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11.h"
#include "library/graphics/dxcalls/RzGraphicsApi_D3D11Calls.h"
#include "library/graphics/dxcalls/RzGraphicsApi_MainThreadCall.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphUpload.h"

namespace RuZiv {

namespace {

// Writes base images into the tiles of graph textures. The entry point flushes the waiting batch,
// decides whether the source goes as blocks and whether the texture has mip levels, and hands each
// piece to one of two tile transfers. Those either send the source's data as it is or convert it
// into temporary memory and upload that, face by face. On the main thread the memory is one shared
// buffer that grows and is reused; a loading thread allocates its own for the call, so it does not
// touch the shared one.
std::uint8_t* g_CommonBuffer = nullptr;
// Bytes the shared buffer can hold, and 0 while there is none.
std::size_t g_CommonBufferSize = 0;

// Logged when blocks would go into a plain texture, plain pixels into a block texture, or blocks
// into a part of a tile. The transfer functions then still answer 0.
constexpr char16_t kBlockMismatch[] = u"DXTフォーマットのテクスチャに標準形式のイメージを転送することはできません\n";

// The texture formats that hold each block kind as it is.
constexpr int kBc1 = 71;
constexpr int kBc2 = 74;
constexpr int kBc3 = 77;
constexpr int kBc7 = 98;
constexpr int kBc7Srgb = 99;

// BC1-BC5 and BC6-BC7 with their typeless and sRGB forms.
bool IsBlockTexture(int format) { return (format >= 70 && format <= 84) || (format >= 94 && format <= 99); }

int Faces(const GraphOriginalImage* original) { return original->request.cubeMap != 0 ? 6 : 1; }

bool IsBlockKind(int kind) { return kind >= 1 && kind <= 7; }
// Kinds 2 and 4 count as block-compressed but are not sent as blocks; MustDecompress answers 1 for
// them in a hardware image, so they are expanded first.
bool SentAsBlocks(int kind) { return kind == 1 || kind == 3 || kind == 5 || kind == 6 || kind == 7; }

// Answers 1 when a source of this kind has to be expanded into plain pixels. Blocks stay as they
// are just when the image is a hardware one and its format is the exact match for the kind; the
// sRGB form of BC1, for example, does not match kind 1. A source that is not block-compressed
// needs no expanding and gives 0.
int MustDecompress(const GraphOriginalImage* original, int kind) {
  if (!IsBlockKind(kind)) return 0;
  if (original->request.hardware == 0) return 1;
  const int format = Graphics_D3D11_FormatOf(original);
  switch (kind) {
    case 1: return format == kBc1 ? 0 : 1;
    case 3: return format == kBc2 ? 0 : 1;
    case 5: return format == kBc3 ? 0 : 1;
    case 6: return format == kBc7 ? 0 : 1;
    case 7: return format == kBc7Srgb ? 0 : 1;
    default: return 1;
  }
}

// Bytes of one row of blocks, and the rows, of a level of w x h pixels.
int BlockRowBytes(const ColorFormat& format, int width) { return (width + 3) / 4 * 4 * format.colorBits / 2; }
// A partly filled row of blocks counts as a whole one: a height of 5 gives 2 rows, and a height of
// 1 gives 1.
int BlockRows(int height) { return (height + 3) / 4; }

// Where a level's data starts in a source laid out face by face, levels
// one after the other inside each face.
std::size_t LevelOffset(const BaseImage* image, int face, int level, int levels) {
  // Adds up the faces before this one in full, then the levels before this one in its own face.
  // For a 4 x 4 source of 4 bytes a pixel, pitch 16 and 3 levels, face 0 takes 64 + 16 + 4 = 84
  // bytes, so level 1 of face 1 starts at 84 + 64 = 148.
  std::size_t offset = 0;
  for (int f = 0; f <= face; ++f) {
    for (int l = 0; l < levels && (f < face || l < level); ++l) {
      const int w = std::max(1, image->width >> l);
      const int h = std::max(1, image->height >> l);
      offset += IsBlockKind(image->format.kind)
                    ? static_cast<std::size_t>(BlockRowBytes(image->format, w)) * BlockRows(h)
                    : static_cast<std::size_t>(l == 0 ? image->pitch : w * image->format.bytesPerPixel) * h;
    }
  }
  return offset;
}

int LoadingThread() { return Graphics_D3D11_OnLoadingThread(); }

// Memory for converted pixels: the shared buffer on the main thread, a
// block of the call's own on a loading thread.
class TransferMemory {
 public:
  // Check data() after construction: it is null when the memory could not be had. The failure text
  // is used for the thread's own block alone, as the shared buffer logs its own failure.
  TransferMemory(std::size_t size, int async, const char16_t* failure) {
    if (async == 0) {
      if (Graphics_D3D11_Texture_SetupCommonBuffer(size) == 0) data_ = g_CommonBuffer;
      return;
    }
    own_ = static_cast<std::uint8_t*>(Memory_Alloc(size, "RiZuzizoziD3U11", __LINE__));
    data_ = own_;
    if (data_ == nullptr) Log_Add(failure);
  }
  // own_ stays null when the shared buffer is used, so that buffer outlives this object and serves
  // the next transfer.
  ~TransferMemory() {
    if (own_ != nullptr) Memory_Free(own_);
  }
  // A copy would free the same block twice.
  TransferMemory(const TransferMemory&) = delete;
  TransferMemory& operator=(const TransferMemory&) = delete;
  std::uint8_t* data() const { return data_; }

 private:
  std::uint8_t* own_ = nullptr;
  std::uint8_t* data_ = nullptr;
};

// Right and bottom are exclusive, as in the RECT. Front 0 and back 1 make the single slice a 2D
// texture has.
d3d11::D3D11_BOX BoxOf(const win32::RECT& r) {
  return d3d11::D3D11_BOX{static_cast<d3d11::UINT>(r.left), static_cast<d3d11::UINT>(r.top), 0,
                          static_cast<d3d11::UINT>(r.right), static_cast<d3d11::UINT>(r.bottom), 1};
}

bool WholeTexture(const GraphTextureTile* tile, const win32::RECT& r) {
  return r.left == 0 && r.top == 0 && r.right == tile->textureWidth && r.bottom == tile->textureHeight;
}

// The converter's view of one face of the source.
GraphImageTransfer FaceOf(const GraphImageTransfer* t, BaseImage* face, int index, int levels) {
  // Face 0 uses the transfer unchanged. For a later face the copy points at the caller's `face`,
  // which must therefore live as long as the returned transfer.
  GraphImageTransfer copy = *t;
  if (index > 0) {
    *face = *t->image;
    // Moves the start of the pixels to the wanted face; size, pitch and format stay the same for
    // each face.
    face->pixels += LevelOffset(t->image, index, 0, levels);
    copy.image = face;
  }
  return copy;
}

}  // namespace

int Graphics_D3D11_Texture_SetupCommonBuffer(std::size_t size) {
  if (g_CommonBufferSize >= size && g_CommonBuffer != nullptr) return 0;
  // The old block is freed before the larger one is requested, so its pixels are lost and pointers
  // into it must not be kept across this call.
  Graphics_D3D11_Texture_ReleaseCommonBuffer();
  g_CommonBuffer = static_cast<std::uint8_t*>(Memory_Alloc(size, "RiZuzizoziD3U11", __LINE__));
  if (g_CommonBuffer == nullptr) {
    Log_Add(u"テクスチャに画像を転送するためのメモリの確保に失敗しました[Graphics_D3D11_Texture_SetupCommonBuffer]\n");
    return -1;
  }
  // Stored after the allocation succeeded; after a failure the size stays 0 and the next call
  // tries again.
  g_CommonBufferSize = size;
  return 0;
}

std::uint8_t* Graphics_D3D11_Texture_CommonBuffer() { return g_CommonBuffer; }

void Graphics_D3D11_Texture_ReleaseCommonBuffer() {
  if (g_CommonBuffer != nullptr) Memory_Free(g_CommonBuffer);
  // Cleared together with the size, so that a second release does nothing and the next setup
  // allocates anew.
  g_CommonBuffer = nullptr;
  g_CommonBufferSize = 0;
}

int Graphics_D3D11_CheckBlockCompressedConvert(GraphOriginalImage* original, const BaseImage* /*source*/,
                                               int* mustDecompress, int sourceBlockType, int* /*secondValue*/) {
  if (g_D3D11Device == nullptr || original == nullptr) return -1;
  // The answer goes out through the pointer, which may be null; the return value tells just
  // whether there was a device and an image to ask about.
  if (mustDecompress != nullptr) *mustDecompress = MustDecompress(original, sourceBlockType);
  return 0;
}

int Graphics_D3D11_BltBmpOrBaseImageToGraph3_NoMipMapBlt(const D3D11TileTransfer* p) {
  const GraphImageTransfer* t = p->transfer;
  GraphOriginalImage* original = t->graph->original;
  D3D11TextureData* data = Graphics_D3D11_TextureDataOf(p->tile);
  if (data->texture == nullptr) return -1;
  const int async = LoadingThread();
  const d3d11::D3D11_BOX box = BoxOf(p->inTile);
  // Taken when either side is block-compressed, so that plain pixels never reach the converter
  // with a block format as their target.
  if (p->asBlocks != 0 || IsBlockTexture(Graphics_D3D11_FormatOf(original))) {
    // Blocks go only whole, and only into blocks of their own format.
    const BaseImage* image = t->image;
    // One row of blocks covers four pixel rows, hence bits / 8 * 4 = bits / 2: 256 pixels of 4
    // bits give 512 bytes.
    const int pitch = p->tile->textureWidth * image->format.colorBits / 2;
    for (int face = 0; face < Faces(original); ++face) {
      if (p->asBlocks == 0 || !WholeTexture(p->tile, p->inTile)) {
        Log_Add(kBlockMismatch);
        continue;
      }
      GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(data->texture, static_cast<d3d11::UINT>(face), &box,
                                                              image->pixels + LevelOffset(image, face, 0, 1),
                                                              static_cast<d3d11::UINT>(pitch), 0, async);
    }
    return 0;
  }
  const ColorFormat* format = Graphics_D3D11_GetColorDataFromDXGIFormat(Graphics_D3D11_FormatOf(original));
  if (format == nullptr) return -1;
  // Rows are spaced for the tile's full used width even when the piece is narrower; the box limits
  // what is taken from each. With 200 used pixels of 4 bytes and a piece 50 rows high, the pitch
  // is 800 and the size 40000.
  const int pitch = format->bytesPerPixel * p->tile->usedWidth;
  const std::size_t size = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(p->inTile.bottom - p->inTile.top);
  TransferMemory memory(
      size, async,
      u"テクスチャに画像を転送するためのメモリの確保に失敗しました[Graphics_D3D11_BltBmpOrBaseImageToGraph3_NoMipMapBlt]\n");
  if (memory.data() == nullptr) return -1;
  // One buffer serves the faces in turn: a face is converted and sent before the next one
  // overwrites it.
  for (int face = 0; face < Faces(original); ++face) {
    BaseImage faceImage{};
    const GraphImageTransfer source = FaceOf(t, &faceImage, face, 1);
    if (Graphics_GraphUpload_Convert(&source, format, p->inSource, memory.data(), pitch) < 0) return -1;
    // With a single mip level the subresource number is simply the face.
    GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(data->texture, static_cast<d3d11::UINT>(face), &box,
                                                            memory.data(), static_cast<d3d11::UINT>(pitch), 0, async);
  }
  return 0;
}

int Graphics_D3D11_BltBmpOrBaseImageToGraph3_MipMapBlt(const D3D11TileTransfer* p) {
  const GraphImageTransfer* t = p->transfer;
  GraphOriginalImage* original = t->graph->original;
  D3D11TextureData* data = Graphics_D3D11_TextureDataOf(p->tile);
  if (data->texture == nullptr) return -1;
  const int async = LoadingThread();
  const int levels = Graphics_D3D11_MipLevelsOf(original);
  const BaseImage* image = t->image;
  const bool block = IsBlockKind(image->format.kind);

  // The source's own levels are sent unconverted when the piece covers the whole tile, the source
  // has at least as many levels as the texture, and both sides are blocks or both are not.
  // Otherwise the levels are made from the first one below.
  if (WholeTexture(p->tile, p->inTile) && image->mipCount >= levels &&
      block == IsBlockTexture(Graphics_D3D11_FormatOf(original))) {
    for (int face = 0; face < Faces(original); ++face) {
      for (int level = 0; level < levels; ++level) {
        const int w = std::max(1, p->tile->textureWidth >> level);
        const int h = std::max(1, p->tile->textureHeight >> level);
        const int pitch = block ? BlockRowBytes(image->format, w)
                                : (level == 0 ? image->pitch : w * image->format.bytesPerPixel);
        const d3d11::D3D11_BOX box{0, 0, 0, static_cast<d3d11::UINT>(w), static_cast<d3d11::UINT>(h), 1};
        // Subresources are numbered level first, then face: with 4 levels, level 1 of face 2 is 9.
        // The source offset counts with the image's own mipCount, because its faces may hold more
        // levels than the texture takes.
        GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(
            data->texture, static_cast<d3d11::UINT>(level + levels * face), &box,
            image->pixels + LevelOffset(image, face, level, image->mipCount), static_cast<d3d11::UINT>(pitch), 0,
            async);
      }
    }
    return 0;
  }
  // Levels are made from plain pixels alone, so blocks on either side end the transfer here.
  if (block || IsBlockTexture(Graphics_D3D11_FormatOf(original))) {
    Log_Add(kBlockMismatch);
    return 0;
  }

  const ColorFormat* format = Graphics_D3D11_GetColorDataFromDXGIFormat(Graphics_D3D11_FormatOf(original));
  if (format == nullptr) return -1;
  auto powerOfTwo = [](int v) {
    int p2 = 1;
    while (p2 < v) p2 <<= 1;
    return p2;
  };
  // Sizes the memory by the next power of two in each direction: a 100 x 60 piece counts as 128 x
  // 64, which at 4 bytes a pixel makes 32768 bytes for one half and 65536 for both. The first
  // level fits into one half and the later ones are no larger.
  const int width = powerOfTwo(p->inTile.right - p->inTile.left);
  const int height = powerOfTwo(p->inTile.bottom - p->inTile.top);
  const std::size_t half = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * format->bytesPerPixel;
  std::uint8_t* buffer = nullptr;
  TransferMemory memory(half * 2, async, u"テクスチャへ転送する画像を一時的に格納するメモリ領域の確保に失敗しました\n");
  buffer = memory.data();
  if (buffer == nullptr) return -1;
  for (int face = 0; face < Faces(original); ++face) {
    BaseImage faceImage{};
    const GraphImageTransfer source = FaceOf(t, &faceImage, face, 1);
    int w = p->inTile.right - p->inTile.left;
    int h = p->inTile.bottom - p->inTile.top;
    std::uint8_t* current = buffer;
    // Rows are packed to the piece's real width, not to the rounded one, and the uploads below use
    // the same pitch.
    if (Graphics_GraphUpload_Convert(&source, format, p->inSource, current, w * format->bytesPerPixel) < 0) return -1;
    for (int level = 0; level < levels; ++level) {
      // The piece's corner moves with the level: a left edge of 64 lies at 16 on level 2. The
      // width and height come from the halved w and h, so the box matches the pixels in `current`.
      const d3d11::D3D11_BOX box{static_cast<d3d11::UINT>(p->inTile.left >> level),
                                 static_cast<d3d11::UINT>(p->inTile.top >> level), 0,
                                 static_cast<d3d11::UINT>((p->inTile.left >> level) + w),
                                 static_cast<d3d11::UINT>((p->inTile.top >> level) + h), 1};
      GraphicsApi_ID3D11DeviceContext_UpdateSubresource_ASync(
          data->texture, static_cast<d3d11::UINT>(level + levels * face), &box, current,
          static_cast<d3d11::UINT>(w * format->bytesPerPixel), 0, async);
      if (level + 1 == levels) break;
      // The two halves of the memory take turns, so that a level is never written over the one it
      // is made from.
      std::uint8_t* next = current == buffer ? buffer + half : buffer;
      // A side that has reached 1 stays there while the other goes on halving: 8 x 2, 4 x 1, 2 x
      // 1, 1 x 1.
      const int nextW = std::max(1, w / 2);
      const int nextH = std::max(1, h / 2);
      // Halving works on even sides (or 1): a level that cannot be made
      // is not sent, nor any below it.
      if (BaseImage_MakeMipLevel(format, next, nextW * format->bytesPerPixel, current, w * format->bytesPerPixel, 0,
                                 0, 0, 0, w, h) < 0) {
        // Ends the levels of this face alone; the next face starts again from its first level, and
        // the result stays 0.
        break;
      }
      current = next;
      w = nextW;
      h = nextH;
    }
  }
  return 0;
}

int Graphics_D3D11_BltBmpOrBaseImageToGraph3(const GraphImageTransfer* t) {
  if (g_D3D11Device == nullptr) return -1;
  // What is waiting to be drawn may read the texture: it goes first, on
  // the main thread where the batch lives.
  GraphicsApi_CallAsync<&Graphics_D3D11_FlushBatch, int, int>(LoadingThread() != 0, -1, 0);
  // An empty source is no error, but the waiting batch has been flushed by then.
  if (t->source.right <= t->source.left || t->source.bottom <= t->source.top) return 0;
  if (t->graph == nullptr || t->graph->original == nullptr) return -1;
  // A transfer without a base image, or one of another kind, goes through the converter.
  const int asBlocks = t->image != nullptr && SentAsBlocks(t->image->format.kind) ? 1 : 0;
  const bool mipmapped = Graphics_D3D11_MipLevelsOf(t->graph->original) >= 2;
  return Graphics_GraphUpload_ForEachPiece(
      t, [t, asBlocks, mipmapped](GraphTextureTile* tile, const win32::RECT& inTile, const win32::RECT& inSource) {
        // Holds pointers into the caller's data and lives for this one call.
        const D3D11TileTransfer piece{t, tile, inTile, inSource, asBlocks};
        return mipmapped ? Graphics_D3D11_BltBmpOrBaseImageToGraph3_MipMapBlt(&piece)
                         : Graphics_D3D11_BltBmpOrBaseImageToGraph3_NoMipMapBlt(&piece);
      });
}

}  // namespace RuZiv
