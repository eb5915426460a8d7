// Playing a movie: start, stop, seek, speed and position, and the frame
// clock of Theora movies. The picture runs on the movie clock scaled by the
// playing speed; the sound track is an ordinary sound handle on the sound
// output's clock, brought together with the picture only at a start, a
// seek, a loop wrap and the end.

#include <cmath>
#include <cstdint>

#include "library/core/numeric/RzWideMath.h"
#include "library/core/system/RzCallTrace.h"
#include "library/movie/RzMovieLookup.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "library/movie/win/RzMovieWin.h"
#include "library/sound/playback/RzSoundPlayback.h"

namespace RuZiv {
namespace {

// a x b / divisor through a 128-bit product; the low 64 bits of the
// quotient.
std::uint64_t MulDivWide(std::uint64_t a, std::uint64_t b, std::uint64_t divisor) {
  const std::uint32_t aw[2] = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32)};
  const std::uint32_t bw[2] = {static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
  const std::uint32_t dw[2] = {static_cast<std::uint32_t>(divisor),
                               static_cast<std::uint32_t>(divisor >> 32)};
  std::uint32_t product[4];
  std::uint32_t quotient[2];
  Math_Mul64To128(aw, bw, product);
  Math_Div128By64(product, dw, quotient);
  return quotient[0] | (static_cast<std::uint64_t>(quotient[1]) << 32);
}

// A double cut toward zero to a factor of 65,536ths; a negative speed
// stops the clock rather than wrapping into a huge factor.
std::uint64_t Fixed16(double value) {
  const double scaled = std::trunc(value * 65536.0);
  return scaled > 0.0 ? static_cast<std::uint64_t>(scaled) : 0;
}

// The frame clock's frame at movie time `elapsedUs`: the frame rate in
// 65,536ths, so that the product stays exact in 128 bits.
std::uint64_t FrameAt(const MovieHandleData* movie, std::uint64_t elapsedUs) {
  return MulDivWide(elapsedUs, Fixed16(movie->FrameRate), 65536000000ULL);
}

// The first movie time at which the frame clock shows `frame`. Taken in
// the clock's own units: a time worked out from the exact frame length can
// fall a microsecond short of the frame when the rate is not a whole
// number (29.97), and the clock would then step back a frame, counting it
// as a wrap that restarts the sound. Kept in 64 bits: a 32-bit time wraps
// past about 35.8 minutes.
std::int64_t FrameStartUs(const MovieHandleData* movie, int frame) {
  const std::uint64_t rate = Fixed16(movie->FrameRate);
  if (frame <= 0 || rate == 0) return 0;
  std::uint64_t start = MulDivWide(static_cast<std::uint64_t>(frame), 65536000000ULL, rate);
  if (FrameAt(movie, start) < static_cast<std::uint64_t>(frame)) ++start;
  return static_cast<std::int64_t>(start);
}

void PlaySoundTrack(const MovieHandleData* movie, int playType, int restart) {
  if (movie->SoundHandle != -1) Sound_Play(movie->SoundHandle, playType, restart);
}

void StopSoundTrack(const MovieHandleData* movie) {
  if (movie->SoundHandle != -1) Sound_Stop(movie->SoundHandle, 0);
}

// Moves the movie clock on by the time since the last update and advances
// the decoder to the frame it gives; ends a movie that has shown its last
// frame and whose sound has finished.
void RunFrameClock(MovieHandleData* movie) {
  TheoraInfo info{};
  Theora_GetInfo(movie->Decoder, &info);
  const std::int64_t frameCount = info.frameCount;
  if (movie->Stopped == 1 || frameCount <= 0) return;
  const std::uint64_t now = Movie_Now();
  const std::uint64_t delta = now - movie->LastClockUs;
  if (movie->PlayRate >= 0.999999999 && movie->PlayRate <= 1.0000000001) {
    movie->ElapsedUs += static_cast<std::int64_t>(delta);
  } else {
    movie->ElapsedUs += static_cast<std::int64_t>(MulDivWide(delta, Fixed16(movie->PlayRate), 65536));
  }
  movie->LastClockUs = now;
  const std::uint64_t elapsed = movie->ElapsedUs > 0 ? static_cast<std::uint64_t>(movie->ElapsedUs) : 0;
  std::int64_t frame = static_cast<std::uint32_t>(FrameAt(movie, elapsed));
  const bool loops = (movie->PlayType & kMoviePlayLoopBit) != 0;
  if (frame >= frameCount) frame = loops ? frame % frameCount : frameCount - 1;
  const std::int64_t current = Theora_GetCurrentFrame(movie->Decoder);
  if (frame != current) {
    movie->NewFrame = 1;
    std::int64_t step = frame - current;
    if (frame < current) {
      // The clock wrapped round a looping movie: a sound shorter than the
      // picture starts again with it.
      step = frameCount - current + frame;
      if (movie->AudioOutlastsVideo == 0) PlaySoundTrack(movie, 1, 1);
    }
    Theora_AdvanceFrames(movie->Decoder, static_cast<int>(step));
    movie->FrameChangeClockUs = now;
  } else if (frame == frameCount - 1 && !loops) {
    if (movie->SoundHandle == -1 || Sound_IsPlaying(movie->SoundHandle) != 1) {
      movie->Playing = 0;
      movie->Stopped = 1;
    }
  }
}

}  // namespace

int Movie_Play(ObjectHandle handle, int playType, int resume) {
  MovieHandleData* movie = Movie_Lookup(handle);
  if (movie == nullptr) return -1;
  if (playType == -1) playType = movie->PlayType;
  if (playType == 0) playType = 1;
  if (movie->Stopped == 0 || (resume == 1 && movie->Playing == 0)) return 0;
  movie->NewFrame = 0;
  movie->Stopped = 0;
  movie->PlayType = playType;
  movie->Playing = 1;
  if (movie->IsTheora == 0) {
    Movie_Win_Play(movie, playType, resume);
    return 0;
  }
  movie->LastClockUs = Movie_Now();
  movie->ElapsedUs = FrameStartUs(movie, Theora_GetCurrentFrame(movie->Decoder));
  // A sound track longer than the picture loops on its own when the movie
  // loops; otherwise the frame clock restarts it at every wrap.
  PlaySoundTrack(movie, movie->AudioOutlastsVideo == 1 ? playType : 1, 0);
  return 0;
}

int Movie_Stop(ObjectHandle handle, int keep) {
  MovieHandleData* movie = Movie_Lookup(handle);
  if (movie == nullptr) return -1;
  if (movie->Stopped == 1) return 0;
  if (movie->IsTheora != 0) {
    StopSoundTrack(movie);
    // The frame on screen is the one of the stop time.
    Movie_UpdateFrame(handle, 0);
  } else if (Movie_Win_Stop(movie, keep) == -1) {
    return 0;
  }
  movie->Stopped = 1;
  if (keep == 0) movie->Playing = 0;
  return 0;
}

int Movie_SeekMs(ObjectHandle handle, int milliseconds) {
  MovieHandleData* movie = Movie_Lookup(handle);
  if (movie == nullptr) return -1;
  movie->NewFrame = 0;
  if (movie->IsTheora == 0) return Movie_Win_Seek(movie, milliseconds) == -1 ? -1 : 0;
  if (milliseconds >= movie->TotalTimeMs) return -1;
  Theora_SeekTime(movie->Decoder, static_cast<std::int64_t>(milliseconds) * 1000);
  movie->ElapsedUs = FrameStartUs(movie, Theora_GetCurrentFrame(movie->Decoder));
  if (movie->SoundHandle != -1) {
    if (movie->Playing == 1) StopSoundTrack(movie);
    Sound_SetPositionMs(milliseconds, movie->SoundHandle);
    if (movie->Playing == 1) PlaySoundTrack(movie, 1, 0);
  }
  return 0;
}

int Movie_SetRate(ObjectHandle handle, double rate) {
  MovieHandleData* movie = Movie_Lookup(handle);
  if (movie == nullptr) return -1;
  if (movie->IsTheora == 0) {
    Movie_Win_SetRate(movie, rate);
    return 0;
  }
  movie->PlayRate = rate;
  if (movie->SoundHandle != -1) {
    Sound_SetFrequency(static_cast<int>(std::trunc(rate * movie->SoundBaseFrequency)), movie->SoundHandle);
  }
  return 0;
}

int Movie_GetPositionMs(ObjectHandle handle) {
  MovieHandleData* movie = Movie_Lookup(handle);
  if (movie == nullptr) return -1;
  if (movie->IsTheora == 0) return Movie_Win_GetPosition(movie);
  Movie_UpdateFrame(handle, 0);
  // The product in 64 bits: frames x 1000 passes 32 bits after some hours.
  const double ms = std::trunc(
      static_cast<double>(static_cast<std::int64_t>(Theora_GetCurrentFrame(movie->Decoder)) * 1000) /
      movie->FrameRate);
  return ms >= 2147483647.0 ? 2147483647 : static_cast<int>(ms);
}

std::int64_t Movie_GetFrameDurationUs(ObjectHandle handle) {
  MovieHandleData* movie = Movie_Lookup(handle);
  if (movie == nullptr) return -1;
  if (movie->IsTheora == 0) return Movie_Win_GetFrameDurationUs(movie);
  return static_cast<std::int64_t>(std::trunc(1000000.0 / movie->FrameRate));
}

int Movie_UpdateFrame(ObjectHandle handle, int flag) {
  CallTrace_Record("Movie_UpdateFrame");
  MovieHandleData* movie = Movie_Lookup(handle);
  if (movie == nullptr) return -1;
  if (movie->IsTheora == 0) {
    Movie_Win_UpdateFrame(movie, flag);
    return 0;
  }
  RunFrameClock(movie);
  // On every update, stopped or not: the callback itself sees whether a
  // new frame is there to copy.
  if (movie->FrameCallback != nullptr) {
    movie->FrameCallback(movie, movie->FrameCallbackUser);
    movie->CallbackCalled = 1;
  }
  return 0;
}

}  // namespace RuZiv
