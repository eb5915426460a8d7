// The controls of a source-reader movie: start, stop, seek by time or
// frame, speed, volume, and what callers ask of it.

#include <cmath>

#include "library/movie/RzMovieLookup.h"
#include "library/movie/win/RzMovieWinMf.h"
#include "library/movie/win/RzMovieWinMf_Internal.h"
#include "library/sound/playback/RzSoundPlayback.h"

namespace RuZiv {
namespace {

bool SetReaderPosition(MovieMfPlayer* player, std::int64_t hundredNs) {
  mmdevice::PROPVARIANT position{};
  position.vt = mf::VT_I8;
  position.uhVal = static_cast<std::uint64_t>(hundredNs);
  return player->SourceReader->SetCurrentPosition(mf::GUID_NULL, position) == win32::S_OK;
}

// After the reader moved to `frame`: the clock to the frame's start, the
// read state forgotten, the sound track moved with it.
void MoveTo(MovieHandleData* movie, std::int32_t frame) {
  MovieMfPlayer* player = movie->MfPlayer;
  player->CurrentFrame = frame;
  player->PositionUs = MovieMf_FrameStartUs(player, frame);
  player->LastSampleTime = -1;
  player->LastDecodedFrame = -1;
  player->RgbReady = 0;
  player->PlanesReady = 0;
  if (player->Sound == -1) return;
  if (movie->Playing != 0) Sound_Stop(player->Sound, 0);
  Sound_SetPositionMs(player->PositionUs / 1000, player->Sound);
  if (movie->Playing != 0) Sound_Play(player->Sound, 1, 0);
}

}  // namespace

void Movie_WinMf_InvalidatePlanes(MovieHandleData* movie) { movie->MfPlayer->PlanesReady = 0; }

int Movie_WinMf_Play(MovieHandleData* movie, int /*playType*/, int /*resume*/) {
  MovieMfPlayer* player = movie->MfPlayer;
  MovieMf_MakeCurrentFrame(movie, 0);
  if (player->Sound != -1) Sound_Play(player->Sound, 1, 0);
  player->LastClockUs = Movie_Now();
  player->PositionUs = MovieMf_FrameStartUs(player, player->CurrentFrame);
  return 0;
}

int Movie_WinMf_Stop(MovieHandleData* movie, int /*keep*/) {
  MovieMfPlayer* player = movie->MfPlayer;
  if (player->Sound != -1) Sound_Stop(player->Sound, 0);
  // Still marked playing: the clock takes its last step to the stop time.
  Movie_UpdateFrame(movie->header.handle, 0);
  return 0;
}

int Movie_WinMf_Seek(MovieHandleData* movie, int milliseconds) {
  MovieMfPlayer* player = movie->MfPlayer;
  if (milliseconds < 0) return -1;
  const std::int64_t frame = MovieMf_FrameAtUs(player, static_cast<std::int64_t>(milliseconds) * 1000);
  if (frame >= player->TotalFrames) return -1;
  if (!SetReaderPosition(player, static_cast<std::int64_t>(milliseconds) * 10000)) return -1;
  MoveTo(movie, static_cast<std::int32_t>(frame));
  MovieMf_MakeCurrentFrame(movie, 0);
  return 0;
}

int Movie_WinMf_SeekFrame(MovieHandleData* movie, int frame) {
  MovieMfPlayer* player = movie->MfPlayer;
  if (frame < 0 || frame >= player->TotalFrames) return -1;
  const std::uint64_t time =
      static_cast<std::uint64_t>(frame) * player->FrameRateDen * 10000000ULL / player->FrameRateNum;
  if (!SetReaderPosition(player, static_cast<std::int64_t>(time))) return -1;
  // No frame is made here: the next advance reads from the new place.
  MoveTo(movie, frame);
  return 0;
}

int Movie_WinMf_SetRate(MovieHandleData* movie, double rate) {
  MovieMfPlayer* player = movie->MfPlayer;
  player->Rate = rate;
  if (player->Sound != -1) {
    Sound_SetFrequency(static_cast<int>(std::trunc(rate * player->SoundBaseFrequency)), player->Sound);
  }
  return 0;
}

int Movie_WinMf_IsPlaying(MovieHandleData* movie) { return movie->Playing; }

int Movie_WinMf_SetVolume(MovieHandleData* movie, int volume) {
  volume = volume < 0 ? 0 : volume > 10000 ? 10000 : volume;
  if (movie->MfPlayer->Sound != -1) Sound_SetVolumeDbScale(volume, movie->MfPlayer->Sound);
  return 0;
}

int Movie_WinMf_GetTotalFrames(MovieHandleData* movie) { return movie->MfPlayer->TotalFrames; }

int Movie_WinMf_GetPosition(MovieHandleData* movie) {
  Movie_UpdateFrame(movie->header.handle, 0);
  const MovieMfPlayer* player = movie->MfPlayer;
  const std::int64_t ms =
      static_cast<std::int64_t>(player->CurrentFrame) * player->FrameRateDen * 1000 / player->FrameRateNum;
  return static_cast<std::int32_t>(ms);
}

}  // namespace RuZiv
