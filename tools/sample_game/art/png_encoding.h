#pragma once
// A canvas as PNG file bytes, through libpng: RGBA, or RGB when every pixel
// is opaque. The compression settings are fixed so the bytes are the same
// on every run.

#include <cstdint>
#include <vector>

#include "tools/sample_game/art/canvas.h"

namespace sample_game {

// Throws std::runtime_error when libpng reports an error.
std::vector<std::uint8_t> EncodePng(const Canvas& canvas);

}  // namespace sample_game
