#pragma once
// The rotated blit's walk: every pixel of the clipped box inverse-mapped
// into the source in 14.18 fixed point, made for every pixel rule
// (RzMemImgRotateRules.cpp) and run by MemImgRotateBlit (RzMemImgRotateBlit.cpp).

#include <cstdint>

#include "library/image/rasteriser/RzMemImgRule.h"

namespace RuZiv {

namespace memimg_rotate {

inline constexpr int kFixedShift = 18;

struct RotateArgs {
  const MemImgPixelContext* context;
  std::uint8_t* destination;  // the box's top-left pixel
  std::int64_t destinationPitch;
  int width;
  int rows;
  std::uint32_t u, v;              // at the box's top-left pixel
  std::uint32_t dudx, dvdx;        // per pixel to the right
  std::uint32_t duRow, dvRow;      // per row down
  std::uint32_t uLimit, vLimit;    // source width and height, 14.18
  const std::uint8_t* const* sourceRows;
  const std::uint8_t* const* weightRows;  // or null
  bool keyed;
};

struct RotateWalk {
  template <class Rule>
  static void Run(const RotateArgs& a) {
    if (a.keyed) {
      Rows<Rule, true>(a);
    } else {
      Rows<Rule, false>(a);
    }
  }

 private:
  template <class Rule, bool Keyed>
  static void Rows(const RotateArgs& a) {
    const MemImgPixelContext& context = *a.context;
    std::uint8_t* rowStart = a.destination;
    std::uint32_t rowU = a.u;
    std::uint32_t rowV = a.v;
    for (int line = 0; line < a.rows; ++line) {
      std::uint8_t* d = rowStart;
      std::uint32_t u = rowU;
      std::uint32_t v = rowV;
      for (int i = 0; i < a.width; ++i, d += Rule::kDestinationBytes, u += a.dudx, v += a.dvdx) {
        if (u >= a.uLimit || v >= a.vLimit) continue;
        const std::uint32_t column = u >> kFixedShift;
        const std::uint32_t row = v >> kFixedShift;
        const std::uint8_t* s = a.sourceRows[row] + column * Rule::kSourceBytes;
        const std::uint8_t* w = a.weightRows != nullptr ? a.weightRows[row] + column : nullptr;
        if constexpr (Keyed) {
          const MemImgVisibility visibility = Rule::ClassifyTexel(s, context);
          if (visibility == MemImgVisibility::Plain) {
            Rule::template Draw<false>(d, s, w, context);
          } else if (visibility == MemImgVisibility::Weighted) {
            Rule::template Draw<true>(d, s, w, context);
          }
        } else {
          Rule::template Draw<true>(d, s, w, context);
        }
      }
      rowStart += a.destinationPitch;
      rowU += a.duRow;
      rowV += a.dvRow;
    }
  }
};

}  // namespace memimg_rotate

}  // namespace RuZiv
