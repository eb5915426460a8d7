#pragma once
// A deliberately plain model of the software triangle, written from its
// rules and not from the rasteriser's code: the edges walked row by row as
// the rules state them, every pixel and every channel on its own, the
// modes' tables written out as formulas (divisions as divisions, the packed
// additions and subtractions by their per-channel results), everything in
// 64 bits. The fast triangle is compared against it.

#include <cstdint>
#include <vector>

#include "library/image/memimg/RzMemImg.h"
#include "library/image/rasteriser/RzMemImgTriangle.h"

namespace triangle_reference {

// One row of the triangle before clipping: pixels x0 to x1, both included.
struct Span {
  int row;
  int x0;
  int x1;
};

// The rows the triangle walks, in walking order (a row may come twice);
// empty when nothing is drawn.
std::vector<Span> Spans(const RuZiv::MemImgTriangleVertex* vertices);

// Draws as MemImgDrawTriangle does, reading g_MemImgDrawState.
void DrawTriangle(RuZiv::MEMIMG* destination, const RuZiv::MEMIMG* source,
                  const RuZiv::MemImgTriangleVertex* vertices, int transparencyFlag, const RuZiv::MEMIMG* weight,
                  std::uint32_t colour);

// Draws as MemImg_DrawTrianglePair does: the first triangle whole, then the
// second without the pixels the first reached (inside the clip, its texel
// inside the source), so their shared edge is blended once.
void DrawTrianglePair(RuZiv::MEMIMG* destination, const RuZiv::MEMIMG* source,
                      const RuZiv::MemImgTriangleVertex* first, const RuZiv::MemImgTriangleVertex* second,
                      int transparencyFlag, const RuZiv::MEMIMG* weight, std::uint32_t colour);

}  // namespace triangle_reference
