#pragma once
// The triangle's set-up in 14.18 fixed point: vertex orders, source
// gradients and the edges of its two sides, and the walk over its rows.

#include <algorithm>
#include <cstdint>

#include "library/image/rasteriser/RzMemImgTriangle.h"

namespace RuZiv {

inline constexpr std::int32_t kMemImgTriangleOne = 0x40000;  // one pixel in 14.18
// Coordinates and their differences stay below this in magnitude.
inline constexpr std::int32_t kMemImgTriangleLimit = 8192;

struct MemImgTriangleEdge {
  std::int32_t x;
  std::int32_t step;
  std::int32_t rows;
};

struct MemImgTriangleSide {
  MemImgTriangleEdge edge;
  // The segment below the middle vertex, when this side has one.
  bool hasSecond;
  MemImgTriangleEdge second;
};

struct MemImgTriangleShape {
  MemImgTriangleSide left, right;
  std::int32_t firstRow;
  // Where the walk restarts when the left side takes its second segment.
  std::int32_t leftSecondRow;
  // The vertex of smallest x: pixel column and row, source position, and
  // the source steps per destination pixel (all 14.18).
  std::int32_t columnA, rowA;
  std::uint32_t uA, vA;
  std::int32_t dudx, dudy, dvdx, dvdy;
};

// false when the triangle draws nothing (collinear) or does not fit the
// fixed point. `textured` also checks the source positions.
bool MemImg_TriangleShape(const MemImgTriangleVertex* vertices, bool textured, MemImgTriangleShape* shape);

struct MemImgTriangleClip {
  std::int32_t left, top, right, bottom;
};

// Calls span(row, x, n) for every row the clip lets through, with the
// first visible pixel x and the n pixels from it to draw.
template <class Span>
void MemImg_WalkTriangle(const MemImgTriangleShape& shape, const MemImgTriangleClip& clip, Span&& span) {
  MemImgTriangleSide left = shape.left;
  MemImgTriangleSide right = shape.right;
  std::int32_t row = shape.firstRow;
  for (;;) {
    std::int32_t x0 = left.edge.x / kMemImgTriangleOne;
    const std::int32_t x1 = right.edge.x / kMemImgTriangleOne;
    std::int32_t count = x1 - x0;
    if (x0 < clip.left) {
      count -= clip.left - x0;
      x0 = clip.left;
    }
    count += 1;
    if (row >= clip.top && row < clip.bottom && x0 < clip.right && count > 0) {
      span(row, x0, std::min(count, clip.right - x0));
    }
    left.edge.x += left.edge.step;
    right.edge.x += right.edge.step;
    ++row;
    --left.edge.rows;
    --right.edge.rows;
    if (left.edge.rows == 0) {
      if (!left.hasSecond) return;
      left.edge = left.second;
      left.hasSecond = false;
      row = shape.leftSecondRow;
    }
    if (right.edge.rows == 0) {
      if (!right.hasSecond) return;
      right.edge = right.second;
      right.hasSecond = false;
    }
  }
}

}  // namespace RuZiv
