/*
 * Fills colour-format records in two ways. The mask initialiser clears the whole record and works
 * out shifts and widths from the masks it is given. The standard formats pass ready-made fields
 * through one shared setter and leave the rest alone, so a reused record keeps some of its earlier
 * contents. The built-in palettes are computed once the setter has run. Two small helpers, for
 * packing a colour and storing four floats, work without a record.
 */
#include "library/image/formats/RzColorFormat.h"

#include <cstring>

namespace RuZiv {

namespace {

struct BitRun {
  std::uint8_t shift;
  std::uint8_t width;
};

// The lowest run of set bits; a mask with a gap counts only that run.
BitRun LowestRun(std::uint32_t mask) {
  // Without this return the loop below would never find a set bit to stop at.
  if (mask == 0) return {0, 0};
  BitRun run{0, 0};
  // 0x07E0 is shifted down 5 times, then 6 ones are counted: shift 5, width 6.
  while ((mask & 1u) == 0) {
    mask >>= 1;
    ++run.shift;
  }
  while ((mask & 1u) != 0) {
    mask >>= 1;
    ++run.width;
  }
  return run;
}

// The lowest `bits` bits all set.
std::uint32_t LowBits(int bits) {
  if (bits <= 0) return 0;
  // Shifting a 32-bit value by 32 is undefined, so the full mask is returned directly.
  if (bits >= 32) return 0xFFFFFFFFu;
  return (1u << bits) - 1;
}

// A record that was a channel format must lose its channel count, because ColorFormat_PackColor
// tests that first and would not reach the new masks.
void ClearChannelKind(ColorFormat* format) {
  format->kind = kColorKindPlain;
  format->channelCount = 0;
  format->bitsPerChannel = 0;
  format->isFloat = 0;
}

// Width comes before shift here, the reverse of BitRun, so {5, 10, 0x7C00} is 5 bits starting at
// bit 10.
struct Field {
  std::uint8_t width;
  std::uint8_t shift;
  std::uint32_t mask;
};

// The fields every standard initialiser writes.
void SetFields(ColorFormat* format, int bytesPerPixel, int colorBits, Field red, Field green, Field blue,
               Field alpha, std::uint32_t unusedMask, int highestPaletteIndex) {
  ClearChannelKind(format);
  format->bytesPerPixel = static_cast<std::uint8_t>(bytesPerPixel);
  format->colorBits = static_cast<std::uint8_t>(colorBits);
  format->redWidth = red.width;
  format->redShift = red.shift;
  format->redMask = red.mask;
  format->greenWidth = green.width;
  format->greenShift = green.shift;
  format->greenMask = green.mask;
  format->blueWidth = blue.width;
  format->blueShift = blue.shift;
  format->blueMask = blue.mask;
  format->alphaWidth = alpha.width;
  format->alphaShift = alpha.shift;
  format->alphaMask = alpha.mask;
  format->unusedMask = unusedMask;
  format->highestPaletteIndex = highestPaletteIndex;
}

// Palette formats use these too: there they describe the 32-bit palette entry, not the one-byte
// index.
constexpr Field kRed8{8, 16, 0x00FF0000};
constexpr Field kGreen8{8, 8, 0x0000FF00};
constexpr Field kBlue8{8, 0, 0x000000FF};
constexpr Field kAlpha8{8, 24, 0xFF000000};
constexpr Field kNone{0, 0, 0};

void SetPaletteEntry(ColorFormat* format, int index, int red, int green, int blue) {
  std::uint8_t* entry = format->palette[index];
  entry[0] = static_cast<std::uint8_t>(blue);
  entry[1] = static_cast<std::uint8_t>(green);
  entry[2] = static_cast<std::uint8_t>(red);
  entry[3] = 0;
}

}  // namespace

int ColorFormat_InitMasks(ColorFormat* format, int colorBits, std::uint32_t redMask, std::uint32_t greenMask,
                          std::uint32_t blueMask, std::uint32_t alphaMask, int channelCount,
                          int bitsPerChannel, int isFloat) {
  std::memset(format, 0, sizeof(*format));
  // Channel formats ignore the masks and leave colorBits at 0; four 16-bit channels give 4 x 16 /
  // 8 = 8 bytes per pixel.
  if (channelCount != 0 && bitsPerChannel != 0) {
    format->channelCount = static_cast<std::uint8_t>(channelCount);
    format->bitsPerChannel = static_cast<std::uint8_t>(bitsPerChannel);
    format->isFloat = static_cast<std::uint8_t>(isFloat);
    format->bytesPerPixel = static_cast<std::uint8_t>(channelCount * bitsPerChannel / 8);
    return 0;
  }
  // colorBits has to count padding bits: X1R5G5B5 needs 16, as 15 would divide down to 1 byte.
  format->bytesPerPixel = static_cast<std::uint8_t>(colorBits / 8);
  format->colorBits = static_cast<std::uint8_t>(colorBits);
  format->redMask = redMask;
  format->greenMask = greenMask;
  format->blueMask = blueMask;
  format->alphaMask = alphaMask;
  // For X1R5G5B5 this is 0xFFFF & ~0x7FFF = 0x8000. It has to be set before its own run is
  // measured below.
  format->unusedMask = LowBits(colorBits) & ~(redMask | greenMask | blueMask | alphaMask);

  const BitRun red = LowestRun(redMask);
  const BitRun green = LowestRun(greenMask);
  const BitRun blue = LowestRun(blueMask);
  const BitRun alpha = LowestRun(alphaMask);
  const BitRun unused = LowestRun(format->unusedMask);
  format->redShift = red.shift;
  format->redWidth = red.width;
  format->greenShift = green.shift;
  format->greenWidth = green.width;
  format->blueShift = blue.shift;
  format->blueWidth = blue.width;
  format->alphaShift = alpha.shift;
  format->alphaWidth = alpha.width;
  format->unusedShift = unused.shift;
  format->unusedWidth = unused.width;
  return 0;
}

ColorFormat* ColorFormat_UpdateUnusedMask(ColorFormat* format) {
  const int usedBits = format->redWidth + format->greenWidth + format->blueWidth + format->alphaWidth;
  // The widths decide first: when they add up to colorBits the masks are not looked at, so both
  // must be changed together.
  if (usedBits == format->colorBits) {
    format->unusedMask = 0;
  } else {
    format->unusedMask = LowBits(format->colorBits) &
                         ~(format->redMask | format->greenMask | format->blueMask | format->alphaMask);
  }
  return format;
}

int ColorFormat_InitPalette8(ColorFormat* format) {
  SetFields(format, 1, 8, kRed8, kGreen8, kBlue8, kNone, 0xFF000000, 255);
  return 0;
}

int ColorFormat_InitXRGB8(ColorFormat* format) {
  SetFields(format, 4, 32, kRed8, kGreen8, kBlue8, kNone, 0xFF000000, 0);
  format->unusedShift = 24;
  format->unusedWidth = 8;
  return 0;
}

int ColorFormat_InitARGB8(ColorFormat* format) {
  SetFields(format, 4, 32, kRed8, kGreen8, kBlue8, kAlpha8, 0, 0);
  // Written out so that a record reused from XRGB8 does not keep shift 24 and width 8.
  format->unusedShift = 0;
  format->unusedWidth = 0;
  return 0;
}

int ColorFormat_InitX1R5G5B5(ColorFormat* format) {
  SetFields(format, 2, 16, {5, 10, 0x7C00}, {5, 5, 0x03E0}, {5, 0, 0x001F}, kNone, 0x8000, 0);
  return 0;
}

int ColorFormat_InitR5G6B5(ColorFormat* format) {
  SetFields(format, 2, 16, {5, 11, 0xF800}, {6, 5, 0x07E0}, {5, 0, 0x001F}, kNone, 0, 0);
  return 0;
}

int ColorFormat_InitRGB8(ColorFormat* format) {
  SetFields(format, 3, 24, kRed8, kGreen8, kBlue8, kNone, 0, 0);
  return 0;
}

int ColorFormat_InitGreyPalette8(ColorFormat* format) {
  SetFields(format, 1, 8, kRed8, kGreen8, kBlue8, kNone, 0xFF000000, 255);
  for (int i = 0; i < kPaletteEntries; ++i) SetPaletteEntry(format, i, i, i, i);
  return 0;
}

int ColorFormat_InitRgb332Palette8(ColorFormat* format, int withAlpha) {
  SetFields(format, 1, 8, kRed8, kGreen8, kBlue8, withAlpha ? kAlpha8 : kNone, withAlpha ? 0 : 0xFF000000,
            255);
  for (int i = 0; i < kPaletteEntries; ++i) {
    // Multiplying before dividing keeps the fractions until the end: entry 157 (binary 10 011 101)
    // has red 5, green 3 and blue 2, giving 182, 109 and 170.
    SetPaletteEntry(format, i, (i & 7) * 255 / 7, ((i >> 3) & 7) * 255 / 7, ((i >> 6) & 3) * 85);
  }
  return 0;
}

std::uint32_t Color_MakeArgb8(int red, int green, int blue, int alpha) {
  // Out-of-range channels wrap instead of clamping, 256 becoming 0. The casts come before the
  // shifts because an alpha of 128 or more moved up 24 bits would not fit in int.
  return static_cast<std::uint32_t>(alpha & 0xFF) << 24 | static_cast<std::uint32_t>(red & 0xFF) << 16 |
         static_cast<std::uint32_t>(green & 0xFF) << 8 | static_cast<std::uint32_t>(blue & 0xFF);
}

float* Vec4F_Set(float* record, float x, float y, float z, float w) {
  record[0] = x;
  record[1] = y;
  record[2] = z;
  record[3] = w;
  return record;
}

}  // namespace RuZiv
