#pragma once
// What the map scene's frame calls of the windows, the screen effects, the
// sounds and the restart's reloads, each a short call into the part that
// does the work, in the place and order the frame calls it.

#include <cstdint>

// Windows: the map scene's message and choice windows.
void UpdateChoiceWindow();
void UpdateMessageWindow();
void CloseMessageWindow();
void CloseChoiceWindow();
void LoadWindowImagesForRestart();
void DrawMessageWindow();
void DrawChoiceWindow();

// Screen tone, flash and transitions of the live game (game/scene/effects).
void UpdateScreenToneAndFlash();
// 0 tint, 1 additive, 2 reset.
void ApplyScreenTone(std::int32_t mode);
void DrawScreenFlash();
void DrawTransition();
// A captured transition screen waits: frames update but are not drawn.
bool ScreenIsHeld();
// Only the transition is drawn (its second phase).
bool TransitionIsTwoPhase();

// Sounds: the sound manager's per-frame update, what leaving the scene and
// a map transfer stop and free, and the restart's music (the BGM and BGS
// that the system state names).
void UpdateSounds();
void StopMidiPlayback();
void StopSoundEffects();
void FreeUnusedSounds(std::int32_t all);
void RestartSystemSounds();

// For a restart: the databases linked again, the common events read again
// and pre-compiled.
void ReloadCommonEventsForRestart();
// The tile layers read again from the map file after a load whose save
// held none (the run state's tile-reload flag, cleared here).
void ReloadTileLayersAfterLoad();
