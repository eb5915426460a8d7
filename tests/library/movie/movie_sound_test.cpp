// A Theora movie's Vorbis sound track: opened as a sound handle the game's
// delete of all sounds spares, started and stopped with the picture, its
// pitch following the speed, restarted at a loop wrap when it is the
// shorter, and holding off the end of a movie while it still plays.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "library/image/base/RzBaseImage.h"
#include "library/movie/RzMovie.h"
#include "library/movie/theora/RzTheoraDecoder.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/system/RzSound.h"
#include "tests/library/movie/support/movie_test_clock.h"
#include "tests/library/movie/support/theora_files.h"
#include "tests/library/sound/support/sound_player.h"

namespace {

using RuZiv::ObjectHandle;

using movie_test::g_Now;
using movie_test::Now;

// Adds the movie system to the sound player fixture. Two clocks run apart from each other:
// pictures follow g_Now, while the sound moves on only as Run produces output samples, so a test
// must advance both for the time it wants to pass.
class MovieSoundTest : public sound_test::SoundPlayerTest {
 protected:
  // Runs before SetUp, as the destructor runs after TearDown. The check is an EXPECT because a
  // fatal ASSERT cannot be used in a constructor.
  MovieSoundTest() {
    RuZiv::BaseImage_Initialize();
    g_Now = 1000000;
    RuZiv::Movie_SetClock(&Now);
    EXPECT_EQ(RuZiv::Movie_InitializeSystem(), 0);
  }
  ~MovieSoundTest() override {
    // Deletes the movies left open, and their sounds, before the clock goes and before files_ is
    // destroyed.
    RuZiv::Movie_TerminateSystem();
    RuZiv::Movie_SetClock(nullptr);
  }

  // The tests' 25-frame movie (833 ms) with an 8 kHz tone of `soundMs`.
  ObjectHandle OpenWithSound(int soundMs) {
    // 8 kHz is 8 samples a millisecond, so 400 ms are 3,200 samples.
    const std::vector<std::int16_t> tone = sound_test::Sine(8 * soundMs, 1, 8000, 440.0, 0.5);
    files_.push_back(
        movie_test::MuxOggStreams(movie_test::MakeTheoraFile({}), sound_test::EncodeVorbis(tone, 1, 8000)));
    const std::vector<std::uint8_t>& file = files_.back();
    return RuZiv::Movie_Open(-1, nullptr, nullptr, file.data(), static_cast<int>(file.size()), nullptr,
                             nullptr, 0, 0, 0);
  }

  static RuZiv::MovieHandleData* Record(ObjectHandle movie) { return RuZiv::Movie_GetHandleRecord(movie); }
  static int Current(ObjectHandle movie) { return RuZiv::Theora_GetCurrentFrame(Record(movie)->Decoder); }

  std::deque<std::vector<std::uint8_t>> files_;
};

TEST_F(MovieSoundTest, TheSoundTrackIsAHandleOfItsOwnThatOutlivesDeleteAll) {
  const ObjectHandle movie = OpenWithSound(400);
  ASSERT_NE(movie, -1);
  const ObjectHandle sound = Record(movie)->SoundHandle;
  ASSERT_NE(sound, -1);
  EXPECT_EQ(Record(movie)->SoundBaseFrequency, 8000);
  EXPECT_EQ(Record(movie)->SoundTotalTimeMs, 400);
  // 400 ms of sound is shorter than the 833 ms of pictures. The 1,500 ms track of the next test
  // gives 1.
  EXPECT_EQ(Record(movie)->AudioOutlastsVideo, 0);
  EXPECT_EQ(Record(movie)->IsTheora, 1);
  EXPECT_EQ(Record(movie)->FrameCount, 25);

  RuZiv::Sound_DeleteAll();
  // 0 means the handle is valid but silent, and -1 that it no longer exists. The sound thus
  // survives the delete of all sounds and goes only with its movie, which owns it.
  EXPECT_EQ(RuZiv::Sound_IsPlaying(sound), 0);
  ASSERT_EQ(RuZiv::Handle_DeleteAnyType(movie), 0);
  EXPECT_EQ(RuZiv::Sound_IsPlaying(sound), -1);
}

TEST_F(MovieSoundTest, TheSoundStartsStopsAndFollowsTheSpeed) {
  const ObjectHandle movie = OpenWithSound(1500);
  const ObjectHandle sound = Record(movie)->SoundHandle;
  EXPECT_EQ(Record(movie)->AudioOutlastsVideo, 1);
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  EXPECT_EQ(RuZiv::Sound_IsPlaying(sound), 1);
  // The rate changes while the sound plays, and its frequency follows at once from the base: 8000
  // * 1.5 = 12,000.
  ASSERT_EQ(RuZiv::Movie_SetRate(movie, 1.5), 0);
  EXPECT_EQ(RuZiv::Sound_GetFrequency(sound), 12000);
  ASSERT_EQ(RuZiv::Movie_Stop(movie, 0), 0);
  EXPECT_EQ(RuZiv::Sound_IsPlaying(sound), 0);
}

TEST_F(MovieSoundTest, AShorterSoundStartsAgainAtEveryLoopWrap) {
  const ObjectHandle movie = OpenWithSound(400);
  const ObjectHandle sound = Record(movie)->SoundHandle;
  ASSERT_EQ(RuZiv::Movie_Play(movie, 3, 0), 0);
  Run(44100 * 3 / 10);  // 300 ms of output
  // 700 ms is frame 21. The sound has played only the 300 ms that Run produced, so its position is
  // well above 0, and the 0 after the wrap can only come from a restart.
  g_Now += 700000;
  RuZiv::Movie_UpdateFrame(movie, 0);
  ASSERT_EQ(Current(movie), 21);
  EXPECT_GT(RuZiv::Sound_GetPositionMs(sound), 100);
  g_Now += 200000;  // 900 ms: frame 27 wraps to 2
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Current(movie), 2);
  EXPECT_EQ(RuZiv::Sound_GetPositionMs(sound), 0);
  EXPECT_EQ(RuZiv::Sound_IsPlaying(sound), 1);
}

TEST_F(MovieSoundTest, AMovieEndsOnlyWhenItsSoundHasFinished) {
  const ObjectHandle movie = OpenWithSound(1200);
  const ObjectHandle sound = Record(movie)->SoundHandle;
  ASSERT_EQ(RuZiv::Movie_Play(movie, 1, 0), 0);
  // Two seconds are far past the last frame, so a silent movie would stop on frame 24 at the first
  // update and end at the second. No output has been produced yet, so the sound still plays and
  // holds the movie open.
  g_Now += 2000000;
  RuZiv::Movie_UpdateFrame(movie, 0);
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Current(movie), 24);
  EXPECT_EQ(Record(movie)->Playing, 1);
  // The limit is 3 seconds of output, ample for a tone of 1.2.
  RunUntilStopped(sound, 44100 * 3);
  ASSERT_EQ(RuZiv::Sound_IsPlaying(sound), 0);
  // The sound's end alone changes nothing in the movie. The next update notices it and ends the
  // movie.
  RuZiv::Movie_UpdateFrame(movie, 0);
  EXPECT_EQ(Record(movie)->Playing, 0);
  EXPECT_EQ(Record(movie)->Stopped, 1);
}

}  // namespace
