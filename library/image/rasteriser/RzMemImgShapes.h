#pragma once
// The software rasteriser's shapes that other drawing routines hand work
// to: the textured quadrilateral and the triangle it is made of.

#include <cstdint>

#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

// A triangle corner: destination pixel (x, y) and source pixel (u, v).
struct MemImgTriangleVertex {
  std::int32_t X;
  std::int32_t Y;
  std::int32_t U;
  std::int32_t V;
};

// Draws one triangle of `destination`, textured from `source` at the
// corners' source positions, or in the flat colour when source is null.
// Not yet rasterised: it draws nothing (the triangle comes with the shapes).
void MemImgDrawTriangle(MEMIMG* destination, const MEMIMG* source, const MemImgTriangleVertex vertices[3],
                        int transparencyFlag, const MEMIMG* weight, std::uint32_t colour);

// Draws `source` onto the quadrilateral of the four destination points
// (x0, y0, ... x3, y3, whole pixels): point 0 takes source position
// (0, 0), point 1 (W, 0), point 2 (0, H), point 3 (W, H). Nothing when the
// points' box (smallest - 2 to largest + 4) misses the clip rectangle;
// otherwise two triangles, points 0 1 2 and 1 2 3.
void MemImgDrawQuad(MEMIMG* destination, const MEMIMG* source, const std::int32_t points[8], int transparencyFlag,
                    const MEMIMG* weight);

}  // namespace RuZiv
