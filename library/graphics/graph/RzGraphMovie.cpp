// The graph side of movies: the controls a game reaches through a movie's
// graph, and the frame callback that writes each new frame into it.

#include "library/graphics/graph/RzGraphMovie.h"

#include <algorithm>
#include <cstring>

#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardwareOps.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/filter/RzImageFilter.h"
#include "library/graphics/graph/RzGraphCreate.h"
#include "library/graphics/graph/RzGraphRecord.h"
#include "library/image/memimg/RzMemImg.h"
#include "library/movie/RzMovieGraphics.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "library/movie/win/RzMovieWin.h"
#include "library/sound/playback/RzSoundPlayback.h"

namespace RuZiv {
namespace {

// The movie a graph shows: -1 for an invalid graph, 0 when it shows none
// (`movie` stays -1), 1 with the movie handle.
int GraphMovie(ObjectHandle graph, ObjectHandle* movie) {
  *movie = -1;
  GraphHandleData* entry = Graphics_Graph_Lookup(graph);
  if (entry == nullptr || entry->original == nullptr) return -1;
  *movie = entry->original->movie;
  return *movie == -1 ? 0 : 1;
}

// Runs `operation` on the movie the graph shows: -1 for an invalid graph,
// 0 (nothing run) for a graph that shows no movie.
template <typename Operation>
auto WithGraphMovie(ObjectHandle graph, Operation operation) -> decltype(operation(ObjectHandle{})) {
  ObjectHandle movie = -1;
  const int found = GraphMovie(graph, &movie);
  return found <= 0 ? found : operation(movie);
}

// The same with the movie's record; -1 as well for a movie handle that is
// no longer valid.
template <typename Operation>
int WithGraphMovieRecord(ObjectHandle graph, Operation operation) {
  return WithGraphMovie(graph, [&](ObjectHandle movie) {
    MovieHandleData* record = Movie_GetHandleRecord(movie);
    return record != nullptr ? operation(record) : -1;
  });
}

// The colour half and the alpha half of a frame whose right half carries
// the alpha of its left half as grey.
void SplitFrame(const BaseImage& frame, BaseImage* colour, BaseImage* alpha) {
  *colour = frame;
  colour->width = frame.width / 2;
  *alpha = *colour;
  alpha->pixels = frame.pixels + static_cast<std::ptrdiff_t>(colour->width) * frame.format.bytesPerPixel;
}

// A frame held as a luma graph and a graph of its chroma pairs, turned
// into colour on the device straight into the graph; with the alpha in
// the right half, the left half's colour with that alpha.
int ConvertPlanesIntoGraph(const MovieHandleData* movie, ObjectHandle y, ObjectHandle uv,
                           ObjectHandle handle) {
  if (movie->AlphaInRightHalf != 0) {
    return ImageFilter_ApplyRectTo(y, handle, 0, 0, movie->Width / 2, movie->Height, 0, 0,
                                   kImageFilter_Y2uv1ToRgb_RRA, uv);
  }
  return ImageFilter_ApplyTo(y, handle, kImageFilter_Y2uv1ToRgb, uv);
}

// Frames the platform players give, and Theora frames as a base image, on
// a hardware graph: through the plane graphs when the movie has them, else
// written from the frame image.
int WriteFrameToHardwareGraph(MovieHandleData* movie, GraphHandleData* graph, ObjectHandle handle) {
  if (movie->YPlaneGraph >= 0)
    return ConvertPlanesIntoGraph(movie, movie->YPlaneGraph, movie->UVPlaneGraph, handle);
  const BaseImage* frame = movie->FrameImage;
  if (frame == nullptr || frame->pixels == nullptr) return 0;
  BaseImage colour = *frame;
  BaseImage alpha{};
  if (movie->AlphaInRightHalf != 0) SplitFrame(*frame, &colour, &alpha);
  return Graphics_Graph_WriteImageRect(graph->x, graph->y, graph->x + graph->width, graph->y + graph->height,
                                       0, 0, handle, &colour, movie->AlphaInRightHalf != 0 ? &alpha : nullptr,
                                       0, 0, 0, 0);
}

int CopyFrameToHardwareGraph(MovieHandleData* movie, GraphHandleData* graph, ObjectHandle handle) {
  if (movie->IsTheora == 0) return WriteFrameToHardwareGraph(movie, graph, handle);
  TheoraDecoder* decoder = movie->Decoder;
  void* surface = Theora_GetSurface(decoder);
  // The planes go through a pixel shader on the device; a movie that keeps
  // to the base image never makes them.
  bool planes = surface == nullptr && Movie_PlanesOnDevice() && movie->NoYuvPlanes == 0;
  int fetched = Theora_FetchFrame(decoder, surface == nullptr && !planes ? 1 : 0, planes ? 1 : 0,
                                  surface != nullptr ? 1 : 0, 0);
  if (planes && Theora_GetYPlaneGraph(decoder) < 0) {
    // The plane graphs could not be made: the frame goes as an image.
    planes = false;
    fetched = Theora_FetchFrame(decoder, 1, 0, 0, 0);
  }
  if (fetched == 0 && movie->FrameDelivered != 0) return 0;
  if (surface != nullptr && movie->AlphaInRightHalf == 0) {
    movie->FrameDelivered = 1;
    return Graphics_Hardware_UpdateMovieSurface(movie, graph);
  }
  movie->FrameDelivered = 1;
  if (planes) {
    return ConvertPlanesIntoGraph(movie, Theora_GetYPlaneGraph(decoder), Theora_GetUVPlaneGraph(decoder),
                                  handle);
  }
  return WriteFrameToHardwareGraph(movie, graph, handle);
}

// A frame of the screen's own pixel size goes in row by row; anything else
// through the converter. Rows and row bytes are held to the graph's image,
// which may be smaller than the frame.
int CopyFrameToSoftwareGraph(MovieHandleData* movie, GraphHandleData* graph) {
  if (movie->IsTheora != 0) {
    const int fetched = Theora_FetchFrame(movie->Decoder, 1, 0, 0, 0);
    if (fetched == 0 && movie->FrameDelivered != 0) return 0;
    movie->FrameDelivered = 1;
  }
  const BaseImage* frame = movie->FrameImage;
  MEMIMG* image = &graph->image.software;
  if (frame == nullptr || frame->pixels == nullptr || image->pixels == nullptr) return 0;
  const int imageBytes = image->shared->format->bytesPerPixel;
  if (frame->format.kind != kColorKindPlain || frame->format.bytesPerPixel != imageBytes ||
      movie->AlphaInRightHalf != 0) {
    BaseImage colour = *frame;
    BaseImage alpha{};
    if (movie->AlphaInRightHalf != 0) SplitFrame(*frame, &colour, &alpha);
    const int width = std::min(graph->width, colour.width);
    const int height = std::min(graph->height, colour.height);
    return MemImgFromBaseImage(&colour, movie->AlphaInRightHalf != 0 ? &alpha : nullptr, image, 0, 0, width,
                               height, 0, 0, 0) < 0
               ? -1
               : 0;
  }
  const int bits = Graphics_Screen_GetColorBits();
  if (bits != 8 && bits != 16 && bits != 32) return 0;
  const int rows = std::min(frame->height, image->height);
  const std::size_t rowBytes =
      static_cast<std::size_t>(std::min(frame->width, image->width)) * static_cast<std::size_t>(bits / 8);
  for (int row = 0; row < rows; ++row) {
    std::memcpy(image->pixels + static_cast<std::ptrdiff_t>(row) * image->shared->pitch,
                frame->pixels + static_cast<std::ptrdiff_t>(row) * frame->pitch, rowBytes);
  }
  return 0;
}

}  // namespace

int Graphics_GraphMovie_UpdateFrame(MovieHandleData* movie, std::intptr_t graph) {
  const auto handle = static_cast<ObjectHandle>(graph);
  GraphHandleData* entry = Graphics_Graph_Lookup(handle);
  if (entry == nullptr || entry->original == nullptr) return -1;
  if (entry->original->request.hardware != 0) return CopyFrameToHardwareGraph(movie, entry, handle);
  return CopyFrameToSoftwareGraph(movie, entry);
}

void Graphics_GraphMovie_BringUpToDate(const GraphHandleData* graph) {
  if (graph == nullptr || graph->original == nullptr || graph->original->movie == -1) return;
  Movie_UpdateFrame(graph->original->movie, 0);
}

int Graphics_GraphMovie_Play(ObjectHandle graph, int playType, int resumeOnly) {
  return WithGraphMovie(graph, [&](ObjectHandle movie) { return Movie_Play(movie, playType, resumeOnly); });
}

int Graphics_GraphMovie_Pause(ObjectHandle graph, int keepResume) {
  return WithGraphMovie(graph, [&](ObjectHandle movie) { return Movie_Stop(movie, keepResume); });
}

int Graphics_GraphMovie_Seek(ObjectHandle graph, int milliseconds) {
  return WithGraphMovie(graph, [&](ObjectHandle movie) { return Movie_SeekMs(movie, milliseconds); });
}

int Graphics_GraphMovie_SetSpeed(ObjectHandle graph, double rate) {
  return WithGraphMovie(graph, [&](ObjectHandle movie) { return Movie_SetRate(movie, rate); });
}

int Graphics_GraphMovie_GetState(ObjectHandle graph) {
  return WithGraphMovieRecord(graph, [](MovieHandleData* movie) {
    return movie->IsTheora != 0 ? movie->Playing : Movie_Win_IsPlaying(movie);
  });
}

int Graphics_GraphMovie_SetVolume(int volume, ObjectHandle graph) {
  return WithGraphMovieRecord(graph, [&](MovieHandleData* movie) {
    if (movie->IsTheora != 0) {
      Sound_SetVolumeDbScale(volume, movie->SoundHandle);
    } else {
      Movie_Win_SetVolume(movie, volume);
    }
    return 0;
  });
}

int Graphics_GraphMovie_GetTotalFrames(ObjectHandle graph) {
  return WithGraphMovieRecord(graph, [](MovieHandleData* movie) {
    return movie->IsTheora != 0 ? movie->FrameCount : Movie_Win_GetTotalFrames(movie);
  });
}

int Graphics_GraphMovie_GetPosition(ObjectHandle graph) {
  return WithGraphMovie(graph, [](ObjectHandle movie) { return Movie_GetPositionMs(movie); });
}

std::int64_t Graphics_GraphMovie_GetFrameTime(ObjectHandle graph) {
  return WithGraphMovie(graph, [](ObjectHandle movie) { return Movie_GetFrameDurationUs(movie); });
}

}  // namespace RuZiv
