// The once-per-call decisions of the one-colour shapes.

#include "library/image/rasteriser/RzMemImgShapeRule.h"

#include <algorithm>

#include "library/image/formats/RzPixelBytes.h"
#include "library/image/rasteriser/RzMemImgFlatTint.h"

namespace RuZiv {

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
  for (int i = 0; i < 3; ++i) c.tint[i] = state.tint >> (8 * i) & 0xFF;
  if ((state.tint & 0xFFFFFF) != 0xFFFFFF)
    colour = MemImg_TintFlatColour(d.kind, colour, c, MemImgFlatTint::kShiftBy8);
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
