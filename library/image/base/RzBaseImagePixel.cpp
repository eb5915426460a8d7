// Reading and writing single pixels of base images as 8-bit channels,
// also of half and float formats.

#include <bit>

#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/formats/RzHalfFloat.h"
#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

namespace {

bool Inside(const BaseImage* image, int x, int y) {
  return static_cast<unsigned>(x) < static_cast<unsigned>(image->width) &&
         static_cast<unsigned>(y) < static_cast<unsigned>(image->height);
}

// Expands block-compressed data and checks the position.
bool PreparePixel(BaseImage* image, int x, int y) {
  if (BaseImage_EnsurePlain(image) != 0 || image->pixels == nullptr) return false;
  return Inside(image, x, y);
}

// value x 255, truncated toward zero; values outside int (and NaN) are
// limited so that damaged float data cannot overflow the conversion.
int FloatTo255(float value) {
  const double scaled = static_cast<double>(value) * 255.0;
  if (!(scaled > -2147483648.0)) return scaled < 0 ? -2147483647 - 1 : 0;
  if (scaled >= 2147483647.0) return 2147483647;
  return static_cast<int>(scaled);
}

float ReadFloatChannel(const std::uint8_t* p, int bitsPerChannel, int channel) {
  if (bitsPerChannel == 16) return HalfToFloat(LoadPixel16(p + 2 * channel));
  return std::bit_cast<float>(LoadPixel32(p + 4 * channel));
}

void WriteFloatChannel(std::uint8_t* p, int bitsPerChannel, int channel, float value) {
  if (bitsPerChannel == 16) {
    StorePixel16(p + 2 * channel, FloatToHalf(FloatBits(value)));
  } else {
    StorePixel32(p + 4 * channel, FloatBits(value));
  }
}

int SetFloatPixel(std::uint8_t* p, const ColorFormat& format, const int (&channels)[4]) {
  if (format.bitsPerChannel != 16 && format.bitsPerChannel != 32) return -1;
  for (int c = 0; c < format.channelCount && c < 4; ++c) {
    WriteFloatChannel(p, format.bitsPerChannel, c, static_cast<float>(channels[c] / 255.0));
  }
  return 0;
}

int GetFloatPixel(const std::uint8_t* p, const ColorFormat& format, int* const (&outputs)[4]) {
  if (format.bitsPerChannel != 16 && format.bitsPerChannel != 32) return -1;
  for (int c = 0; c < format.channelCount && c < 4; ++c) {
    if (outputs[c]) *outputs[c] = FloatTo255(ReadFloatChannel(p, format.bitsPerChannel, c));
  }
  return 0;
}

}  // namespace

int BaseImage_SetPixel(BaseImage* image, int x, int y, int red, int green, int blue, int alpha) {
  if (!PreparePixel(image, x, y)) return -1;
  const ColorFormat& format = image->format;
  std::uint8_t* p = BaseImage_PixelAt(image, x, y);
  if (format.isFloat) return SetFloatPixel(p, format, {red, green, blue, alpha});
  // Integer channel formats wider than 8 bits are not served here.
  if (format.channelCount != 0 && format.bitsPerChannel != 8) return -1;
  StorePixel(p, format.bytesPerPixel, ColorFormat_PackColor(&format, red, green, blue, alpha));
  return 0;
}

int BaseImage_GetPixel(BaseImage* image, int x, int y, int* red, int* green, int* blue, int* alpha) {
  if (!PreparePixel(image, x, y)) return -1;
  const ColorFormat& format = image->format;
  const std::uint8_t* p = BaseImage_PixelAt(image, x, y);
  if (format.isFloat) return GetFloatPixel(p, format, {red, green, blue, alpha});
  if (format.channelCount != 0) {
    // 8-bit channels are read as they are; wider ones are not served.
    if (format.bitsPerChannel != 8) return -1;
    int* const outputs[4] = {red, green, blue, alpha};
    for (int c = 0; c < format.channelCount && c < 4; ++c) {
      if (outputs[c]) *outputs[c] = p[c];
    }
    return 0;
  }
  if (format.bytesPerPixel == 1) {
    const std::uint8_t* entry = format.palette[p[0]];
    if (red) *red = entry[2];
    if (green) *green = entry[1];
    if (blue) *blue = entry[0];
    if (alpha) *alpha = entry[3];
    return 0;
  }
  if (format.bytesPerPixel < 2 || format.bytesPerPixel > 4) return -1;
  return ColorFormat_UnpackColor(&format, LoadPixel(p, format.bytesPerPixel), red, green, blue, alpha);
}

std::uint32_t BaseImage_GetPixelPacked(const BaseImage* image, int x, int y) {
  if (image->pixels == nullptr) return 0;
  const ColorFormat& f = image->format;
  const int bytes = f.bytesPerPixel;
  const std::uint32_t value = bytes >= 2 && bytes <= 4 ? LoadPixel(BaseImage_PixelAt(image, x, y), bytes) : 0;
  // Each field at the top of its byte, low bits 0; fields wider than a
  // byte have no place here.
  auto place = [value](std::uint32_t mask, int shift, int width, int byteTop) -> std::uint32_t {
    if (width == 0 || width > 8) return 0;
    return ((value & mask) >> shift) << (byteTop - width);
  };
  std::uint32_t packed = place(f.blueMask, f.blueShift, f.blueWidth, 8) |
                         place(f.greenMask, f.greenShift, f.greenWidth, 16) |
                         place(f.redMask, f.redShift, f.redWidth, 24);
  if (f.alphaWidth != 0) packed |= place(f.alphaMask, f.alphaShift, f.alphaWidth, 32);
  return packed;
}

}  // namespace RuZiv
