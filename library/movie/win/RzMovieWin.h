#pragma once
// The platform movie players: what plays a movie the Theora decoder does
// not take. Every operation takes the movie's record first.

#include <cstdint>

#include "library/movie/RzMovie.h"

namespace RuZiv {

// Code units of WinPath, the terminator among them.
inline constexpr int kMovieWinPathUnits = 1536;

// Once at the movie system's start; 0 or -1.
int Movie_Win_Initialize();
// 0, or -1 when no player can open the file. On success the record's
// FrameImage points at WinFrameImage and the frame size is known.
int Movie_Win_Open(MovieHandleData* movie, const MovieOpenOptions* options, const char16_t* name, int* width,
                   int* height, int platformValue, int noSound, int async);
int Movie_Win_Play(MovieHandleData* movie, int playType, int resume);
int Movie_Win_Stop(MovieHandleData* movie, int keep);
int Movie_Win_Seek(MovieHandleData* movie, int milliseconds);
// To the start of frame `frame`; 0 or -1.
int Movie_Win_SeekFrame(MovieHandleData* movie, int frame);
int Movie_Win_SetRate(MovieHandleData* movie, double rate);
// The Playing flag after the end check.
int Movie_Win_IsPlaying(MovieHandleData* movie);
// Volume 0-10000.
int Movie_Win_SetVolume(MovieHandleData* movie, int volume);
int Movie_Win_GetTotalFrames(MovieHandleData* movie);
int Movie_Win_GetPosition(MovieHandleData* movie);
std::int64_t Movie_Win_GetFrameDurationUs(MovieHandleData* movie);
int Movie_Win_UpdateFrame(MovieHandleData* movie, int flag);
// The device went, and the graphs' contents with it: they are written
// again at the next update. 0.
int Movie_Win_InvalidateSurface(MovieHandleData* movie);
// Gives up everything the players hold for the movie. 0.
int Movie_Win_ReleaseObjects(MovieHandleData* movie);
int Movie_Win_Terminate();

}  // namespace RuZiv
