#pragma once
// Compares two screens read back row by row: on a difference the message
// tells how many pixels differ and where the first one is, instead of
// printing whole screens. A tolerance lets each channel of a pixel be that
// far off (for blends whose last bit the rasteriser approximates).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ios>
#include <vector>

namespace test_support {

inline bool SamePixel(std::uint32_t got, std::uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int difference =
        static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
    if (difference > tolerance || difference < -tolerance) return false;
  }
  return true;
}

inline ::testing::AssertionResult SameScreen(const std::vector<std::uint32_t>& got,
                                             const std::vector<std::uint32_t>& expected, int width,
                                             int tolerance = 0) {
  if (got.size() != expected.size())
    return ::testing::AssertionFailure()
           << "screens of " << got.size() << " and " << expected.size() << " pixels";
  std::size_t differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (SamePixel(got[i], expected[i], tolerance)) continue;
    if (differing == 0) first = i;
    ++differing;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  const auto at = static_cast<std::ptrdiff_t>(first);
  return ::testing::AssertionFailure()
         << differing << " pixels differ, the first at (" << at % width << ", " << at / width
         << "): " << std::hex << got[first] << " where " << expected[first] << " was expected";
}

}  // namespace test_support
