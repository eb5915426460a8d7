// No platform movie player is built in yet: only Ogg Theora movies open.
// Every other file is refused here, so Movie_Open reports it as a movie
// that could not be opened, and nothing else is ever called on a record
// that these players would own.

#include "library/movie/win/RzMovieWin.h"

namespace RuZiv {

int Movie_Win_Initialize() { return 0; }

int Movie_Win_Open(MovieHandleData*, const MovieOpenOptions*, const char16_t*, int*, int*, int, int, int) {
  return -1;
}

int Movie_Win_Play(MovieHandleData*, int, int) { return 0; }

int Movie_Win_Stop(MovieHandleData*, int) { return -1; }

int Movie_Win_Seek(MovieHandleData*, int) { return -1; }

int Movie_Win_SetRate(MovieHandleData*, double) { return -1; }

int Movie_Win_IsPlaying(MovieHandleData* movie) { return movie->Playing; }

int Movie_Win_SetVolume(MovieHandleData*, int) { return -1; }

int Movie_Win_GetTotalFrames(MovieHandleData*) { return -1; }

int Movie_Win_GetPosition(MovieHandleData*) { return -1; }

std::int64_t Movie_Win_GetFrameDurationUs(MovieHandleData* movie) { return movie->WinFrameDuration / 10; }

int Movie_Win_UpdateFrame(MovieHandleData*, int) { return 0; }

int Movie_Win_ReleaseObjects(MovieHandleData*) { return 0; }

int Movie_Win_Terminate() { return 0; }

}  // namespace RuZiv
