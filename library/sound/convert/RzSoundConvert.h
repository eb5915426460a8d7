#pragma once
// The sound converter: turns a stream of encoded sound (RIFF or RF64 WAVE,
// Ogg Vorbis, Ogg Opus, or through the platform's converters) into PCM. It
// recognises the data by trying its readers in a fixed order, reports the
// PCM format, hands out PCM bytes in steps, seeks to a sample frame and
// reports the output size and the loop range stored in the data.
//
// The converter never closes the stream it reads; its owner does.

#include <cstdint>

#include "library/file/streams/RzStream.h"
#include "library/sound/buffers/RzSoundBuffer.h"

namespace RuZiv {

enum SoundConvertKind : std::int32_t {
  kSoundConvertWave = 0,
  kSoundConvertVorbis = 1,
  kSoundConvertOpus = 2,
  // 3 and up: the platform's converters.
  kSoundConvertPlatform = 3,
};

// Bits of the disable mask: each skips one reader; any other bit is the
// platform converters'.
inline constexpr std::int32_t kSoundConvertSkipWave = 1;
inline constexpr std::int32_t kSoundConvertSkipVorbis = 2;
inline constexpr std::int32_t kSoundConvertSkipOpus = 4;

struct SoundConvertWaveState {
  // Float data is read here, then narrowed into the staging buffer.
  std::uint8_t* floatBuffer;
  std::int64_t floatBufferSize;
  // Frames; -1 = none.
  std::int64_t loopStart;
  std::int64_t loopEnd;
  // The file's own format (the first 18 bytes of its "fmt " payload).
  SoundWaveFormat srcFormat;
};

struct SoundConvertVorbisState {
  std::int32_t opened;
  // The vorbisfile decoder (an OggVorbis_File), allocated while opened.
  void* file;
  std::int32_t bytesPerSample;
  std::int64_t loopStart;
  std::int64_t loopEnd;
  // 1 once the decoder reported damaged data: it is neither read nor moved
  // again (vorbisfile may divide by zero seeking in such a stream).
  std::int32_t damaged;
};

struct SoundConvertOpusState {
  std::int32_t opened;
  // The opusfile decoder (an OggOpusFile).
  void* file;
  std::int32_t blockAlign;
};

struct SoundConvertState {
  // 1 after a successful setup until terminate.
  std::int32_t convActive;
  // 1 once a decode step found no more data; cleared by every real seek.
  std::int32_t convAtEnd;
  std::int32_t convKind;
  StreamFuncs convFuncs;
  void* convStream;
  // WAVE: where the "fmt " payload and the data start, and the data's
  // bytes in whole frames of the file. Ogg Vorbis and Opus: the output size.
  std::int64_t fmtPos;
  std::int64_t fmtSize;
  std::int64_t dataPos;
  std::int64_t dataSize;
  SoundWaveFormat outFormat;
  SoundConvertWaveState wave;
  SoundConvertVorbisState vorbis;
  SoundConvertOpusState opus;
  // The platform converters' own state.
  void* platform;
  // Decoded bytes not yet handed out.
  std::uint8_t* staging;
  std::int64_t stagingSize;
  std::int64_t stagingAvail;
  std::int64_t stagingOffset;
  // Output bytes handed out since the start of the data (after a seek: the
  // seek target in output bytes).
  std::int64_t outPos;
  // The loop point in output bytes, for the platform converters.
  std::int64_t loopBackPos;
  std::int32_t vorbisBytesPerSample;
  std::int32_t vorbisDecoderChoice;
};

// -1 when already started or when the platform part fails.
int SoundConvert_InitializeSystem();
// -1 when not started or when the platform part fails.
int SoundConvert_TerminateSystem();

// `state` must be zero or terminated. 0, or -1 when no reader accepts the
// data (the stream is left at its start).
int SoundConvert_Setup(SoundConvertState* state, const StreamFuncs* funcs, void* stream,
                       std::int32_t disableBits, std::int32_t vorbisBytesPerSample,
                       std::int32_t vorbisDecoderChoice);
// Bytes delivered; 0 at the end (which sets the end flag).
std::int64_t SoundConvert_Read(SoundConvertState* state, void* buffer, std::int64_t bytes);
// Seeks within the data; a seek of less than 16 output bytes is skipped. 0.
int SoundConvert_SeekSample(SoundConvertState* state, std::int64_t frame);
int SoundConvert_GetFormat(const SoundConvertState* state, SoundWaveFormat* format);
int SoundConvert_IsAtEnd(const SoundConvertState* state);
// Bytes of PCM the whole data gives; -1 when it cannot be told.
std::int64_t SoundConvert_GetOutputSize(SoundConvertState* state);
// The loop range stored in the data (frames); 0, or -1 (both -1) when it
// has none. Either output may be null.
int SoundConvert_GetLoopInfo(const SoundConvertState* state, std::int64_t* loopStart, std::int64_t* loopEnd);
int SoundConvert_SetLoopBackPos(SoundConvertState* state, std::int64_t frame);
// All the PCM in one block from Memory_Alloc (the caller frees it). 0/-1.
int SoundConvert_ConvertAll(SoundConvertState* state, SoundWaveFormat* format, void** pcm,
                            std::int64_t* bytes);
// 0, or -1 when the state is not active (nothing is freed then).
int SoundConvert_Terminate(SoundConvertState* state);

}  // namespace RuZiv
