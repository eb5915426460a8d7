#pragma once
// The source-reader side of the platform movie players: it decodes frames
// on demand on the caller's thread. Movie_Win_Open tries it first; every
// other operation comes here for a movie whose MfPlayer is set.

#include <cstdint>

#include "library/movie/RzMovie.h"

namespace RuZiv {

// 0 when the file opened (MfPlayer is set then), -1 when this side cannot
// play it and the filter-graph side should be tried.
int Movie_Win_OpenMediaFoundation(MovieHandleData* movie, const char16_t* path, int* width, int* height,
                                  int noSound, int async);
int Movie_WinMf_Play(MovieHandleData* movie, int playType, int resume);
int Movie_WinMf_Stop(MovieHandleData* movie, int keep);
int Movie_WinMf_Seek(MovieHandleData* movie, int milliseconds);
// Puts the reader, the clock and the sound at `frame`; -1 past the end.
int Movie_WinMf_SeekFrame(MovieHandleData* movie, int frame);
int Movie_WinMf_SetRate(MovieHandleData* movie, double rate);
int Movie_WinMf_IsPlaying(MovieHandleData* movie);
int Movie_WinMf_SetVolume(MovieHandleData* movie, int volume);
int Movie_WinMf_GetTotalFrames(MovieHandleData* movie);
int Movie_WinMf_GetPosition(MovieHandleData* movie);
// The plane graphs no longer hold the current frame.
void Movie_WinMf_InvalidatePlanes(MovieHandleData* movie);
// Stage 1 of the frame update: the timing and the frame step.
int Movie_WinMf_UpdateFrame(MovieHandleData* movie, int flag);
// Gives up what this side holds for the movie and clears MfPlayer.
void Movie_WinMf_Release(MovieHandleData* movie);

}  // namespace RuZiv
