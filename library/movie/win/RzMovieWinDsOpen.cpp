// Opening a movie through a filter graph that ends in the layer's renderer
// filter.

#include <new>
#include <string>

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiCom.h"
#include "library/core/winapi/RzWinApiWrappers.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/movie/win/RzMovieFrameKind.h"
#include "library/movie/win/RzMovieFrameRenderer.h"
#include "library/movie/win/RzMovieWin.h"
#include "library/movie/win/RzMovieWinDs.h"

namespace RuZiv {

namespace {

// The log message of a failed open is cut to this many code units.
constexpr std::size_t kMessageUnits = 255;
// One frame's length when the duration query gives none: 1/60 s.
constexpr std::int64_t kDefaultFrameDuration = 166666;

// Takes the pointer by reference and nulls it, so a second release of the same field does nothing.
template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Undoes a partly finished open and needs DsPlayer to be set. Interfaces not yet obtained are null
// and are skipped. The player and its renderer stay, and the next open of this movie uses them
// again.
int Fail(MovieHandleData* movie, std::u16string message) {
  MovieDsPlayer* player = movie->DsPlayer;
  ReleaseInterface(player->Graph);
  ReleaseInterface(player->MediaControl);
  ReleaseInterface(player->MediaSeeking);
  ReleaseInterface(player->BasicAudio);
  if (message.size() > kMessageUnits) message.resize(kMessageUnits);
  Log_AddWide(message.c_str());
  return -1;
}

// Stores the path with backslashes. At most 1535 units are copied, so the terminator fits; a
// longer path is cut.
void CopyPathForPlatform(MovieHandleData* movie, const char16_t* path) {
  int at = 0;
  for (; path[at] != 0 && at < kMovieWinPathUnits - 1; ++at)
    movie->WinPath[at] = path[at] == u'/' ? u'\\' : path[at];
  movie->WinPath[at] = 0;
}

// The stream's length, frame count and frame duration. A stream without
// frames is refused: the frame duration divides by the count.
bool ReadStreamFacts(MovieHandleData* movie) {
  MovieDsPlayer* player = movie->DsPlayer;
  dshow::IMediaSeeking* seeking = player->MediaSeeking;
  movie->WinStreamEnd = 0;
  player->TotalFrames = 0;
  // Read while the graph still counts in media time; the same query after the format change gives
  // the end in frames.
  seeking->GetStopPosition(&movie->WinStreamEnd);
  seeking->SetTimeFormat(&dshow::TIME_FORMAT_FRAME);
  seeking->GetStopPosition(&player->TotalFrames);
  // The format must go back to media time, because the duration below and every later seek and
  // position are in units of 100 ns.
  seeking->SetTimeFormat(&dshow::TIME_FORMAT_MEDIA_TIME);
  const auto frames = static_cast<std::int32_t>(player->TotalFrames);
  std::int64_t duration = 0;
  seeking->GetDuration(&duration);
  // No division takes place on this path, so the frame count is not tested.
  if (duration == 0) {
    movie->WinFrameDuration = kDefaultFrameDuration;
    return true;
  }
  if (frames <= 0) return false;
  // A stream of 10 s with 300 frames gives 100000000 / 300 = 333333, about 33.3 ms.
  movie->WinFrameDuration = movie->WinStreamEnd / frames;
  return true;
}

// The frame image over the player's copy of the frame, black until the
// first hand-over.
bool SetUpFrameImage(MovieHandleData* movie) {
  MovieDsPlayer* player = movie->DsPlayer;
  MovieFrameRenderer* renderer = player->Renderer;
  // The graph is already connected here, so its threads may use the same fields.
  std::lock_guard<std::mutex> lock(renderer->Lock);
  // MediaTypeSet is still 0 when no picture stream was ever connected to the renderer, as with a
  // file that holds just sound.
  if (renderer->MediaTypeSet == 0 || renderer->FrameWidth <= 0 || renderer->FrameHeight <= 0) return false;
  player->Frame.assign(static_cast<std::size_t>(renderer->FramePitch) * renderer->FrameHeight, 0);
  BaseImage& image = movie->WinFrameImage;
  image.width = renderer->FrameWidth;
  image.height = renderer->FrameHeight;
  image.pitch = renderer->FramePitch;
  // The pixels remain the vector's. Assigning to Frame again may move them, which is why each
  // hand-over that fills it sets this pointer anew.
  image.pixels = player->Frame.data();
  movie->WinFrameImageBorrowed = 1;
  MovieFrameKind_InitFormat(renderer->FrameKind, movie->AlphaFrameFormat, renderer->Palette, &image.format);
  movie->FrameImage = &movie->WinFrameImage;
  return true;
}

}  // namespace

// Builds the graph in a fixed order: graph, renderer, control interfaces, file, then the facts
// read from the connected stream. Once the player exists, every failure goes through Fail, which
// releases the interfaces and logs the reason.
int Movie_Win_OpenDirectShow(MovieHandleData* movie, const char16_t* path, int* width, int* height, int, int,
                             int async) {
  WinApi_EnsureBound();
  movie->WinFrameImage.pixels = nullptr;
  movie->CallbackCalled = 0;
  if (movie->DsPlayer == nullptr) {
    movie->DsPlayer = new (std::nothrow) MovieDsPlayer();
    if (movie->DsPlayer == nullptr) return -1;
  }
  MovieDsPlayer* player = movie->DsPlayer;
  if (WinApi_CoCreateInstance(
          dshow::CLSID_FilterGraph, nullptr, win32::CLSCTX_INPROC_SERVER | win32::CLSCTX_INPROC_HANDLER,
          dshow::IID_IGraphBuilder, reinterpret_cast<void**>(&player->Graph), async) != win32::S_OK) {
    // Makes certain that Fail has no pointer to release after a failed creation.
    player->Graph = nullptr;
    return Fail(movie, u"CoCreateInstance Error : CLSID_FilterGraph\n");
  }
  if (player->Renderer == nullptr) player->Renderer = MovieFrameRenderer_Create(nullptr, nullptr);
  // The renderer has to be in the graph before RenderFile, which tries filters already present
  // when it connects the streams; added later, it would miss the pictures.
  if (player->Renderer == nullptr ||
      player->Graph->AddFilter(static_cast<dshow::IBaseFilter*>(player->Renderer), u"MovieRenderer") !=
          win32::S_OK)
    return Fail(movie, u"Could not add renderer filter to graph!\n");
  if (player->Graph->QueryInterface(dshow::IID_IBasicAudio, reinterpret_cast<void**>(&player->BasicAudio)) !=
      win32::S_OK)
    return Fail(movie, u"QueryInterface Error : IID_IBasicAudio\n");
  if (player->Graph->QueryInterface(dshow::IID_IMediaControl,
                                    reinterpret_cast<void**>(&player->MediaControl)) != win32::S_OK)
    return Fail(movie, u"QueryInterface Error : IID_IMediaControl\n");
  if (player->Graph->QueryInterface(dshow::IID_IMediaSeeking,
                                    reinterpret_cast<void**>(&player->MediaSeeking)) != win32::S_OK)
    return Fail(movie, u"QueryInterface Error : IID_IMediaSeeking\n");
  CopyPathForPlatform(movie, path);
  const std::u16string openError = std::u16string(u"Movie File Open Error : ") + path + u"\n";
  // Opened first to learn whether the path exists and whether it lies in an archive. The graph
  // opens files by name and cannot read an archive member through this stream.
  void* stream = FileAccess_Open(path, 0, 1, 0);
  if (stream == nullptr) return Fail(movie, openError);
  if (FileAccess_IsInArchive(stream) == 1) {
    // The copy also closes the stream and replaces WinPath with the temporary file's path, so
    // RenderFile below plays the copy.
    if (Movie_Win_CopyToTempFile(movie, stream, path) != 0) return Fail(movie, openError);
    if (win32::FAILED(player->Graph->RenderFile(movie->WinPath, nullptr))) {
      // The graph did not take the copy, so nothing else will need it.
      WinApi_DeleteFile(movie->WinPath);
      return Fail(movie, openError);
    }
  } else {
    // Closed before the graph opens the same file by its name.
    FileAccess_Close(stream);
    // Success codes other than S_OK pass, such as a file of which just some streams could be
    // rendered. The checks below decide whether there is a picture.
    if (win32::FAILED(player->Graph->RenderFile(movie->WinPath, nullptr))) return Fail(movie, openError);
  }
  // A stream without frames or a picture without size has nothing to show
  // and would be divided by.
  if (!ReadStreamFacts(movie) || !SetUpFrameImage(movie)) return Fail(movie, openError);
  // Either pointer may be null. The size is written on success alone, so after a failure the
  // caller's values are unchanged.
  if (width != nullptr) *width = movie->WinFrameImage.width;
  if (height != nullptr) *height = movie->WinFrameImage.height;
  return 0;
}

}  // namespace RuZiv
