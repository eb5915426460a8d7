#pragma once
// The arithmetic of the variable operations: a value calculated from the two
// operands A and B, then combined with the target's current value by an
// assignment operator. Command 121 uses all of it, in integer or real-number
// mode; command 124 uses the integer assignments; the pre-compiled operand
// forms of command 121 use the integer operators in their own variant.
//
// Angles are in tenths of a degree, sines and cosines scaled by 1000, both
// cut toward zero; the angle unit is converted with 3.1415926535, a little
// below pi, so that stored games keep their values.

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/interpreter/event_command.h"

// The assignment operator that stores an angle from A and B; its result is
// stored without the -999,999 .. 999,999 clamp.
inline constexpr std::int32_t kAngleAssignment = 9;

// v from A and B by calculation operator 0-6: +, -, x, /, remainder, and,
// random (from min(A, B) to max(A, B), one draw of the game's generator). A
// divisor of 0 counts as 1. Operators 7-15 have no meaning and give 0.
std::int32_t CalculateInteger(std::int32_t op, std::int32_t a, std::int32_t b);

// The target's new value by assignment operator 0-11 from its current value
// and v (A and B for the angle), before the -999,999 .. 999,999 clamp of
// the command's option; none when the operator writes nothing.
std::optional<std::int32_t> AssignInteger(std::int32_t op, std::int32_t current, std::int32_t value,
                                          std::int32_t a, std::int32_t b);

// Real-number mode: t from A and B by calculation operator 0-5 (the product
// keeps the clamp's limit when it reaches it); other operators give 0.0.
double CalculateReal(std::int32_t op, std::int32_t a, std::int32_t b);
// The target's new value from its current value and t, which keeps its
// fraction until this store; none when the operator writes nothing.
std::optional<std::int32_t> AssignReal(std::int32_t op, std::int32_t current, double value, std::int32_t a,
                                       std::int32_t b);

// Runs the pre-compiled operand form a command 121 carries (cache entry 0
// is 1 or 2) on its three cached slots; false when it carries none or one
// of its slots is gone, so that the plain command runs instead.
bool RunPrecompiledVariableOperation(const EventCommand& command);

// The number a text starts with, as the C library reads it: white space
// skipped, an optional sign, decimal digits; 0 without digits, and the
// nearest 32-bit limit when it is too long.
std::int32_t LeadingDecimalNumber(std::string_view text);
