#pragma once
// Sound output, as far as the layer's life cycle, pump and activation call
// it. For now every call only records itself (RzCallTrace); the sound
// subsystem fills them in.

namespace RuZiv {

int SoundConvert_InitializeSystem();
int SoundConvert_TerminateSystem();
int Sound_InitializeSystem();
int Sound_TerminateSystem();
int Sound_EndMusicFilePlayback();
// 1 suspends, 0 resumes.
int Sound_SuspendSounds(int suspend);
int Sound_SuspendSoftPlayers(int suspend);
int Sound_UpdateStreams();
int Sound_UpdateSoftPlayers();
int Sound_PrunePlayingList();
int Sound_DeleteFinishedAutoDelete();
int Sound_UpdateMusicHandles();
int Sound_RestartOutputOnDeviceChange();
// A MIDI device's notification to the window.
int Sound_Win_OnMidiNotify();

}  // namespace RuZiv
