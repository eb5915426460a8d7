#pragma once
// The tint of a one-colour drawing (the flat triangle, fills, lines,
// circles and ovals), applied once per call to its colour.

#include <cstdint>

#include "library/image/memimg/RzMemImg.h"
#include "library/image/rasteriser/RzMemImgPixel.h"

namespace RuZiv {

// A one-colour drawing's colour of the kind (a 16-bit colour is its low 16
// bits) times the context's tint, channel by channel through the product
// table: c x t / 255, rounded down, as a tinted source pixel is. A tint of
// 255 leaves its channel as it is. The fourth byte of a 32-bit colour stays.
inline std::uint32_t MemImg_TintFlatColour(int kind, std::uint32_t colour, const MemImgPixelContext& c) {
  const auto tinted = [&c](int channel, std::uint32_t value) {
    return static_cast<std::uint32_t>(c.product[c.tint[channel]][value]);
  };
  if (kind == kMemImgKind32) {
    std::uint32_t out = colour & 0xFF000000;
    for (int i = 0; i < 3; ++i) out |= tinted(i, colour >> (8 * i) & 0xFF) << (8 * i);
    return out;
  }
  return tinted(2, colour >> 11 & 0x1F) << 11 | tinted(1, colour >> 5 & 0x3F) << 5 | tinted(0, colour & 0x1F);
}

}  // namespace RuZiv
