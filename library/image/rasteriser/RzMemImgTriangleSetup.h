#pragma once
// The triangle's set-up in 14.18 fixed point: vertex orders, source
// gradients and the edges of its two sides, and the walk over its rows.

#include <algorithm>
#include <cstdint>
#include <vector>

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

// Whether the destination positions (and their differences) fit the fixed
// point.
bool MemImg_TrianglePositionsFit(const MemImgTriangleVertex* vertices);

struct MemImgTriangleClip {
  std::int32_t left, top, right, bottom;
};

// The pixels a triangle drew in each row of the clip rectangle: its span
// from left up to but excluding right (equal when none), without those
// whose source position falls outside its source.
struct MemImgTriangleRows {
  std::int32_t top = 0;
  std::vector<std::int32_t> left, right;
  // Textured: the triangle's source mapping and the source's size in
  // 14.18, which leave some pixels of a span undrawn.
  const MemImgTriangleShape* mapping = nullptr;
  std::uint32_t uLimit = 0, vLimit = 0;
  // Pixels drawn by another triangle before, left out as well (its own
  // `next` is not followed).
  const MemImgTriangleRows* next = nullptr;

  // Adds the rows of one more piece of the same triangle (pieces meet
  // only at their edges, so each row stays one run).
  void Add(const MemImgTriangleShape& shape, const MemImgTriangleClip& clip);

  // Whether the pixel (x, row) of a span got a source position inside the
  // source (the same 32-bit arithmetic as the textured walk).
  bool Sampled(std::int32_t row, std::int32_t x) const {
    if (mapping == nullptr) return true;
    const auto dx = static_cast<std::uint32_t>(x - mapping->columnA);
    const auto dy = static_cast<std::uint32_t>(row - mapping->rowA);
    const std::uint32_t u = mapping->uA + dx * static_cast<std::uint32_t>(mapping->dudx) +
                            dy * static_cast<std::uint32_t>(mapping->dudy);
    const std::uint32_t v = mapping->vA + dx * static_cast<std::uint32_t>(mapping->dvdx) +
                            dy * static_cast<std::uint32_t>(mapping->dvdy);
    return u < uLimit && v < vLimit;
  }

  // Calls span(row, x, n) for the pixels among the n from x in the row
  // that were not drawn: those beside the span, and inside it those the
  // triangle left undrawn.
  template <class Span>
  void Remaining(std::int32_t row, std::int32_t x, std::int32_t n, Span& span) const {
    if (next == nullptr) return Own(row, x, n, span);
    auto mine = [&](std::int32_t r, std::int32_t from, std::int32_t count) { Own(r, from, count, span); };
    next->Own(row, x, n, mine);
  }

 private:
  template <class Span>
  void Own(std::int32_t row, std::int32_t x, std::int32_t n, Span& span) const {
    const std::int64_t i = std::int64_t{row} - top;
    const bool drawn = i >= 0 && i < static_cast<std::int64_t>(left.size()) && left[i] < right[i];
    if (!drawn) return span(row, x, n);
    const std::int32_t end = x + n;
    if (x < left[i]) span(row, x, std::min(end, left[i]) - x);
    for (std::int32_t p = std::max(x, left[i]); p < std::min(end, right[i]); ++p) {
      if (!Sampled(row, p)) span(row, p, 1);
    }
    if (end > right[i]) {
      const std::int32_t from = std::max(x, right[i]);
      span(row, from, end - from);
    }
  }
};

// Calls span(row, x, n) for every row the clip lets through, with the
// first visible pixel x and the n pixels from it to draw; beside: the
// pixels of the triangle drawn before on the other side of a shared edge,
// which are left out.
template <class Span>
void MemImg_WalkTriangle(const MemImgTriangleShape& shape, const MemImgTriangleClip& clip,
                         const MemImgTriangleRows* beside, Span&& span) {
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
      count = std::min(count, clip.right - x0);
      if (beside != nullptr) {
        beside->Remaining(row, x0, count, span);
      } else {
        span(row, x0, count);
      }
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
