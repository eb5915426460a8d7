// Least bodies of the DirectSound output.

#include "library/sound/output/RzSoundDirectSound.h"

#include "library/sound/output/RzSoundWin.h"

namespace RuZiv {

int Sound_Win_StartDirectSound() { return -1; }

int Sound_Win_ShutdownDirectSound() {
  g_SoundOutput.outputStarted = nullptr;
  return 0;
}

}  // namespace RuZiv
