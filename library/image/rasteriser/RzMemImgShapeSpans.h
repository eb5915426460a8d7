#pragma once
// The spans and points of circles and ovals: clipped to the clip
// rectangle, and for filled shapes one flag byte per row so that each row
// is drawn once, by the first (and widest) span that reaches it.

#include <algorithm>
#include <cstdint>

#include "library/image/rasteriser/RzMemImgShapeRule.h"

namespace RuZiv {

// The row flags of a filled shape: one byte per row up to the clip
// rectangle's bottom, zero-filled. Empty (`flags` null) when the memory
// cannot be had; the shape then draws nothing.
class MemImgShapeRowFlags {
 public:
  MemImgShapeRowFlags(std::int32_t rows, const char* file, int line);
  ~MemImgShapeRowFlags();
  MemImgShapeRowFlags(const MemImgShapeRowFlags&) = delete;
  MemImgShapeRowFlags& operator=(const MemImgShapeRowFlags&) = delete;

  std::uint8_t* flags;
};

template <class Rule>
class MemImgShapePlotter {
 public:
  // rowFlags: null for an outline.
  MemImgShapePlotter(MEMIMG* destination, const MemImgShapeSetup& setup, std::uint8_t* rowFlags)
      : destination_(destination), setup_(setup), rowFlags_(rowFlags) {}

  // The pixels from xs to xe (both included) of the row, unless the row
  // was drawn already.
  void Span(std::int64_t row, std::int64_t xs, std::int64_t xe) const {
    if (row < setup_.clipTop || row >= setup_.clipBottom || xe < setup_.clipLeft || xs >= setup_.clipRight)
      return;
    std::uint8_t& flag = rowFlags_[row];
    if (flag != 0) return;
    flag = 1;
    const auto from = static_cast<std::int32_t>(std::max<std::int64_t>(xs, setup_.clipLeft));
    const auto to = static_cast<std::int32_t>(std::min<std::int64_t>(xe, setup_.clipRight - 1));
    MemImg_ShapeRow<Rule>(
        MemImg_ShapePixel(destination_, from, static_cast<std::int32_t>(row), Rule::kDestinationBytes),
        to - from + 1, setup_);
  }

  void Point(std::int64_t x, std::int64_t y) const {
    if (x < setup_.clipLeft || x >= setup_.clipRight || y < setup_.clipTop || y >= setup_.clipBottom) return;
    Rule::template Draw<false>(MemImg_ShapePixel(destination_, static_cast<std::int32_t>(x),
                                                 static_cast<std::int32_t>(y), Rule::kDestinationBytes),
                               setup_.colour, nullptr, setup_.context);
  }

 private:
  MEMIMG* destination_;
  const MemImgShapeSetup& setup_;
  std::uint8_t* rowFlags_;
};

// Whether the box from (left, top) to (right, bottom), all included,
// misses the clip rectangle: a shape inside it draws nothing then.
inline bool MemImg_ShapeMissesClip(const MemImgShapeSetup& setup, std::int64_t left, std::int64_t top,
                                   std::int64_t right, std::int64_t bottom) {
  return right < setup.clipLeft || left >= setup.clipRight || bottom < setup.clipTop ||
         top >= setup.clipBottom;
}

}  // namespace RuZiv
