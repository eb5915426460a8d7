#pragma once
// The size of a laid-out text without drawing it.

#include <array>
#include <cstdint>

#include "game/pictures/text/text_block.h"

// Lays the block out without drawing (zoom 1, no turn): its widest line and
// its total height in text units; 0 and 0 for a block without lines.
std::array<std::int32_t, 2> MeasureTextBlock(TextBlock& block);
