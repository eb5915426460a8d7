#pragma once
// The rotated blit: a whole memory image drawn rotated and scaled about a
// centre point, optionally mirrored, under the draw state (clip rectangle,
// blend mode and parameter, tint, blend-weight ramp) set beforehand
// through the MemImgSet... calls of RzMemImg.h. Each pixel gets the rule
// of the pixel pipeline (RzMemImgPixel.h) as the textured triangle applies
// it, so that both draw the same pixel alike: subtractive drawing of a
// palette source still rewrites its pixels at parameter 0, and
// multiplicative drawing blackens fully transparent texels.

#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

// Draws `source` so that its source position (width / 2, height / 2)
// lands on destination pixel (x, y), turned by `angle` radians (positive
// from +x toward +y) and scaled by scaleX along the source's x axis and
// scaleY along its y axis. Every destination pixel of the rotated image's
// box (cut to the clip rectangle) steps through the source in 14.18 fixed
// point and takes the texel it lands on; pixels landing outside the source
// are left alone. flipX / flipY mirror the source; such drawings go to
// MemImgDrawQuad as four corner points in whole pixels. weight: null, or
// an image at least the source's size whose bytes at the texel weight the
// pixel through the ramp.
//
// Draws nothing when the images cannot be drawn together (as the other
// blits), when a scale is zero or not finite or the angle is not finite,
// when the source is wider or higher than 8192 pixels (its positions do not
// fit the fixed point) or when the geometry leaves the 32-bit fixed-point
// range.
void MemImgRotateBlit(MEMIMG* destination, const MEMIMG* source, int x, int y, float angle, float scaleX,
                      float scaleY, int transparencyFlag, int flipX, int flipY, const MEMIMG* weight);

}  // namespace RuZiv
