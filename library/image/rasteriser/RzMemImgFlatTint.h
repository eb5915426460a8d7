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
template <int Kind>
std::uint32_t MemImg_TintFlatColourOfKind(std::uint32_t colour, const MemImgPixelContext& c) {
  std::uint32_t out = Kind == kMemImgKind32 ? colour & 0xFF000000 : 0;
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t channel = memimg_pixel::Get<Kind>(colour, i);
    out |= memimg_pixel::Put<Kind>(static_cast<std::uint32_t>(c.product[c.tint[i]][channel]), i);
  }
  return out;
}

inline std::uint32_t MemImg_TintFlatColour(int kind, std::uint32_t colour, const MemImgPixelContext& c) {
  return kind == kMemImgKind32 ? MemImg_TintFlatColourOfKind<kMemImgKind32>(colour, c)
                               : MemImg_TintFlatColourOfKind<kMemImgKind16>(colour, c);
}

}  // namespace RuZiv
