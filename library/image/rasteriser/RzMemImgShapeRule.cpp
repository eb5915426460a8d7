// The once-per-call decisions of the one-colour shapes.

#include "library/image/rasteriser/RzMemImgShapeRule.h"

#include <algorithm>

#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

namespace {

// (c x t) >> 8 for each channel; the fourth byte of a 32-bit colour stays.
std::uint32_t Tinted(int kind, std::uint32_t colour, std::uint32_t tint) {
  auto scale = [](std::uint32_t c, std::uint32_t t) { return c * t >> 8; };
  const std::uint32_t blue = tint & 0xFF, green = tint >> 8 & 0xFF, red = tint >> 16 & 0xFF;
  if (kind == kMemImgKind32) {
    return (colour & 0xFF000000) | scale(colour >> 16 & 0xFF, red) << 16 |
           scale(colour >> 8 & 0xFF, green) << 8 | scale(colour & 0xFF, blue);
  }
  return scale(colour >> 11 & 0x1F, red) << 11 | scale(colour >> 5 & 0x3F, green) << 5 |
         scale(colour & 0x1F, blue);
}

}  // namespace

bool MemImg_PrepareShape(const MEMIMG* destination, std::uint32_t colour, bool refuseFlagged,
                         MemImgShapeSetup* setup) {
  if (MemImgIsValid(destination) == 0) return false;
  const MemImgShared& d = *destination->shared;
  if (d.kind != kMemImgKind16 && d.kind != kMemImgKind32) return false;
  if (d.paletteFlag != 0 || (refuseFlagged && d.alphaFlag != 0)) return false;

  const MemImgDrawState& state = g_MemImgDrawState;
  // The front end clamps the parameter; a stray value must not index
  // outside the tables.
  const std::uint32_t parameter = static_cast<std::uint32_t>(std::clamp(state.blendParameter, 0, 255));
  int mode = state.blendMode;
  if (!((mode >= 0 && mode <= 4) || mode == 10 || mode == 11)) return false;
  if (mode >= 1 && mode <= 3 && parameter == 0) return false;
  if (mode == 1 && parameter == 255) mode = 0;

  setup->kind = d.kind;
  setup->mode = mode;
  MemImgPixelContext& c = setup->context;
  c = MemImgPixelContext{};
  c.product = state.productTable;
  c.signedProduct = state.signedProductTable;
  c.parameter = parameter;
  // A 16-bit colour is its low 16 bits.
  if (d.kind == kMemImgKind16) colour &= 0xFFFF;
  if ((state.tint & 0xFFFFFF) != 0xFFFFFF) colour = Tinted(d.kind, colour, state.tint);
  StorePixel32(setup->colour, colour);

  setup->clipLeft = std::max(state.clipRect.left, 0);
  setup->clipTop = std::max(state.clipRect.top, 0);
  setup->clipRight = std::min(state.clipRect.right, destination->width);
  setup->clipBottom = std::min(state.clipRect.bottom, destination->height);
  // The call draws into the destination from here on.
  MemImgMarkPixelsChanged(destination);
  return true;
}

}  // namespace RuZiv
