#pragma once
// The image-file fixture generator: writes every format the loader reads
// from values given in code, so no test needs a binary file. Multi-byte
// fields are little-endian, laid out field by field as each format stores
// them. PNG, JPEG and TIFF files are written by their own libraries.

#include <cstdint>
#include <string>
#include <vector>

namespace image_files {

using Bytes = std::vector<std::uint8_t>;

// ---- BMP -------------------------------------------------------------
struct Bmp {
  int width = 0;
  // Positive: rows stored bottom-up.
  int height = 0;
  int bitCount = 24;
  std::uint32_t compression = 0;
  // 0xXXRRGGBB entries of the colour table, padded with zeros to 2^bits
  // entries for bit counts up to 8.
  std::vector<std::uint32_t> palette;
  // Red, green and blue masks, written for compression 3.
  std::uint32_t masks[3] = {0, 0, 0};
  // The pixel data exactly as stored.
  Bytes data;
};
Bytes MakeBmp(const Bmp& bmp);
// Rows of pixel values (top row first) packed as a BMP stores them: each
// value `bitCount` bits (most significant first below 8 bits, little-endian
// above), rows padded to 4 bytes, bottom row first unless topDown.
Bytes PackBmpRows(const std::vector<std::vector<std::uint32_t>>& rowsTopFirst, int bitCount, bool topDown);
// Run-length data of index rows given in stored order: runs of equal
// indices, an end-of-row after each row and an end-of-picture.
Bytes EncodeRle8(const std::vector<std::vector<std::uint8_t>>& storedRows);
Bytes EncodeRle4(const std::vector<std::vector<std::uint8_t>>& storedRows);

// ---- TGA -------------------------------------------------------------
struct Tga {
  int imageType = 2;
  int width = 0;
  int height = 0;
  // Pixel depth of true-colour images, entry size of colour-mapped ones.
  int bits = 24;
  int descriptor = 0;
  int xOrigin = 0;
  int yOrigin = 0;
  std::string id;
  int firstEntry = 0;
  // Colour-map entries, each bits/8 bytes.
  Bytes colorMap;
  // Pixels (or indices) in stored order, before run-length packing.
  Bytes pixels;
  // Adds the 26-byte footer with a zero extension-area offset.
  bool footer = false;
};
Bytes MakeTga(const Tga& tga);
// Packets of whole elements: repeats of equal neighbours, literals else.
Bytes EncodeTgaRle(const Bytes& elements, int elementBytes);

// ---- DDS -------------------------------------------------------------
struct Dds {
  std::uint32_t headerSize = 124;
  std::uint32_t flags = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pitch = 0;
  std::uint32_t mipCount = 0;
  std::uint32_t pixelFlags = 0;
  std::uint32_t fourCc = 0;
  std::uint32_t bitCount = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};
  std::uint32_t caps = 0;
  std::uint32_t caps2 = 0;
  // Written after the header when the FourCC is "DX10".
  std::uint32_t dxgiFormat = 0;
  char magicFourth = ' ';
  Bytes data;
};
std::uint32_t FourCc(const char* text);
Bytes MakeDds(const Dds& dds);

// ---- BGRA and DBIM ----------------------------------------------------
// `channelWord` 0x08080808 or 0x10101010; pixel bytes as stored.
Bytes MakeBgra(std::uint32_t channelWord, int width, int height, const Bytes& pixels);

struct Dbim {
  int width = 0, height = 0, pitch = 0, mipCount = 0, cubeFlag = 0;
  std::uint8_t kind = 0, channelCount = 0, bitsPerChannel = 0, isFloat = 0, bytesPerPixel = 0;
  // Written when kind is 0 and channelCount or bitsPerChannel is 0.
  std::uint8_t colorBits = 0, unusedShift = 0, unusedWidth = 0;
  std::uint8_t widths[4] = {0, 0, 0, 0};
  std::uint8_t shifts[4] = {0, 0, 0, 0};
  std::uint32_t masks[4] = {0, 0, 0, 0};
  std::uint32_t unusedMask = 0;
  // Written with colorBits of 8 or less: the index and 2^colorBits entries.
  std::int32_t highestPaletteIndex = 255;
  std::vector<std::uint32_t> palette;
  // The size field; the data itself follows the header.
  std::uint64_t dataSize = 0;
  Bytes data;
};
Bytes MakeDbim(const Dbim& dbim);

// ---- PNG, JPEG, TIFF through their libraries --------------------------
struct Png {
  int width = 0, height = 0;
  int colorType = 2;
  int bitDepth = 8;
  bool interlaced = false;
  // Samples row by row, channel by channel (palette images: indices).
  std::vector<std::uint16_t> samples;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::uint8_t> paletteAlpha;
  // Grey: [0]; RGB: red, green, blue. Written when hasKey.
  bool hasKey = false;
  std::uint16_t key[3] = {0, 0, 0};
};
Bytes MakePng(const Png& png);

struct Jpeg {
  int width = 0, height = 0;
  // 1 grey, 3 RGB (stored as YCbCr), 4 CMYK.
  int components = 3;
  Bytes samples;
  int quality = 90;
};
Bytes MakeJpeg(const Jpeg& jpeg);

struct Tiff {
  int width = 0, height = 0;
  // R, G, B, A per pixel, top row first.
  Bytes rgba;
  // 0: strips of rowsPerStrip rows; otherwise tiles of this size (a
  // multiple of 16).
  int tileSize = 0;
  std::uint32_t rowsPerStrip = 1;
  bool bigEndian = false;
};
Bytes MakeTiff(const Tiff& tiff);

}  // namespace image_files
