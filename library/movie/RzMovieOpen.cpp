// Opening a movie: the Theora decoder first, with the sound track as a
// sound handle on the same file or image; the platform players for any
// other file.

#include <cmath>
#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/core/log/RzLog.h"
#include "library/core/system/RzCallTrace.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/file/streams/RzStream.h"
#include "library/movie/RzMovieLookup.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "library/movie/win/RzMovieWin.h"
#include "library/sound/convert/RzSoundConvert.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/load/RzSoundLoadSettings.h"
#include "library/sound/playback/RzSoundPlayback.h"

namespace RuZiv {
namespace {

std::int32_t ClampToInt32(std::int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// The Vorbis track of the movie's file or image as a sound handle that
// only the Ogg Vorbis reader may open and that survives the game's delete
// of all sounds; -1 when the movie has none.
ObjectHandle OpenSoundTrack(const char16_t* name, const void* image, int size, int async) {
  SoundLoadSettings settings{};
  Sound_GetLoadSettings(&settings);
  settings.keepOnDeleteAll = 1;
  settings.dataType = name != nullptr ? kSoundDataStreamFile : kSoundDataStreamMemory;
  settings.converterDisable = ~kSoundConvertSkipVorbis;
  settings.vorbisDecoderChoice = 1;
  if (name != nullptr) return Sound_LoadFileWithSettings(&settings, name, 1, -1, 0, async);
  return Sound_LoadMemoryImageWithSettings(&settings, 1, -1, image, size, 1, -1, 0, async);
}

// Fills the record of a movie the Theora decoder took.
void SetUpTheoraMovie(MovieHandleData* movie, const char16_t* name, const void* image, int size, int* width,
                      int* height, int noSound, int async) {
  TheoraInfo info{};
  Theora_GetInfo(movie->Decoder, &info);
  movie->Width = info.width;
  movie->Height = info.height;
  if (width != nullptr) *width = info.width;
  if (height != nullptr) *height = info.height;
  movie->FrameRate = info.frameRate;
  movie->FrameCount = info.frameCount;
  // The decoder refuses a zero frame rate, so the division is safe.
  movie->TotalTimeMs =
      ClampToInt32(static_cast<std::int64_t>(std::trunc(1000.0 / info.frameRate * info.frameCount)));
  movie->SoundHandle = noSound != 0 ? -1 : OpenSoundTrack(name, image, size, async);
  if (movie->SoundHandle != -1) {
    movie->SoundTotalTimeMs = ClampToInt32(Sound_GetTotalTimeMs(movie->SoundHandle));
    movie->SoundBaseFrequency = Sound_GetFrequency(movie->SoundHandle);
    movie->AudioOutlastsVideo = movie->SoundTotalTimeMs > movie->TotalTimeMs ? 1 : 0;
  }
  movie->PlayRate = 1.0;
  movie->IsTheora = 1;
  movie->FrameImage = Theora_GetFrameImage(movie->Decoder);
}

// Opens the stream the Theora decoder reads; false when the file can't be
// opened.
bool OpenStream(MovieHandleData* movie, const char16_t* name, const void* image, int size,
                const StreamFuncs** funcs) {
  if (name != nullptr) {
    movie->Stream = FileAccess_Open(name, 0, 1, 0);
    movie->StreamIsMemory = 0;
    *funcs = Stream_GetFileFuncs();
  } else {
    movie->Stream = MemoryStream_Open(image, size);
    movie->StreamIsMemory = 1;
    *funcs = Stream_GetMemoryFuncs();
  }
  return movie->Stream != nullptr;
}

// Tries the Theora decoder; on failure leaves no stream behind.
bool OpenTheora(MovieHandleData* movie, const char16_t* name, const void* image, int size, int async) {
  const StreamFuncs* funcs = nullptr;
  if (!OpenStream(movie, name, image, size, &funcs)) {
    movie->Stream = nullptr;
    return false;
  }
  movie->Decoder = Theora_Open(funcs, movie->Stream, kMovieTheoraStockSize, movie->NoYuvPlanes, async);
  if (movie->Decoder != nullptr) return true;
  movie->FrameDelivered = 0;
  funcs->close(movie->Stream);
  movie->Stream = nullptr;
  return false;
}

}  // namespace

ObjectHandle Movie_Open(ObjectHandle graph, const MovieOpenOptions* options, const char16_t* name,
                        const void* image, int size, int* width, int* height, int platformValue, int noSound,
                        int async) {
  CallTrace_Record("Movie_Open");
  const ObjectHandle handle = Handle_Create(kHandleType_Movie, async != 0 ? 1 : 0, -1);
  if (handle == -1) return -1;
  auto* movie = reinterpret_cast<MovieHandleData*>(Handle_Lookup(handle));
  const auto fail = [&](const char* message) {
    if (message != nullptr) Log_AddShiftJis(message);
    Handle_EndCallCount(handle, async != 0 ? 1 : 0, true);
    return -1;
  };
  if (movie == nullptr) return fail(nullptr);
  movie->GraphHandle = graph;
  if (options != nullptr) {
    movie->AlphaInRightHalf = options->AlphaInRightHalf;
    movie->AlphaFrameFormat = options->AlphaFrameFormat;
    movie->NoYuvPlanes = options->NoYuvPlanes;
  }
  if (OpenTheora(movie, name, image, size, async)) {
    SetUpTheoraMovie(movie, name, image, size, width, height, noSound, async);
  } else if (name == nullptr) {
    return fail("ムービーファイルオープン処理時に失敗しました\n");
  } else if (Movie_Win_Open(movie, options, name, width, height, platformValue, noSound, async) == -1) {
    return fail("ムービーファイルオープン処理時にエラーが発生しました\n");
  } else {
    movie->FrameImage = &movie->WinFrameImage;
    movie->Width = movie->WinFrameImage.width;
    movie->Height = movie->WinFrameImage.height;
  }
  movie->NewFrame = 0;
  movie->Stopped = 1;
  movie->Playing = 0;
  movie->PlayType = 1;
  if (async != 0) Handle_EndAsync(handle);
  return handle;
}

}  // namespace RuZiv
