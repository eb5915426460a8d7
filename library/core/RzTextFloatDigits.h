#pragma once
// The text of a floating-point value for the conversions e, E, f, g, G, a
// and A, without sign and padding. Digits come from repeated scaling and
// fmod in extended precision; a remainder above half the base rounds the
// last digit up (exactly half does not). Infinities and NaNs are written as
// "1.#INF" and "1.#QNAN", shortened to what the precision allows.

namespace RuZiv {

enum class FloatKind { kFinite, kInfinity, kNaN };

// Bytes a buffer needs for any value at this precision (0 or more): the
// 309 integer digits of the largest double, the precision, and room for
// point, prefix and exponent.
constexpr int Format_FloatTextCapacity(int precision) { return precision + 372; }

// Writes the text of a non-negative value (the magnitude of a finite value,
// or the kind of a special one) into `buffer` and returns its length. A
// negative precision means none was given.
int Format_DigitsOfDouble(char* buffer, FloatKind kind, long double magnitude, char conversion, int precision,
                          bool alternate);

}  // namespace RuZiv
