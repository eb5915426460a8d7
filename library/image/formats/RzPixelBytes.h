#pragma once
// Little-endian pixel values of 1 to 4 bytes in a pixel buffer, and spans
// of one value: the access every base-image and conversion routine shares.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace RuZiv {

// One load or store of the whole value where the machine is little-endian
// like the pixels: the per-pixel loops call these for every pixel, and a
// checked build pays an address check for each separate byte.
template <class Value>
inline std::uint32_t LoadLittleEndian(const std::uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    Value v;
    std::memcpy(&v, p, sizeof v);
    return v;
  } else {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < sizeof(Value); ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
  }
}
template <class Value>
inline void StoreLittleEndian(std::uint8_t* p, std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    const auto narrowed = static_cast<Value>(v);
    std::memcpy(p, &narrowed, sizeof narrowed);
  } else {
    for (std::size_t i = 0; i < sizeof(Value); ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
}

inline std::uint32_t LoadPixel16(const std::uint8_t* p) { return LoadLittleEndian<std::uint16_t>(p); }
inline std::uint32_t LoadPixel24(const std::uint8_t* p) {
  return LoadPixel16(p) | static_cast<std::uint32_t>(p[2]) << 16;
}
inline std::uint32_t LoadPixel32(const std::uint8_t* p) { return LoadLittleEndian<std::uint32_t>(p); }
inline void StorePixel16(std::uint8_t* p, std::uint32_t v) { StoreLittleEndian<std::uint16_t>(p, v); }
inline void StorePixel24(std::uint8_t* p, std::uint32_t v) {
  StorePixel16(p, v);
  p[2] = static_cast<std::uint8_t>(v >> 16);
}
inline void StorePixel32(std::uint8_t* p, std::uint32_t v) { StoreLittleEndian<std::uint32_t>(p, v); }

// A pixel of `bytes` bytes (1 to 4); other sizes read 0.
inline std::uint32_t LoadPixel(const std::uint8_t* p, int bytes) {
  switch (bytes) {
    case 1:
      return p[0];
    case 2:
      return LoadPixel16(p);
    case 3:
      return LoadPixel24(p);
    case 4:
      return LoadPixel32(p);
    default:
      return 0;
  }
}

// Other sizes write nothing.
inline void StorePixel(std::uint8_t* p, int bytes, std::uint32_t v) {
  switch (bytes) {
    case 1:
      p[0] = static_cast<std::uint8_t>(v);
      break;
    case 2:
      StorePixel16(p, v);
      break;
    case 3:
      StorePixel24(p, v);
      break;
    case 4:
      StorePixel32(p, v);
      break;
    default:
      break;
  }
}

// `count` pixels of one value from p on; false (nothing written) for sizes
// other than 1 to 4.
bool FillPixelSpan(std::uint8_t* p, int bytes, std::uint32_t value, std::size_t count);

}  // namespace RuZiv
