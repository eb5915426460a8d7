#pragma once
// The current map's scroll as system variables 104 and 105 give it: in
// pixels, wrapped on looping maps and kept inside the map on the others.

#include <cstdint>

std::int32_t ReadMapScrollPixels(bool vertical);
// Moves the view to `value`, brought into the map's bounds.
void WriteMapScrollPixels(bool vertical, std::int32_t value);
