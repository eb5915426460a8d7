#pragma once
// The filter-graph side of the platform movie players: a DirectShow graph
// plays the file on its own clock and streaming threads, plays the sound
// track through its audio renderer (the one sound output), and hands the
// pictures to the layer's renderer filter, from which each movie update
// takes the newest.

#include <cstdint>
#include <vector>

#include "library/movie/RzMovie.h"
#include "library/movie/RzMovieGraphics.h"
#include "platform/dshow/dshow.h"

namespace RuZiv {

class MovieFrameRenderer;

// The form in which the last frame was taken from the renderer.
enum class MovieDsTaken { None, Rgb, Planes };

struct MovieDsPlayer {
  // One reference each, null when none.
  dshow::IGraphBuilder* Graph = nullptr;
  dshow::IMediaControl* MediaControl = nullptr;
  dshow::IMediaSeeking* MediaSeeking = nullptr;
  dshow::IBasicAudio* BasicAudio = nullptr;
  // The movie's own reference; the graph holds another while it lives.
  MovieFrameRenderer* Renderer = nullptr;
  // The stop position in frames; its low 32 bits are the frame count.
  std::int64_t TotalFrames = 0;
  // The frame the main thread shows, copied out of the renderer at each
  // hand-over: WinFrameImage's pixels, which the streaming thread never
  // touches, so a media-type change cannot pull them away.
  std::vector<std::uint8_t> Frame;
  std::vector<std::uint8_t> LumaPlane;
  std::vector<std::uint8_t> ChromaPlane;
  // The last frame taken: its form, and as planes the two planes in the
  // buffers above, so that it can be handed over again.
  MovieDsTaken LastTaken = MovieDsTaken::None;
  MoviePlane TakenLuma{};
  MoviePlane TakenChroma{};
};

// 0 when the file plays through a filter graph (DsPlayer is set then), -1
// with the reason logged.
int Movie_Win_OpenDirectShow(MovieHandleData* movie, const char16_t* path, int* width, int* height,
                             int platformValue, int noSound, int async);
// Stage 2 of the frame update: the newest frame of the renderer into the
// movie, and the frame callback.
void Movie_Win_HandOverFrame(MovieHandleData* movie);
// The archived member open in `stream` copied to a new private temporary
// file with the extension of `path`, whose path goes to WinPath
// (WinTempFileInUse set). Closes the stream. 0, or -1.
int Movie_Win_CopyToTempFile(MovieHandleData* movie, void* stream, const char16_t* path);

}  // namespace RuZiv
