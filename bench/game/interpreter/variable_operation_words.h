#pragma once
// The variable operation's option word as the benchmarks' lists write it:
// the flags, and the assignment and calculation operators.

#include <cstdint>

namespace variable_operation_words {

constexpr std::int32_t kClamp = 1 << 0;
constexpr std::int32_t kReal = 1 << 1;
constexpr std::int32_t kConstA = 1 << 2;
constexpr std::int32_t kConstB = 1 << 3;
constexpr std::int32_t kRefTarget = 1 << 4;
constexpr std::int32_t kRefA = 1 << 5;
constexpr std::int32_t kRefB = 1 << 6;
constexpr std::int32_t kRange = 1 << 16;
constexpr std::int32_t Ops(std::int32_t assignment, std::int32_t calculation, std::int32_t flags) {
  return flags | assignment << 8 | calculation << 12;
}

}  // namespace variable_operation_words
