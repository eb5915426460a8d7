#pragma once
// The pieces of BaseImage_ConvertRect: one conversion's parameters, the
// pixel layouts the fast paths are chosen by, and the paths themselves.

#include <cstdint>

#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

// One conversion, with the options already resolved.
struct ConvertJob {
  // The rectangle's first pixel on each side, and the row pitches.
  std::uint8_t* destination;
  int destinationPitch;
  const ColorFormat* destinationFormat;
  const std::uint8_t* source;
  int sourcePitch;
  const ColorFormat* sourceFormat;
  // Null when no alpha image was given.
  const std::uint8_t* alphaImage;
  int alphaPitch;
  const ColorFormat* alphaFormat;
  int width;
  int height;
  // The colour key after the rules that switch it off.
  bool colorKey;
  std::uint32_t transparentColor;
  bool colorZero;
  bool alphaFromRed;
  // The destination takes its alpha from the alpha image.
  bool alphaFromImage;
};

// A pixel layout by colour bits and masks (channel count 0).
struct PixelLayout {
  int colorBits;
  std::uint32_t red, green, blue, alpha;
};

inline constexpr PixelLayout kLayoutR5G6B5{16, 0xF800, 0x07E0, 0x001F, 0};
inline constexpr PixelLayout kLayoutX1R5G5B5{16, 0x7C00, 0x03E0, 0x001F, 0};
inline constexpr PixelLayout kLayoutA1R5G5B5{16, 0x7C00, 0x03E0, 0x001F, 0x8000};
inline constexpr PixelLayout kLayoutR5G5B5X1{16, 0xF800, 0x07C0, 0x003E, 0};
inline constexpr PixelLayout kLayoutR5G5B5A1{16, 0xF800, 0x07C0, 0x003E, 0x0001};
inline constexpr PixelLayout kLayoutA4R4G4B4{16, 0x0F00, 0x00F0, 0x000F, 0xF000};
inline constexpr PixelLayout kLayoutR8G8B8{24, 0xFF0000, 0x00FF00, 0x0000FF, 0};
inline constexpr PixelLayout kLayoutX8R8G8B8{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
inline constexpr PixelLayout kLayoutA8R8G8B8{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
inline constexpr PixelLayout kLayoutX8B8G8R8{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0};
inline constexpr PixelLayout kLayoutA8B8G8R8{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};

inline bool HasLayout(const ColorFormat& f, const PixelLayout& l) {
  return f.channelCount == 0 && f.colorBits == l.colorBits && f.redMask == l.red && f.greenMask == l.green &&
         f.blueMask == l.blue && f.alphaMask == l.alpha;
}
// Same colour bits and colour masks, whatever the alpha mask.
inline bool HasColorLayout(const ColorFormat& f, const PixelLayout& l) {
  return f.channelCount == 0 && f.colorBits == l.colorBits && f.redMask == l.red && f.greenMask == l.green &&
         f.blueMask == l.blue;
}
// Format tests the per-pair tables are made of.
template <PixelLayout L>
bool Is(const ColorFormat& f) {
  return HasLayout(f, L);
}
template <PixelLayout A, PixelLayout B>
bool IsEither(const ColorFormat& f) {
  return HasLayout(f, A) || HasLayout(f, B);
}
inline bool IsPalette8(const ColorFormat& f) { return f.channelCount == 0 && f.colorBits == 8; }
inline bool IsChannels8(const ColorFormat& f, int count) {
  return f.channelCount == count && f.bitsPerChannel == 8 && f.isFloat == 0;
}

// The fixed per-pair loops. Each returns false when it has no loop for the
// pair; the colour-key loops run only with the colour key on, the others
// only with it off.
bool Convert_FastPath(const ConvertJob& job);
bool Convert_KeyedFastPath(const ConvertJob& job);
// Every other conversion, pixel by pixel.
void Convert_GeneralPath(const ConvertJob& job);

}  // namespace RuZiv
