#pragma once
// Loading sound files into "Sound" handles, and the length of a loaded sound.
//
// For now nothing loads: there are no converters yet, so every file is one
// that cannot be loaded. The loading pipeline takes over these entry points.

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

// A new "Sound" handle for the sound file (an 8-bit name in the narrow code
// page), or -1 when it cannot be loaded.
ObjectHandle Sound_LoadFile(const char* fileName);
// The sound's length in milliseconds (samples x 1000 / frequency); -1 for a
// handle that is not a loaded sound.
int Sound_GetTotalTimeMs(ObjectHandle handle);

}  // namespace RuZiv
