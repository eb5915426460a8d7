// Least bodies of the platform's converters (compressed WAVE and MP3
// through the audio compression manager, DirectShow or Media Foundation):
// none of them exists yet, so none accepts data.

#include "library/sound/convert/RzSoundConvert_Internal.h"

namespace RuZiv {

namespace {

int OpenNothing(SoundConvertState*) { return -1; }
int DecodeNothing(SoundConvertState*) { return -1; }
void SeekNothing(SoundConvertState* state, std::int64_t frame) { SoundConvert_ResetStaging(state, frame); }
std::int64_t NoOutputSize(SoundConvertState*) { return -1; }
void CloseNothing(SoundConvertState*) {}

}  // namespace

const SoundConvertReader kSoundConvertPlatformReader = {OpenNothing, DecodeNothing, SeekNothing, NoOutputSize,
                                                        CloseNothing};

int SoundConvert_Win_InitializeSystem() { return 0; }
int SoundConvert_Win_TerminateSystem() { return 0; }
int SoundConvert_Win_Open(SoundConvertState*, std::int32_t) { return -1; }

}  // namespace RuZiv
