#pragma once
// The text of a floating-point value for the conversions e, E, f, g, G, a
// and A, without sign and padding. Digits come from repeated scaling and
// fmod in extended precision; a remainder above half the base rounds the
// last digit up (exactly half does not). Infinities and NaNs are written as
// "1.#INF" and "1.#QNAN", shortened to what the precision allows.

namespace RuZiv {

enum class FloatKind { kFinite, kInfinity, kNaN };

// Fraction digits a value can have before its remainder is exactly zero:
// every digit step drops at least one binary place, and the smallest
// extended-precision value has 16,445 of them. Every digit after that is 0.
inline constexpr int kFloatMostValueDigits = 16448;

// Bytes a buffer needs for any value at this precision (0 or more): the
// 309 integer digits of the largest double, the digits that can carry a
// value, and room for point, prefix and exponent.
constexpr int Format_FloatTextCapacity(int precision) {
  return (precision < kFloatMostValueDigits ? precision : kFloatMostValueDigits) + 372;
}

// A float's text: `length` characters in the buffer, and a run of `zeros`
// '0' characters that belongs in front of buffer[zerosAt] but is not
// stored. Digits whose remainder is already zero go into the run, so a
// huge precision costs no more than the digits that carry a value.
struct FloatText {
  int length;
  int zerosAt;
  int zeros;
};

// Writes the text of a non-negative value (the magnitude of a finite value,
// or the kind of a special one) into `buffer`, which holds
// Format_FloatTextCapacity(precision) bytes. A negative precision means
// none was given.
FloatText Format_DigitsOfDouble(char* buffer, FloatKind kind, long double magnitude, char conversion,
                                int precision, bool alternate);

}  // namespace RuZiv
