// System variables 104 and 105: the map scroll in pixels, which the map scene
// works out and moves (live_game_hooks.h).

#include "game/data/variables/live_game_hooks.h"
#include "game/data/variables/system_variable_actions.h"
#include "game/shell/state/system_state.h"

std::int32_t ReadMapScroll(bool vertical) { return g_LiveGameHooks.scene.readMapScroll(vertical); }

void WriteMapScroll(const SystemState& state, bool vertical, std::int32_t value) {
  if (&state == &g_SystemState) g_LiveGameHooks.scene.writeMapScroll(vertical, value);
}
