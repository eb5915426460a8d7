// The filter-graph player is not built in yet: every platform movie goes
// to the source-reader side, and a file that side cannot open is refused,
// so Movie_Open reports it as a movie that could not be opened.

#include "library/movie/win/RzMovieWin.h"
#include "library/movie/win/RzMovieWinMf.h"

namespace RuZiv {

int Movie_Win_Initialize() { return 0; }

// No temporary file is made on this path, so the flag is cleared before the open. Every result of
// the open other than -1 is reported as 0.
int Movie_Win_Open(MovieHandleData* movie, const MovieOpenOptions*, const char16_t* name, int* width,
                   int* height, int, int noSound, int async) {
  movie->WinTempFileInUse = 0;
  return Movie_Win_OpenMediaFoundation(movie, name, width, height, noSound, async) == -1 ? -1 : 0;
}

// Without a player this answers 0, where stop, seek, rate and volume answer -1.
int Movie_Win_Play(MovieHandleData* movie, int playType, int resume) {
  return movie->MfPlayer != nullptr ? Movie_WinMf_Play(movie, playType, resume) : 0;
}

int Movie_Win_Stop(MovieHandleData* movie, int keep) {
  return movie->MfPlayer != nullptr ? Movie_WinMf_Stop(movie, keep) : -1;
}

int Movie_Win_Seek(MovieHandleData* movie, int milliseconds) {
  return movie->MfPlayer != nullptr ? Movie_WinMf_Seek(movie, milliseconds) : -1;
}

int Movie_Win_SetRate(MovieHandleData* movie, double rate) {
  return movie->MfPlayer != nullptr ? Movie_WinMf_SetRate(movie, rate) : -1;
}

// Without a player there is no end to detect, so the flag goes back as it stands.
int Movie_Win_IsPlaying(MovieHandleData* movie) {
  return movie->MfPlayer != nullptr ? Movie_WinMf_IsPlaying(movie) : movie->Playing;
}

int Movie_Win_SetVolume(MovieHandleData* movie, int volume) {
  return movie->MfPlayer != nullptr ? Movie_WinMf_SetVolume(movie, volume) : -1;
}

int Movie_Win_GetTotalFrames(MovieHandleData* movie) {
  return movie->MfPlayer != nullptr ? Movie_WinMf_GetTotalFrames(movie) : -1;
}

int Movie_Win_GetPosition(MovieHandleData* movie) {
  return movie->MfPlayer != nullptr ? Movie_WinMf_GetPosition(movie) : -1;
}

// The duration is held in units of 100 ns: 166666 becomes 16666 microseconds.
std::int64_t Movie_Win_GetFrameDurationUs(MovieHandleData* movie) { return movie->WinFrameDuration / 10; }

int Movie_Win_UpdateFrame(MovieHandleData* movie, int flag) {
  if (movie->MfPlayer == nullptr) return 0;
  // The update comes before the callback, so that the callback finds the frame already brought up
  // to date. The callback runs at each update with a player, whether or not the picture changed.
  Movie_WinMf_UpdateFrame(movie, flag);
  if (movie->FrameCallback != nullptr) {
    movie->FrameCallback(movie, movie->FrameCallbackUser);
    movie->CallbackCalled = 1;
  }
  return 0;
}

// Unlike its neighbours this passes the call on without testing MfPlayer, and it answers 0
// whatever the release did.
int Movie_Win_ReleaseObjects(MovieHandleData* movie) {
  Movie_WinMf_Release(movie);
  return 0;
}

int Movie_Win_Terminate() { return 0; }

}  // namespace RuZiv
