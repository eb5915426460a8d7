#pragma once
// A PNG file's pixels as libpng itself decodes them: the reference that
// saved screens and screenshots are compared with.

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// 0x00RRGGBB, top row first; false when libpng cannot read the file.
bool ReadPngPixels(const std::string& path, int* width, int* height, std::vector<std::uint32_t>* pixels);

}  // namespace test_support
