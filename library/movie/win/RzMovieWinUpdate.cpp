// The frame update of a platform movie: the source reader's step, the
// filter graph's newest frame, and the end of the stream.

#include "library/movie/win/RzMovieWin.h"
#include "library/movie/win/RzMovieWinDs.h"
#include "library/movie/win/RzMovieWinMf.h"

namespace RuZiv {

namespace {

// The graph plays on past nothing: its end is found by position. A looping
// movie starts again from the top, any other is paused and marked stopped.
void CheckStreamEnd(MovieHandleData* movie) {
  MovieDsPlayer* player = movie->DsPlayer;
  std::int64_t position = 0;
  player->MediaSeeking->GetCurrentPosition(&position);
  if (position < movie->WinStreamEnd) return;
  if ((movie->PlayType & kMoviePlayLoopBit) != 0) {
    std::int64_t start = 0;
    player->MediaSeeking->SetPositions(&start, dshow::AM_SEEKING_AbsolutePositioning, nullptr,
                                       dshow::AM_SEEKING_NoPositioning);
    player->MediaControl->Run();
    return;
  }
  player->MediaControl->Pause();
  movie->Playing = 0;
  movie->Stopped = 1;
}

}  // namespace

int Movie_Win_UpdateFrame(MovieHandleData* movie, int flag) {
  if (movie->MfPlayer != nullptr) {
    Movie_WinMf_UpdateFrame(movie, flag);
    if (movie->FrameCallback != nullptr) {
      movie->FrameCallback(movie, movie->FrameCallbackUser);
      movie->CallbackCalled = 1;
    }
  }
  MovieDsPlayer* player = movie->DsPlayer;
  if (player == nullptr) return 0;
  if (player->Graph != nullptr) Movie_Win_HandOverFrame(movie);
  if (player->MediaSeeking != nullptr && player->MediaControl != nullptr) CheckStreamEnd(movie);
  return 0;
}

}  // namespace RuZiv
