#pragma once
// What the one-colour shapes (fill, line, circle, oval) settle once per
// call: the destination's kind, the colour after the tint, the mode's
// rule with its parameter shortcuts, and the clip rectangle; and the
// dispatch that runs a shape's walk with the rule in its type.
//
// A covered pixel gets the same arithmetic as a pixel of a direct source
// in the pipeline (RzMemImgPixel.h), with the colour standing in as that
// source pixel; only the tint differs: the shapes multiply the colour once
// by (c x t) >> 8, not by the product table as a tinted source pixel is.

#include <cstdint>

#include "library/image/memimg/RzMemImg.h"
#include "library/image/rasteriser/RzMemImgPixel.h"

namespace RuZiv {

struct MemImgShapeSetup {
  int kind;  // kMemImgKind16 or kMemImgKind32
  // 0, 1, 2, 3, 4, 10 or 11; mode 1 with parameter 255 is mode 0.
  int mode;
  MemImgPixelContext context;
  // The tinted colour as the one pixel of a source of the kind.
  std::uint8_t colour[4];
  // The draw state's clip rectangle cut to the destination; may be empty.
  std::int32_t clipLeft, clipTop, clipRight, clipBottom;
};

// Fills `setup` for drawing `colour` into `destination`. false when
// nothing is to be drawn: the image is not created, its kind is neither
// 16- nor 32-bit, refuseFlagged is set and it has a palette or alpha, or
// the blend mode has no rule or its parameter draws nothing. A palette
// image is always refused: its one-byte pixels would be overrun. When
// true, the destination's transparency data is marked stale.
bool MemImg_PrepareShape(const MEMIMG* destination, std::uint32_t colour, bool refuseFlagged,
                         MemImgShapeSetup* setup);

// The address of pixel (x, y) of the destination.
inline std::uint8_t* MemImg_ShapePixel(const MEMIMG* destination, std::int32_t x, std::int32_t y, int bytes) {
  return destination->pixels + std::int64_t{y} * destination->shared->pitch + std::int64_t{x} * bytes;
}

// Draws the colour over n pixels of a row from dst.
template <class Rule>
void MemImg_ShapeRow(std::uint8_t* dst, std::int32_t n, const MemImgShapeSetup& setup) {
  for (; n > 0; --n, dst += Rule::kDestinationBytes)
    Rule::template Draw<false>(dst, setup.colour, nullptr, setup.context);
}

namespace memimg_shape {

template <int Kind, int Mode>
using Rule = MemImgPixelRule<Kind, MemImgSourceForm::Direct, Mode, false, false>;

template <class Walk, int Kind, class Args>
void WithMode(int mode, const Args& args) {
  switch (mode) {
    case 0:
      return Walk::template Run<Rule<Kind, 0>>(args);
    case 1:
      return Walk::template Run<Rule<Kind, 1>>(args);
    case 2:
      return Walk::template Run<Rule<Kind, 2>>(args);
    case 3:
      return Walk::template Run<Rule<Kind, 3>>(args);
    case 4:
      return Walk::template Run<Rule<Kind, 4>>(args);
    case 10:
      return Walk::template Run<Rule<Kind, 10>>(args);
    case 11:
      return Walk::template Run<Rule<Kind, 11>>(args);
    default:
      return;
  }
}

}  // namespace memimg_shape

// Runs Walk::Run<Rule>(args) with the rule of the setup's kind and mode.
template <class Walk, class Args>
void MemImg_DispatchShape(const MemImgShapeSetup& setup, const Args& args) {
  if (setup.kind == kMemImgKind32) {
    memimg_shape::WithMode<Walk, kMemImgKind32>(setup.mode, args);
  } else {
    memimg_shape::WithMode<Walk, kMemImgKind16>(setup.mode, args);
  }
}

}  // namespace RuZiv
