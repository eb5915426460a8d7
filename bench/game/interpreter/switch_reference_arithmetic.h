/*
 * Works out a variable operation in two stages, Calculate then Assign, or CalculateReal then
 * AssignReal, where the second stage combines the first's value with the target's old one. The
 * caller supplies the operands and stores the result; only the random state is changed in place.
 * Compare stands apart and answers a single test.
 */
#pragma once
// What the switch references share: the variable operation's calculations
// and assignments on 32-bit values with the interpreter's clamps, in
// integers or real numbers, and the number condition's comparisons.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace switch_reference {

inline constexpr std::int64_t kLimit = 2000000000;
// Callers widen to 64 bits first, where a sum, difference or product of two 32-bit values fits, so
// 2000000000 + 2000000000 is cut to 2000000000 before narrowing instead of wrapping.
inline std::int32_t Clamp(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit));
}

// Both bounds are included, in either order: from state 1 with 7 and 3, the state becomes 48271,
// the span is 5, and 3 + 48271 % 5 gives 4. A state of 0 would stay 0.
inline std::int32_t Draw(std::uint32_t& random, std::int32_t a, std::int32_t b) {
  random = static_cast<std::uint32_t>(std::uint64_t{random} * 48271 % 2147483647);
  const std::int64_t low = std::min(a, b);
  const auto span = static_cast<std::uint64_t>(std::llabs(std::int64_t{a} - b)) + 1;
  return static_cast<std::int32_t>(low + static_cast<std::int64_t>(random % span));
}

inline std::int32_t Calculate(std::uint32_t& random, std::int32_t op, std::int32_t a, std::int32_t b) {
  switch (op) {
    case 0:
      return Clamp(std::int64_t{a} + b);
    case 1:
      return Clamp(std::int64_t{a} - b);
    case 2:
      return Clamp(std::int64_t{a} * b);
    case 3:
      // A zero divisor counts as 1, so the quotient is a itself and the remainder below is 0.
      return static_cast<std::int32_t>(std::int64_t{a} / (b == 0 ? 1 : b));
    case 4:
      return static_cast<std::int32_t>(std::int64_t{a} % (b == 0 ? 1 : b));
    case 5:
      return a & b;
    case 6:
      return Draw(random, a, b);
    default:
      return 0;
  }
}

inline std::int32_t Assign(std::int32_t op, std::int32_t self, std::int32_t x, std::int32_t a, std::int32_t b) {
  constexpr double kTenth = 3.1415926535 / 1800.0;
  switch (op) {
    case 0:
      return x;
    case 1:
      return Clamp(std::int64_t{self} + x);
    case 2:
      return Clamp(std::int64_t{self} - x);
    case 3:
      return Clamp(std::int64_t{self} * x);
    case 4:
      return static_cast<std::int32_t>(std::int64_t{self} / (x == 0 ? 1 : x));
    case 5:
      return static_cast<std::int32_t>(std::int64_t{self} % (x == 0 ? 1 : x));
    case 6:
      return std::max(self, x);
    case 7:
      return std::min(self, x);
    case 8:
      return static_cast<std::int32_t>(std::llabs(x));
    case 9:
      // Uses a and b, not x, in tenths of a degree; a = 0, b = -1 gives -900, which the wrap into
      // 0-3599 turns into 2700.
      return (static_cast<std::int32_t>(std::atan2(double(b), double(a)) / kTenth) + 3600) % 3600;
    case 10:
      // Truncated, not rounded: x = 300 gives 499, as the shortened pi lands just under 500.
      return static_cast<std::int32_t>(std::sin(x * kTenth) * 1000.0);
    case 11:
      return static_cast<std::int32_t>(std::cos(x * kTenth) * 1000.0);
    default:
      return self;
  }
}

// Real-number mode: the calculation in doubles, the fraction kept until the
// store.
inline double CalculateReal(std::int32_t op, std::int32_t a, std::int32_t b) {
  switch (op) {
    case 0:
      return double(a) + b;
    case 1:
      return double(a) - b;
    case 2: {
      const std::int32_t product = Clamp(std::int64_t{a} * b);
      return product == kLimit || product == -kLimit ? product : double(a) * b;
    }
    case 3:
      return double(a) / (b == 0 ? 1 : b);
    case 4:
      return double(std::int64_t{a} % (b == 0 ? 1 : b));
    case 5:
      return a & b;
    default:
      return 0.0;
  }
}

inline std::int32_t AssignReal(std::int32_t op, std::int32_t self, double t, std::int32_t a, std::int32_t b) {
  const auto cut = [](double value) { return Clamp(static_cast<std::int64_t>(value)); };
  switch (op) {
    case 0:
      return cut(t);
    case 1:
      return cut(self + t);
    case 2:
      return cut(self - t);
    case 3: {
      const std::int32_t product = Clamp(std::int64_t{self} * static_cast<std::int64_t>(t));
      // The limit test uses t's whole part, the result its fraction too: 10 and 4.5 test 40 but
      // store 45.
      return product == kLimit || product == -kLimit ? product : cut(self * t);
    }
    case 4:
      return cut(self / (t == 0.0 ? 1.0 : t));
    default:
      return Assign(op, self, cut(t), a, b);
  }
}

inline bool Compare(std::int32_t op, std::int32_t left, std::int32_t right) {
  switch (op) {
    case 0:
      return left > right;
    case 1:
      return left >= right;
    case 2:
      return left == right;
    case 3:
      return left <= right;
    case 4:
      return left < right;
    case 5:
      return left != right;
    case 6:
      // True when left has every bit of right, so 7 passes against 5, 6 does not, and a right of 0
      // passes.
      return (left & right) == right;
    default:
      return false;
  }
}

}  // namespace switch_reference
