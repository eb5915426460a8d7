#pragma once
// Internal: the sound system's handle types.

namespace RuZiv {

// Registers "Sound", "SoftSound" and "Music" (types 3, 4 and 5).
void SoundHandle_RegisterTypes();
// The end's delete-all pass: every "Sound" handle not kept, then the
// soft-sound players and soft sounds.
void SoundHandle_DeleteAllForEnd();
// Deletes the "Music" handles and unregisters the three types (which
// deletes the kept handles too).
void SoundHandle_UnregisterTypes();

}  // namespace RuZiv
