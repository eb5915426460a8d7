#pragma once
// Loading sound files into "Sound" handles (their lengths: RzSound.h).
//
// For now nothing loads: there are no converters yet, so every file is one
// that cannot be loaded. The loading pipeline takes over this entry point.

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

// A new "Sound" handle for the sound file (an 8-bit name in the narrow code
// page), or -1 when it cannot be loaded.
ObjectHandle Sound_LoadFile(const char* fileName);

}  // namespace RuZiv
