#pragma once
// Memory images: the pictures of the layer's software renderer (the
// software screens, graphs made without a hardware API, the mask screen).
// The software rasteriser draws from one memory image onto another and
// reads the fields below directly, so their order and meaning are fixed.
//
// A MEMIMG record names a rectangle of pixels inside a MemImgShared block,
// which every image derived from the same creation shares and which lives
// until the last of them is released.

#include <cstdint>

#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

inline constexpr std::uint32_t kMemImgMagic = 0x12345678;

// Pixel kinds of memory images.
inline constexpr int kMemImgKind16 = 0;    // R5G6B5 (with alpha: 4 bytes, alpha in the third)
inline constexpr int kMemImgKind32 = 1;    // X8R8G8B8 (with alpha: A8R8G8B8)
inline constexpr int kMemImgKindByte = 2;  // one 8-bit value per pixel
inline constexpr int kMemImgKindWord = 3;  // one 16-bit value per pixel

// Transparency runs: per row, bytes (kind << 6) | (length - 1) for runs
// of up to 64 pixels, then the end byte; any byte from the end byte up
// ends a row.
inline constexpr int kMemImgRunTransparent = 0;
inline constexpr int kMemImgRunOpaque = 1;
inline constexpr int kMemImgRunPartial = 2;
inline constexpr std::uint8_t kMemImgRunRowEnd = 0xC0;
inline constexpr int kMemImgRunLongest = 64;
// Bytes beyond the width in each row of the run buffer: a row holds at
// most one run byte per pixel and its end byte.
inline constexpr int kMemImgRunRowExtra = 5;

// The colour-key test of a direct pixel without alpha, the same for the
// transparency runs and every drawing routine: the pixel's value (a 16-bit
// pixel zero-extended) equals the whole 32-bit key, so a 16-bit image whose
// key is above 0xFFFF has no transparent pixel.
inline bool MemImgIsKeyColour(std::uint32_t pixelValue, std::uint32_t key) { return pixelValue == key; }

struct MemImgShared {
  std::int32_t referenceCount;
  std::int32_t width;
  std::int32_t height;
  std::int32_t pitch;
  // log2 of the pitch when it is a power of two, else -1.
  std::int32_t pitchShift;
  const ColorFormat* format;
  // 1: blits treat pixels equal to transparentValue as transparent.
  std::int32_t colorKeyFlag;
  // A pixel value of the image's format; a palette index for palette images.
  std::uint32_t transparentValue;
  std::int32_t kind;
  // Pixels are 8-bit indices into the palette tables (kinds 0 and 1).
  std::int32_t paletteFlag;
  // The highest index copied into a palette image + 1.
  std::int32_t paletteEntriesUsed;
  // Pixels carry alpha (kinds 0 and 1, without palette).
  std::int32_t alphaFlag;
  std::int32_t premultipliedValid;
  std::int32_t runsValid;
  // 1: the pixel buffer is the caller's and is never freed here.
  std::int32_t userBuffer;
  // 1024 bytes: 0x00RRGGBB words (kind 1) or R5G6B5 halfwords (kind 0);
  // the second table is the next 1024 bytes of the same block, a copy.
  std::uint8_t* palette;
  std::uint8_t* secondPalette;
  std::uint8_t* pixelBuffer;
  // height x pitch bytes; alpha images created with auxiliary buffers.
  std::uint8_t* premultipliedBuffer;
  // (width + 5) x height bytes; kinds 0, 1 and 3 created with auxiliary
  // buffers.
  std::uint8_t* transparencyRuns;
};

struct MEMIMG {
  // kMemImgMagic while created, anything else when not.
  std::uint32_t magic;
  std::int32_t width;
  std::int32_t height;
  std::uint8_t* pixels;
  // The same position in the premultiplied buffer, or null.
  std::uint8_t* premultipliedPixels;
  MemImgShared* shared;
};

// The software rasteriser's global state; only the setters below write it.
struct MemImgDrawState {
  // The kind MemImgCreateDefault takes for -1.
  std::int32_t defaultKind;
  // Right and bottom exclusive.
  win32::RECT clipRect;
  std::int32_t blendMode;
  std::int32_t blendParameter;
  // 0x00RRGGBB; 0xFFFFFF = no tint.
  std::uint32_t tint;
  std::uint8_t blendRamp[256];
  // [a][b] = a x b / 255, truncated.
  std::int32_t productTable[256][256];
  // [p][d + 255] = p x d / 255 for d = -255..255, truncated toward zero;
  // the last entry of each row is unused.
  std::int32_t signedProductTable[256][512];
};

extern MemImgDrawState g_MemImgDrawState;

// ---- Creating and releasing ------------------------------------------------

// pitch -1: the row bytes rounded up to 16. userBuffer non-null: the image
// uses the caller's pixels (height x pitch bytes). Kinds 2 and 3 have
// neither palette nor alpha; a palette image has no alpha. auxBuffers adds
// the premultiplied buffer (alpha images) and the transparency runs (kinds
// 0, 1 and 3). -1 when the record is created already, the size or pitch is
// impossible, or memory is short (nothing is kept then).
int MemImgCreate(MEMIMG* image, int width, int height, int pitch, std::uint32_t transparentValue, int kind,
                 int palette, int alpha, int auxBuffers, std::uint8_t* userBuffer);
// Clears the record and creates a plain image; kind -1 is the default kind.
int MemImgCreateDefault(MEMIMG* image, int width, int height, int kind);
// `dest` becomes a view of a rectangle of `source`, sharing its block;
// nothing happens unless the rectangle lies inside `source`.
void MemImgDerive(MEMIMG* dest, const MEMIMG* source, int x, int y, int width, int height);
// 1 when created and attached to a block, else 0.
int MemImgIsValid(const MEMIMG* image);
// Drops the record's reference (the block is freed with the last one) and
// clears it; nothing for a record that is not created.
void MemImgRelease(MEMIMG* image);
// The fixed format of a kind; null for a kind above 3 (or below 0).
const ColorFormat* MemImgColorFormat(int kind, int alpha, int palette);

// ---- Pixels ----------------------------------------------------------------

// Writes the rectangle (srcX, srcY, width x height) of `base`, with the
// separate alpha image when given (same size as base), at (destX, destY).
// A whole-image transfer into kind 0 or 1 with auxiliary buffers also
// fills the premultiplied buffer and the transparency runs. The
// converter's negative result, or -1 when a rectangle does not fit.
int MemImgFromBaseImage(const BaseImage* base, const BaseImage* alphaBase, MEMIMG* image, int srcX, int srcY,
                        int width, int height, int destX, int destY, int useColorKey);
// Writes the raw value into every pixel of the rectangle (null: all),
// clipped to the image. No blending; the transparency data is marked stale.
void MemImgClearRect(MEMIMG* image, const win32::RECT* rect, std::uint32_t value);
// Copies a rectangle of `source` (null: all of it) to (destX, destY) of
// `dest`, converting between their formats; the destination's transparency
// data is marked stale. The converter's result, or -1 when a rectangle does
// not fit.
int MemImgCopyRect(MEMIMG* dest, const MEMIMG* source, const win32::RECT* rect, int destX, int destY);
// To be called by every write into an image's pixels other than a
// whole-image transfer (clears, copies, drawing onto it as a target, text):
// the transparency runs and the premultiplied copy describe the pixels of
// the last whole transfer, and a blit that followed them would draw those
// pixels' shape over the new ones. The blits test each pixel instead until
// the next whole transfer builds them again.
void MemImgMarkPixelsChanged(const MEMIMG* image);

// ---- Draw state (each returns 0) -------------------------------------------

int MemImgSetDefaultBits(int kind);
int MemImgSetClipRect(const win32::RECT* rect);
int MemImgSetBlend(int mode, int parameter);
int MemImgSetTint(std::uint32_t colour);
// Entry i = i x 256 / r + 256 - a with r = borderRange + 1 and
// a = borderParam x (65536 / r + 256) / 256, at most 255 and, when a is
// 256 or more, at least 0.
int MemImgSetBlendGraphRamp(int borderParam, int borderRange);
// Fills the two product tables.
int MemImgInitTables();

}  // namespace RuZiv
