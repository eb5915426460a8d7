#pragma once
// An independent, deliberately plain model of the general conversion of
// one pixel between mask layouts, written from the rules the converter
// follows: split into raw fields, choose the alpha, scale between widths
// (v x (2^d - 1) / (2^s - 1) when widening, v >> (s - d) when narrowing),
// compose, and set the destination's unused bits.

#include <cstdint>

#include "tests/library/image/image_test_support.h"

namespace image_test {

struct ReferenceOptions {
  bool colorKey = false;  // already resolved: the converter's switch-off rules applied
  std::uint32_t transparentColor = 0;
  bool colorZero = false;
  bool alphaFromRed = false;
  // An alpha image's pixel and layout, used when `alphaImage` is set.
  bool alphaImage = false;
  std::uint32_t alphaPixel = 0;
  Masks alphaMasks{};
};

std::uint32_t ReferenceGeneral(const Masks& source, std::uint32_t pixel, const Masks& destination,
                               const ReferenceOptions& options);

}  // namespace image_test
