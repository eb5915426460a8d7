#pragma once
// Truncating conversions from floating point, thin wrappers over the
// mathematical functions, and decibel conversions.

#include <cstdint>

namespace RuZiv {

// Toward zero; a value outside the target range (or not a number) gives the
// most negative integer of the target width.
std::int32_t TruncDoubleToInt(double x);
std::int32_t TruncFloatToInt(float x);
std::int64_t Math_DoubleToInt64(double x);
// Left, top, right and bottom each as above.
void Math_FloatRectToInt(const float in[4], std::int32_t out[4]);
void Math_DoubleRectToInt(const double in[4], std::int32_t out[4]);

double AbsDouble(double x);
float Math_AbsF(float x);

// The single-precision forms compute in double and round the result to float.
void Math_SinCos(double x, double* sine, double* cosine);
void Math_SinCosF(float x, float* sine, float* cosine);
float Math_PowF(float x, float y);
double Math_Atan2(double y, double x);
float Math_ExpF(float x);
float Math_AcosF(float x);
double Math_Log10(double x);
float Math_SqrtF(float x);
double Math_Sqrt(double x);

// 10 to the power dB / 20.
float Math_DecibelToLinear(float decibels);
// 20 x log10(x); for 0 the most negative float.
float Math_LinearToDecibel(float x);

}  // namespace RuZiv
