// The textured quadrilateral as a pair of triangles.

#include "library/image/rasteriser/RzMemImgQuad.h"

#include <algorithm>
#include <cstdint>

#include "library/core/numeric/RzGraphicsRect.h"
#include "library/image/rasteriser/RzMemImgTriangle.h"

namespace RuZiv {

// Maps the whole source image onto four points by splitting them into two triangles that share the
// edge between the second and third point. A bounding box is clipped first, only to return early
// when nothing can show.
void MemImgDrawQuad(MEMIMG* destination, const MEMIMG* source, const std::int32_t points[8],
                    int transparencyFlag, const MEMIMG* weight) {
  if (points == nullptr || MemImgIsValid(source) == 0) return;
  const std::int32_t xs[4] = {points[0], points[2], points[4], points[6]};
  const std::int32_t ys[4] = {points[1], points[3], points[5], points[7]};
  // Widened in 64 bits: points near the 32-bit limits must not overflow.
  auto edge = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  // The box is wider than the points: x from 10 to 20 gives 8 to 24. It is not passed on to the
  // triangles.
  win32::RECT box{edge(std::int64_t{*std::min_element(xs, xs + 4)} - 2),
                  edge(std::int64_t{*std::min_element(ys, ys + 4)} - 2),
                  edge(std::int64_t{*std::max_element(xs, xs + 4)} + 4),
                  edge(std::int64_t{*std::max_element(ys, ys + 4)} + 4)};
  Rect_ClipToRect(&box, &g_MemImgDrawState.clipRect);
  if (box.left == box.right || box.top == box.bottom) return;
  const std::int32_t w = source->width;
  const std::int32_t h = source->height;
  // Points come row by row, not around the outline: top left, top right, bottom left, bottom right
  // of the source.
  const MemImgTriangleVertex first[3] = {{xs[0], ys[0], 0, 0}, {xs[1], ys[1], w, 0}, {xs[2], ys[2], 0, h}};
  const MemImgTriangleVertex second[3] = {{xs[1], ys[1], w, 0}, {xs[2], ys[2], 0, h}, {xs[3], ys[3], w, h}};
  MemImg_DrawTrianglePair(destination, source, first, second, transparencyFlag, weight, 0);
}

}  // namespace RuZiv
