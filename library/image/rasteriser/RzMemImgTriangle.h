#pragma once
// The software rasteriser's triangle: one triangle of a memory image,
// textured from a source image through per-vertex source positions
// (interpolated affinely) or filled with one flat colour, under the draw
// state (clip rectangle, blend mode and parameter, tint, blend-weight ramp)
// set beforehand through the MemImgSet... calls of RzMemImg.h.
//
// Rows run from the top vertex's row up to but excluding the bottom
// vertex's; each span covers the pixels from the left edge's pixel to the
// right edge's, both included. Two triangles sharing an edge would
// therefore both draw the pixels on it, blending them twice: a pair drawn
// through MemImg_DrawTrianglePair leaves out of the second triangle the
// pixels the first one drew. (Spans open at one end would not need the
// pair, but they would cost a mirrored source mapped onto a quad a column:
// its texels lie from the left edge's pixel + 1 to the right edge's.)
//
// Games rely on the modes' own look: additive and subtractive drawing work
// on the packed pixel, so they rewrite a 32-bit pixel's fourth byte and
// add or subtract green and red (16-bit: green and red) without their
// lowest bit (1 + 1 in green gives 1; a 16-bit red of 31
// minus 1 stays 31); subtractive drawing of a palette source still
// rewrites its pixels at parameter 0; multiplicative drawing blackens
// fully transparent texels.
//
// Nothing is drawn when: an image is not created; the source's pixel kind
// differs from the destination's or is neither 16- nor 32-bit; the
// destination has a palette or alpha; the vertices are collinear; the
// blend mode is not 0-4, 10 or 11, or its parameter draws nothing; the
// blend-weight image is smaller than the source; or a coordinate, or the
// difference of two vertices' coordinates, reaches 8192 in magnitude, or
// the source is 8192 pixels wide or high (the positions are kept in 14.18
// fixed point, which such values overflow).

#include <cstdint>

#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

struct MemImgTriangleVertex {
  // Destination pixel.
  std::int32_t X;
  std::int32_t Y;
  // Source position in source pixels; U equal to the source width is the
  // right edge of its last column. Unused for a flat colour.
  std::int32_t U;
  std::int32_t V;
};

// Draws the triangle of the three vertices (any order, any winding).
// source null: flat colour `colour`, a raw destination pixel value (16-bit
// destinations: the low 16 bits), tinted once; the transparency flag and
// the blend-weight image are then ignored. transparencyFlag non-zero skips
// the source's transparent pixels (when it has a transparent colour).
// weight: null, or an image whose bytes at the source positions weight the
// pixels through the ramp.
void MemImgDrawTriangle(MEMIMG* destination, const MEMIMG* source, const MemImgTriangleVertex* vertices,
                        int transparencyFlag, const MEMIMG* weight, std::uint32_t colour);

// Two triangles on either side of a shared edge (a quadrilateral's
// halves), each drawn as MemImgDrawTriangle draws it, except that the
// second leaves out the pixels the first drew: every pixel of the pair is
// blended once. A triangle whose corners lie beyond the fixed point is not
// refused here: its part inside the clip rectangle is drawn (with its
// corners rounded to whole pixels there).
void MemImg_DrawTrianglePair(MEMIMG* destination, const MEMIMG* source, const MemImgTriangleVertex* first,
                             const MemImgTriangleVertex* second, int transparencyFlag, const MEMIMG* weight,
                             std::uint32_t colour);

}  // namespace RuZiv
