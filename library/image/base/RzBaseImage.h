#pragma once
// The base image: the layer's plain in-memory picture, a colour format with
// size, row pitch and an owned pixel buffer, and the operations on it.
//
// Rows lie top to bottom, pitch bytes apart; a block-compressed image holds
// 4x4 blocks instead. Mip levels follow the top level, each smaller one
// after the larger; a cube map stores six such faces one after another.
// An image owns its buffer (Memory_Alloc) until BaseImage_Release; copying
// the record copies the ownership. A sub view points into another image's
// buffer, owns nothing and is dropped without release.
//
// Functions return 0 on success and -1 on failure unless said otherwise.

#include <cstdint>

#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {

struct BaseImage {
  ColorFormat format;
  std::int32_t width;
  std::int32_t height;
  std::int32_t pitch;
  std::uint8_t* pixels;
  // 0 and 1 both mean the top level only.
  std::int32_t mipCount;
  std::int32_t cubeFlag;
};

// No image buffer is larger than this: pitches, sizes and offsets of the
// layer's images all fit in a signed 32-bit value.
inline constexpr std::int64_t kMaxImageBytes = 0x7FFFFFFF;

// Whether a size made of non-negative factors (width, height, bytes per
// pixel; pitch and rows) is at most kMaxImageBytes. Sizes come from file
// headers, so the product is checked without overflowing: two 31-bit
// dimensions and a pixel size already go past 64 bits.
inline bool ImageBytesFit(std::int64_t a, std::int64_t b, std::int64_t c = 1) {
  std::int64_t ab = 0;
  std::int64_t abc = 0;
  return a >= 0 && b >= 0 && c >= 0 && !__builtin_mul_overflow(a, b, &ab) && !__builtin_mul_overflow(ab, c, &abc) &&
         abc <= kMaxImageBytes;
}

// The source rectangle of conversions: right and bottom are exclusive.
struct ImageRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

// The module's tables, built by BaseImage_Initialize and read-only after.
// g_ByteClampTable is indexed -512..767 through ByteClamp.
extern std::uint8_t g_ByteClampTable[1280];
// 14 fraction bits, in order: V to red, U to green, V to green, U to blue,
// luma (BT.601, studio-range luma).
extern std::int32_t g_YuvToRgbTables[5][256];
// [a][c] = a x c / 255.
extern std::uint8_t g_AlphaMulTable[256][256];
// [c][a] = min(255, c x 255 / a), 0 when a is 0.
extern std::uint8_t g_AlphaDivTable[256][256];

inline std::uint8_t ByteClamp(int index) { return g_ByteClampTable[index + 512]; }

// -1 when already started.
int BaseImage_Initialize();
// -1 when not started; the tables stay.
int BaseImage_Terminate();

// Pitch = width x bytes per pixel rounded up to 4; the pixels are not
// cleared. -1 (pixels null) for a negative size, a buffer larger than
// kMaxImageBytes or a failed allocation.
int BaseImage_CreateLike(int width, int height, const ColorFormat* format, BaseImage* image);
// These run the format's initialiser on the image's own record, so the
// format fields it does not list keep what the record held.
int BaseImage_CreateARGB8(int width, int height, BaseImage* image);
int BaseImage_CreateXRGB8(int width, int height, BaseImage* image);
int BaseImage_CreateRgb332(int width, int height, BaseImage* image, int withAlpha);
int BaseImage_CreateFloat4x32(int width, int height, BaseImage* image);
// The rectangle [x1, x2) x [y1, y2) of a plain single-level source.
int BaseImage_SubView(const BaseImage* source, int x1, int y1, int x2, int y2, BaseImage* view);
// Frees the pixels and clears the record.
int BaseImage_Release(BaseImage* image);

// Palette images get the red argument itself as the index.
int BaseImage_Fill(BaseImage* image, int red, int green, int blue, int alpha);
// -1 when x >= width, w <= 0, y >= height or h <= 0; then clipped.
int BaseImage_FillRect(BaseImage* image, int x, int y, int w, int h, int red, int green, int blue, int alpha);
int BaseImage_ClearRect(BaseImage* image, int x, int y, int w, int h);

// Palette images take the nearest palette index. Block-compressed images
// are expanded first. -1 outside the image.
int BaseImage_SetPixel(BaseImage* image, int x, int y, int red, int green, int blue, int alpha);
// Null outputs are skipped.
int BaseImage_GetPixel(BaseImage* image, int x, int y, int* red, int* green, int* blue, int* alpha);
// Blue, green, red, alpha in bytes 0 to 3, each field at the top of its
// byte; 0 when the image has no pixels. No bounds check.
std::uint32_t BaseImage_GetPixelPacked(const BaseImage* image, int x, int y);

int BaseImage_FlipHorizontal(BaseImage* image);
int BaseImage_FlipVertical(BaseImage* image);
// The highest palette index used; -1 for other images.
int BaseImage_PaletteMaxIndex(const BaseImage* image);
// Bytes of pixel data as stored (all mip levels and faces); -1 for kinds
// above 7 and for sizes that do not fit kMaxImageBytes.
std::int64_t BaseImage_DataSize(const BaseImage* image);
// Writes the next smaller mip level of a source rectangle (16- and 32-bit
// formats), each channel averaged on its own.
int BaseImage_MakeMipLevel(const ColorFormat* format, std::uint8_t* destination, int destinationPitch,
                           const std::uint8_t* source, int sourcePitch, int destinationX, int destinationY,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight);
// Midpoint circle, filled or outlined, clipped to the image.
int BaseImage_DrawCircle(BaseImage* image, int centreX, int centreY, int radius, int red, int green, int blue,
                         int alpha, int fill);

// Copies a clipped rectangle, converting between the two formats.
int BaseImage_CopyRect(int sourceX, int sourceY, int width, int height, int destinationX, int destinationY,
                       BaseImage* source, BaseImage* destination);
int BaseImage_CopyAll(int destinationX, int destinationY, BaseImage* source, BaseImage* destination);
// Converts an image with alpha to premultiplied A8R8G8B8 in place.
int BaseImage_ToARGB8(BaseImage* image);

// Expands DXT1-DXT5 data (cube maps too) in place into A8R8G8B8 pixels.
// Plain images return 0 unchanged; other kinds -1. With freeCompressed 0
// the compressed buffer is left to the caller. The mip count becomes 1
// when it was larger: only the top level of each face is kept.
int BaseImage_DecodeDxt(BaseImage* image, int freeCompressed);

// The layer's one pixel converter: copies the source rectangle into the
// destination at (destinationX, destinationY), converting every pixel.
// The alpha image (may be null) has the source's size. No clipping: the
// rectangle lies inside both buffers. 0 on success, -1 for an empty
// rectangle or an impossible 4-bit destination, and the highest index
// copied for the plain 8-bit copy.
int BaseImage_ConvertRect(std::uint8_t* destination, int destinationPitch,
                          const ColorFormat* destinationFormat, const std::uint8_t* source, int sourcePitch,
                          const ColorFormat* sourceFormat, const std::uint8_t* alphaImage, int alphaPitch,
                          const ColorFormat* alphaFormat, int destinationX, int destinationY,
                          const ImageRect* sourceRect, int colorKey, std::uint32_t transparentColor,
                          int colorZero, int alphaFromRed, int comparePalettes);

}  // namespace RuZiv
