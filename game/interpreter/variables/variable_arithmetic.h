#pragma once
// The arithmetic of the variable operations: a value calculated from the two
// operands A and B, then combined with the target's current value by an
// assignment operator. Command 121 uses all of it, in integer or real-number
// mode; command 124 uses the integer assignments; the pre-compiled forms of
// command 121 use them too.
//
// Angles are in tenths of a degree, sines and cosines scaled by 1000, both
// cut toward zero; the angle unit is converted with 3.1415926535, a little
// below pi, so that stored games keep their values.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "game/data/commands/event_command.h"
#include "game/interpreter/variables/relative_variables.h"

// The assignment operator that stores an angle from A and B; its result is
// stored without the -999,999 .. 999,999 clamp.
inline constexpr std::int32_t kAngleAssignment = 9;

// The operators' parts that are more than a line (variable_arithmetic.cpp):
// a random value from min(A, B) to max(A, B) by one draw of the game's
// generator; the angle of (A, B) in tenths of a degree, 0-3599; sine and
// cosine of tenths of a degree, times 1000.
std::int32_t RandomBetween(std::int32_t a, std::int32_t b);
std::int32_t AngleOf(std::int32_t a, std::int32_t b);
double SineOf(double tenths);
double CosineOf(double tenths);

// Truncating quotient and remainder: only the most negative number divided
// by -1 leaves the 32-bit range, and its quotient wraps. A divisor of -1 is
// worked out apart, so that every other one takes the processor's 32-bit
// division, which is quicker than the 64-bit one and can't overflow then.
inline std::int32_t TruncatedQuotient(std::int32_t dividend, std::int32_t divisor) {
  if (divisor == -1) return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(dividend));
  return dividend / divisor;
}
inline std::int32_t TruncatedRemainder(std::int32_t dividend, std::int32_t divisor) {
  return divisor == -1 ? 0 : dividend % divisor;
}

// The integer operators are inline: every variable operation runs them, and
// a call returning the optional through memory (a store of its parts, then
// one wider load) cost more than the work. The compiler would keep
// AssignInteger out of line for its size, so it is told to inline it.

// v from A and B by calculation operator 0-6: +, -, x, /, remainder, and,
// random (from min(A, B) to max(A, B), one draw of the game's generator). A
// divisor of 0 counts as 1. Operators 7-15 have no meaning and give 0.
inline std::int32_t CalculateInteger(std::int32_t op, std::int32_t a, std::int32_t b) {
  const std::int64_t a64 = a;
  switch (op) {
    case 0:
      return ClampToVariableRange(a64 + b);
    case 1:
      return ClampToVariableRange(a64 - b);
    case 2:
      return ClampToVariableRange(a64 * b);
    case 3:
      return TruncatedQuotient(a, b == 0 ? 1 : b);
    case 4:
      return TruncatedRemainder(a, b == 0 ? 1 : b);
    case 5:
      return a & b;
    case 6:
      return RandomBetween(a, b);
    default:
      return 0;
  }
}

// The target's new value by assignment operator 0-11 from its current value
// and v (A and B for the angle), before the -999,999 .. 999,999 clamp of
// the command's option; none when the operator writes nothing.
[[gnu::always_inline]] inline std::optional<std::int32_t> AssignInteger(std::int32_t op, std::int32_t current,
                                                                        std::int32_t value, std::int32_t a,
                                                                        std::int32_t b) {
  const std::int64_t cur = current;
  switch (op) {
    case 0:
      return value;
    case 1:
      return ClampToVariableRange(cur + value);
    case 2:
      return ClampToVariableRange(cur - value);
    case 3:
      return ClampToVariableRange(cur * value);
    case 4:
      return TruncatedQuotient(current, value == 0 ? 1 : value);
    case 5:
      return TruncatedRemainder(current, value == 0 ? 1 : value);
    case 6:
      return current < value ? value : current;
    case 7:
      return current > value ? value : current;
    case 8:
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::llabs(static_cast<std::int64_t>(value))));
    case kAngleAssignment:
      return AngleOf(a, b);
    case 10:
      return static_cast<std::int32_t>(SineOf(value));
    case 11:
      return static_cast<std::int32_t>(CosineOf(value));
    default:
      return std::nullopt;
  }
}

// Real-number mode: t from A and B by calculation operator 0-5 (the product
// keeps the clamp's limit when it reaches it); other operators give 0.0.
double CalculateReal(std::int32_t op, std::int32_t a, std::int32_t b);
// The target's new value from its current value and t, which keeps its
// fraction until this store; none when the operator writes nothing.
std::optional<std::int32_t> AssignReal(std::int32_t op, std::int32_t current, double value, std::int32_t a,
                                       std::int32_t b);

// The number a text starts with, as the C library reads it: white space
// skipped, an optional sign, decimal digits; 0 without digits, and the
// nearest 32-bit limit when it is too long.
std::int32_t LeadingDecimalNumber(std::string_view text);
