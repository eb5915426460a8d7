#pragma once
// Colour values in the screen's colour format.
//
// For now the screen format is always 32-bit XRGB; the colour-format
// records come with the images subsystem.

#include <cstdint>

namespace RuZiv {

// Components 0-255.
std::uint32_t ColorFormat_ScreenColor(int red, int green, int blue);

}  // namespace RuZiv
