#pragma once
// The software rasteriser's blits: a whole memory image drawn onto another
// at its own size, or stretched into a rectangle, under the draw state
// (clip rectangle, blend mode and parameter, tint, blend-weight ramp) set
// beforehand through the MemImgSet... calls of RzMemImg.h. Each pixel gets
// the rule of the pixel pipeline (RzMemImgPixel.h).
//
// Both change nothing but destination pixels inside the clip rectangle
// (cut to the destination). They draw nothing when an image is not
// created, the pixel kinds differ or are neither 16- nor 32-bit, the
// destination has a palette or alpha, the blend-weight image is smaller
// than the source, or the blend mode and parameter draw nothing.

#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

// Draws `source` with its top-left pixel at (x, y) of `destination`.
// transparencyFlag: 0 draws every pixel, any other value skips the
// source's transparent pixels (1 lets a wholly visible image use its
// transparency runs). weight: null, or an image whose bytes at the source
// positions weight the pixels through the ramp.
void MemImgBlit(MEMIMG* destination, const MEMIMG* source, int x, int y, int transparencyFlag,
                const MEMIMG* weight);

// Draws `source` stretched over the pixels from the smaller to the larger
// of x1 and x2 (the larger exclusive), and of y1 and y2; x1 > x2 mirrors
// left to right, y1 > y2 top to bottom. Every destination pixel takes one
// source pixel: i pixels right of the rectangle's left edge, column
// i x 65536 / step with step = width x 65536 / source width (rows alike),
// so clipping never changes which source pixel a visible pixel takes.
// Sources wider or higher than 65536 pixels are not drawn.
void MemImgStretchBlit(MEMIMG* destination, const MEMIMG* source, int x1, int y1, int x2, int y2,
                       int transparencyFlag, const MEMIMG* weight);

}  // namespace RuZiv
