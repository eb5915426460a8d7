// Adding the sources of a stream sound: from a file read while playing,
// from a copy of a memory image, or decoded whole into a WAVE image.

#include <algorithm>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/stream/RzSoundStream.h"
#include "library/sound/stream/RzSoundStream_Timing.h"

namespace RuZiv {

namespace {

// The sources of one sound are played through a single ring, so a later source must match the
// first in each of these fields.
bool SameFormat(const SoundWaveFormat& a, const SoundWaveFormat& b) {
  return a.wFormatTag == b.wFormatTag && a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec &&
         a.nAvgBytesPerSec == b.nAvgBytesPerSec && a.nBlockAlign == b.nBlockAlign &&
         a.wBitsPerSample == b.wBitsPerSample && a.cbSize == b.cbSize;
}

// What a source made for itself, released when it cannot be added.
void ReleaseSource(StreamSource* source) {
  // The order follows who reads from whom: the converter reads the stream and the stream reads the
  // image, so each goes before what it depends on. A file source has neither sourceStream nor
  // image set, so only its converter is ended here.
  SoundConvert_Terminate(&source->converter);
  if (source->sourceStream != nullptr) source->sourceFuncs.close(source->sourceStream);
  source->sourceStream = nullptr;
  Memory_Free(source->image);
  source->image = nullptr;
}

// A memory stream over the source's image with the converter on it.
bool OpenImage(StreamSource* source, const SoundLoadSettings* settings) {
  // The table is copied into the source, and the converter is given that copy together with the
  // stream opened below.
  source->sourceFuncs = *Stream_GetMemoryFuncs();
  source->sourceStream = MemoryStream_Open(source->image, source->imageSize);
  if (source->sourceStream == nullptr) return false;
  // On failure the opened stream stays in the source. SetUpSource then calls ReleaseSource, which
  // closes it and frees the image.
  return SoundConvert_Setup(&source->converter, &source->sourceFuncs, source->sourceStream,
                            settings->converterDisable, settings->vorbisBytesPerSample,
                            settings->vorbisDecoderChoice) == 0;
}

// Takes over the image whatever the result: it is either stored in the source or freed here, so
// the caller must not free it after a false return.
bool TakeImage(StreamSource* source, void* image, std::int64_t size) {
  // A memory stream addresses at most 2 GiB.
  if (size > INT32_MAX) {
    Memory_Free(image);
    return false;
  }
  source->image = image;
  source->imageSize = static_cast<std::int32_t>(size);
  return true;
}

// Decodes the whole stream and keeps it as a WAVE image.
bool DecodeToWaveImage(StreamSource* source, const SoundLoadSettings* settings, const StreamFuncs* funcs,
                       void* stream) {
  void* encoded = nullptr;
  std::int64_t encodedSize = 0;
  // The size is checked before the cast to 32 bits that MemoryStream_Open needs further down.
  if (Sound_ReadWholeStream(funcs, stream, &encoded, &encodedSize) != 0 || encodedSize > INT32_MAX) {
    Memory_Free(encoded);
    Log_Add(u"音声データの読み込みに失敗しました");
    return false;
  }
  MemoryStream* memory = MemoryStream_Open(encoded, static_cast<std::int32_t>(encodedSize));
  SoundConvertState converter{};
  SoundWaveFormat format{};
  void* pcm = nullptr;
  std::int64_t pcmSize = 0;
  // The chain stops at the first step that fails, and the release below runs for either result.
  // The converter starts out zeroed, so it can be terminated even when its setup was never
  // reached.
  const bool converted =
      memory != nullptr &&
      SoundConvert_Setup(&converter, Stream_GetMemoryFuncs(), memory, settings->converterDisable,
                         settings->vorbisBytesPerSample, settings->vorbisDecoderChoice) == 0 &&
      SoundConvert_ConvertAll(&converter, &format, &pcm, &pcmSize) == 0;
  // Converter, then stream, then the encoded bytes: each one reads from the next. None is needed
  // once the PCM is complete.
  SoundConvert_Terminate(&converter);
  if (memory != nullptr) MemoryStream_Close(memory);
  Memory_Free(encoded);
  if (!converted) {
    Log_Add(u"音声データの変換に失敗しました");
    return false;
  }
  void* image = nullptr;
  std::int64_t imageSize = 0;
  const int built = Sound_BuildWaveImage(&image, &imageSize, &format, 18, pcm, pcmSize);
  Memory_Free(pcm);
  return built == 0 && TakeImage(source, image, imageSize);
}

// Sets the source up by its type. False after logging.
bool SetUpSource(StreamSource* source, SoundHandleData* sound, const SoundLoadSettings* settings,
                 const StreamFuncs* funcs, void* stream, int dataType, int* callerCloses) {
  // The converter reads the caller's stream directly while the sound plays, so the stream must
  // outlive this call, and callerCloses becomes 0. The other types read all they need here and
  // leave the stream to the caller.
  if (dataType == 3) {
    sound->fileStream = 1;
    *callerCloses = 0;
    if (SoundConvert_Setup(&source->converter, funcs, stream, settings->converterDisable,
                           settings->vorbisBytesPerSample, settings->vorbisDecoderChoice) != 0) {
      Log_Add(u"音声データのオープンに失敗しました");
      return false;
    }
    return true;
  }
  *callerCloses = 1;
  // Type 2 keeps the bytes as they were read and decodes them during playback. Type 0 pays for the
  // decoding now and keeps a WAVE image, which takes more memory for compressed data.
  if (dataType == 2) {
    void* image = nullptr;
    std::int64_t size = 0;
    // TakeImage runs only after a successful read, and frees the image itself if it is too large.
    if (Sound_ReadWholeStream(funcs, stream, &image, &size) != 0 || !TakeImage(source, image, size)) {
      Log_Add(u"音声データの読み込みに失敗しました");
      return false;
    }
  } else if (!DecodeToWaveImage(source, settings, funcs, stream)) {
    return false;
  }
  // Both memory types meet here with an image in the source, and from now on differ only in what
  // that image holds.
  if (!OpenImage(source, settings)) {
    ReleaseSource(source);
    Log_Add(u"音声データのオープンに失敗しました");
    return false;
  }
  return true;
}

}  // namespace

// Checks the handle, fills the next free source slot, and counts that slot only once everything
// that can be refused has passed. The first source also fixes the sound's format and makes its
// ring. May write a loop range found in the data back into settings. On success callerCloses tells
// whether the caller still has to close the stream.
int AddSreamSound(SoundLoadSettings* settings, const StreamFuncs* funcs, void* stream, int loopCount,
                  ObjectHandle handle, int dataType, int* callerCloses, ObjectHandle /*shareHandle*/,
                  int asyncCall) {
  *callerCloses = 1;
  if (Sound_Win_IsOutputStarted() == 0) return -1;
  SoundHandleData* sound = Sound_LookupHandle(handle, asyncCall);
  if (sound == nullptr) return -1;
  if (dataType == 1) dataType = 0;
  if (dataType != 0 && dataType != 2 && dataType != 3) return -1;
  // A handle without sources is accepted as it is. These checks concern only adding to a sound
  // that already has one.
  if (sound->sourceCount > 0) {
    if (sound->isStream == 0) {
      Log_Add(u"ストリーム風サウンドではないサウンドデータが渡されました in AddSreamSound\n");
      return -1;
    }
    // Buffer 0 is the ring of a stream sound, so it alone tells whether the sound is playing.
    if (SoundBuffer_IsPlaying(&sound->buffers[0]) == 1) {
      Log_Add(u"既に再生中のストリームサウンドデータにデータを追加しようとしました\n");
      return -1;
    }
    if (sound->sourceCount >= kStreamSourceSlots) {
      Log_Add(u"ストリーム風サウンドの制御データ領域がいっぱいです\n");
      return -1;
    }
  }
  // The slot after the last counted one is reset and filled. A failure further down leaves
  // sourceCount alone, so the next call starts afresh in the same slot.
  StreamSource* source = &sound->sources[sound->sourceCount];
  *source = StreamSource{};
  source->sourceDataType = dataType;
  // Plays to the end of the data. The loop point is 0 from the reset above.
  source->loopJump = -1;
  // Setup reads from the beginning, wherever the caller left the stream.
  funcs->seek(stream, 0, 0);
  if (!SetUpSource(source, sound, settings, funcs, stream, dataType, callerCloses)) return -1;
  // A range set by the caller wins over one in the data. Type 0 is left out because its converter
  // now sits on the rebuilt WAVE image, not on the original data.
  if (dataType != 0 && !SoundLoadSettings_HasLoopRange(*settings) && settings->ignoreLoopInfo == 0) {
    std::int64_t start = -1;
    std::int64_t end = -1;
    if (SoundConvert_GetLoopInfo(&source->converter, &start, &end) == 0) {
      settings->loopStartSamples = start;
      settings->loopEndSamples = end;
    }
  }
  const SoundWaveFormat& format = source->converter.outFormat;
  if (sound->sourceCount > 0 && !SameFormat(format, sound->format)) {
    ReleaseSource(source);
    Log_Add(u"フォーマットの違う音声データは同時に使うことは出来ません");
    return -1;
  }
  if (sound->sourceCount == 0) {
    sound->format = format;
    // For 44100 Hz, 16-bit stereo (176400 bytes per second) a memory source gets 256/256 s =
    // 176400 bytes, and a file source 3328/256 = 13 s = 2293200 bytes.
    const std::int64_t ringBytes = StreamTiming_RingBytes(format, dataType == 3);
    // A ring that cannot be made is not reported here: the stream then
    // cannot play.
    if (ringBytes <= INT32_MAX)
      Sound_CreateBuffers(&format, static_cast<std::int32_t>(ringBytes), 1, 1, handle, -1, asyncCall);
    sound->ringSize = static_cast<std::int32_t>(std::min<std::int64_t>(ringBytes, INT32_MAX));
    sound->frequency = static_cast<std::int32_t>(format.nSamplesPerSec);
  }
  // Stored in 8 bits, so the count has to lie within -128 to 127.
  source->loopCount = static_cast<std::int8_t>(loopCount);
  ++sound->sourceCount;
  // Summed anew over the counted sources, each taken once without its repeats. A negative size
  // counts as 0, and the divisor is at least 1 so that a zero block align cannot divide by zero.
  // 176400 bytes at block align 4 add 44100 frames.
  std::int64_t total = 0;
  for (int i = 0; i < sound->sourceCount; ++i) {
    const std::int64_t bytes = SoundConvert_GetOutputSize(&sound->sources[i].converter);
    total += std::max<std::int64_t>(bytes, 0) / std::max<std::int64_t>(format.nBlockAlign, 1);
  }
  sound->totalSamples = total;
  return 0;
}

int Sound_AddStreamFile(SoundLoadSettings* settings, const char16_t* path, int loopCount, ObjectHandle handle,
                        int dataType, ObjectHandle shareHandle, int asyncCall) {
  void* file = FileAccess_Open(path, 0, 1, 0);
  if (file == nullptr) {
    Log_Printf(u"Sound File Open Error : %s", path);
    return -1;
  }
  int callerCloses = 1;
  if (AddSreamSound(settings, Stream_GetFileFuncs(), file, loopCount, handle, dataType, &callerCloses,
                    shareHandle, asyncCall) != 0) {
    // A failed add leaves the file with this function, so callerCloses is not consulted here, even
    // though a type 3 attempt may have set it to 0.
    FileAccess_Close(file);
    Log_Printf(u"Sound File Setup Error : %s", path);
    return -1;
  }
  if (callerCloses != 0) FileAccess_Close(file);
  SoundHandleData* sound = Sound_LookupHandle(handle, asyncCall);
  // The add has already counted the new source, so it is the last one.
  if (sound != nullptr) sound->ownsSource[sound->sourceCount - 1] = 1;
  return 0;
}

int Sound_AddStreamMemory(SoundLoadSettings* settings, const void* image, std::int32_t size, int loopCount,
                          ObjectHandle handle, int dataType, ObjectHandle shareHandle, int asyncCall) {
  MemoryStream* memory = MemoryStream_Open(image, size);
  if (memory == nullptr) {
    Log_Add(u"ＷＡＶファイルのストリームイメージハンドルの作成に失敗しました \n");
    return -1;
  }
  int callerCloses = 1;
  if (AddSreamSound(settings, Stream_GetMemoryFuncs(), memory, loopCount, handle,
                    dataType == 3 ? 2 : dataType, &callerCloses, shareHandle, asyncCall) != 0) {
    MemoryStream_Close(memory);
    Log_Add(u"ＷＡＶファイルのストリームイメージのセットアップに失敗しました \n");
    return -1;
  }
  if (callerCloses != 0) MemoryStream_Close(memory);
  SoundHandleData* sound = Sound_LookupHandle(handle, asyncCall);
  if (sound != nullptr) sound->ownsSource[sound->sourceCount - 1] = 1;
  return 0;
}

}  // namespace RuZiv
