#pragma once
// A PNG file's pixels as libpng itself decodes them: the reference that
// saved screens and screenshots are compared with. Golden pictures: a
// screen's hash and its PNG for review.

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// 0x00RRGGBB, top row first; false when libpng cannot read the file.
bool ReadPngPixels(const std::string& path, int* width, int* height, std::vector<std::uint32_t>* pixels);
// The colour channels as stored, 0x00RRGGBB, top row first, the alpha
// channel of a file that has one left out (not blended over anything): what
// a window shows of a saved back buffer. False when libpng cannot read it.
bool ReadPngColours(const std::string& path, int* width, int* height, std::vector<std::uint32_t>* pixels);
// Writes 0x00RRGGBB pixels, top row first, as an RGB PNG; false on failure.
bool WritePngPixels(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels);
// FNV-1a over the pixels' red, green and blue bytes in order.
std::uint64_t PixelHash(const std::vector<std::uint32_t>& pixels);

}  // namespace test_support
