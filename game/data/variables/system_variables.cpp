// System variables and system strings: the game's window onto the running
// engine, by number. So far only the shadow settings of the hero and the
// party are here; every other number reads as having no value (-1, or the
// empty string) and ignores writes until the rest of the table is built.

#include <utility>

#include "game/data/variables/element_or_null.h"
#include "game/data/variables/variable_store.h"
#include "game/shell/state/system_state.h"

namespace {

constexpr std::int32_t kHeroShadowVariable = 36;
constexpr std::int32_t kFirstPartyShadowVariable = 87;  // members 1-5: 87-91
constexpr std::int32_t kNoValue = -1;

// The party member's shadow setting that system variable `number` holds;
// null for other numbers.
std::int32_t* PartyShadowVariable(SystemState& state, std::int32_t number) {
  if (number < kFirstPartyShadowVariable) return nullptr;
  return ElementOrNull(state.partyShadowNumbers, number - kFirstPartyShadowVariable);
}

}  // namespace

std::int32_t VariableStore::GetSystemVariable(std::int32_t number) {
  if (systemState == nullptr) return 0;
  if (number == kHeroShadowVariable) return systemState->heroShadowNumber;
  if (const std::int32_t* shadow = PartyShadowVariable(*systemState, number)) return *shadow;
  return kNoValue;
}

void VariableStore::SetSystemVariable(std::int32_t number, std::int32_t value) {
  if (systemState == nullptr) return;
  if (number == kHeroShadowVariable) {
    systemState->heroShadowNumber = static_cast<std::int16_t>(value);
  } else if (std::int32_t* shadow = PartyShadowVariable(*systemState, number)) {
    *shadow = value;
  }
}

std::string VariableStore::GetSystemString(std::int32_t) { return {}; }

void VariableStore::SetSystemString(std::int32_t, std::string) {}
