#include "game/pictures/picture_movie_calls.h"

#include "game/shell/state/system_state.h"

PictureMovieCalls NoPictureMovies() {
  PictureMovieCalls calls;
  calls.play = [](std::int32_t, int, int) { return -1; };
  calls.pause = [](std::int32_t, int) { return -1; };
  calls.seek = [](std::int32_t, std::int32_t) { return -1; };
  calls.setSpeed = [](std::int32_t, double) { return -1; };
  calls.setVolume = [](std::int32_t, std::int32_t) { return -1; };
  calls.getPosition = [](std::int32_t) { return -1; };
  calls.getState = [](std::int32_t) { return -1; };
  calls.getTotalFrames = [](std::int32_t) { return -1; };
  calls.getFrameDuration = [](std::int32_t) { return -1; };
  return calls;
}

PictureMovieCalls g_PictureMovieCalls = GraphPictureMovies();

std::int32_t MovieVolumeFor(std::int32_t percent) {
  const std::int64_t quiet = 100 - static_cast<std::int64_t>(percent) * g_SystemState.bgmVolume / 100;
  return static_cast<std::int32_t>(10000 - quiet * quiet * quiet / 100);
}
