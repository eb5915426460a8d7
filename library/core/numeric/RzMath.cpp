/*
 * Float-to-integer conversions with a defined result for every input, and thin wrappers over the
 * standard math functions. The conversions share one range-checked template, which gives the
 * integer type's minimum for whatever does not fit. Nothing here keeps state.
 */
#include "library/core/numeric/RzMath.h"

#include <cmath>
#include <limits>

namespace RuZiv {
namespace {

// C++ conversion truncates toward zero; only the range needs checking,
// which also sends NaN to the out-of-range value.
template <typename Integer>
Integer Truncate(double x, double lowerExclusive, double upperExclusive) {
  // Comparisons with NaN are false, so the negated test catches it; casting an unrepresentable
  // value would be undefined.
  if (!(x > lowerExclusive && x < upperExclusive)) return std::numeric_limits<Integer>::min();
  return static_cast<Integer>(x);
}

}  // namespace

// The bounds lie one outside the range so that fractions still truncate: 2147483647.9 gives
// 2147483647, and -2147483648.5 gives -2147483648.
std::int32_t TruncDoubleToInt(double x) { return Truncate<std::int32_t>(x, -2147483649.0, 2147483648.0); }

std::int32_t TruncFloatToInt(float x) { return TruncDoubleToInt(x); }

std::int64_t Math_DoubleToInt64(double x) {
  // -2^63 itself is in range; the next double below it is not.
  if (x == -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  // 2^63 is exact as a double, while the largest 64-bit integer is not, hence the exclusive upper
  // bound.
  return Truncate<std::int64_t>(x, -9223372036854775808.0, 9223372036854775808.0);
}

void Math_FloatRectToInt(const float in[4], std::int32_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = TruncFloatToInt(in[i]);
}

void Math_DoubleRectToInt(const double in[4], std::int32_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = TruncDoubleToInt(in[i]);
}

double AbsDouble(double x) { return std::fabs(x); }

float Math_AbsF(float x) { return std::fabs(x); }

void Math_SinCos(double x, double* sine, double* cosine) {
  *sine = std::sin(x);
  *cosine = std::cos(x);
}

void Math_SinCosF(float x, float* sine, float* cosine) {
  *sine = static_cast<float>(std::sin(static_cast<double>(x)));
  *cosine = static_cast<float>(std::cos(static_cast<double>(x)));
}

float Math_PowF(float x, float y) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

double Math_Atan2(double y, double x) { return std::atan2(y, x); }

float Math_ExpF(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }

float Math_AcosF(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }

double Math_Log10(double x) { return std::log10(x); }

float Math_SqrtF(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

double Math_Sqrt(double x) { return std::sqrt(x); }

// 20 gives 10, 0 gives 1 and -20 gives about 0.1.
float Math_DecibelToLinear(float decibels) { return Math_PowF(10.0f, decibels / 20.0f); }

float Math_LinearToDecibel(float x) {
  // The logarithm of 0 is minus infinity; the lowest finite float stands in, and
  // Math_DecibelToLinear turns it back into 0. A negative x gives NaN.
  if (x == 0.0f) return std::numeric_limits<float>::lowest();
  return static_cast<float>(20.0 * std::log10(static_cast<double>(x)));
}

}  // namespace RuZiv
