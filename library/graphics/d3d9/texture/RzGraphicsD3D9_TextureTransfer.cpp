// Base images written into graph textures. A render target gets its pixels
// through a system-memory surface and UpdateSurface. Other images: a
// managed texture is locked and written in place; a default-pool texture
// is written through a pooled memory texture and one UpdateTexture when the
// write covers the whole tile, else through a pooled memory surface and one
// UpdateSurface. Block-compressed sources go as they are into a texture of
// their own format, and only whole.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/d3d9/RzGraphicsD3D9.h"
#include "library/graphics/d3d9/device/RzGraphicsD3D9_DeviceInfo.h"
#include "library/graphics/d3d9/texture/RzGraphicsD3D9_Texture.h"
#include "library/graphics/dxcalls/RzGraphicsApi_MainThreadCall.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphUpload.h"
#include "library/graphics/RzGraphicsRoomHooks.h"

namespace RuZiv {

namespace {

// Moves the pixels of a base image into the tiles of a graph texture. The entry point flushes
// waiting draws, then sends render targets one way and other images, piece by piece, through
// TransferToTile, which picks the memory the pixels are written to. The two Blt functions then
// fill that memory level by level and face by face, using LevelLock to hide whether a level is
// locked in place or reached through a pooled surface. Pool entries and locks are held only for
// the write and must be given back on failure too.
int Fail(const char16_t* message) {
  Log_Add(message);
  return -1;
}

constexpr char16_t kBlockMismatch[] = u"DXTフォーマットのテクスチャに標準形式のイメージを転送することはできません\n";

// DXT codes are four-character codes whose last character is the top byte, so neighbours lie
// 0x01000000 apart in ascending order. The function below counts on the same spacing: kind 3 gives
// DXT1 + 0x02000000, which is DXT3.
bool IsDxtFormat(int format) { return format >= d3d9::D3DFMT_DXT1 && format <= d3d9::D3DFMT_DXT5; }
// The DXT format a block kind 1-5 is stored in, else 0.
int DxtFormatOfKind(int kind) { return kind >= 1 && kind <= 5 ? d3d9::D3DFMT_DXT1 + (kind - 1) * 0x01000000 : 0; }

int Faces(const GraphOriginalImage* original) { return original->request.cubeMap != 0 ? kD3D9CubeFaces : 1; }

// Compares with the texture's size, not the used size. In a 256x256 texture with 200 used columns,
// a piece ending at 200 is not whole.
bool WholeTexture(const GraphTextureTile* tile, const win32::RECT& r) {
  return r.left == 0 && r.top == 0 && r.right == tile->textureWidth && r.bottom == tile->textureHeight;
}

// Bytes of one level of w x h pixels in the source's layout.
std::size_t LevelBytes(const ColorFormat& f, int w, int h) {
  // Block kinds are stored in 4x4 blocks. Sixteen pixels of colorBits bits take colorBits * 2
  // bytes, and partial blocks count in full: 10x6 pixels at 4 bits are 3 x 2 blocks of 8 bytes, 48
  // in all.
  if (f.kind >= 1 && f.kind <= 7) {
    return static_cast<std::size_t>((h + 3) / 4) * static_cast<std::size_t>((w + 3) / 4) * f.colorBits * 2;
  }
  return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * f.bytesPerPixel;
}

// Where level `level` of face `face` starts in a source laid out face by
// face, `levels` levels in each.
const std::uint8_t* LevelStart(const BaseImage* image, int face, int level, int levels) {
  // Adds up all levels of the earlier faces and, in the wanted face, only the levels before the
  // wanted one. For face 1, level 1 with 3 levels each, that is levels 0, 1 and 2 of face 0 plus
  // level 0 of face 1.
  std::size_t offset = 0;
  for (int f = 0; f <= face; ++f) {
    for (int l = 0; l < levels && (f < face || l < level); ++l) {
      const int w = std::max(1, image->width >> l);
      const int h = std::max(1, image->height >> l);
      // Only level 0 of an uncompressed image has its rows spaced by the pitch; smaller levels are
      // counted as packed without padding.
      offset += l == 0 && image->format.kind == 0 ? static_cast<std::size_t>(image->pitch) * h
                                                   : LevelBytes(image->format, w, h);
    }
  }
  return image->pixels + offset;
}

// The transfer as the converter sees one face of the source.
GraphImageTransfer FaceOf(const GraphImageTransfer* t, BaseImage* face, int index) {
  // Face 0 keeps pointing at the original image. For later faces the caller's BaseImage is filled
  // in and the returned copy points at it, so that object must outlive the copy.
  GraphImageTransfer copy = *t;
  if (index > 0) {
    *face = *t->image;
    // The const_cast is there because the pixel field is a non-const pointer. A mipCount of 0
    // counts as one level.
    face->pixels = const_cast<std::uint8_t*>(LevelStart(t->image, index, 0, std::max(1, t->image->mipCount)));
    copy.image = face;
  }
  return copy;
}

// The cube flag must match the real type of the texture, since the casts below are unchecked.
win32::HRESULT LockLevel(d3d9::IDirect3DBaseTexture9* texture, bool cube, int face, int level,
                         d3d9::D3DLOCKED_RECT* locked, const win32::RECT* rect, int async) {
  if (cube) {
    return GraphicsApi_IDirect3DCubeTexture9_LockRect_ASync(static_cast<d3d9::IDirect3DCubeTexture9*>(texture), face,
                                                            static_cast<win32::UINT>(level), locked, rect, 0, async);
  }
  return GraphicsApi_IDirect3DTexture9_LockRect_ASync(static_cast<d3d9::IDirect3DTexture9*>(texture),
                                                      static_cast<win32::UINT>(level), locked, rect, 0, async);
}

void UnlockLevel(d3d9::IDirect3DBaseTexture9* texture, bool cube, int face, int level, int async) {
  if (cube) {
    GraphicsApi_IDirect3DCubeTexture9_UnlockRect_ASync(static_cast<d3d9::IDirect3DCubeTexture9*>(texture), face,
                                                       static_cast<win32::UINT>(level), async);
  } else {
    GraphicsApi_IDirect3DTexture9_UnlockRect_ASync(static_cast<d3d9::IDirect3DTexture9*>(texture),
                                                   static_cast<win32::UINT>(level), async);
  }
}

// The surface of one level of a tile's own texture (a reference the caller
// releases).
d3d9::IDirect3DSurface9* LevelSurface(D3D9TextureData* data, bool cube, int face, int level, int async) {
  // The call's result is not looked at; the pointer starts as null, and the caller tests it for
  // that.
  d3d9::IDirect3DSurface9* surface = nullptr;
  if (cube) {
    GraphicsApi_IDirect3DCubeTexture9_GetCubeMapSurface_ASync(static_cast<d3d9::IDirect3DCubeTexture9*>(data->texture),
                                                              face, static_cast<win32::UINT>(level), &surface, async);
  } else {
    GraphicsApi_IDirect3DTexture9_GetSurfaceLevel_ASync(Graphics_D3D9_PlainTexture(data),
                                                        static_cast<win32::UINT>(level), &surface, async);
  }
  return surface;
}

// Where the pixels of one level go: locked in place, or into a pooled
// memory surface that is copied onto the level when it is closed.
class LevelLock {
 public:
  // Nothing is locked yet. The write description is kept by pointer and must outlive this object,
  // while the rectangle is copied.
  LevelLock(const D3D9TileWrite* w, int face, int level, const win32::RECT& rect, int async)
      : w_(w), face_(face), level_(level), rect_(rect), async_(async) {}
  // A copy would unlock the same level and give back the same pool entry a second time.
  LevelLock(const LevelLock&) = delete;
  LevelLock& operator=(const LevelLock&) = delete;
  // Lets callers return early at any point without leaving a level locked or a pool entry busy.
  ~LevelLock() { Close(); }

  // 0, -1 for a failed lock, -2 for an interrupted wait.
  int Open(int levelWidth, int levelHeight) {
    const GraphOriginalImage* original = w_->transfer->graph->original;
    cube_ = original->request.cubeMap != 0;
    // The write's own texture can be locked here: it is a managed texture or a pooled memory
    // texture.
    if (w_->useMemorySurface == 0) {
      if (LockLevel(w_->texture, cube_, face_, level_, &locked_, &rect_, async_) < 0) return -1;
      open_ = true;
      return 0;
    }
    // The pooled surface has the size of the whole level, not of the rectangle, so the same
    // coordinates hold in both.
    pooled_ = Graphics_D3D9_WaitForMemorySurface(levelWidth, levelHeight, Graphics_D3D9_FormatOf(original), async_);
    if (pooled_ < 0) return -2;
    surface_ = g_D3D9MemorySurfaces.entries[pooled_].surface;
    // If this lock fails, the entry is already noted while open_ is still false. Close then gives
    // the entry back without copying anything.
    if (GraphicsApi_IDirect3DSurface9_LockRect_ASync(surface_, &locked_, &rect_, d3d9::D3DLOCK_NOSYSLOCK, async_) < 0)
      return -1;
    open_ = true;
    return 0;
  }
  std::uint8_t* bits() const { return static_cast<std::uint8_t*>(locked_.pBits); }
  int pitch() const { return locked_.Pitch; }

  void Close() {
    // A null surface_ marks a level locked in place, for which unlocking is all that is needed.
    if (open_ && surface_ == nullptr) UnlockLevel(w_->texture, cube_, face_, level_, async_);
    if (open_ && surface_ != nullptr) {
      // The surface must be unlocked before UpdateSurface, which does not accept a locked source.
      GraphicsApi_IDirect3DSurface9_UnlockRect_ASync(surface_, async_);
      D3D9TextureData* data = Graphics_D3D9_TextureDataOf(w_->tile);
      d3d9::IDirect3DSurface9* target = LevelSurface(data, cube_, face_, level_, async_);
      // The rectangle keeps its place: its top left corner in the memory surface is also its
      // target position in the level.
      const win32::POINT at{rect_.left, rect_.top};
      if (target != nullptr) {
        GraphicsApi_IDirect3DDevice9_UpdateSurface_ASync(surface_, &rect_, target, &at, async_);
        GraphicsApi_IUnknown_Release_ASync(target, async_);
      }
    }
    // This stands apart from the open_ tests so that an entry whose lock failed is returned as
    // well.
    if (pooled_ >= 0) Graphics_D3D9_MemorySurface_Unuse(pooled_, async_);
    // Resetting the state makes a second Close harmless, as when the destructor follows an
    // explicit call.
    open_ = false;
    pooled_ = -1;
    surface_ = nullptr;
  }

 private:
  const D3D9TileWrite* w_;
  int face_;
  int level_;
  win32::RECT rect_;
  int async_;
  bool cube_ = false;
  // True only between a successful lock and Close.
  bool open_ = false;
  int pooled_ = -1;
  d3d9::IDirect3DSurface9* surface_ = nullptr;
  d3d9::D3DLOCKED_RECT locked_{};
};

// The column right of the image part and the row below it repeat their
// neighbours, so that bilinear sampling at the edge sees no stray texels.
void FillEdges(std::uint8_t* bits, int pitch, int bytes, int width, int height, bool column, bool row) {
  // Handles pixels of 2 or 4 bytes and leaves other sizes untouched. Width and height are those of
  // the image part without the extra column and row, and both must be at least 1, since the last
  // column and row are read back.
  if (bytes != 2 && bytes != 4) return;
  if (column) {
    for (int y = 0; y < height; ++y) {
      std::uint8_t* line = bits + static_cast<std::ptrdiff_t>(y) * pitch;
      // With a width of 200 and 4 bytes per pixel, the 4 bytes at offset 796 are repeated at
      // offset 800.
      std::memcpy(line + width * bytes, line + (width - 1) * bytes, static_cast<std::size_t>(bytes));
    }
  }
  if (row) {
    std::uint8_t* last = bits + static_cast<std::ptrdiff_t>(height) * pitch;
    // The row is copied after the column and is one pixel longer when a column was added, so the
    // corner texel is filled too.
    std::memcpy(last, last - pitch, static_cast<std::size_t>((width + (column ? 1 : 0)) * bytes));
  }
}

// Copies compressed blocks without decoding them, so source and texture must be of the same DXT
// format. The lock closes on return, which also sends a pooled surface to its level.
int CopyBlocksWhole(const D3D9TileWrite* w, int face, int level, const std::uint8_t* source, int width, int height,
                    int async) {
  const ColorFormat& f = w->transfer->image->format;
  const win32::RECT whole{0, 0, width, height};
  LevelLock lock(w, face, level, whole, async);
  if (lock.Open(width, height) < 0) return Fail(u"テクスチャのロックに失敗しました\n");
  // Bytes in one row of blocks: a width of 256 at 4 bits gives 64 blocks of 8 bytes, 512 in all.
  // Source rows follow each other at this distance, while the locked rows use the lock's own
  // pitch.
  const int rowBytes = (width + 3) / 4 * f.colorBits * 2;
  for (int row = 0; row < (height + 3) / 4; ++row) {
    std::memcpy(lock.bits() + static_cast<std::ptrdiff_t>(row) * lock.pitch(), source + static_cast<std::ptrdiff_t>(row) * rowBytes,
                static_cast<std::size_t>(rowBytes));
  }
  return 0;
}

// The smallest power of two not below the value: 200 gives 256, 256 stays 256, and 0 or 1 gives 1.
// The value must not exceed 2 to the power of 30, or the shift overflows.
int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

}  // namespace

// Writes level 0 of each face. Matching compressed sources are copied block by block; others are
// converted into the locked rectangle.
int Graphics_D3D9_BltToTexture(const D3D9TileWrite* w) {
  const GraphImageTransfer* t = w->transfer;
  const GraphOriginalImage* original = t->graph->original;
  const GraphTextureTile* tile = w->tile;
  const int async = Graphics_D3D9_OnLoadingThread();
  const int format = Graphics_D3D9_FormatOf(original);
  win32::RECT rect = w->inTile;
  // An extra column is added only where the piece ends at the edge of the image part and the
  // texture still has room. With 200 columns used of 256, a right edge of 200 becomes 201. Rows
  // work the same way.
  const bool column = rect.right == tile->usedWidth && tile->textureWidth > tile->usedWidth;
  const bool row = rect.bottom == tile->usedHeight && tile->textureHeight > tile->usedHeight;
  // The rectangle must grow before it is locked, because both the lock and a later UpdateSurface
  // cover just this area.
  if (column) ++rect.right;
  if (row) ++rect.bottom;
  const ColorFormat* destination = Graphics_D3D9_GetColorDataFromD3DFormat(format);
  for (int face = 0; face < Faces(original); ++face) {
    if (WholeTexture(tile, rect) && DxtFormatOfKind(t->image->format.kind) == format) {
      if (CopyBlocksWhole(w, face, 0, LevelStart(t->image, face, 0, std::max(1, t->image->mipCount)),
                          tile->textureWidth, tile->textureHeight, async) < 0)
        return -1;
      continue;
    }
    // A converted image cannot be written as blocks, so a mismatch is logged and the face passed
    // over, without making the result negative.
    if (IsDxtFormat(format) || destination == nullptr) {
      Log_Add(kBlockMismatch);
      continue;
    }
    LevelLock lock(w, face, 0, rect, async);
    const int opened = lock.Open(tile->textureWidth, tile->textureHeight);
    // An interrupted wait ends the transfer without a log entry, unlike a failed lock.
    if (opened == -2) return -1;
    if (opened < 0) return Fail(u"テクスチャのロックに失敗しました\n");
    BaseImage faceImage{};
    const GraphImageTransfer source = FaceOf(t, &faceImage, face);
    if (Graphics_GraphUpload_Convert(&source, destination, w->inSource, lock.bits(), lock.pitch()) < 0) return -1;
    // Takes the size of the piece without the added column and row, and has to run while the level
    // is still locked, as the lock closes at the end of this pass.
    FillEdges(lock.bits(), lock.pitch(), destination->bytesPerPixel, w->inTile.right - w->inTile.left,
              w->inTile.bottom - w->inTile.top, column, row);
  }
  return 0;
}

// Fills the whole level chain in one of three ways: blocks copied as they are, the source's own
// levels used, or the smaller levels computed from level 0.
int Graphics_D3D9_BltToTextureMipMap(const D3D9TileWrite* w) {
  const GraphImageTransfer* t = w->transfer;
  const GraphOriginalImage* original = t->graph->original;
  const GraphTextureTile* tile = w->tile;
  const int async = Graphics_D3D9_OnLoadingThread();
  const int format = Graphics_D3D9_FormatOf(original);
  const int levels = Graphics_D3D9_MipLevelsOf(original);
  const BaseImage* image = t->image;
  const int sourceLevels = std::max(1, image->mipCount);
  const bool whole = WholeTexture(tile, w->inTile);

  // Compressed levels are not computed here, so the source must bring at least as many as the
  // texture has. The test for format 0 is needed because an uncompressed source also gives 0 as
  // its DXT format and would match an unknown one.
  if (whole && sourceLevels >= levels && DxtFormatOfKind(image->format.kind) == format && format != 0) {
    for (int face = 0; face < Faces(original); ++face) {
      for (int level = 0; level < levels; ++level) {
        // Each side halves per level but stops at 1: a 256x64 tile has 2x1 pixels at level 7.
        const int lw = std::max(1, tile->textureWidth >> level);
        const int lh = std::max(1, tile->textureHeight >> level);
        // The offset is worked out with the source's own level count, since that is what sets the
        // distance between its faces.
        if (CopyBlocksWhole(w, face, level, LevelStart(image, face, level, sourceLevels), lw, lh, async) < 0) return -1;
      }
    }
    return 0;
  }
  const ColorFormat* destination = Graphics_D3D9_GetColorDataFromD3DFormat(format);
  if (IsDxtFormat(format) || destination == nullptr) {
    Log_Add(kBlockMismatch);
    return 0;
  }
  const int bytes = destination->bytesPerPixel;
  const char16_t* lockFailure = original->request.cubeMap != 0 ? u"キューブマップミップマップテクスチャのロックに失敗しました\n"
                                                                : u"ミップマップテクスチャのロックに失敗しました\n";
  const int width0 = w->inTile.right - w->inTile.left;
  const int height0 = w->inTile.bottom - w->inTile.top;
  // Two halves: each level is made from the one before into the other.
  const std::size_t half =
      static_cast<std::size_t>(bytes) * NextPowerOfTwo(width0) * static_cast<std::size_t>(NextPowerOfTwo(height0));
  // Each half has room for level 0 with both sides rounded up to powers of two. A 200x100 piece at
  // 4 bytes per pixel gets 256 * 128 * 4 = 131072 bytes per half.
  std::vector<std::uint8_t> work;
  // It is all or nothing: if the source has 3 levels and the texture 5, all five come from the
  // source's level 0.
  const bool makeLevels = sourceLevels < levels;
  if (makeLevels) {
    // The allocation failure is turned into the -1 that callers test for, so no exception leaves
    // the function.
    try {
      work.resize(half * 2);
    } catch (...) {
      return Fail(u"テクスチャへ転送する画像を一時的に格納するメモリ領域の確保に失敗しました\n");
    }
  }
  for (int face = 0; face < Faces(original); ++face) {
    BaseImage faceImage{};
    const GraphImageTransfer source = FaceOf(t, &faceImage, face);
    // Each face starts again in the first half. Without computed levels the buffer is empty and
    // this pointer is not read.
    std::uint8_t* current = work.data();
    int lw = width0;
    int lh = height0;
    // Level 0 is converted into the work buffer with packed rows, the layout in which the loop
    // below reads it.
    if (makeLevels && Graphics_GraphUpload_Convert(&source, destination, w->inSource, current, lw * bytes) < 0)
      return -1;
    for (int level = 0; level < levels; ++level) {
      // The position is shifted down per level while the size comes from the running halves. A
      // piece at left 64 with a width of 100 covers columns 16 to 41 at level 2.
      const win32::RECT rect{w->inTile.left >> level, w->inTile.top >> level, (w->inTile.left >> level) + lw,
                             (w->inTile.top >> level) + lh};
      LevelLock lock(w, face, level, rect, async);
      // Takes the size of the full level, not of the piece, so that a pooled surface shares the
      // level's coordinates.
      const int opened = lock.Open(std::max(1, tile->textureWidth >> level), std::max(1, tile->textureHeight >> level));
      if (opened == -2) return Fail(u"ミップマップテクスチャ用のメモリサーフェスの取得に失敗しました\n");
      if (opened < 0) return Fail(lockFailure);
      if (makeLevels) {
        // Copied row by row because the lock's pitch may be larger than the packed rows of the
        // work buffer.
        for (int y = 0; y < lh; ++y) {
          std::memcpy(lock.bits() + static_cast<std::ptrdiff_t>(y) * lock.pitch(), current + static_cast<std::size_t>(y) * lw * bytes,
                      static_cast<std::size_t>(lw) * bytes);
        }
      } else if (level == 0) {
        if (Graphics_GraphUpload_Convert(&source, destination, w->inSource, lock.bits(), lock.pitch()) < 0) return -1;
      } else {
        // The source's own levels, as they are.
        const std::uint8_t* from = LevelStart(faceImage.pixels != nullptr ? &faceImage : image, 0, level, sourceLevels);
        // For faces after the first, faceImage already starts at its own face, hence the face
        // number 0 above; for face 0 it is empty and the original image is used. The rows are
        // copied without conversion.
        for (int y = 0; y < lh; ++y) {
          std::memcpy(lock.bits() + static_cast<std::ptrdiff_t>(y) * lock.pitch(), from + static_cast<std::size_t>(y) * lw * bytes,
                      static_cast<std::size_t>(lw) * bytes);
        }
      }
      // Closing here unlocks the level or sends the pooled surface over. The next level is
      // computed from the work buffer, so the lock is no longer needed, and the destructor then
      // finds nothing to do.
      lock.Close();
      // Leaves before a level is computed that the texture does not have.
      if (level + 1 == levels) break;
      const int nw = std::max(1, lw >> 1);
      const int nh = std::max(1, lh >> 1);
      if (makeLevels) {
        // The two halves swap roles at each level, so a level is never computed over the pixels it
        // is read from.
        std::uint8_t* next = current == work.data() ? work.data() + half : work.data();
        BaseImage_MakeMipLevel(destination, next, nw * bytes, current, lw * bytes, 0, 0, 0, 0, lw, lh);
        current = next;
      }
      lw = nw;
      lh = nh;
    }
  }
  return 0;
}

namespace {

// Without system-memory surfaces: per tile a one-level system-memory
// texture of the tile's size takes the piece and goes over whole.
int TransferThroughMemoryTexture(const GraphImageTransfer* t, const ColorFormat* destination, int async) {
  const int format = Graphics_D3D9_FormatOf(t->graph->original);
  return Graphics_GraphUpload_ForEachPiece(
      t, [&](GraphTextureTile* tile, const win32::RECT& inTile, const win32::RECT& inSource) {
        D3D9TextureData* data = Graphics_D3D9_TextureDataOf(tile);
        d3d9::IDirect3DTexture9* staging = nullptr;
        // A missing texture is caught first, before a staging texture is made that would then need
        // releasing.
        if (data->texture == nullptr ||
            GraphicsApi_IDirect3DDevice9_CreateTexture_ASync(static_cast<win32::UINT>(tile->textureWidth),
                                                             static_cast<win32::UINT>(tile->textureHeight), 1, 0,
                                                             format, d3d9::D3DPOOL_SYSTEMMEM, &staging, nullptr,
                                                             async) < 0)
          return Fail(u"画像転送用のシステムメモリテクスチャの作成に失敗しました\n");
        d3d9::D3DLOCKED_RECT locked{};
        // Starts as a failure, so a refused lock falls through to the release below and returns
        // -1.
        int result = -1;
        if (GraphicsApi_IDirect3DTexture9_LockRect_ASync(staging, 0, &locked, &inTile, 0, async) >= 0) {
          result = Graphics_GraphUpload_Convert(t, destination, inSource, static_cast<std::uint8_t*>(locked.pBits),
                                                locked.Pitch);
          GraphicsApi_IDirect3DTexture9_UnlockRect_ASync(staging, 0, async);
        }
        // Sent only after a successful conversion and after unlocking, so a half-written picture
        // does not reach the render target.
        if (result == 0 && GraphicsApi_IDirect3DDevice9_UpdateTexture_ASync(staging, data->texture, async) < 0)
          result = Fail(u"描画可能テクスチャへの画像の転送に失敗しました\n");
        GraphicsApi_IUnknown_Release_ASync(staging, async);
        return result;
      });
}

// Adapts the draw, which takes a reference and returns nothing, to the pointer and int result used
// with CallAsync.
int DrawCopyOnMainThread(const D3D9TextureCopy* copy) {
  Graphics_D3D9_DrawTextureCopy(*copy);
  return 0;
}

// A render target: each face's rectangle converted once into a memory
// surface, then copied onto every tile it reaches.
int TransferToRenderTarget(const GraphImageTransfer* t, int async) {
  // The memory surfaces have the size of the source rectangle, not of a tile, so an image spread
  // over several tiles is converted just once per face.
  GraphOriginalImage* original = t->graph->original;
  const int format = Graphics_D3D9_FormatOf(original);
  const ColorFormat* destination = Graphics_D3D9_GetColorDataFromD3DFormat(format);
  if (destination == nullptr) return -1;
  const int width = t->source.right - t->source.left;
  const int height = t->source.bottom - t->source.top;
  // Starting with null pointers lets releaseAll run at any point, whatever number of faces was
  // made.
  d3d9::IDirect3DSurface9* faces[kD3D9CubeFaces] = {};
  auto releaseAll = [&] {
    for (d3d9::IDirect3DSurface9*& s : faces) {
      if (s != nullptr) GraphicsApi_IUnknown_Release_ASync(s, async);
      s = nullptr;
    }
  };
  for (int face = 0; face < Faces(original); ++face) {
    if (GraphicsApi_IDirect3DDevice9_CreateOffscreenPlainSurface_ASync(
            static_cast<win32::UINT>(width), static_cast<win32::UINT>(height), format, d3d9::D3DPOOL_SYSTEMMEM,
            &faces[face], nullptr, async) < 0) {
      faces[face] = nullptr;
      releaseAll();
      // The fallback uses a plain texture with a single level, so it can stand in only for an
      // image with one face and one level.
      if (Faces(original) == 1 && Graphics_D3D9_MipLevelsOf(original) == 1)
        return TransferThroughMemoryTexture(t, destination, async);
      return Fail(u"画像転送用のシステムメモリテクスチャの作成に失敗しました\n");
    }
    d3d9::D3DLOCKED_RECT locked{};
    if (GraphicsApi_IDirect3DSurface9_LockRect_ASync(faces[face], &locked, nullptr, 0, async) < 0) {
      releaseAll();
      return -1;
    }
    BaseImage faceImage{};
    const GraphImageTransfer source = FaceOf(t, &faceImage, face);
    const int converted =
        Graphics_GraphUpload_Convert(&source, destination, t->source, static_cast<std::uint8_t*>(locked.pBits), locked.Pitch);
    // Unlocked before the conversion result is tested, so the surface is not locked when it is
    // released or copied from.
    GraphicsApi_IDirect3DSurface9_UnlockRect_ASync(faces[face], async);
    if (converted < 0) {
      releaseAll();
      return -1;
    }
  }
  const int result = Graphics_GraphUpload_ForEachPiece(
      t, [&](GraphTextureTile* tile, const win32::RECT& inTile, const win32::RECT& inSource) {
        D3D9TextureData* data = Graphics_D3D9_TextureDataOf(tile);
        // The memory surface starts at the corner of the source rectangle, so that corner is
        // subtracted. With a source left of 100, a piece from 356 to 400 is read from columns 256
        // to 300.
        const win32::RECT from{inSource.left - t->source.left, inSource.top - t->source.top,
                               inSource.right - t->source.left, inSource.bottom - t->source.top};
        const win32::POINT at{inTile.left, inTile.top};
        for (int face = 0; face < Faces(original); ++face) {
          if (data->surfaces[face] == nullptr ||
              GraphicsApi_IDirect3DDevice9_UpdateSurface_ASync(faces[face], &from, data->surfaces[face], &at, async) < 0)
            return Fail(u"描画可能テクスチャへの画像の転送に失敗しました\n");
        }
        if (data->multisampleSurface != nullptr) {
          // No copy call writes a multisampled surface: the rectangle just
          // written into the texture is drawn into it, so that drawing on
          // the graph later starts from the image and its resolve keeps it.
          const D3D9TextureCopy copy{data->texture,           tile->textureWidth, tile->textureHeight, inTile,
                                     data->multisampleSurface, inTile,            d3d9::D3DTEXF_POINT};
          // Source and target are the same rectangle, so nothing is scaled and the point filter
          // carries texels over one to one. The draw changes device state, so it is handed to the
          // main thread when this runs on a loading thread.
          GraphicsApi_CallAsync<&DrawCopyOnMainThread>(async != 0, &copy);
        }
        return 0;
      });
  // The faces are shared by all pieces and can go only after the last one, whether or not the loop
  // succeeded.
  releaseAll();
  return result;
}

// Picks the way into one tile: a pooled memory texture for a whole tile, a lock in place for a
// managed texture, and a pooled memory surface for part of a default-pool texture.
int TransferToTile(const GraphImageTransfer* t, GraphTextureTile* tile, const win32::RECT& inTile,
                   const win32::RECT& inSource, int async) {
  GraphOriginalImage* original = t->graph->original;
  D3D9TextureData* data = Graphics_D3D9_TextureDataOf(tile);
  if (data->texture == nullptr) return -1;
  const bool managed = Graphics_D3D9_IsManaged(original);
  const bool mipmapped = Graphics_D3D9_MipLevelsOf(original) >= 2;
  D3D9TileWrite write{t, tile, inTile, inSource, data->texture, 0};
  if (WholeTexture(tile, inTile) && !managed) {
    const int pooled = Graphics_D3D9_WaitForMemoryTexture(original, tile, async);
    if (pooled < 0) return -1;
    // The write goes to the pooled texture instead of the tile's own, and useMemorySurface stays
    // 0, so its levels are locked directly.
    write.texture = g_D3D9MemoryTextures.entries[pooled].texture;
    int result = mipmapped ? Graphics_D3D9_BltToTextureMipMap(&write) : Graphics_D3D9_BltToTexture(&write);
    // Runs only if all levels were written; otherwise the tile keeps its old picture.
    if (result == 0 && GraphicsApi_IDirect3DDevice9_UpdateTexture_ASync(write.texture, data->texture, async) < 0)
      result = -1;
    // The entry goes back to the pool after a failure too; otherwise it would stay busy and count
    // against later requests of the same kind.
    Graphics_D3D9_MemoryTexture_Unuse(pooled, async);
    return result;
  }
  // A default-pool texture cannot be locked here, and sending a whole memory texture would
  // overwrite texels outside the piece, hence the surface for partial writes.
  write.useMemorySurface = managed ? 0 : 1;
  return mipmapped ? Graphics_D3D9_BltToTextureMipMap(&write) : Graphics_D3D9_BltToTexture(&write);
}

int FlushOnMainThread() { return Graphics_Hardware_FlushBatch(0); }

}  // namespace

int Graphics_D3D9_BltBmpOrBaseImageToGraph3(const GraphImageTransfer* t) {
  if (g_D3D9Device == nullptr) return -1;
  const int async = Graphics_D3D9_OnLoadingThread();
  // What waits to be drawn may sample the texture being written.
  GraphicsApi_CallAsync<&FlushOnMainThread>(async != 0);
  Graphics_Models_FlushPendingDraw();
  // An empty source rectangle is a success with nothing to write, decided before the graph and
  // image are tested.
  if (t->source.right - t->source.left < 1 || t->source.bottom - t->source.top < 1) return 0;
  if (t->graph == nullptr || t->graph->original == nullptr || t->image == nullptr) return -1;
  if (t->graph->original->request.drawable != 0) return TransferToRenderTarget(t, async);
  return Graphics_GraphUpload_ForEachPiece(
      t, [t, async](GraphTextureTile* tile, const win32::RECT& inTile, const win32::RECT& inSource) {
        return TransferToTile(t, tile, inTile, inSource, async);
      });
}

int Graphics_D3D9_CheckBlockCompressedConvert(GraphOriginalImage* original, const BaseImage* /*source*/,
                                              int* convert, int blockType, int* alphaConvert) {
  if (g_D3D9Device == nullptr || original == nullptr) return -1;
  // Without hardware storage, block kinds 1 to 7 all need converting. With it, kinds 1 to 5 need
  // converting unless the texture has the same DXT format: kind 5 gives 0 for a DXT5 texture and 1
  // for a DXT1 texture.
  auto mustConvert = [original](int type) {
    if (original->request.hardware == 0) return type >= 1 && type <= 7 ? 1 : 0;
    return type >= 1 && type <= 5 && DxtFormatOfKind(type) != Graphics_D3D9_FormatOf(original) ? 1 : 0;
  };
  if (convert != nullptr) *convert = mustConvert(blockType);
  // The front end hands no separate alpha image's type through its call.
  if (alphaConvert != nullptr) *alphaConvert = 0;
  return 0;
}

}  // namespace RuZiv
