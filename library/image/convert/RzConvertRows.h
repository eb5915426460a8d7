#pragma once
// Row loops and channel arithmetic shared by the fixed per-pair
// conversions: each pair is one mapping of a source pixel value to a
// destination value, run over the rectangle by MapRows.

#include <cstdint>
#include <cstring>

#include "library/image/convert/RzConvert_Internal.h"
#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

template <int Bytes>
inline std::uint32_t LoadBytes(const std::uint8_t* p) {
  if constexpr (Bytes == 1) return p[0];
  if constexpr (Bytes == 2) return LoadPixel16(p);
  if constexpr (Bytes == 3) return LoadPixel24(p);
  if constexpr (Bytes == 4) return LoadPixel32(p);
}

template <int Bytes>
inline void StoreBytes(std::uint8_t* p, std::uint32_t v) {
  if constexpr (Bytes == 1) p[0] = static_cast<std::uint8_t>(v);
  if constexpr (Bytes == 2) StorePixel16(p, v);
  if constexpr (Bytes == 3) StorePixel24(p, v);
  if constexpr (Bytes == 4) StorePixel32(p, v);
}

template <int SourceBytes, int DestinationBytes, typename Map>
void MapRows(const ConvertJob& job, Map map) {
  for (int y = 0; y < job.height; ++y) {
    const std::uint8_t* s = job.source + std::int64_t{y} * job.sourcePitch;
    std::uint8_t* d = job.destination + std::int64_t{y} * job.destinationPitch;
    for (int x = 0; x < job.width; ++x) {
      StoreBytes<DestinationBytes>(d + x * DestinationBytes,
                                   map(LoadBytes<SourceBytes>(s + x * SourceBytes)));
    }
  }
}

// Palette sources: the mapping is applied once per palette entry.
template <int DestinationBytes, typename Map>
void MapPaletteRows(const ConvertJob& job, Map map) {
  std::uint32_t table[kPaletteEntries];
  for (int i = 0; i < kPaletteEntries; ++i) table[i] = map(ColorFormat_PaletteEntry(job.sourceFormat, i));
  MapRows<1, DestinationBytes>(job, [&table](std::uint32_t index) { return table[index]; });
}

inline void CopyRows(const ConvertJob& job, int bytesPerPixel) {
  const std::size_t rowBytes = static_cast<std::size_t>(job.width) * bytesPerPixel;
  for (int y = 0; y < job.height; ++y) {
    std::memcpy(job.destination + std::int64_t{y} * job.destinationPitch,
                job.source + std::int64_t{y} * job.sourcePitch, rowBytes);
  }
}

// 0x..RRGGBB narrowed, X bit 0.
inline std::uint32_t Rgb8ToR5G6B5(std::uint32_t c) {
  return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
}
inline std::uint32_t Rgb8ToX1R5G5B5(std::uint32_t c) {
  return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F);
}
// Red and blue of a 32-bit value change places; green and the top byte stay.
inline std::uint32_t SwapRedBlue(std::uint32_t c) {
  return (c & 0xFF00FF00) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16);
}
// 5-bit fields widened with zero low bits into 0x00RRGGBB.
inline std::uint32_t Fields555ToRgb8(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r << 19 | g << 11 | b << 3;
}
inline std::uint32_t X1R5G5B5ToRgb8(std::uint32_t p) {
  return Fields555ToRgb8((p >> 10) & 0x1F, (p >> 5) & 0x1F, p & 0x1F);
}
inline std::uint32_t R5G6B5ToRgb8(std::uint32_t p) {
  return ((p & 0xF800) << 8) | ((p & 0x07E0) << 5) | ((p & 0x001F) << 3);
}
inline std::uint32_t R5G5B5X1ToRgb8(std::uint32_t p) {
  return Fields555ToRgb8((p >> 11) & 0x1F, (p >> 6) & 0x1F, (p >> 1) & 0x1F);
}

// The vector loops of the hottest pairs (scalar where the processor has no
// vector unit we use): 32-bit pixels with red and blue swapped and the
// given top bits set, and R5G6B5 widened into 32 bits.
void SwapRedBlueRows(const ConvertJob& job, std::uint32_t orMask);
// Into X8R8G8B8 with a zero top byte, or into A8B8G8R8 with alpha 0xFF.
void R5G6B5ToXrgbRows(const ConvertJob& job);
void R5G6B5ToAbgrRows(const ConvertJob& job);

}  // namespace RuZiv
