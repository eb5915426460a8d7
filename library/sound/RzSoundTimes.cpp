// Play positions and lengths of sounds. Loading comes with the converters,
// so no handle names a loaded sound yet.

#include "library/sound/RzSound.h"

namespace RuZiv {

std::int64_t Sound_GetPositionMs(ObjectHandle) { return -1; }

std::int64_t Sound_GetTotalTimeMs(ObjectHandle) { return -1; }

}  // namespace RuZiv
