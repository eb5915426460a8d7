// System variables 95-98, 100 and 101: the volume and frequency of the
// current BGM and BGS, and the master volumes. The sound manager's part of
// them is the sound's (live_game_hooks.h).

#include <algorithm>

#include "game/data/variables/live_game_hooks.h"
#include "game/data/variables/system_variable_actions.h"
#include "game/shell/state/system_state.h"

void WriteCurrentSoundVolume(const SystemState& state, bool bgs, std::int32_t value) {
  g_LiveGameHooks.sound.fadeCurrentVolume(bgs, value, bgs ? state.bgsVolume : state.bgmVolume);
  // The current volume belongs to the running game, whatever store asks.
  g_SystemState.soundValues[bgs ? 3 : 0] = value;
}

std::int32_t ReadSoundFrequency(bool bgs) { return g_LiveGameHooks.sound.readFrequency(bgs); }

void WriteSoundFrequency(bool bgs, std::int32_t value) { g_LiveGameHooks.sound.writeFrequency(bgs, value); }

void WriteMasterVolume(SystemState& state, bool bgs, std::int32_t value) {
  if (&state == &g_SystemState) g_LiveGameHooks.sound.fadeToMasterVolume(bgs, value);
  (bgs ? state.bgsVolume : state.bgmVolume) = std::max(value, 0);
}
