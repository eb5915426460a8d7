// The frame clock of a source-reader movie: the play position runs on the
// movie clock scaled by the speed, and frames are read only when it moves
// to another frame. The sound track runs on its own clock; the two meet
// at a start, a seek, a loop wrap and the end.

#include <cmath>

#include "library/movie/RzMovieLookup.h"
#include "library/movie/win/RzMovieWinMf.h"
#include "library/movie/win/RzMovieWinMf_Internal.h"
#include "library/sound/playback/RzSoundPlayback.h"

namespace RuZiv {
namespace {

constexpr unsigned __int128 kUsTimesFixed16 = 65536000000ULL;

// The frame rate in 65,536ths of a frame per second.
std::uint64_t RateFixed16(const MovieMfPlayer* player) {
  return static_cast<std::uint64_t>(player->FrameRateNum) * 65536 / player->FrameRateDen;
}

// The speed as a factor in 65,536ths; a negative speed stops the clock
// rather than wrapping into a huge factor.
std::uint64_t SpeedFixed16(double speed) {
  const double scaled = std::trunc(speed * 65536.0);
  if (!(scaled > 0.0)) return 0;
  return scaled >= 18446744073709551615.0 ? UINT64_MAX : static_cast<std::uint64_t>(scaled);
}

}  // namespace

std::int64_t MovieMf_FrameAtUs(const MovieMfPlayer* player, std::int64_t positionUs) {
  if (positionUs <= 0) return 0;
  const unsigned __int128 frame =
      static_cast<unsigned __int128>(positionUs) * RateFixed16(player) / kUsTimesFixed16;
  return static_cast<std::uint32_t>(frame);
}

// Taken in the clock's own units: a start worked out from the exact frame
// length can fall a microsecond short of the frame when the rate is not a
// whole number (30000 / 1001), and the clock would then step back a frame
// at once, which counts as a wrap and seeks the reader and the sound.
std::int64_t MovieMf_FrameStartUs(const MovieMfPlayer* player, std::int64_t frame) {
  const std::uint64_t rate = RateFixed16(player);
  if (frame <= 0 || rate == 0) return 0;
  const unsigned __int128 start = (static_cast<unsigned __int128>(frame) * kUsTimesFixed16 + rate - 1) / rate;
  return start > INT64_MAX ? INT64_MAX : static_cast<std::int64_t>(start);
}

int Movie_Win_AdvanceFrames(MovieHandleData* movie, int n) {
  MovieMfPlayer* player = movie->MfPlayer;
  if (n <= 0) return 0;
  player->CurrentFrame += n;
  if (player->LastDecodedFrame < player->CurrentFrame) {
    player->RgbReady = 0;
    player->PlanesReady = 0;
    MovieMf_MakeCurrentFrame(movie, 0);
  }
  return 0;
}

int Movie_WinMf_UpdateFrame(MovieHandleData* movie, int /*flag*/) {
  MovieMfPlayer* player = movie->MfPlayer;
  if (player == nullptr) return 0;
  if (movie->Stopped != 0) {
    MovieMf_MakeCurrentFrame(movie, 0);
    return 0;
  }
  const std::uint64_t now = Movie_Now();
  const std::uint64_t delta = now - player->LastClockUs;
  if (player->Rate >= 0.999999999 && player->Rate <= 1.0000000001) {
    player->PositionUs += static_cast<std::int64_t>(delta);
  } else {
    const unsigned __int128 scaled =
        static_cast<unsigned __int128>(delta) * SpeedFixed16(player->Rate) / 65536;
    player->PositionUs += scaled > INT64_MAX ? INT64_MAX : static_cast<std::int64_t>(scaled);
  }
  player->LastClockUs = now;
  std::int64_t frame = MovieMf_FrameAtUs(player, player->PositionUs);
  const bool loops = (movie->PlayType & kMoviePlayLoopBit) != 0;
  const std::int64_t total = player->TotalFrames;
  if (frame >= total) frame = loops ? frame % total : total - 1;
  if (frame != player->CurrentFrame) {
    movie->NewFrame = 1;
    if (frame < player->CurrentFrame) {
      // The clock wrapped round a looping movie: the reader and the sound
      // go back with it.
      Movie_WinMf_SeekFrame(movie, static_cast<int>(frame));
    } else {
      // Two frames due at once are shown one after the other rather than
      // the first skipped: an update that came a little late drops none.
      const std::int64_t step = frame - player->CurrentFrame;
      Movie_Win_AdvanceFrames(movie, step == 2 ? 1 : static_cast<int>(step));
    }
    movie->FrameChangeClockUs = now;
  } else if (frame >= total - 1 && !loops) {
    // The last frame stays on screen while the sound track plays on.
    if (player->Sound == -1 || Sound_IsPlaying(player->Sound) != 1) {
      movie->Playing = 0;
      movie->Stopped = 1;
    }
  }
  return 0;
}

}  // namespace RuZiv
