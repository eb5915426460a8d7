// The platform's converters: the try order (ACM for compressed WAVE, ACM
// for MP3, a DirectShow graph, a Media Foundation source reader), the
// dispatch of reads, seeks, sizes and the end by kind, and ACM's binding
// at the converter system's start and end.

#include "library/sound/convert/RzSoundConvertWin_Internal.h"

namespace RuZiv {

namespace {

// Serves the platform kinds 3 to 5 only. Another kind gets -1, which a reader's decode step uses
// for the end of the data.
int Decode(SoundConvertState* state) {
  switch (state->convKind) {
    case kSoundConvertAcm:
      return SoundConvert_Win_Acm_Read(state);
    case kSoundConvertMemPcm:
      return SoundConvert_Win_MemPcm_Read(state);
    case kSoundConvertMediaFoundation:
      return SoundConvert_Win_MF_Read(state);
    default:
      return -1;
  }
}

// There is no result to report, so a kind not listed here leaves the position and the staging
// counters as they were.
void Seek(SoundConvertState* state, std::int64_t frame) {
  switch (state->convKind) {
    case kSoundConvertAcm:
      SoundConvert_Win_Acm_Seek(state, frame);
      break;
    case kSoundConvertMemPcm:
      SoundConvert_Win_MemPcm_Seek(state, frame);
      break;
    case kSoundConvertMediaFoundation:
      SoundConvert_Win_MF_Seek(state, frame);
      break;
    default:
      break;
  }
}

// A kind not listed here counts as 0 bytes of output, not as an error value.
std::int64_t OutputSize(SoundConvertState* state) {
  switch (state->convKind) {
    case kSoundConvertAcm:
      return SoundConvert_Win_Acm_GetOutputSize(state);
    case kSoundConvertMemPcm:
      return SoundConvert_Win_MemPcm_GetOutputSize(state);
    case kSoundConvertMediaFoundation:
      return SoundConvert_Win_MF_GetOutputSize(state);
    default:
      return 0;
  }
}

// convKind must still name the converter that was opened, since it alone picks whose state is
// released.
void Close(SoundConvertState* state) {
  switch (state->convKind) {
    case kSoundConvertAcm:
      SoundConvert_Win_Acm_Terminate(state);
      break;
    case kSoundConvertMemPcm:
      SoundConvert_Win_MemPcm_Terminate(state);
      break;
    case kSoundConvertMediaFoundation:
      SoundConvert_Win_MF_Terminate(state);
      break;
    default:
      break;
  }
}

// The platform converters are opened through SoundConvert_Win_Open only.
int OpenThroughDispatch(SoundConvertState*) { return -1; }

}  // namespace

// The open slot has no parameter for the disable bits, so it only fails.
const SoundConvertReader kSoundConvertPlatformReader = {OpenThroughDispatch, Decode, Seek, OutputSize, Close};

// The caller's position is lost: success leaves the stream at byte 0, while a failed seek to the
// end returns before the rewind.
std::int64_t SoundConvert_StreamSize(SoundConvertState* state) {
  if (SoundConvert_StreamSeek(state, 0, 2) != 0) return -1;
  const std::int64_t size = SoundConvert_StreamTell(state);
  SoundConvert_StreamSeek(state, 0, 0);
  return size;
}

int SoundConvert_Win_InitializeSystem() {
  // The result is dropped, so the system starts even when ACM cannot be loaded.
  SoundConvert_Win_LoadAcm();
  return 0;
}

int SoundConvert_Win_TerminateSystem() { return SoundConvert_Win_UnloadAcm(); }

// The first setup that returns 0 wins and the rest are not tried. A set bit skips its converter:
// 0x18 (0x08 + 0x10) passes over both ACM tries and begins with DirectShow. convKind is not set
// here, so the winning setup must leave it set for the dispatch above.
int SoundConvert_Win_Open(SoundConvertState* state, std::int32_t disableBits) {
  state->platform = nullptr;
  if ((disableBits & kSoundConvertSkipAcmWave) == 0) {
    if (SoundConvert_Win_AcmWave_Setup(state) == 0) return 0;
    SoundConvert_StreamSeek(state, 0, 0);
  }
  if ((disableBits & kSoundConvertSkipAcmMp3) == 0) {
    // An earlier try may have read part of the stream, so each later one starts again from byte 0.
    SoundConvert_StreamSeek(state, 0, 0);
    if (SoundConvert_Win_AcmMp3_Setup(state) == 0) return 0;
  }
  if ((disableBits & kSoundConvertSkipDirectShow) == 0) {
    SoundConvert_StreamSeek(state, 0, 0);
    if (SoundConvert_Mp3ByDirectShow(state) == 0) return 0;
  }
  if ((disableBits & kSoundConvertSkipMediaFoundation) == 0) {
    SoundConvert_StreamSeek(state, 0, 0);
    if (SoundConvert_Win_MF_Setup(state) == 0) return 0;
  }
  SoundConvert_StreamSeek(state, 0, 0);
  return -1;
}

}  // namespace RuZiv
