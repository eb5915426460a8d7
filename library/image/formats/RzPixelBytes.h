#pragma once
// Little-endian pixel values of 1 to 4 bytes in a pixel buffer, and spans
// of one value: the access every base-image and conversion routine shares.

#include <cstddef>
#include <cstdint>

namespace RuZiv {

inline std::uint32_t LoadPixel16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}
inline std::uint32_t LoadPixel24(const std::uint8_t* p) {
  return LoadPixel16(p) | static_cast<std::uint32_t>(p[2]) << 16;
}
inline std::uint32_t LoadPixel32(const std::uint8_t* p) {
  return LoadPixel24(p) | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void StorePixel16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void StorePixel24(std::uint8_t* p, std::uint32_t v) {
  StorePixel16(p, v);
  p[2] = static_cast<std::uint8_t>(v >> 16);
}
inline void StorePixel32(std::uint8_t* p, std::uint32_t v) {
  StorePixel24(p, v);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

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
