#include "game/scene/frame/later_frame_parts.h"

#include "game/data/common_events/common_event.h"
#include "game/data/common_events/common_event_index.h"
#include "game/data/database/database.h"
#include "game/interpreter/precompile/common_event_precompiler.h"
#include "game/pictures/windows/scene_windows.h"
#include "game/scene/current_map.h"
#include "game/scene/drawing/map_renderer.h"
#include "game/scene/effects/screen_tone.h"
#include "game/scene/effects/screen_transition.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/state/system_state.h"
#include "game/sound/sound_calls.h"
#include "game/sound/sound_manager.h"

// The windows are the map scene's; before it builds them and after it
// destroys them there is nothing to update, draw or close.
void UpdateChoiceWindow() {
  if (g_ChoiceWindowPtr != nullptr) UpdateChoiceWindow(*g_ChoiceWindowPtr);
}
void UpdateMessageWindow() {
  if (g_MessageWindowPtr != nullptr) UpdateMessageWindow(*g_MessageWindowPtr);
}
void CloseMessageWindow() {
  if (g_MessageWindowPtr != nullptr) CloseMessageWindow(*g_MessageWindowPtr);
}
void CloseChoiceWindow() {
  if (g_ChoiceWindowPtr != nullptr) CloseChoiceWindow(*g_ChoiceWindowPtr);
}
void LoadWindowImagesForRestart() { ReloadSceneWindowImages(); }
void DrawMessageWindow() {
  if (g_MessageWindowPtr != nullptr) DrawMessageWindow(*g_MessageWindowPtr);
}
void DrawChoiceWindow() {
  if (g_ChoiceWindowPtr != nullptr) DrawChoiceWindow(*g_ChoiceWindowPtr);
}

void UpdateScreenToneAndFlash() { UpdateScreenToneAndFlash(g_SystemState); }
void ApplyScreenTone(std::int32_t mode) { ApplyScreenTone(g_SystemState, static_cast<ScreenToneMode>(mode)); }
void DrawScreenFlash() { DrawScreenFlash(g_SystemState); }
void DrawTransition() { DrawTransition(g_RunState); }
bool ScreenIsHeld() { return g_RunState.screenHeld != 0; }
bool TransitionIsTwoPhase() { return g_RunState.captureRequested != 0; }

void UpdateSounds() { g_SoundManager.UpdateSounds(); }
// Through the sound calls' table, which holds the MIDI bridge's stop.
void StopMidiPlayback() { g_SoundCalls.MidiStop(0); }
void StopSoundEffects() { g_SoundManager.StopSoundEffects(0); }
void FreeUnusedSounds(std::int32_t all) { g_SoundManager.FreeUnusedSounds(all != 0); }
void RestartSystemSounds() { g_SoundManager.RestartSavedSounds(); }

// A load replaced the variable store and the variable database: the
// databases are linked again, and the common events are read again (with
// their names: what .common files appended is gone) and pre-compiled
// against the store as it is now.
void ReloadCommonEventsForRestart() {
  LinkDatabases();
  ReloadCommonEventsAndNames(g_CommonEvents, g_DataRoot);
  PrecompileCommonEvents();
}
void ReloadTileLayersAfterLoad() {
  if (g_RunState.mapRestored == 0) return;
  ReloadMapTileLayers(g_CurrentMap.mapId);
  // Used up: a later load whose save holds its layers keeps them.
  g_RunState.mapRestored = 0;
}

