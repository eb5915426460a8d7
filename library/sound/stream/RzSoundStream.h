#pragma once
// Internal: what the handles need of the stream sounds, which come later.

#include "library/sound/system/RzSoundState.h"

namespace RuZiv {

// Stops a stream sound and releases its sources and its ring buffer;
// unlinks it from the stream list.
void SoundStream_Release(SoundHandleData* sound);

}  // namespace RuZiv
