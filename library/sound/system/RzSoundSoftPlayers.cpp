// Least bodies of the soft-sound players, which come later: there is no
// player to refill or to suspend yet.

#include "library/core/system/RzCallTrace.h"
#include "library/sound/system/RzSound.h"

namespace RuZiv {

int Sound_UpdateSoftPlayers() { return 0; }

int Sound_SuspendSoftPlayers(int /*suspend*/) { return CallTrace_Record("Sound_SuspendSoftPlayers"); }

}  // namespace RuZiv
