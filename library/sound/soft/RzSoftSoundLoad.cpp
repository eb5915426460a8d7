// Loading a soft sound: the whole file or memory image decoded by the
// sound converter into a plain soft sound.

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/numeric/RzBytes.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/file/streams/RzPath.h"
#include "library/sound/convert/RzSoundConvert.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/soft/RzSoftSoundJob.h"
#include "library/sound/soft/RzSoftSound_Internal.h"

namespace RuZiv {

namespace {

// SoftSound_Load makes a handle and then either decodes on the spot or queues a job; both ways end
// in SoftSound_LoadBody. The body opens a LoadSource, lets the converter turn the whole stream
// into one block of PCM, sets up the sound behind the handle in the converted format and copies
// the samples in. A synchronous failure deletes the handle in SoftSound_Load, while a queued one
// is dealt with when the job finishes.
constexpr int kFullPathUnits = 1024;

// The source stream of a load: a file of the file-access table or a memory
// image; closed by the destructor.
class LoadSource {
 public:
  LoadSource(const char16_t* path, const void* image, std::int64_t size) {
    if (path != nullptr) {
      funcs_ = Stream_GetFileFuncs();
      stream_ = FileAccess_Open(path, 0, 1, 0);
    } else if (size >= 0 && size <= INT32_MAX) {
      // An image size outside 0 to INT32_MAX opens nothing, so IsOpen is false and the load
      // returns -1.
      funcs_ = Stream_GetMemoryFuncs();
      stream_ = MemoryStream_Open(image, static_cast<std::int32_t>(size));
    }
  }
  ~LoadSource() {
    if (stream_ != nullptr) funcs_->close(stream_);
  }
  // A copy would close the same stream a second time in its destructor.
  LoadSource(const LoadSource&) = delete;
  LoadSource& operator=(const LoadSource&) = delete;
  bool IsOpen() const { return stream_ != nullptr; }
  const StreamFuncs* Funcs() const { return funcs_; }
  void* Stream() const { return stream_; }

 private:
  const StreamFuncs* funcs_ = nullptr;
  void* stream_ = nullptr;
};

}  // namespace

int SoftSound_LoadBody(ObjectHandle handle, const SoundLoadSettings* settings, const char16_t* path,
                       const void* image, std::int64_t size) {
  // Checked here and not only at the call, because a queued body runs later, when the output may
  // have stopped or the handle may be gone.
  if (Sound_Win_IsOutputStarted() == 0 || SoftSound_Lookup(handle, 0) == nullptr) return -1;
  // Stays open until the function returns, so it outlives the converter that reads from it.
  LoadSource source(path, image, size);
  if (!source.IsOpen()) return -1;
  SoundConvertState converter{};
  if (SoundConvert_Setup(&converter, source.Funcs(), source.Stream(), settings->converterDisable,
                         settings->vorbisBytesPerSample, settings->vorbisDecoderChoice) != 0) {
    Log_Printf(u"ソフトサウンド用の音声ファイルのＰＣＭへの変換に失敗しました");
    return -1;
  }
  SoundWaveFormat format{};
  void* pcm = nullptr;
  std::int64_t bytes = 0;
  const int converted = SoundConvert_ConvertAll(&converter, &format, &pcm, &bytes);
  SoundConvert_Terminate(&converter);
  if (converted != 0) {
    Log_Printf(u"ソフトサウンド用の音声ファイルを格納するメモリ領域の確保に失敗しました");
    return -1;
  }
  const std::int32_t align = format.nBlockAlign > 0 ? format.nBlockAlign : 1;
  // A partial last frame is dropped: 1003 bytes at 4 bytes a frame give 250 frames, and 1000 bytes
  // are copied.
  const std::int64_t frames = bytes / align;
  const int added = AddSoftSoundData(handle, kSoftSoundPlain, format.nChannels, format.wBitsPerSample,
                                     static_cast<std::int32_t>(format.nSamplesPerSec),
                                     format.wFormatTag == 3 ? 1 : 0, frames);
  if (added == 0) {
    SoftSoundHandleData* soft = SoftSound_Lookup(handle, 0);
    Bytes_Copy(soft->sampleData, pcm, static_cast<std::size_t>(frames * soft->format.nBlockAlign));
  }
  Memory_Free(pcm);
  return added;
}

ObjectHandle SoftSound_Load(const SoundLoadSettings* settings, const char16_t* path, const void* image,
                            std::int64_t size, int async) {
  const ObjectHandle handle = SoftSound_NewHandle();
  if (handle == -1) return -1;
  int result = -1;
  if (async == 0) {
    result = SoftSound_LoadBody(handle, settings, path, image, size);
  } else {
    char16_t fullPath[kFullPathUnits] = {};
    // A relative path is resolved now, so a later change of the current directory does not affect
    // the job.
    if (path != nullptr) Path_MakeFull(path, fullPath, sizeof(fullPath), nullptr);
    // A null path must stay null, since LoadSource picks the image only then; the empty buffer
    // would be taken for a file name.
    result = SoftSoundJob_QueueLoad({handle, *settings, path != nullptr ? fullPath : nullptr, image, size});
  }
  if (result != 0) {
    Handle_Delete(handle);
    return -1;
  }
  return handle;
}

}  // namespace RuZiv
