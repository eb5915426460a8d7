#pragma once
// Internal to the platform's converters (kinds 3, 4 and 5): their states,
// the MPEG audio frame header and the entry points the dispatch of
// RzSoundConvertWin.cpp calls.

#include <cstdint>

#include "library/sound/convert/RzSoundConvert_Internal.h"
#include "platform/dshow/dshow.h"

namespace RuZiv {

enum SoundConvertPlatformKind : std::int32_t {
  kSoundConvertAcm = 3,
  kSoundConvertMemPcm = 4,
  kSoundConvertMediaFoundation = 5,
};

// Disable bits of the platform's converters.
inline constexpr std::int32_t kSoundConvertSkipAcmWave = 0x08;
inline constexpr std::int32_t kSoundConvertSkipAcmMp3 = 0x10;
inline constexpr std::int32_t kSoundConvertSkipDirectShow = 0x20;
inline constexpr std::int32_t kSoundConvertSkipMediaFoundation = 0x40;

struct Mp3FrameHeader {
  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5.
  std::int32_t version;
  // 3 Layer I, 2 Layer II, 1 Layer III.
  std::int32_t layer;
  std::int32_t bitRateKbps;
  std::int32_t sampleRate;
  std::int32_t padding;
  std::int32_t channels;
  std::int32_t samplesPerFrame;
  std::int32_t frameSize;
};

// 0; -2 when the bytes are not a frame sync; -1 for a reserved value.
int SoundConvert_Win_Mp3_ParseFrameHeader(const std::uint8_t bytes[4], Mp3FrameHeader* header);

// ACM, bound by name from "msacm32.dll".
int SoundConvert_Win_LoadAcm();
int SoundConvert_Win_UnloadAcm();
int SoundConvert_Win_AcmWave_Setup(SoundConvertState* state);
int SoundConvert_Win_AcmMp3_Setup(SoundConvertState* state);
int SoundConvert_Win_Acm_Read(SoundConvertState* state);
void SoundConvert_Win_Acm_Seek(SoundConvertState* state, std::int64_t frame);
std::int64_t SoundConvert_Win_Acm_GetOutputSize(SoundConvertState* state);
void SoundConvert_Win_Acm_Terminate(SoundConvertState* state);

// Kind 4: PCM decoded whole by a DirectShow graph, in bytes.
struct SoundConvertMemPcmState {
  // Null when none, or lost while growing.
  std::uint8_t* pcm;
  std::int64_t capacity;
  std::int64_t filled;
  std::int64_t readOffset;
};

// PCM decoded whole by a DirectShow graph.
int SoundConvert_Mp3ByDirectShow(SoundConvertState* state);
// The grabber's callback: appends the sample's PCM (the context is the
// converter state). 0.
int SoundConvert_DShow_OnSample(dshow::IMediaSample* sample, void* context);
// The first pin of the direction (with a reference), or null.
dshow::IPin* SoundConvert_DShow_FindPin(dshow::IBaseFilter* filter, int direction);
int SoundConvert_Win_MemPcm_Read(SoundConvertState* state);
void SoundConvert_Win_MemPcm_Seek(SoundConvertState* state, std::int64_t frame);
std::int64_t SoundConvert_Win_MemPcm_GetOutputSize(SoundConvertState* state);
void SoundConvert_Win_MemPcm_Terminate(SoundConvertState* state);

// A Media Foundation source reader.
int SoundConvert_Win_MF_Setup(SoundConvertState* state);
int SoundConvert_Win_MF_Read(SoundConvertState* state);
void SoundConvert_Win_MF_Seek(SoundConvertState* state, std::int64_t frame);
std::int64_t SoundConvert_Win_MF_GetOutputSize(SoundConvertState* state);
void SoundConvert_Win_MF_Terminate(SoundConvertState* state);

// The stream's size (seek to the end, tell, back to the start); -1 when it
// cannot be told.
std::int64_t SoundConvert_StreamSize(SoundConvertState* state);

}  // namespace RuZiv
