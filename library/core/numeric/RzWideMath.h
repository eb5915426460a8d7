#pragma once
// A 64 x 64 -> 128-bit multiply and its 128 / 64-bit divide, for exact time
// scaling (clock counts, media positions). Numbers are arrays of 32-bit
// words, the lowest word first.

#include <cstdint>

namespace RuZiv {

// out[0..3] = a[0..1] x b[0..1].
void Math_Mul64To128(const std::uint32_t a[2], const std::uint32_t b[2], std::uint32_t out[4]);
// quotient[0..1] = dividend[0..3] / divisor[0..1], truncated; quotient bits
// above 63 are dropped. A divisor of 0 gives all ones (there is no quotient).
void Math_Div128By64(const std::uint32_t dividend[4], const std::uint32_t divisor[2],
                     std::uint32_t quotient[2]);

}  // namespace RuZiv
