// Load-time pitch change and time stretch, which work on soft sounds. The
// soft sounds come later: until then none can be loaded, so the loaders
// fail before they get here, and the effects report their first step as
// failed.

#include "library/sound/load/RzSoundLoad.h"

namespace RuZiv {

ObjectHandle SoftSound_Load(const SoundLoadSettings*, const char16_t*, const void*, std::int64_t, int) {
  return -1;
}

int SoftSound_Delete(ObjectHandle) { return -1; }

int Sound_ApplyLoadTimeEffects(ObjectHandle, const SoundLoadSettings*, ObjectHandle, int, int) { return -1; }

}  // namespace RuZiv
