// Least body of the DirectShow MP3 decoding: no graph can be built yet, so
// it accepts nothing and the search goes on to Media Foundation.

#include "library/sound/convert/RzSoundConvertWin_Internal.h"

namespace RuZiv {

int SoundConvert_Mp3ByDirectShow(SoundConvertState*) { return -1; }
int SoundConvert_Win_MemPcm_Read(SoundConvertState*) { return -1; }
void SoundConvert_Win_MemPcm_Seek(SoundConvertState* state, std::int64_t frame) { SoundConvert_ResetStaging(state, frame); }
std::int64_t SoundConvert_Win_MemPcm_GetOutputSize(SoundConvertState*) { return 0; }
void SoundConvert_Win_MemPcm_Terminate(SoundConvertState*) {}

}  // namespace RuZiv
