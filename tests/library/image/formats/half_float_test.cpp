// Half-precision floats of the float pixel formats.

#include "library/image/formats/RzHalfFloat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace image_test {
namespace {

using namespace RuZiv;

// The value of a half whose exponent is a plain field (0 and 31 included):
// (-1)^s x 2^(e - 15) x (1 + m / 1024); only the all-zero pattern is 0.
double ReferenceHalf(std::uint32_t half) {
  if (half == 0) return 0.0;
  const int sign = (half >> 15) & 1;
  const int exponent = (half >> 10) & 0x1F;
  const int mantissa = half & 0x3FF;
  const double magnitude = std::ldexp(1.0 + mantissa / 1024.0, exponent - 15);
  return sign ? -magnitude : magnitude;
}

TEST(HalfFloat, WorkedValues) {
  EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
  EXPECT_EQ(HalfToFloat(0x7BFF), 65504.0f);
  EXPECT_EQ(HalfToFloat(0), 0.0f);
  EXPECT_EQ(HalfToFloat(0x7C00), 65536.0f);
  EXPECT_EQ(HalfToFloat(0x8000), -std::ldexp(1.0f, -15));
  // Only the low 16 bits count.
  EXPECT_EQ(HalfToFloat(0xABCD3C00), 1.0f);

  struct Case {
    float value;
    std::uint16_t half;
  };
  const Case cases[] = {
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {1e-6f, 0},
      {-1e-6f, 0},
      {65504.0f, 0x7BFF},
      {0.0f, 0},
      {-0.0f, 0},
      {0.5f, 0x3800},
      // Truncated, not rounded.
      {1.0f + 1.0f / 1024 + 1.0f / 4096, 0x3C01},
      // Beyond the range: exponent 31, the mantissa bits kept.
      {INFINITY, 0x7C00},
      {131072.0f + 1024.0f, 0x7C08},
      {-1e30f, 0xFC00 | 0x24F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FloatToHalf(FloatBits(c.value)), c.half);
  }
}

TEST(HalfFloat, EveryHalfRoundTripsAndMatchesItsValue) {
  for (std::uint32_t half = 0; half <= 0xFFFF; ++half) {
    const float value = HalfToFloat(half);
    ASSERT_EQ(static_cast<double>(value), ReferenceHalf(half)) << half;
    ASSERT_EQ(FloatToHalf(FloatBits(value)), half) << half;
  }
}

}  // namespace
}  // namespace image_test
