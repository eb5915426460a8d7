/*
 * Converts between decimal text and the variable store's slots, so one table can hold numbers and
 * strings alike, and works out expected random draws without calling the game's generator.
 */
#include "tests/game/interpreter/variables/variable_command_kit.h"

#include "game/data/variables/variable_store.h"
#include "tests/game/data/variables/variable_world.h"

namespace interpreter_test {

void Store(const StoredValue& value) {
  g_VariableStore.oneShotMapNumber = game_test_support::kWorldMapId;
  if (VariableStore::IsIntegerVar(value.id)) {
    g_VariableStore.SetVar(value.id, static_cast<std::int32_t>(std::stoll(value.text)));
  } else {
    g_VariableStore.SetStringVar(value.id, value.text);
  }
}

std::string Stored(std::int32_t id) {
  // Set again because a command run since Store may have changed the number.
  g_VariableStore.oneShotMapNumber = game_test_support::kWorldMapId;
  return VariableStore::IsIntegerVar(id) ? std::to_string(g_VariableStore.GetVar(id))
                                         : g_VariableStore.GetStringVar(id);
}

std::string Drawn(std::int32_t n, std::int32_t low, std::int32_t high) {
  // The Lehmer generator as written down: state x 16807 mod 2^31 - 1,
  // drawn again while above 2,000,000,000.
  std::uint64_t state = game_test_support::kWorldRandomSeed;
  for (std::int32_t i = 0; i < n; ++i) {
    do {
      state = state * 16807 % 2147483647;
    } while (state > 2000000000);
  }
  // 64-bit, because high - low + 1 can exceed 32 bits. Drawn(1, 1, 1000) has span 1000, so
  // remainders 0 to 999 give 1 to 1000.
  const std::int64_t span = static_cast<std::int64_t>(high) - low + 1;
  return std::to_string(low + static_cast<std::int64_t>(state % static_cast<std::uint64_t>(span)));
}

}  // namespace interpreter_test
