#pragma once
// Small helpers the image tests share: formats made from masks, images
// that release themselves, and a fixed-seed random source.

#include <cstdint>
#include <random>
#include <vector>

#include "library/image/base/RzBaseImage.h"

namespace image_test {

// A mask format from colour bits and the four masks.
struct Masks {
  int colorBits;
  std::uint32_t red, green, blue, alpha;
};

inline constexpr Masks kR5G6B5{16, 0xF800, 0x07E0, 0x001F, 0};
inline constexpr Masks kX1R5G5B5{16, 0x7C00, 0x03E0, 0x001F, 0};
inline constexpr Masks kA1R5G5B5{16, 0x7C00, 0x03E0, 0x001F, 0x8000};
inline constexpr Masks kR5G5B5X1{16, 0xF800, 0x07C0, 0x003E, 0};
inline constexpr Masks kR5G5B5A1{16, 0xF800, 0x07C0, 0x003E, 0x0001};
inline constexpr Masks kA4R4G4B4{16, 0x0F00, 0x00F0, 0x000F, 0xF000};
inline constexpr Masks kR8G8B8{24, 0xFF0000, 0x00FF00, 0x0000FF, 0};
inline constexpr Masks kX8R8G8B8{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
inline constexpr Masks kA8R8G8B8{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
inline constexpr Masks kX8B8G8R8{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0};
inline constexpr Masks kA8B8G8R8{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
// How a palette entry reads (0xXXRRGGBB).
inline constexpr Masks kPaletteEntryMasks{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};

inline RuZiv::ColorFormat MakeFormat(const Masks& m) {
  RuZiv::ColorFormat f;
  RuZiv::ColorFormat_InitMasks(&f, m.colorBits, m.red, m.green, m.blue, m.alpha, 0, 0, 0);
  return f;
}

inline RuZiv::ColorFormat MakeChannelFormat(int count, int bits, int isFloat) {
  RuZiv::ColorFormat f;
  RuZiv::ColorFormat_InitMasks(&f, 0, 0, 0, 0, 0, count, bits, isFloat);
  return f;
}

// A palette format (InitPalette8) with the given entries 0xXXRRGGBB.
inline RuZiv::ColorFormat MakePaletteFormat(const std::vector<std::uint32_t>& entries) {
  RuZiv::ColorFormat f{};
  RuZiv::ColorFormat_InitPalette8(&f);
  for (std::size_t i = 0; i < entries.size() && i < 256; ++i) {
    for (int b = 0; b < 4; ++b) f.palette[i][b] = static_cast<std::uint8_t>(entries[i] >> (8 * b));
  }
  return f;
}

// A base image released at the end of its scope.
struct OwnedImage {
  RuZiv::BaseImage image{};
  OwnedImage() = default;
  OwnedImage(const OwnedImage&) = delete;
  OwnedImage& operator=(const OwnedImage&) = delete;
  ~OwnedImage() { RuZiv::BaseImage_Release(&image); }
  RuZiv::BaseImage* operator->() { return &image; }
  RuZiv::BaseImage* get() { return &image; }
};

// The module tables for the tests that need them (premultiplication).
inline void StartBaseImageModule() { RuZiv::BaseImage_Initialize(); }

inline std::mt19937& Random() {
  static std::mt19937 generator(20261213);
  return generator;
}

inline std::uint32_t RandomBits(int bits) {
  const std::uint32_t v = Random()();
  return bits >= 32 ? v : v & ((1u << bits) - 1);
}

// Little-endian pixel values in a byte buffer.
inline std::uint32_t Read(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}
inline void Write(std::uint8_t* p, int bytes, std::uint32_t v) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace image_test
