// Least body of the Media Foundation converter.

#include "library/sound/convert/RzSoundConvertWin_Internal.h"

namespace RuZiv {

int SoundConvert_Win_MF_Setup(SoundConvertState*) { return -1; }
int SoundConvert_Win_MF_Read(SoundConvertState*) { return -1; }
void SoundConvert_Win_MF_Seek(SoundConvertState* state, std::int64_t frame) { SoundConvert_ResetStaging(state, frame); }
std::int64_t SoundConvert_Win_MF_GetOutputSize(SoundConvertState*) { return 0; }
void SoundConvert_Win_MF_Terminate(SoundConvertState*) {}

}  // namespace RuZiv
