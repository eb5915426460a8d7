#pragma once
// The software drawing paths of memory-cache fonts. So far only the choice
// of the work image's key colour; the paths themselves need the software
// screen's work images.

#include <cstdint>

namespace RuZiv {

// The work image's transparent value for a plain font: counted up from
// `current` until it equals neither the text colour nor the edge colour,
// so that no text pixel reads as background.
std::uint32_t Font_ChooseKeyColour(std::uint32_t current, std::uint32_t colour, std::uint32_t edgeColour);

}  // namespace RuZiv
