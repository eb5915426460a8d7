#pragma once
// Half-precision floats of the 16-bit float pixel formats.
//
// Both directions treat the half exponent as a plain field: exponents 0
// and 31 get no special meaning (0x7C00 is 65536.0, 0x8000 is -2^-15), and
// only the all-zero pattern is zero. Float to half truncates the mantissa
// and flushes values below the half range to 0.

#include <cstdint>

namespace RuZiv {

// The low 16 bits of value are the half.
float HalfToFloat(std::uint32_t value);
// bits is the bit pattern of a single-precision float.
std::uint16_t FloatToHalf(std::uint32_t bits);

// The bit pattern of a float, for FloatToHalf.
std::uint32_t FloatBits(float value);

}  // namespace RuZiv
