// The movie calls of pictures bound to the graphics layer's movies on
// graphs. The layer answers 0 (nothing done) for a graph that shows no
// movie, where pictures expect -1; a graph carries a movie when it has a
// frame length.

#include "game/pictures/picture_movie_calls.h"
#include "library/graphics/graph/RzGraphMovie.h"

namespace {

bool ShowsMovie(std::int32_t graph) { return RuZiv::Graphics_GraphMovie_GetFrameTime(graph) > 0; }

}  // namespace

PictureMovieCalls GraphPictureMovies() {
  PictureMovieCalls calls;
  calls.play = [](std::int32_t graph, int type, int resume) {
    return ShowsMovie(graph) ? RuZiv::Graphics_GraphMovie_Play(graph, type, resume) : -1;
  };
  calls.pause = [](std::int32_t graph, int keep) {
    return ShowsMovie(graph) ? RuZiv::Graphics_GraphMovie_Pause(graph, keep) : -1;
  };
  calls.seek = [](std::int32_t graph, std::int32_t position) {
    return ShowsMovie(graph) ? RuZiv::Graphics_GraphMovie_Seek(graph, position) : -1;
  };
  calls.setSpeed = [](std::int32_t graph, double rate) {
    return ShowsMovie(graph) ? RuZiv::Graphics_GraphMovie_SetSpeed(graph, rate) : -1;
  };
  calls.setVolume = [](std::int32_t volume, std::int32_t graph) {
    return ShowsMovie(graph) ? RuZiv::Graphics_GraphMovie_SetVolume(volume, graph) : -1;
  };
  calls.getPosition = [](std::int32_t graph) {
    return ShowsMovie(graph) ? RuZiv::Graphics_GraphMovie_GetPosition(graph) : -1;
  };
  calls.getState = [](std::int32_t graph) {
    return ShowsMovie(graph) ? RuZiv::Graphics_GraphMovie_GetState(graph) : -1;
  };
  calls.getTotalFrames = [](std::int32_t graph) {
    return ShowsMovie(graph) ? RuZiv::Graphics_GraphMovie_GetTotalFrames(graph) : -1;
  };
  calls.getFrameDuration = [](std::int32_t graph) -> std::int32_t {
    const std::int64_t duration = RuZiv::Graphics_GraphMovie_GetFrameTime(graph);
    return duration > 0 ? static_cast<std::int32_t>(duration) : -1;
  };
  return calls;
}
