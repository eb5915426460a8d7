#pragma once
// What the variable-command tests share: values stored and read back by
// absolute ID as text (integers in decimal), and the game generator's draws
// worked out independently from the test world's seed.

#include <cstdint>
#include <string>

namespace interpreter_test {

// Bits of the variable operation's option word that both operation tests
// name.
inline constexpr std::int32_t kClamp = 1 << 0;
inline constexpr std::int32_t kIndirectTarget = 1 << 4;

struct StoredValue {
  std::int32_t id;
  std::string text;
};

// Stores the value at its absolute ID (on the test world's map): a string
// slot takes the text, any other ID the number the text holds.
void Store(const StoredValue& value);
// The value at an absolute ID, as Store takes it.
std::string Stored(std::int32_t id);

// low + (draw n of the game generator after the world's seed) mod
// (high - low + 1), as decimal text; n counts from 1.
std::string Drawn(std::int32_t n, std::int32_t low, std::int32_t high);

}  // namespace interpreter_test
