#include "library/sound/RzSoundLoad.h"

namespace RuZiv {

ObjectHandle Sound_LoadFile(const char*) { return -1; }

int Sound_GetTotalTimeMs(ObjectHandle) { return -1; }

}  // namespace RuZiv
