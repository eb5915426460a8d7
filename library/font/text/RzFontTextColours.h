#pragma once
// The text and edge colours as the engine uses them while it draws: split
// into 8-bit channels, multiplied by the draw tint, and packed again both
// as draw-tint values and as pixels for the memory-image writers.

#include <cstdint>

#include "library/image/formats/RzColorFormat.h"

namespace RuZiv {

struct TextColours {
  // 0xFF000000 | red << 16 | green << 8 | blue, tinted.
  std::uint32_t bodyTint;
  std::uint32_t edgeTint;
  // In the screen's format with its alpha bits clear.
  std::uint32_t bodyPixel;
  std::uint32_t edgePixel;
};

// `softwareFormat` is the software screen's pixel format, or null when
// hardware draws (colours are then 0x00RRGGBB); `tint` is 0x00RRGGBB.
TextColours Font_PrepareTextColours(std::uint32_t colour, std::uint32_t edgeColour,
                                    const ColorFormat* softwareFormat, std::uint32_t tint);

// The front end's draw tint as 0x00RRGGBB, and setting it from such a
// value (the rasteriser's tint follows when software draws).
std::uint32_t Font_GetDrawTint();
void Font_SetDrawTint(std::uint32_t value);

}  // namespace RuZiv
