#pragma once
// A deliberately plain model of the software blits, written from their
// rules and not from the rasteriser's code: every pixel on its own, every
// component on its own, divisions written as divisions (no lookup tables,
// no packed arithmetic except where the rule itself is a packed operation),
// everything in 64 bits. The fast blits are compared against it.

#include "library/image/memimg/RzMemImg.h"

namespace blit_reference {

// What the fast blits take from the draw state, read from
// g_MemImgDrawState.
void Blit(RuZiv::MEMIMG* destination, const RuZiv::MEMIMG* source, int x, int y, int transparencyFlag,
          const RuZiv::MEMIMG* weight);
void StretchBlit(RuZiv::MEMIMG* destination, const RuZiv::MEMIMG* source, int x1, int y1, int x2, int y2,
                 int transparencyFlag, const RuZiv::MEMIMG* weight);

// Mirrored drawings go to the triangle's model as the quadrilateral's two
// triangles.
void RotateBlit(RuZiv::MEMIMG* destination, const RuZiv::MEMIMG* source, int x, int y, float angle, float scaleX,
                float scaleY, int transparencyFlag, int flipX, int flipY, const RuZiv::MEMIMG* weight);

}  // namespace blit_reference
