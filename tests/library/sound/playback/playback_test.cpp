// Playback control of memory sounds: volume scales, overlapping plays,
// finishing the current pass, loop points.

#include "library/core/log/RzLog.h"
#include "tests/library/sound/support/sound_player.h"

namespace sound_test {
namespace {

using namespace RuZiv;

// Checks playback control of sounds held in memory by setting a property or starting a play on a
// handle and then reading the result from two sides: the fields behind Data(handle) and the
// samples collected in heard_. Constant builds a sound whose samples all have one value, so the
// level heard tells how many plays overlap and a zero tells that the sound has ended. Run moves
// playback on by a number of frames and adds them to heard_ as interleaved stereo, so frame n
// starts at heard_[2 * n].
class PlaybackTest : public SoundPlayerTest {
 protected:
  // The curve mode belongs to no handle, so a case that sets mode 1 would otherwise change the
  // attenuations that later tests expect.
  ~PlaybackTest() override { Sound_SetVolumeCurveMode(0); }
  // A memory sound of `frames` stereo frames of one value.
  ObjectHandle Constant(int frames, std::int16_t value, int buffers) {
    return Load(Wave16(std::vector<std::int16_t>(static_cast<std::size_t>(frames) * 2, value), 2, 44100), 0,
                buffers);
  }
};

// The attenuation is in hundredths of a decibel: 5000 x log10(volume / 255) in mode 0 and 1000 x
// log10(volume / 255) in mode 1, cut toward zero and held at -10000 from below. Volume 128 gives
// -1496.6, so -1496, in mode 0 and -299 in mode 1.
struct VolumeCase {
  const char* name;
  int curveMode;
  int volume;
  std::int32_t attenuation;
  std::int32_t stored;
};

class VolumeTest : public PlaybackTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeTest, TheVolumeGivesTheAttenuation) {
  const ObjectHandle handle = Constant(100, 1000, 2);
  Sound_SetVolumeCurveMode(GetParam().curveMode);
  ASSERT_EQ(Sound_SetVolume(GetParam().volume, handle), 0);
  SoundHandleData* sound = Data(handle);
  for (int channel = 0; channel < kSoundChannelSlots; ++channel) {
    EXPECT_EQ(sound->attenuation[channel], GetParam().attenuation);
    EXPECT_EQ(sound->volume[channel], GetParam().stored);
  }
  // Starts at a value that no case expects, so a getter that writes nothing fails the test.
  std::int32_t attenuation = 1;
  // Reads the second of the two buffers, to show that the volume went to more than the first one.
  SoundBuffer_GetVolume(&sound->buffers[1], 3, &attenuation);
  EXPECT_EQ(attenuation, GetParam().attenuation);
  // This scale is the attenuation moved up by 10000: silence reads 0, full volume 10000 and volume
  // 300 reads 10352.
  EXPECT_EQ(Sound_GetChannelVolumeDbScale(0, handle), GetParam().attenuation + 10000);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, VolumeTest,
    ::testing::Values(VolumeCase{"Full", 0, 255, 0, 255}, VolumeCase{"HalfFactor50", 0, 128, -1496, 128},
                      VolumeCase{"HalfFactor10", 1, 128, -299, 128},
                      VolumeCase{"OneFactor50", 0, 1, -10000, 1}, VolumeCase{"OneFactor10", 1, 1, -2406, 1},
                      VolumeCase{"Zero", 0, 0, -10000, 0}, VolumeCase{"Negative", 0, -20, -10000, 0},
                      VolumeCase{"AboveFull", 0, 300, 352, 300}),
    [](const auto& info) { return std::string(info.param.name); });

struct DbScaleCase {
  const char* name;
  int curveMode;
  int value;
  std::int32_t attenuation;
  std::int32_t stored;
};

class DbScaleTest : public PlaybackTest, public ::testing::WithParamInterface<DbScaleCase> {};

TEST_P(DbScaleTest, TheScaleGivesAttenuationAndVolume) {
  const ObjectHandle handle = Constant(100, 1000, 1);
  Sound_SetVolumeCurveMode(GetParam().curveMode);
  ASSERT_EQ(Sound_SetVolumeDbScale(GetParam().value, handle), 0);
  EXPECT_EQ(Data(handle)->attenuation[7], GetParam().attenuation);
  EXPECT_EQ(Data(handle)->volume[7], GetParam().stored);
}

// INT32_MIN needs the lower clamp before the subtraction, as INT32_MIN - 10000 does not fit in 32
// bits.
INSTANTIATE_TEST_SUITE_P(
    Values, DbScaleTest,
    ::testing::Values(DbScaleCase{"Full", 0, 10000, 0, 256}, DbScaleCase{"ZeroFactor50", 0, 0, -10000, 2},
                      DbScaleCase{"ZeroFactor10", 1, 0, -10000, 0},
                      DbScaleCase{"BelowZero", 0, -500, -10000, 2},
                      DbScaleCase{"Middle", 0, 9000, -1000, 161},
                      // No upper clamp: 10^2 x 256.
                      DbScaleCase{"AboveFull", 0, 20000, 10000, 25600},
                      DbScaleCase{"LowestInt", 0, INT32_MIN, -10000, 2},
                      // 10^10 x 256 does not fit; the stored volume saturates.
                      DbScaleCase{"VolumeTooLarge", 1, 20000, 10000, INT32_MAX},
                      DbScaleCase{"HighestInt", 0, INT32_MAX, INT32_MAX - 10000, INT32_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, ThreeBuffersOverlapAndAFourthPlayWithoutRestartAddsNothing) {
  const ObjectHandle handle = Constant(44100, 1000, 3);
  ASSERT_EQ(Data(handle)->bufferCount, 3);
  // The plays start 441 frames apart and each lasts 44,100 frames, so all three still sound when
  // the fourth is asked for.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
    Run(441);
  }
  EXPECT_EQ(heard_[0], 1000);
  EXPECT_EQ(heard_[2 * 441], 2000);
  EXPECT_EQ(heard_[4 * 441], 3000);
  // With all three buffers busy and a last argument of 0, the call still returns 0, but the level
  // stays at 3000.
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  Run(441);
  EXPECT_EQ(heard_[6 * 441], 3000);
  EXPECT_EQ(heard_.back(), 3000);
}

TEST_F(PlaybackTest, StopWithFinishLetsALoopingSoundEndItsPass) {
  const ObjectHandle handle = Constant(4410, 500, 1);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayLoop, 1), 0);
  // Stops 1,000 frames into the second pass, which leaves 3,410 frames to play.
  Run(4410 + 1000);
  ASSERT_EQ(Sound_Stop(handle, 1), 0);
  EXPECT_EQ(Sound_IsPlaying(handle), 1);
  // Now at frame 8,410, still before the end of the pass at 8,820; the next 500 frames go past it.
  Run(3000);
  EXPECT_EQ(Sound_IsPlaying(handle), 1);
  Run(500);
  EXPECT_EQ(Sound_IsPlaying(handle), 0);
  // The second pass ended at frame 8,820.
  EXPECT_EQ(heard_[2 * 8819], 500);
  EXPECT_EQ(heard_[2 * 8820], 0);
}

TEST_F(PlaybackTest, ALoopPointAtTheEndIsRefusedAndMinusOneStopsTheLooping) {
  const ObjectHandle handle = Constant(1000, 500, 1);
  // The sound has frames 0 to 999, so 1000 is the first point outside it. Of the negative values
  // only -1 has a meaning; -5 is refused.
  EXPECT_EQ(Sound_SetLoopPointSamples(1000, handle), -1);
  EXPECT_EQ(Sound_SetLoopPointSamples(-5, handle), -1);
  EXPECT_EQ(Sound_SetLoopJumpSamples(-5, handle), -1);
  // The refused calls must leave the sound unconverted; the first accepted loop point is what
  // turns it into a stream.
  EXPECT_EQ(Data(handle)->isStream, 0);
  ASSERT_EQ(Sound_SetLoopPointSamples(200, handle), 0);
  EXPECT_EQ(Data(handle)->isStream, 1);
  EXPECT_EQ(Data(handle)->sources[0].loopCount, -1);
  EXPECT_EQ(Sound_SetLoopPointSamples(-1, handle), 0);
  EXPECT_EQ(Data(handle)->sources[0].loopCount, 0);
  // A range whose start equals its end holds no frames.
  EXPECT_EQ(Sound_SetLoopRangeSamples(300, 300, handle, 0), -1);
}

TEST_F(PlaybackTest, PanIsClampedAndFrequencyZeroOrMinusOneMeansTheDataRate) {
  struct Case {
    int pan, storedPan, hertz, storedHertz, heardHertz;
  };
  // Both -1 and 0 are stored as 0, and the getter then reports the 44,100 Hz of the data.
  const Case cases[] = {
      {-20000, -10000, -1, 0, 44100}, {20000, 10000, 0, 0, 44100}, {-300, -300, 22050, 22050, 22050}};
  const ObjectHandle handle = Constant(1000, 500, 3);
  for (const Case& c : cases) {
    ASSERT_EQ(Sound_SetPan(c.pan, handle), 0);
    ASSERT_EQ(Sound_SetFrequency(c.hertz, handle), 0);
    EXPECT_EQ(Data(handle)->pan, c.storedPan) << c.pan;
    EXPECT_EQ(Data(handle)->frequency, c.storedHertz) << c.hertz;
    for (int i = 0; i < 3; ++i) {
      // Set by hand, without a play, so that the getters are asked with each of the three buffers
      // as the current one.
      Data(handle)->currentBuffer = i;
      EXPECT_EQ(Sound_GetPan(handle), c.storedPan) << c.pan << " buffer " << i;
      EXPECT_EQ(Sound_GetFrequency(handle), c.heardHertz) << c.hertz << " buffer " << i;
    }
  }
}

TEST_F(PlaybackTest, ConvertingToAStreamKeepsVolumePanAndFrequency) {
  const ObjectHandle handle = Constant(1000, 500, 1);
  Sound_SetVolume(128, handle);
  Sound_SetPan(-20000, handle);
  Sound_SetFrequency(22050, handle);
  ASSERT_EQ(Sound_ConvertToStream(handle), 0);
  EXPECT_EQ(Data(handle)->isStream, 1);
  // The value for volume 128 in curve mode 0, so this relies on the mode being 0 when the test
  // starts.
  EXPECT_EQ(Data(handle)->attenuation[0], -1496);
  EXPECT_EQ(Data(handle)->pan, -10000);
  EXPECT_EQ(Data(handle)->frequency, 22050);
  EXPECT_EQ(Sound_GetTotalSamples(handle, 0), 1000);
}

TEST_F(PlaybackTest, ADuplicateSharesThePcmAndOutlivesTheOriginal) {
  const ObjectHandle handle = Constant(1000, 700, 1);
  const ObjectHandle copy = Sound_Duplicate(handle, 2);
  ASSERT_NE(copy, -1);
  EXPECT_EQ(Data(copy)->pcm, Data(handle)->pcm);
  // Must be read before the original is deleted, while both handles still hold the PCM.
  EXPECT_EQ(*Data(copy)->pcmRefCount, 2);
  EXPECT_EQ(Data(copy)->bufferCount, 2);
  Handle_Delete(handle);
  ASSERT_EQ(Sound_Play(copy, kSoundPlayBackground, 1), 0);
  Run(441);
  EXPECT_EQ(heard_[0], 700);
}

TEST_F(PlaybackTest, PositionsInBytesAndMilliseconds) {
  const ObjectHandle handle = Constant(44100, 100, 1);
  ASSERT_EQ(Sound_SetPositionMs(500, handle), 0);
  // 500 ms at 44,100 Hz is 22,050 frames, of 4 bytes each in 16-bit stereo.
  EXPECT_EQ(Sound_GetPosition(handle), 22050 * 4);
  EXPECT_EQ(Sound_GetPositionMs(handle), 500);
  EXPECT_EQ(Sound_GetTotalTimeMs(handle), 1000);
  // Both conversions cut the fraction: 1001 ms is 44,144.1 samples, and 44,144 samples are
  // 1000.998 ms, so a round trip can lose a millisecond.
  EXPECT_EQ(Sound_MsToSamples(44100, 1001), 44144);
  EXPECT_EQ(Sound_SamplesToMs(44100, 44144), 1000);
}

TEST_F(PlaybackTest, MillisecondPositionsPastAnyBufferAreRefused) {
  const ObjectHandle handle = Constant(44100, 100, 1);
  // A start position other than 0 lets the loop tell a refused call that changes nothing from one
  // that rewinds.
  ASSERT_EQ(Sound_SetPositionMs(500, handle), 0);
  // At 44,100 Hz, 10^11 ms is a frame number far beyond 32 bits, and 10^17 x 44,100 does not even
  // fit in 64 bits, so the range has to be checked without an overflowing product.
  for (const std::int64_t milliseconds :
       {std::int64_t{-1}, std::int64_t{100'000'000'000}, std::int64_t{100'000'000'000'000'000}, INT64_MAX}) {
    EXPECT_EQ(Sound_SetPositionMs(milliseconds, handle), -1) << milliseconds;
    EXPECT_EQ(Sound_GetPosition(handle), 22050 * 4) << milliseconds;
  }
}

}  // namespace
}  // namespace sound_test
