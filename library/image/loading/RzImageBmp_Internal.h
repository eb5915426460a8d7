#pragma once
// The parts of a Windows bitmap file the BMP decoder passes between its
// steps.

#include <cstdint>

#include "library/image/loading/RzImageDecoder_Internal.h"

namespace RuZiv {

// The info header with room for a whole colour table (or the three masks)
// behind it, cleared before the file's bytes are read in, so entries the
// file does not store are zero.
struct BmpHeader {
  std::uint8_t bytes[40 + 256 * 4];
  std::int32_t width;
  // Negative: rows stored top-down.
  std::int32_t height;
  int bitCount;
  std::uint32_t compression;
};

// The picture's pixel data: everything from the pixel-data offset on.
struct BmpData {
  const std::uint8_t* bytes;
  std::int64_t size;
};

// Bytes of one stored row: its bits rounded up to whole 4-byte words.
inline std::int64_t Bmp_SourcePitch(std::int64_t width, int bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

// Converts any other variant through the GDI DIB functions into a 24-bit
// top-down image (with headerOnly only the size, pitch 0).
int Bmp_DecodeThroughSystem(const BmpHeader& header, const BmpData& data, BaseImage* image, int headerOnly);

}  // namespace RuZiv
