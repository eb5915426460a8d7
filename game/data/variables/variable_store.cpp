#include "game/data/variables/variable_store.h"

#include <algorithm>

#include "game/data/database/database.h"
#include "game/shell/state/system_state.h"

VariableStore g_VariableStore;

namespace {

// A system database this small cannot hold the variable counts.
constexpr std::int32_t kFewestTypesWithVariableCounts = 16;

}  // namespace

VariableStore::VariableStore() : systemState(&g_SystemState), intVarSets(kIntVarSetCount) {}

VariableStore::VariableStore(const Database& systemDatabase, std::size_t commonEventCount)
    : systemState(&g_SystemState) {
  ResetVariableStore(systemDatabase, commonEventCount);
}

void VariableStore::ResetVariableStore(const Database& systemDatabase, std::size_t commonEventCount) {
  oneShotMapNumber = -1;
  mapSelfVars.clear();
  stringVars.clear();
  commonSelfInts.assign(commonEventCount, std::vector<std::int32_t>(kCommonSelfIntSlots, 0));
  commonSelfStrings.assign(commonEventCount, std::vector<std::string>(kCommonSelfStringSlots));
  intVarSets.assign(kIntVarSetCount, {});
  if (systemDatabase.DbGetTypeCount() < kFewestTypesWithVariableCounts) return;
  for (std::size_t s = 0; s < kIntVarSetCount; ++s) {
    // A missing or empty type counts -1: no size for a set, so it stays empty.
    const std::int32_t size =
        systemDatabase.DbGetDataCount(kNormalVariablesDbType + static_cast<std::int32_t>(s));
    intVarSets[s].assign(static_cast<std::size_t>(std::max(size, 0)), 0);
  }
}
