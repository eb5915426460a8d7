/*
 * Stands in for the sound layer with entry points that hand their own name to CallTrace_Record and
 * return its result. No state is kept here and no call depends on an earlier one, so the order of
 * calls shows only in what the recorder is given. The suspend argument is dropped, which makes
 * suspending and resuming pass on the same name. Each string repeats its function's name and has
 * to follow a rename.
 */
#include "library/sound/RzSound.h"

#include "library/core/RzCallTrace.h"

namespace RuZiv {

int Sound_Win_OnMidiNotify() { return CallTrace_Record("Sound_Win_OnMidiNotify"); }

int SoundConvert_InitializeSystem() { return CallTrace_Record("SoundConvert_InitializeSystem"); }

int SoundConvert_TerminateSystem() { return CallTrace_Record("SoundConvert_TerminateSystem"); }

int Sound_InitializeSystem() { return CallTrace_Record("Sound_InitializeSystem"); }

int Sound_TerminateSystem() { return CallTrace_Record("Sound_TerminateSystem"); }

int Sound_EndMusicFilePlayback() { return CallTrace_Record("Sound_EndMusicFilePlayback"); }

int Sound_SuspendSounds(int /*suspend*/) { return CallTrace_Record("Sound_SuspendSounds"); }

int Sound_SuspendSoftPlayers(int /*suspend*/) { return CallTrace_Record("Sound_SuspendSoftPlayers"); }

int Sound_UpdateStreams() { return CallTrace_Record("Sound_UpdateStreams"); }

int Sound_UpdateSoftPlayers() { return CallTrace_Record("Sound_UpdateSoftPlayers"); }

int Sound_PrunePlayingList() { return CallTrace_Record("Sound_PrunePlayingList"); }

int Sound_DeleteFinishedAutoDelete() { return CallTrace_Record("Sound_DeleteFinishedAutoDelete"); }

int Sound_UpdateMusicHandles() { return CallTrace_Record("Sound_UpdateMusicHandles"); }

int Sound_RestartOutputOnDeviceChange() { return CallTrace_Record("Sound_RestartOutputOnDeviceChange"); }

}  // namespace RuZiv
