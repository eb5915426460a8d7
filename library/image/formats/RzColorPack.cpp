// Packing 8-bit channels into pixel values and splitting them again.
// Called per pixel: shift-and-mask code, and a fixed scan of the 256
// palette entries for palette formats.

#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {

namespace {

// The channels are not masked, so a value above 255 would spill into the next byte. Red takes the
// low byte, which a little-endian store puts first in memory: 0x11, 0x22, 0x33, 0x44 pack to
// 0x44332211.
std::uint32_t PackChannels8(int count, int red, int green, int blue, int alpha) {
  const auto r = static_cast<std::uint32_t>(red);
  const auto g = static_cast<std::uint32_t>(green);
  const auto b = static_cast<std::uint32_t>(blue);
  const auto a = static_cast<std::uint32_t>(alpha);
  switch (count) {
    case 1:
      return r;
    case 2:
      return r | g << 8;
    case 3:
      return r | g << 8 | b << 16;
    default:
      return r | g << 8 | b << 16 | a << 24;
  }
}

// The first entry nearest in red, green and blue; all 256 are searched.
std::uint32_t NearestPaletteIndex(const ColorFormat* format, int red, int green, int blue) {
  int best = 0;
  int bestDistance = 0x7FFFFFFF;
  for (int i = 0; i < kPaletteEntries; ++i) {
    const std::uint8_t* entry = format->palette[i];
    const int db = entry[0] - blue;
    const int dg = entry[1] - green;
    const int dr = entry[2] - red;
    const int distance = db * db + dg * dg + dr * dr;
    // Strictly less, so the lowest index wins a tie. For 8-bit input no distance exceeds 3 x 255 x
    // 255 = 195075, so entry 0 replaces the starting value.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<std::uint32_t>(best);
}

// An 8-bit channel truncated to a field of up to 8 bits; wider or absent
// fields contribute 0.
std::uint32_t NarrowToField(int channel, int width, int shift) {
  // Widths above 8 would make the shift count negative. A channel of 200 in a 5-bit field at bit
  // 11 becomes 25 << 11 = 0xC800.
  if (width == 0 || width > 8) return 0;
  return (static_cast<std::uint32_t>(channel & 0xFF) >> (8 - width)) << shift;
}

// v x 255 / (2^width - 1), truncating; 0 for an absent field.
int ScaleField(std::uint32_t pixel, std::uint32_t mask, int shift, int width) {
  // A zero width would make the divisor below 0.
  if (width == 0) return 0;
  // 64 bits leave room for a 32-bit field times 255. A 5-bit 25 gives 25 x 255 / 31 = 205, so a
  // packed 200 does not come back exactly.
  const std::uint64_t v = (pixel & mask) >> shift;
  const std::uint64_t top = (std::uint64_t{1} << width) - 1;
  return static_cast<int>(v * 255 / top);
}

}  // namespace

std::uint32_t ColorFormat_PackColor(const ColorFormat* format, int red, int green, int blue, int alpha) {
  // This comes before the palette test because a single 8-bit channel also has 1 byte per pixel
  // and would otherwise be looked up in the palette.
  if (format->channelCount >= 1 && format->channelCount <= 4 && format->bitsPerChannel == 8) {
    return PackChannels8(format->channelCount, red, green, blue, alpha);
  }
  if (format->bytesPerPixel == 1) return NearestPaletteIndex(format, red, green, blue);
  // Adding works like OR as long as the fields and the unused mask do not overlap: white in
  // X1R5G5B5 is 0x7FFF + 0x8000 = 0xFFFF.
  std::uint32_t value = NarrowToField(blue, format->blueWidth, format->blueShift) +
                        NarrowToField(green, format->greenWidth, format->greenShift) +
                        NarrowToField(red, format->redWidth, format->redShift) + format->unusedMask;
  if (format->alphaWidth != 0) value += NarrowToField(alpha, format->alphaWidth, format->alphaShift);
  return value;
}

int ColorFormat_UnpackColor(const ColorFormat* format, std::uint32_t pixel, int* red, int* green, int* blue,
                            int* alpha) {
  // For 8-bit fields the scaling would multiply and divide by 255, so skipping it gives the same
  // result. Records from the palette initialisers also land here; for them `pixel` must be the
  // palette entry's value, not the index.
  if (format->redWidth == 8 && format->greenWidth == 8 && format->blueWidth == 8) {
    if (red) *red = static_cast<int>((pixel & format->redMask) >> format->redShift);
    if (green) *green = static_cast<int>((pixel & format->greenMask) >> format->greenShift);
    if (blue) *blue = static_cast<int>((pixel & format->blueMask) >> format->blueShift);
    if (alpha) {
      if (format->alphaWidth == 8) {
        *alpha = static_cast<int>((pixel & format->alphaMask) >> format->alphaShift);
      } else {
        *alpha = ScaleField(pixel, format->alphaMask, format->alphaShift, format->alphaWidth);
      }
    }
    return 0;
  }
  if (red) *red = ScaleField(pixel, format->redMask, format->redShift, format->redWidth);
  if (green) *green = ScaleField(pixel, format->greenMask, format->greenShift, format->greenWidth);
  if (blue) *blue = ScaleField(pixel, format->blueMask, format->blueShift, format->blueWidth);
  if (alpha) *alpha = ScaleField(pixel, format->alphaMask, format->alphaShift, format->alphaWidth);
  return 0;
}

}  // namespace RuZiv
