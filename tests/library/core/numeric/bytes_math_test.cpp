/*
 * Pins the byte and number helpers at the points where they differ from the C library or where C++
 * leaves the result undefined. The byte tests compare whole buffers, guard bytes included, to
 * catch writes past the count. The conversion tests take the values on both sides of each integer
 * limit, and the wrapper tests compare bit for bit with the standard double functions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "library/core/numeric/RzBytes.h"
#include "library/core/numeric/RzMath.h"

namespace {

using namespace RuZiv;

TEST(Bytes, CompareHasTheReverseSignOfMemcmp) {
  const unsigned char two = 2, one = 1;
  // A greater first operand gives -1, where memcmp gives a positive value; a sort or search using
  // this must expect the reversed order.
  EXPECT_EQ(Bytes_Compare(&two, &one, 1), -1);
  EXPECT_EQ(Bytes_Compare(&one, &two, 1), 1);
  const unsigned char a[] = {'B', 'M', 0xFF}, b[] = {'B', 'M', 0x01};
  EXPECT_EQ(Bytes_Compare(a, b, 2), 0);
  // The third byte decides: 0xFF against 0x01. Read as signed it would be -1, and the result would
  // turn round.
  EXPECT_EQ(Bytes_Compare(a, b, 3), -1);  // unsigned: 0xFF is the greater
  EXPECT_EQ(Bytes_Compare(a, b, 0), 0);
}

TEST(Bytes, MoveHandlesOverlapBothWays) {
  unsigned char up[] = {1, 2, 3, 4, 5, 0};
  // A plain forward loop would read bytes it had just overwritten and spread the first 1 over the
  // buffer.
  Bytes_Move(up + 1, up, 5);
  EXPECT_EQ(std::memcmp(up, "\x01\x01\x02\x03\x04\x05", 6), 0);  // shifted, not smeared
  unsigned char down[] = {0, 1, 2, 3, 4, 5};
  Bytes_Move(down, down + 1, 5);
  EXPECT_EQ(std::memcmp(down, "\x01\x02\x03\x04\x05\x05", 6), 0);
  // Null pointers are accepted when the count is 0.
  Bytes_Move(nullptr, nullptr, 0);
  Bytes_Copy(nullptr, nullptr, 0);
}

TEST(Bytes, FillsAndCopies) {
  unsigned char bytes[5] = {};
  // Just the low byte of the value is used, so 0x1AB fills with 0xAB; the fifth byte must stay 0.
  Bytes_Fill(bytes, 0x1AB, 4);
  EXPECT_EQ(std::memcmp(bytes, "\xAB\xAB\xAB\xAB\x00", 5), 0);
  unsigned char words[13] = {};
  // The count is in dwords: 3 * 4 = 12 bytes from an odd offset, each written low byte first.
  Dwords_Fill(words + 1, 0x11223344u, 3);  // unaligned
  EXPECT_EQ(std::memcmp(words, "\x00\x44\x33\x22\x11\x44\x33\x22\x11\x44\x33\x22\x11", 13), 0);
  unsigned char copy[4] = {};
  Bytes_Copy(copy, "wxyz", 4);
  EXPECT_EQ(std::memcmp(copy, "wxyz", 4), 0);
  EXPECT_EQ(WideLength(u"画像"), 2);
  EXPECT_EQ(WideLength(u""), 0);
}

TEST(Truncation, TowardZeroInRange) {
  EXPECT_EQ(TruncDoubleToInt(-2.7), -2);
  EXPECT_EQ(TruncFloatToInt(2.9f), 2);
  // The value lies above the largest int, yet its whole part fits, so a range check has to look at
  // the truncated value.
  EXPECT_EQ(TruncDoubleToInt(2147483647.9), 2147483647);
  EXPECT_EQ(TruncDoubleToInt(-2147483648.9), -2147483647 - 1);
  // Doubles near 1e18 lie 128 apart, so the 0.5 is lost before the call and the result is exactly
  // -1e18.
  EXPECT_EQ(Math_DoubleToInt64(-1e18 - 0.5), -1000000000000000000ll);
  const float in[4] = {1.5f, -1.5f, 100.99f, -0.2f};
  std::int32_t out[4];
  Math_FloatRectToInt(in, out);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], -1);
  EXPECT_EQ(out[2], 100);
  EXPECT_EQ(out[3], 0);
  const double din[4] = {-3.999, 3.999, 0.0, 7.0};
  Math_DoubleRectToInt(din, out);
  EXPECT_EQ(out[0], -3);
  EXPECT_EQ(out[1], 3);
}

// Out of range, and not a number, give the most negative integer.
TEST(Truncation, OutOfRangeGivesTheMostNegativeInteger) {
  constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // The first two values are the nearest whole numbers beyond either end of the range.
  for (double x : {2147483648.0, -2147483649.0, 1e300, -1e300, infinity, -infinity, nan}) {
    EXPECT_EQ(TruncDoubleToInt(x), kMin32) << x;
  }
  for (float x :
       {3e9f, -3e9f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(TruncFloatToInt(x), kMin32) << x;
  }
  // 2^63 is the first double too large, and the second value is the next double below -2^63.
  for (double x : {9223372036854775808.0, -9223372036854777856.0, 1e300, infinity, nan}) {
    EXPECT_EQ(Math_DoubleToInt64(x), kMin64) << x;
  }
  // This input is in range and converts to the same value that marks failure, so the result alone
  // cannot tell the two apart.
  EXPECT_EQ(Math_DoubleToInt64(-9223372036854775808.0), kMin64);
  // 2^63 - 1024, the largest double below 2^63.
  EXPECT_EQ(Math_DoubleToInt64(9223372036854774784.0), 9223372036854774784ll);
}

TEST(MathWrappers, SinglePrecisionFormsRoundTheDoubleResult) {
  float sine = 0, cosine = 0;
  Math_SinCosF(0.5f, &sine, &cosine);
  // The expected value is computed in double and then rounded; a float overload could differ in
  // the last bit.
  EXPECT_EQ(sine, static_cast<float>(std::sin(0.5)));
  EXPECT_EQ(cosine, static_cast<float>(std::cos(0.5)));
  double dsine = 0, dcosine = 0;
  Math_SinCos(1.0, &dsine, &dcosine);
  EXPECT_EQ(dsine, std::sin(1.0));
  EXPECT_EQ(Math_PowF(2.0f, 0.5f), static_cast<float>(std::sqrt(2.0)));
  EXPECT_EQ(Math_SqrtF(2.0f), static_cast<float>(std::sqrt(2.0)));
  EXPECT_EQ(Math_ExpF(1.0f), static_cast<float>(std::exp(1.0)));
  EXPECT_EQ(Math_AcosF(0.0f), static_cast<float>(std::acos(0.0)));
  EXPECT_EQ(Math_Atan2(1.0, -1.0), std::atan2(1.0, -1.0));
  EXPECT_EQ(Math_Log10(1000.0), 3.0);
  EXPECT_EQ(Math_Sqrt(9.0), 3.0);
  EXPECT_EQ(AbsDouble(-2.5), 2.5);
  EXPECT_EQ(Math_AbsF(-0.25f), 0.25f);
}

TEST(Decibels, ConvertBothWays) {
  EXPECT_EQ(Math_LinearToDecibel(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Math_DecibelToLinear(-20.0f), 0.1f);
  EXPECT_FLOAT_EQ(Math_DecibelToLinear(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(Math_LinearToDecibel(0.5f), -6.0206f);
  // Silence gives the lowest finite float, where the logarithm would give minus infinity.
  EXPECT_EQ(Math_LinearToDecibel(0.0f), -3.4028235e38f);
}

}  // namespace
