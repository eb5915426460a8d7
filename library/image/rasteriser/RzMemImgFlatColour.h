#pragma once
// The colour of a shape drawn without a source image, tinted once per
// call through the product-table rows of the draw state's tint (row 255
// is the identity, so an untinted colour comes out unchanged).

#include <cstdint>

#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

// 32-bit: the three colour bytes tinted, the fourth byte kept. 16-bit: the
// three fields tinted; a 16-bit colour is a 16-bit value, so bits 16-31
// are dropped first (they would otherwise index past the tint row).
inline std::uint32_t MemImg_TintFlatColour(int kind, std::uint32_t colour) {
  const MemImgDrawState& state = g_MemImgDrawState;
  const auto& blue = state.productTable[state.tint & 0xFF];
  const auto& green = state.productTable[state.tint >> 8 & 0xFF];
  const auto& red = state.productTable[state.tint >> 16 & 0xFF];
  if (kind == kMemImgKind32) {
    return (colour & 0xFF000000) | static_cast<std::uint32_t>(red[colour >> 16 & 0xFF]) << 16 |
           static_cast<std::uint32_t>(green[colour >> 8 & 0xFF]) << 8 |
           static_cast<std::uint32_t>(blue[colour & 0xFF]);
  }
  const std::uint32_t word = colour & 0xFFFF;
  return static_cast<std::uint32_t>(red[word >> 11]) << 11 | static_cast<std::uint32_t>(green[word >> 5 & 0x3F]) << 5 |
         static_cast<std::uint32_t>(blue[word & 0x1F]);
}

}  // namespace RuZiv
