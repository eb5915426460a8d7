#pragma once
// Reading an X window dump (xwd's file): 24- or 32-bit ZPixmap images only.

#include <cstdint>
#include <string>
#include <vector>

namespace onscreen_test {

// The dump's pixels as 0x00RRGGBB, top row first; false for any other form.
bool ReadXwd(const std::string& path, int* width, int* height, std::vector<std::uint32_t>* pixels);

}  // namespace onscreen_test
