/*
 * Returns -1 for every name, null included, without reading it.
 */
#include "library/sound/RzSoundLoad.h"

namespace RuZiv {

ObjectHandle Sound_LoadFile(const char*) { return -1; }

}  // namespace RuZiv
