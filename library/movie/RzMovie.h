#pragma once
// Movies: objects of the layer named by "Movie" handles. A movie is opened
// from a file or a file image in memory for the graph that shows it, and
// decoded by the layer's own Ogg Theora decoder, or else by the platform's
// movie players (library/movie/win). The movie keeps its frame clock, plays
// its sound track as a sound handle, and hands every frame clock update to
// the graph through its frame callback.
//
// Handles are checked first by every operation: an invalid one gives -1
// (null for Movie_GetHandleRecord); a handle whose asynchronous open is
// still running is waited for.

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/image/base/RzBaseImage.h"

namespace RuZiv {

struct TheoraDecoder;
struct MovieMfPlayer;
struct MovieDsPlayer;
struct MovieHandleData;

// Handed to Movie_Open. Nothing in the player sets the settings behind
// them, so every movie opens with all three 0.
struct MovieOpenOptions {
  // The right half of each frame carries the alpha of the left half; the
  // graph is made half as wide as the frame.
  std::int32_t AlphaInRightHalf;
  // The platform players keep their frame image with an alpha channel.
  std::int32_t AlphaFrameFormat;
  // The Theora decoder builds no Y and UV plane graphs.
  std::int32_t NoYuvPlanes;
};

// Called with the movie's record and the registered value at every frame
// clock update of a Theora movie; the callback decides itself whether a
// new frame is to be copied. Its result (0, or -1 for a failed copy) is
// not read: the graph keeps its previous frame.
using MovieFrameCallback = int (*)(MovieHandleData* movie, std::intptr_t value);

// PlayType bit: the movie loops.
inline constexpr std::int32_t kMoviePlayLoopBit = 2;
// Frames the Theora decoder keeps decoded ahead.
inline constexpr int kMovieTheoraStockSize = 20;

struct MovieHandleData {
  HandleEntryHeader header;
  ObjectHandle GraphHandle;
  // Of the last start: 1 once in the background, with the loop bit 3.
  std::int32_t PlayType;
  // 1 when Decoder plays it, 0 when the platform players do.
  std::int32_t IsTheora;
  TheoraDecoder* Decoder;
  // Microsecond clock reading of the last frame clock update.
  std::uint64_t LastClockUs;
  // Movie time in microseconds.
  std::int64_t ElapsedUs;
  std::int32_t TotalTimeMs;
  std::int32_t FrameCount;
  // A file stream or a MemoryStream (by StreamIsMemory), owned while
  // Decoder is.
  void* Stream;
  std::int32_t StreamIsMemory;
  double FrameRate;
  // The sound track is longer than the picture.
  std::int32_t AudioOutlastsVideo;
  // Set by the graph's frame callback once a frame is in the graph.
  std::int32_t FrameDelivered;
  // -1 when the movie has no sound track.
  ObjectHandle SoundHandle;
  std::int32_t SoundBaseFrequency;
  std::int32_t SoundTotalTimeMs;
  double PlayRate;
  std::uint64_t FrameChangeClockUs;
  // The platform players: the stream's end in 100-ns units.
  std::int64_t WinStreamEnd;
  std::int32_t Width;
  std::int32_t Height;
  std::int32_t AlphaInRightHalf;
  std::int32_t AlphaFrameFormat;
  std::int32_t NoYuvPlanes;
  // 1 from a start until the end, or until a stop without keep.
  std::int32_t Playing;
  // 1 while the movie clock does not run.
  std::int32_t Stopped;
  std::int32_t CallbackCalled;
  // The platform players' current frame; its pixels are borrowed from the
  // player when WinFrameImageBorrowed is set.
  BaseImage WinFrameImage;
  std::int32_t WinFrameImageBorrowed;
  // The last clock update moved to another frame.
  std::int32_t NewFrame;
  // The decoder's frame image, or WinFrameImage.
  BaseImage* FrameImage;
  // Plane graphs of the platform players; -1 when none.
  ObjectHandle YPlaneGraph;
  ObjectHandle UVPlaneGraph;
  MovieFrameCallback FrameCallback;
  std::intptr_t FrameCallbackUser;
  // The platform players' own state (null when none): a movie with a
  // source-reader player takes that side of every operation, any other
  // platform movie the filter-graph side. Then the length of one frame in
  // 100-ns units, and the private copy of an archived movie.
  MovieMfPlayer* MfPlayer;
  MovieDsPlayer* DsPlayer;
  std::int64_t WinFrameDuration;
  std::int32_t WinTempFileInUse;
  char16_t* WinPath;
};

// Registers the "Movie" handle type: -1 when it is registered already or
// the platform players' start fails.
int Movie_InitializeSystem();
// Deletes every movie and unregisters the type: -1 when not registered.
int Movie_TerminateSystem();

// The handle type's create and delete callbacks.
int Movie_InitHandleRecord(HandleEntryHeader* entry);
int Movie_ReleaseHandleRecord(HandleEntryHeader* entry);

// Opens the movie shown in `graph` from the UTF-16 file `name`, or (name
// null) from the file image `image` of `size` bytes, which must outlive the
// movie. The frame size goes to *width and *height when given;
// `platformValue` is handed to the platform players unread; `noSound`
// opens no sound track; `async` runs the open as the handle's pending job.
// The movie opens stopped on its first frame. A handle, or -1.
ObjectHandle Movie_Open(ObjectHandle graph, const MovieOpenOptions* options, const char16_t* name,
                        const void* image, int size, int* width, int* height, int platformValue, int noSound,
                        int async);
// Starts or resumes: play type -1 keeps the last, 0 counts as 1; with
// `resume` only a movie still marked playing starts. A movie already
// running is left as it is.
int Movie_Play(ObjectHandle movie, int playType, int resume);
// Stops; with `keep` the movie stays marked playing so that a resume
// restarts it.
int Movie_Stop(ObjectHandle movie, int keep);
int Movie_SeekMs(ObjectHandle movie, int milliseconds);
// The playing speed (1.0 normal); a sound track's pitch follows it.
int Movie_SetRate(ObjectHandle movie, double rate);
int Movie_GetPositionMs(ObjectHandle movie);
// One frame's length in microseconds.
std::int64_t Movie_GetFrameDurationUs(ObjectHandle movie);
// Runs the movie's frame clock and its frame callback; called before every
// draw of the movie's graph. `flag` is for the platform players.
int Movie_UpdateFrame(ObjectHandle movie, int flag);
int Movie_SetFrameCallback(ObjectHandle movie, MovieFrameCallback callback, std::intptr_t value);
// The movie's record, or null.
MovieHandleData* Movie_GetHandleRecord(ObjectHandle movie);
// Copies the open options the graph loads use into `options`; returns it.
MovieOpenOptions* Movie_GetOpenOptions(MovieOpenOptions* options);
// The device went, and with it the contents of the movie's graph and
// plane graphs: the next frame update writes the current frame into them
// again (a Theora decoder's frame surface is made again too), also while
// the movie is paused.
int Movie_InvalidateSurface(ObjectHandle movie);
// Window deactivation and activation: every live movie stopped with keep,
// then resumed. -1 when the type is not registered.
int Movie_SuspendAll();
int Movie_ResumeAll();

// The microsecond clock movies run on; tests put in a fake one (null
// restores the layer's clock).
using MovieClock = std::uint64_t (*)();
void Movie_SetClock(MovieClock clock);

}  // namespace RuZiv
