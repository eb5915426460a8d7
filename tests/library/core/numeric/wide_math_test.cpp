/*
 * Checks 64 by 64 bit multiplication and 128 by 64 bit division, done on arrays of 32-bit words,
 * against the compiler's own 128-bit integers. Small helpers turn whole numbers into words, lowest
 * word first, and back, so that the tests can be written as plain arithmetic. Fixed cases cover
 * the extremes, and a long random run covers the rest.
 */
#include "library/core/numeric/RzWideMath.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace RuZiv;
using U128 = unsigned __int128;

// The low word comes first, whatever the byte order of the machine.
void Split64(std::uint64_t value, std::uint32_t words[2]) {
  words[0] = static_cast<std::uint32_t>(value);
  words[1] = static_cast<std::uint32_t>(value >> 32);
}

U128 Join128(const std::uint32_t words[4]) {
  U128 value = 0;
  // Starts at the highest word, as each step shifts what is already there up by 32 bits.
  for (int i = 3; i >= 0; --i) value = (value << 32) | words[i];
  return value;
}

U128 Multiply(std::uint64_t a, std::uint64_t b) {
  std::uint32_t aw[2], bw[2], product[4];
  Split64(a, aw);
  Split64(b, bw);
  Math_Mul64To128(aw, bw, product);
  return Join128(product);
}

std::uint64_t Divide(U128 dividend, std::uint64_t divisor) {
  std::uint32_t dw[4], sw[2], quotient[2];
  // The cast keeps the low 32 bits of each shifted value, giving words 0 to 3 from the bottom up.
  for (int i = 0; i < 4; ++i) dw[i] = static_cast<std::uint32_t>(dividend >> (32 * i));
  Split64(divisor, sw);
  Math_Div128By64(dw, sw, quotient);
  return (std::uint64_t{quotient[1]} << 32) | quotient[0];
}

TEST(WideMath, LargestProductAndItsQuotient) {
  const std::uint32_t max[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  std::uint32_t product[4];
  Math_Mul64To128(max, max, product);
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1, which is 1, 0, 0xFFFFFFFE, 0xFFFFFFFF from the lowest word
  // up.
  EXPECT_EQ(product[0], 1u);
  EXPECT_EQ(product[1], 0u);
  EXPECT_EQ(product[2], 0xFFFFFFFEu);
  EXPECT_EQ(product[3], 0xFFFFFFFFu);
  std::uint32_t quotient[2];
  Math_Div128By64(product, max, quotient);
  EXPECT_EQ(quotient[0], 0xFFFFFFFFu);
  EXPECT_EQ(quotient[1], 0xFFFFFFFFu);
}

// Random operands of every size, as the multiply's carries and the
// divide's shifts depend on them; the divide keeps the low 64 bits of the
// quotient when it is wider.
TEST(WideMath, AgreesWithInt128OnRandomInputs) {
  // The fixed seed repeats the same operands, so a failure can be reproduced.
  std::mt19937_64 random(20240501);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t a = random() >> (random() % 64);
    const std::uint64_t b = random() >> (random() % 64);
    ASSERT_EQ(Multiply(a, b), static_cast<U128>(a) * b) << a << " x " << b;

    const U128 dividend = (static_cast<U128>(random()) << 64 | random()) >> (random() % 128);
    std::uint64_t divisor = random() >> (random() % 64);
    // The shift can leave 0, and the built-in division used for comparison is undefined for that.
    if (divisor == 0) divisor = 1;
    ASSERT_EQ(Divide(dividend, divisor), static_cast<std::uint64_t>(dividend / divisor));
  }
}

TEST(WideMath, EdgeOperands) {
  EXPECT_EQ(Multiply(0, ~0ull), 0u);
  // 2^64 sets just the lowest bit of the third word.
  EXPECT_EQ(Multiply(1ull << 32, 1ull << 32), static_cast<U128>(1) << 64);
  EXPECT_EQ(Divide(0, 7), 0u);
  EXPECT_EQ(Divide(6, 7), 0u);
  EXPECT_EQ(Divide(7, 7), 1u);
  EXPECT_EQ(Divide(static_cast<U128>(1) << 64, 1), 0u);  // 2^64 does not fit: low bits
  // Half of 5 * 2^64 + 3 is 5 * 2^63 + 1 with the rest dropped; 5 * 2^63 is 2 * 2^64 + 2^63, so
  // the low 64 bits are 2^63 + 1.
  EXPECT_EQ(Divide((static_cast<U128>(5) << 64) + 3, 2), (static_cast<std::uint64_t>(1) << 63) + 1);
  // A divisor of 0 has no quotient; it must not hang.
  EXPECT_EQ(Divide(12345, 0), ~0ull);
}

}  // namespace
