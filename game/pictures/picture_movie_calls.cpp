#include "game/pictures/picture_movie_calls.h"

#include <algorithm>
#include <climits>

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
  // Percentages come from variables. Past 10000 either way the cube is so far
  // beyond the 32-bit range that the result stops at its end anyway; the
  // bound keeps the cube within 64 bits.
  constexpr std::int64_t kQuietBound = 10000;
  const std::int64_t quiet = std::clamp<std::int64_t>(
      100 - static_cast<std::int64_t>(percent) * g_SystemState.bgmVolume / 100, -kQuietBound, kQuietBound);
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(10000 - quiet * quiet * quiet / 100, INT32_MIN, INT32_MAX));
}
