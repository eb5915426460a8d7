#pragma once
// What pictures ask of a graph that shows a movie: play, pause, seek, speed,
// volume, position, state and length. Every call answers -1 for a graph
// that carries no movie. The game goes to the graphics layer's movies on
// graphs; tests replace the table to script a movie.

#include <cstdint>
#include <functional>

struct PictureMovieCalls {
  // (graph, play type, loop flag)
  std::function<int(std::int32_t, int, int)> play;
  // (graph, 0)
  std::function<int(std::int32_t, int)> pause;
  // (graph, frame)
  std::function<int(std::int32_t, std::int32_t)> seek;
  // (graph, speed as a factor)
  std::function<int(std::int32_t, double)> setSpeed;
  // (volume 0-10000, graph)
  std::function<int(std::int32_t, std::int32_t)> setVolume;
  // Play position, 1 playing / 0 stopped, number of frames, microseconds
  // per frame; -1 for a graph without a movie.
  std::function<std::int32_t(std::int32_t)> getPosition;
  std::function<std::int32_t(std::int32_t)> getState;
  std::function<std::int32_t(std::int32_t)> getTotalFrames;
  std::function<std::int32_t(std::int32_t)> getFrameDuration;
};

// The calls that answer -1 to everything.
PictureMovieCalls NoPictureMovies();
// The calls of the graphics layer's movies on graphs.
PictureMovieCalls GraphPictureMovies();

extern PictureMovieCalls g_PictureMovieCalls;

// The movie volume (0-10000) for a volume of `percent` at the BGM volume of
// the system state: 10000 - trunc((100 - percent x V / 100)^3) / 100.
std::int32_t MovieVolumeFor(std::int32_t percent);
