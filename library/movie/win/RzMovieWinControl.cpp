// Play, stop, seek, speed, volume and the stream facts of a platform
// movie: a movie with a source reader takes that side, any other the
// filter graph.

#include <algorithm>

#include "library/movie/win/RzMovieWin.h"
#include "library/movie/win/RzMovieWinDs.h"
#include "library/movie/win/RzMovieWinMf.h"

namespace RuZiv {

namespace {

// DirectShow media time counts in units of 100 ns, so a seek to 1500 ms becomes position 15000000.
constexpr std::int64_t kHundredNsPerMs = 10000;

// Null covers both a movie without a graph and one whose open failed, since a failed open releases
// the interfaces but keeps the player. The pointer is borrowed: no reference is added.
dshow::IMediaControl* Control(MovieHandleData* movie) {
  return movie->DsPlayer != nullptr ? movie->DsPlayer->MediaControl : nullptr;
}

dshow::IMediaSeeking* Seeking(MovieHandleData* movie) {
  return movie->DsPlayer != nullptr ? movie->DsPlayer->MediaSeeking : nullptr;
}

// Moves the current position and leaves the stop position alone, which is why the stop pointer may
// be null. The position is in the time format set on the graph, media time after a successful
// open.
int SeekTo(dshow::IMediaSeeking* seeking, std::int64_t position) {
  seeking->SetPositions(&position, dshow::AM_SEEKING_AbsolutePositioning, nullptr,
                        dshow::AM_SEEKING_NoPositioning);
  return 0;
}

}  // namespace

// playType and resume matter to the source reader alone; a graph runs on from where it was paused
// or last sought.
int Movie_Win_Play(MovieHandleData* movie, int playType, int resume) {
  if (movie->MfPlayer != nullptr) return Movie_WinMf_Play(movie, playType, resume);
  if (dshow::IMediaControl* control = Control(movie)) control->Run();
  return 0;
}

int Movie_Win_Stop(MovieHandleData* movie, int keep) {
  if (movie->MfPlayer != nullptr) return Movie_WinMf_Stop(movie, keep);
  dshow::IMediaControl* control = Control(movie);
  if (control == nullptr) return -1;
  // Paused, not stopped: the graph keeps its place and its frame.
  control->Pause();
  return 0;
}

int Movie_Win_Seek(MovieHandleData* movie, int milliseconds) {
  if (movie->MfPlayer != nullptr) return Movie_WinMf_Seek(movie, milliseconds);
  dshow::IMediaSeeking* seeking = Seeking(movie);
  if (seeking == nullptr) return -1;
  return SeekTo(seeking, std::int64_t{milliseconds} * kHundredNsPerMs);
}

int Movie_Win_SeekFrame(MovieHandleData* movie, int frame) {
  if (movie->MfPlayer != nullptr) return Movie_WinMf_SeekFrame(movie, frame);
  dshow::IMediaSeeking* seeking = Seeking(movie);
  if (seeking == nullptr) return -1;
  // Frame times come from the rounded frame duration: with 166666, frame 60 lies at 9999960, just
  // short of one second. The product is formed as a double and cut to whole units.
  return SeekTo(seeking, static_cast<std::int64_t>(static_cast<double>(movie->WinFrameDuration) * frame));
}

int Movie_Win_SetRate(MovieHandleData* movie, double rate) {
  if (movie->MfPlayer != nullptr) return Movie_WinMf_SetRate(movie, rate);
  dshow::IMediaSeeking* seeking = Seeking(movie);
  if (seeking == nullptr) return -1;
  seeking->SetRate(rate);
  return 0;
}

// Answers the stored flag and clears it just when the end is certain. If the graph cannot be
// asked, or does not answer with S_OK within the 1000 ms wait, the flag stays as it is.
int Movie_Win_IsPlaying(MovieHandleData* movie) {
  if (movie->MfPlayer != nullptr) return Movie_WinMf_IsPlaying(movie);
  dshow::IMediaSeeking* seeking = Seeking(movie);
  dshow::IMediaControl* control = Control(movie);
  if (seeking == nullptr || control == nullptr) return movie->Playing;
  long state = dshow::State_Stopped;
  if (control->GetState(1000, &state) != win32::S_OK) return movie->Playing;
  std::int64_t position = 0;
  seeking->GetCurrentPosition(&position);
  // A looping movie is not marked as ended here, even at its last position.
  if ((movie->PlayType & kMoviePlayLoopBit) != 0) return movie->Playing;
  // Both conditions must hold. Movie_Win_Stop pauses the graph, so a movie held that way does not
  // count as finished.
  if (position >= movie->WinStreamEnd && state == dshow::State_Stopped) {
    movie->Playing = 0;
    movie->Stopped = 1;
  }
  return movie->Playing;
}

int Movie_Win_SetVolume(MovieHandleData* movie, int volume) {
  // Clamped before the branch, so both players get a value in range.
  volume = std::clamp(volume, 0, 10000);
  if (movie->MfPlayer != nullptr) return Movie_WinMf_SetVolume(movie, volume);
  if (movie->DsPlayer == nullptr || movie->DsPlayer->BasicAudio == nullptr) return -1;
  // put_Volume takes hundredths of a decibel from -10000, silence, to 0, full volume: 7500 becomes
  // -2500, which is 25 dB down.
  movie->DsPlayer->BasicAudio->put_Volume(volume - 10000);
  return 0;
}

int Movie_Win_GetTotalFrames(MovieHandleData* movie) {
  if (movie->MfPlayer != nullptr) return Movie_WinMf_GetTotalFrames(movie);
  // A non-null result also proves that DsPlayer exists, which the next line relies on.
  if (Seeking(movie) == nullptr) return -1;
  return static_cast<std::int32_t>(movie->DsPlayer->TotalFrames);
}

int Movie_Win_GetPosition(MovieHandleData* movie) {
  if (movie->MfPlayer != nullptr) return Movie_WinMf_GetPosition(movie);
  dshow::IMediaSeeking* seeking = Seeking(movie);
  if (seeking == nullptr) return -1;
  std::int64_t position = 0;
  if (seeking->GetCurrentPosition(&position) != win32::S_OK) return -1;
  // From 100 ns units to whole milliseconds, the fraction dropped: 15009999 gives 1500.
  return static_cast<int>(static_cast<double>(position) / 10000.0);
}

std::int64_t Movie_Win_GetFrameDurationUs(MovieHandleData* movie) { return movie->WinFrameDuration / 10; }

// A source-reader movie writes its planes again at the next update; a
// filter-graph movie hands its last frame over again then (the movie's
// FrameDelivered, cleared by the caller).
int Movie_Win_InvalidateSurface(MovieHandleData* movie) {
  if (movie->MfPlayer != nullptr) Movie_WinMf_InvalidatePlanes(movie);
  return 0;
}

}  // namespace RuZiv
