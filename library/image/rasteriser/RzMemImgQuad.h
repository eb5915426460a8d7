#pragma once
// The textured quadrilateral: a whole source image mapped onto four
// destination points as two triangles of the software triangle.

#include <cstdint>

#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

// Draws `source` onto the quadrilateral of the four destination points
// (x0, y0, ... x3, y3, whole pixels): point 0 takes source position
// (0, 0), point 1 (W, 0), point 2 (0, H), point 3 (W, H). Nothing when the
// points' box (smallest - 2 to largest + 4) misses the clip rectangle;
// otherwise the triangle pair of points 0 1 2 and 1 2 3, which blends the
// pixels of their shared edge once.
void MemImgDrawQuad(MEMIMG* destination, const MEMIMG* source, const std::int32_t points[8],
                    int transparencyFlag, const MEMIMG* weight);

}  // namespace RuZiv
