#include "library/core/numeric/RzWideMath.h"

#include <bit>

namespace RuZiv {
namespace {

// A 128-bit value as two 64-bit halves.
struct U128 {
  std::uint64_t high;
  std::uint64_t low;
};

bool Less(U128 a, U128 b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }

U128 ShiftRight(U128 value, int n) {
  if (n == 0) return value;
  if (n >= 128) return {0, 0};
  if (n >= 64) return {0, value.high >> (n - 64)};
  return {value.high >> n, (value.low >> n) | (value.high << (64 - n))};
}

U128 ShiftLeft(U128 value, int n) {
  if (n == 0) return value;
  if (n >= 128) return {0, 0};
  if (n >= 64) return {value.low << (n - 64), 0};
  return {(value.high << n) | (value.low >> (64 - n)), value.low << n};
}

U128 Subtract(U128 a, U128 b) { return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low}; }

int BitLength(U128 value) {
  return value.high != 0 ? 64 + std::bit_width(value.high) : std::bit_width(value.low);
}

std::uint64_t Join(const std::uint32_t words[2]) { return (std::uint64_t{words[1]} << 32) | words[0]; }

}  // namespace

void Math_Mul64To128(const std::uint32_t a[2], const std::uint32_t b[2], std::uint32_t out[4]) {
  const std::uint64_t a0b0 = std::uint64_t{a[0]} * b[0];
  const std::uint64_t a0b1 = std::uint64_t{a[0]} * b[1];
  const std::uint64_t a1b0 = std::uint64_t{a[1]} * b[0];
  const std::uint64_t a1b1 = std::uint64_t{a[1]} * b[1];
  // Column sums of 32-bit halves; each fits 64 bits with room for its carry.
  const std::uint64_t column1 = (a0b0 >> 32) + (a0b1 & 0xFFFFFFFFu) + (a1b0 & 0xFFFFFFFFu);
  const std::uint64_t column2 = (a0b1 >> 32) + (a1b0 >> 32) + (a1b1 & 0xFFFFFFFFu) + (column1 >> 32);
  const std::uint64_t column3 = (a1b1 >> 32) + (column2 >> 32);
  out[0] = static_cast<std::uint32_t>(a0b0);
  out[1] = static_cast<std::uint32_t>(column1);
  out[2] = static_cast<std::uint32_t>(column2);
  out[3] = static_cast<std::uint32_t>(column3);
}

void Math_Div128By64(const std::uint32_t dividend[4], const std::uint32_t divisor[2],
                     std::uint32_t quotient[2]) {
  const std::uint64_t d = Join(divisor);
  if (d == 0) {
    quotient[0] = quotient[1] = 0xFFFFFFFFu;
    return;
  }
  // Restoring division, one quotient bit at a time: find the smallest n with
  // d x 2^n > remainder (tested as d > remainder / 2^n, which cannot
  // overflow), set bit n - 1 and subtract d x 2^(n-1). The smallest n is
  // the difference of the bit lengths or one more, since one shift less
  // leaves the remainder longer than d.
  const U128 divisor128{0, d};
  U128 remainder{Join(dividend + 2), Join(dividend)};
  std::uint64_t result = 0;
  for (;;) {
    int n = BitLength(remainder) - BitLength(divisor128);
    if (n < 0) n = 0;
    if (!Less(ShiftRight(remainder, n), divisor128)) ++n;
    if (n == 0) break;
    if (n - 1 < 64) result |= std::uint64_t{1} << (n - 1);
    remainder = Subtract(remainder, ShiftLeft(divisor128, n - 1));
  }
  quotient[0] = static_cast<std::uint32_t>(result);
  quotient[1] = static_cast<std::uint32_t>(result >> 32);
}

}  // namespace RuZiv
