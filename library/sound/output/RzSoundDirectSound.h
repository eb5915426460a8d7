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

}  // namespace RuZiv
