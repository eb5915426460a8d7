// The source-reader side is not built in yet: it opens nothing, so no
// record ever has an MfPlayer and no other operation here is reached.

#include "library/movie/win/RzMovieWinMf.h"

namespace RuZiv {

int Movie_Win_OpenMediaFoundation(MovieHandleData*, const char16_t*, int*, int*, int, int) { return -1; }
int Movie_WinMf_Play(MovieHandleData*, int, int) { return -1; }
int Movie_WinMf_Stop(MovieHandleData*, int) { return -1; }
int Movie_WinMf_Seek(MovieHandleData*, int) { return -1; }
int Movie_WinMf_SetRate(MovieHandleData*, double) { return -1; }
int Movie_WinMf_IsPlaying(MovieHandleData* movie) { return movie->Playing; }
int Movie_WinMf_SetVolume(MovieHandleData*, int) { return -1; }
int Movie_WinMf_GetTotalFrames(MovieHandleData*) { return -1; }
int Movie_WinMf_GetPosition(MovieHandleData*) { return -1; }
int Movie_WinMf_UpdateFrame(MovieHandleData*, int) { return 0; }
void Movie_WinMf_Release(MovieHandleData*) {}

}  // namespace RuZiv
