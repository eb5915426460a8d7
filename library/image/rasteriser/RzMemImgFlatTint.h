#pragma once
// The tint of a one-colour drawing, applied once per call to its colour.
//
// Two rules stand side by side, each the one its drawings are defined by:
// the shapes (fills, lines, circles and ovals) multiply each channel by the
// tint's channel and shift by 8, (c x t) >> 8, so that a tint of 0x80 turns
// 0xFF into 0x7F and a tint of 255 takes a level off; the flat triangle
// tints its colour as a tinted source pixel of a blit is, c x t / 255
// rounded down through the product table, so that a tint of 255 leaves the
// channel whole. The two differ by at most one level.

#include <cstdint>

#include "library/image/memimg/RzMemImg.h"
#include "library/image/rasteriser/RzMemImgPixel.h"

namespace RuZiv {

enum class MemImgFlatTint {
  kShiftBy8,      // (c x t) >> 8: the shapes
  kProductTable,  // c x t / 255 rounded down: the flat triangle
};

// A one-colour drawing's colour of the kind (a 16-bit colour is its low 16
// bits; its 5- and 6-bit channels are multiplied as they are) times the
// context's tint, channel by channel by the rule. The fourth byte of a
// 32-bit colour stays.
template <int Kind>
std::uint32_t MemImg_TintFlatColourOfKind(std::uint32_t colour, const MemImgPixelContext& c,
                                          MemImgFlatTint rule) {
  std::uint32_t out = Kind == kMemImgKind32 ? colour & 0xFF000000 : 0;
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t channel = memimg_pixel::Get<Kind>(colour, i);
    const std::uint32_t tinted = rule == MemImgFlatTint::kShiftBy8
                                     ? channel * c.tint[i] >> 8
                                     : static_cast<std::uint32_t>(c.product[c.tint[i]][channel]);
    out |= memimg_pixel::Put<Kind>(tinted, i);
  }
  return out;
}

inline std::uint32_t MemImg_TintFlatColour(int kind, std::uint32_t colour, const MemImgPixelContext& c,
                                           MemImgFlatTint rule) {
  return kind == kMemImgKind32 ? MemImg_TintFlatColourOfKind<kMemImgKind32>(colour, c, rule)
                               : MemImg_TintFlatColourOfKind<kMemImgKind16>(colour, c, rule);
}

}  // namespace RuZiv
