#pragma once
// The sound system: its start and end, "Sound" handles, deleting all
// sounds, silencing them while the window is inactive, and the upkeep the
// message pump and the stream thread run on every pass.
//
// Operations return 0 on success and -1 on failure.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/sound/convert/RzSoundConvert.h"

namespace RuZiv {

// -1 when already started or when a step fails (nothing is left behind).
int Sound_InitializeSystem();
// -1 when the output cannot be shut down (the system stays started).
int Sound_TerminateSystem();

// A new "Sound" handle, or -1. `async` starts it with one pending load (the
// caller's own loading job fills it); `keepOnDeleteAll` spares it from
// Sound_DeleteAll.
ObjectHandle Sound_CreateHandle(int async, int is3D, int keepOnDeleteAll);
// Deletes every "Sound" handle not kept. -1 when the system is not started.
int Sound_DeleteAll();
// 1 when the window is deactivated (playing buffers stop and remember it),
// 0 when it is activated again (those buffers play on).
int Sound_SuspendSounds(int suspend);
int Sound_SuspendSoftPlayers(int suspend);

// Upkeep of every pass.
int Sound_UpdateStreams();
int Sound_UpdateSoftPlayers();
int Sound_PrunePlayingList();
int Sound_DeleteFinishedAutoDelete();
int Sound_UpdateMusicHandles();
int Sound_EndMusicFilePlayback();
// Restarts WASAPI once after any number of default-device changes.
int Sound_RestartOutputOnDeviceChange();
// A MIDI device's notification to the window.
int Sound_Win_OnMidiNotify();
int Sound_StopMusic(ObjectHandle handle);

}  // namespace RuZiv
