#pragma once
// The DirectSound output, used when WASAPI cannot be started: the
// DirectSound object (held in g_SoundOutput.outputStarted), its primary
// buffer in the format the device offers, and a looping buffer of silence
// that keeps the device playing from the start to the end of the output.

#include "platform/dsound/dsound.h"

namespace RuZiv {

// 0, or -1 when DirectSound cannot be started (nothing is left behind).
int Sound_Win_StartDirectSound();
// 0.
int Sound_Win_ShutdownDirectSound();
// The DirectSound object while it is the output, else null.
dsound::IDirectSound* Sound_Win_DirectSound();
// A secondary buffer of `ds` as `description` asks for it, its flags set
// here: with every control, or without frequency control and global focus
// when the device refuses that. Null when neither can be made.
dsound::IDirectSoundBuffer* Sound_Win_CreateDirectSoundBuffer(dsound::IDirectSound* ds,
                                                              dsound::DSBUFFERDESC* description);

}  // namespace RuZiv
