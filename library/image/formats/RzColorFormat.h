#pragma once
// The colour-format record that describes every pixel buffer of the layer,
// its standard formats, packing 8-bit channels into pixel values and back,
// and the screen colour that every drawing call takes.
//
// A format is one of four classes, told apart in this order: block
// compressed (kind not 0; the rest of the record describes the decoded
// A8R8G8B8 pixels), channel format (channel count not 0: channel-count
// values of bits-per-channel bits in memory order red, green, blue, alpha),
// palette format (1 byte per pixel, an index into the palette) and mask
// format (a little-endian integer split by the four masks).

#include <cstdint>

namespace RuZiv {

// Kinds of block-compressed data (ColorFormat::kind).
inline constexpr std::uint8_t kColorKindPlain = 0;
inline constexpr std::uint8_t kColorKindDxt1 = 1;
inline constexpr std::uint8_t kColorKindDxt2 = 2;
inline constexpr std::uint8_t kColorKindDxt3 = 3;
inline constexpr std::uint8_t kColorKindDxt4 = 4;
inline constexpr std::uint8_t kColorKindDxt5 = 5;
inline constexpr std::uint8_t kColorKindBc7 = 6;
inline constexpr std::uint8_t kColorKindBc7Srgb = 7;

inline constexpr int kPaletteEntries = 256;

struct ColorFormat {
  std::uint8_t kind;
  std::uint8_t channelCount;
  std::uint8_t bitsPerChannel;
  std::uint8_t isFloat;
  std::uint8_t bytesPerPixel;
  // Bits per pixel of a mask or palette format; for block-compressed kinds
  // the average compressed bits per pixel; 0 for channel formats.
  std::uint8_t colorBits;
  std::uint8_t unusedShift;
  std::uint8_t unusedWidth;
  std::uint8_t redWidth, greenWidth, blueWidth, alphaWidth;
  std::uint8_t redShift, greenShift, blueShift, alphaShift;
  std::uint32_t redMask, greenMask, blueMask, alphaMask;
  // Bits that belong to no channel; packing sets them to 1.
  std::uint32_t unusedMask;
  // Palette formats: the highest valid index (255 by default).
  std::int32_t highestPaletteIndex;
  // Each entry blue, green, red, fourth byte (alpha for palette formats
  // with alpha): read as a little-endian 32-bit value 0xAARRGGBB.
  std::uint8_t palette[kPaletteEntries][4];
};

// Clears the record and describes a mask format (channelCount or
// bitsPerChannel 0) or a channel format (both non-zero). 0.
int ColorFormat_InitMasks(ColorFormat* format, int colorBits, std::uint32_t redMask, std::uint32_t greenMask,
                          std::uint32_t blueMask, std::uint32_t alphaMask, int channelCount,
                          int bitsPerChannel, int isFloat);
// Recomputes the unused mask after the masks or widths were changed by
// hand; the unused shift and width stay.
ColorFormat* ColorFormat_UpdateUnusedMask(ColorFormat* format);

// The standard formats. Each writes kind, channel count, bits per channel
// and float flag as 0 and then only its own fields; the rest of the record
// (the palette among them) keeps what it held. All return 0.
int ColorFormat_InitPalette8(ColorFormat* format);
int ColorFormat_InitXRGB8(ColorFormat* format);
int ColorFormat_InitARGB8(ColorFormat* format);
int ColorFormat_InitX1R5G5B5(ColorFormat* format);
int ColorFormat_InitR5G6B5(ColorFormat* format);
int ColorFormat_InitRGB8(ColorFormat* format);
// Palette entry i = (i, i, i, 0).
int ColorFormat_InitGreyPalette8(ColorFormat* format);
// The 3-3-2 palette: red from bits 0-2, green 3-5, blue 6-7.
int ColorFormat_InitRgb332Palette8(ColorFormat* format, int withAlpha);

// The pixel value of 8-bit channels: channel formats of 8-bit channels
// combine them, palette formats give the nearest entry's index, mask
// formats truncate each channel to its field and set the unused bits.
std::uint32_t ColorFormat_PackColor(const ColorFormat* format, int red, int green, int blue, int alpha);
// Splits a pixel of a mask format with red, green and blue fields into
// 8-bit channels (narrower fields are scaled, v x 255 / (2^width - 1),
// not bit-replicated). Null outputs are skipped; a format without alpha
// gives alpha 0. A field of width 0 gives 0. 0.
int ColorFormat_UnpackColor(const ColorFormat* format, std::uint32_t pixel, int* red, int* green, int* blue,
                            int* alpha);

// The palette entry as its little-endian 32-bit value.
inline std::uint32_t ColorFormat_PaletteEntry(const ColorFormat* format, int index) {
  const std::uint8_t* e = format->palette[index];
  return static_cast<std::uint32_t>(e[0]) | static_cast<std::uint32_t>(e[1]) << 8 |
         static_cast<std::uint32_t>(e[2]) << 16 | static_cast<std::uint32_t>(e[3]) << 24;
}

// The colour value the drawing calls take: 0xFF000000 OR the channels when
// a hardware back end draws, else packed for the software screen (R5G6B5 on
// a 16-bit screen, X8R8G8B8 with the top byte set otherwise).
std::uint32_t ColorFormat_ScreenColor(int red, int green, int blue);
// The inverse; every output is required. 0.
int ColorFormat_ScreenColorToRGB(std::uint32_t color, int* red, int* green, int* blue);

// alpha << 24 | red << 16 | green << 8 | blue, each from its low 8 bits.
std::uint32_t Color_MakeArgb8(int red, int green, int blue, int alpha);

// Four floats stored in order x, y, z, w; returns the record.
float* Vec4F_Set(float* record, float x, float y, float z, float w);

}  // namespace RuZiv
