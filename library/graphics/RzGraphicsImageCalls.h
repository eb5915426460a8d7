#pragma once
// The memory images and the mask module, as far as the graphics front end
// calls them: the software screens are memory images, and every draw-area
// and draw-target change closes a masked draw.
//
// These are least bodies until the images module provides memory images
// and masks: a memory image is a plain 16- or 32-bit pixel buffer from the
// layer's heap (no palettes, alpha images, derived views or transparency
// runs), and the mask module only keeps its flags (no mask screen is ever
// requested in this program, so it never masks a draw). The images module
// replaces this file behind the same names.

#include <cstdint>

#include "library/image/RzColorFormat.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

inline constexpr std::uint32_t kMemImgMagic = 0x12345678;

// The pixel kinds of memory images.
inline constexpr int kMemImgKind16 = 0;
inline constexpr int kMemImgKind32 = 1;

struct MemImgShared {
  std::int32_t referenceCount;
  std::int32_t width;
  std::int32_t height;
  // Bytes from one row to the next, and its log2 when a power of two
  // (else -1).
  std::int32_t pitch;
  std::int32_t pitchShift;
  const ColorFormat* format;
  std::int32_t colorKey;
  std::uint32_t transparentValue;
  std::int32_t kind;
  std::int32_t palette;
  std::int32_t paletteEntriesUsed;
  std::int32_t alpha;
  std::int32_t premultipliedValid;
  std::int32_t transparencyRunsValid;
  std::int32_t userBuffer;
  std::uint8_t* paletteTable;
  std::uint8_t* secondPaletteTable;
  std::uint8_t* pixelBuffer;
  std::uint8_t* premultipliedBuffer;
  std::uint8_t* transparencyRuns;
};

// A memory image, usually embedded in its owner.
struct MEMIMG {
  std::uint32_t magic;
  std::int32_t width;
  std::int32_t height;
  std::uint8_t* pixels;
  std::uint8_t* premultipliedPixels;
  MemImgShared* shared;
};

// The software rasteriser's draw state, as the front end's setters leave
// it.
struct MemImgDrawState {
  // The kind MemImgCreateDefault uses for -1.
  int defaultKind;
  win32::RECT clipRect;
  int blendMode;
  int blendParam;
  // 0x00RRGGBB; 0xFFFFFF is no tint.
  std::uint32_t tint;
};

extern MemImgDrawState g_MemImgDrawState;

// 0, or -1 (the record is already a live image, or memory ran out). Pitch
// -1: the row bytes rounded up to 16. Only kinds 0 and 1 without palette,
// alpha or auxiliary buffers are made; the options are accepted and
// ignored.
int MemImgCreate(MEMIMG* image, int width, int height, int pitch, std::uint32_t transparentValue, int kind,
                 int palette, int alpha, int auxBuffers, std::uint8_t* userBuffer);
// Clears the record first; kind -1 is the default kind.
int MemImgCreateDefault(MEMIMG* image, int width, int height, int kind);
// Drops the image's reference; nothing for a record that is not an image.
void MemImgRelease(MEMIMG* image);
int MemImgIsValid(const MEMIMG* image);
// Fills the rectangle (null: the whole image), clipped to the image, with
// a raw pixel value.
void MemImgClearRect(MEMIMG* image, const win32::RECT* rect, std::uint32_t value);
// The format of a kind's pixels; null for a kind above 3.
const ColorFormat* MemImgColorFormat(int kind, int alpha, int palette);
// 1: new images default to 32 bits, 0: to 16. 0.
int MemImgSetDefaultBits(int is32);
int MemImgSetClipRect(const win32::RECT* rect);
int MemImgSetBlend(int mode, int parameter);
int MemImgSetTint(std::uint32_t tint);
// The rasteriser's lookup tables (none are needed yet). 0.
int MemImgInitTables();

struct MaskState {
  int initialised;
  int screenWidth;
  int screenHeight;
  std::uint8_t* maskBuffer;
  // A mask screen is wanted; nothing in this program asks for one.
  int screenRequested;
  int enabled;
  // Drawing goes through the mask (enabled with a mask screen).
  int active;
  // A masked draw over the whole draw area was left open by a renderer.
  int deferredEnd;
  int depth;
};

extern MaskState g_MaskState;

// -1 when already started. 0.
int Mask_Initialize();
// -1 when not started. 0.
int Mask_Terminate();
// Makes the mask screen again at a size when `create` is set (never, here).
// 0.
int Mask_CreateScreen(int create, int width, int height);
// Closes one level of the masked-draw bracket. 0.
int Mask_DrawEnd(win32::RECT rect);

}  // namespace RuZiv
