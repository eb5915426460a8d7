// Listening as a person would: streams play through the WASAPI output into
// the stand-in endpoint; the output is written to a WAV file and read back
// with SDL's WAV reader. An Ogg Vorbis tone is measured for loudness and
// pitch; a WAVE stream of numbered frames must come out whole, in order
// and once, also when its refills are held up or the output device changes.

#include <cmath>

#include "library/sound/output/RzSoundWasapi.h"
#include "library/sound/stream/RzSoundStream.h"
#include "tests/library/sound/support/listening.h"

namespace sound_test {
namespace {

using namespace RuZiv;

constexpr double kAmplitude = 10000.0;

// The magnitude of one frequency in the samples (a single DFT bin).
double Magnitude(const std::vector<double>& x, double hertz) {
  double re = 0.0;
  double im = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double phase = 2.0 * M_PI * hertz * static_cast<double>(i) / kListenRate;
    re += x[i] * std::cos(phase);
    im -= x[i] * std::sin(phase);
  }
  return std::hypot(re, im);
}

class ListenTest : public ListeningTest {
 protected:
  static constexpr int kSourceFrames = 3 * kListenRate;

  // Plays a WAVE stream of numbered frames, holding its refills for
  // `heldSlices` endpoint buffers after half a second; the frames held.
  std::int64_t HoldRefillsAfterHalfASecond(int heldSlices) {
    const ObjectHandle handle = Load(Wave16(NumberedFrames(kSourceFrames), 2, kListenRate), 2);
    EXPECT_NE(handle, -1);
    EXPECT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
    const std::int64_t heldFrames = heldSlices * static_cast<std::int64_t>(g_WasapiState.bufferFrames);
    Listen(SlicesOf(kSourceFrames + heldFrames) + 20, [&](int i) {
      if (i == 50) {
        SoundTypeLock held;
        for (int slice = 0; slice < heldSlices; ++slice) PlayOneSlice();
      }
      Sound_UpdateStreams();
    });
    return heldFrames;
  }
};

TEST_F(ListenTest, TwoSecondsOfAnOggToneSoundAsATone) {
  const ObjectHandle handle =
      Load(EncodeVorbis(Sine(3 * kListenRate, 2, kListenRate, 440, kAmplitude), 2, kListenRate), 2);
  ASSERT_NE(handle, -1);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  Listen(SlicesOf(2 * kListenRate), [](int) { Sound_UpdateStreams(); });
  const std::vector<std::int16_t> heard = HeardThroughWav();
  ASSERT_GE(heard.size(), 2u * kListenRate * 2);
  // One second from the middle, left channel.
  std::vector<double> left(kListenRate);
  for (int i = 0; i < kListenRate; ++i) left[i] = heard[2 * (kListenRate / 2 + i)];

  double energy = 0.0;
  for (double v : left) energy += v * v;
  const double rms = std::sqrt(energy / left.size());
  EXPECT_NEAR(rms, kAmplitude / std::sqrt(2.0), kAmplitude * 0.05);

  double bestHertz = 0.0;
  double best = 0.0;
  for (double hertz = 50.0; hertz <= 4000.0; hertz += 5.0) {
    const double m = Magnitude(left, hertz);
    if (m > best) {
      best = m;
      bestHertz = hertz;
    }
  }
  EXPECT_EQ(bestHertz, 440.0);
}

class StreamListenTest : public ListeningTest, public ::testing::WithParamInterface<ListenCase> {};

TEST_P(StreamListenTest, AWaveStreamIsHeardWholeInOrderAndOnce) {
  const ListenCase& c = GetParam();
  constexpr int kSourceFrames = 3 * kListenRate;
  const ObjectHandle handle = Load(Wave16(NumberedFrames(kSourceFrames), 2, kListenRate), 2);
  ASSERT_NE(handle, -1);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  Listen(SlicesOf(kSourceFrames) + 20, [&](int i) {
    if (i == 50 && c.heldSlices > 0) {
      // As a stream thread held up on the sounds' lock finds it.
      SoundTypeLock held;
      for (int slice = 0; slice < c.heldSlices; ++slice) PlayOneSlice();
    }
    if (i == c.deviceChangeAfter) ChangeOutputDevice();
    Sound_UpdateStreams();
  });

  ExpectHeardWhole(RunsOf(HeardThroughWav()), kSourceFrames, c.deviceChangeAfter >= 0);
}

// Refills held up for longer than a memory stream writes ahead (its window
// of 0.75 s and at most one refill step of 1/8 s) let the cursor run past
// the data written: it must hear silence there, not the ring's last lap,
// and then the music from where it stopped.
TEST_F(ListenTest, AStreamWhoseRefillsAreHeldPastItsLeadFallsSilentAndGoesOnWhereItStopped) {
  constexpr int kHeldSlices = 90;
  const std::int64_t heldFrames = HoldRefillsAfterHalfASecond(kHeldSlices);
  ExpectHeardWithOneSilentBreak(RunsOf(HeardThroughWav()), kSourceFrames, heldFrames);
}

// Held for longer than the ring (1 s) the cursor goes round it more than
// once while nothing can write: it hears again what it played in the
// first lap of the stall. Once the refills run again the output's clock
// tells how often it went round, and the music goes on from where it
// stopped, not a lap later or earlier.
TEST_F(ListenTest, AfterRefillsHeldForLongerThanTheRingTheStreamGoesOnWhereItStopped) {
  constexpr int kHeldSlices = 150;
  HoldRefillsAfterHalfASecond(kHeldSlices);
  const std::vector<HeardRun> runs = RunsOf(HeardThroughWav());
  const std::string all = ::testing::PrintToString(runs);
  ASSERT_GE(runs.size(), 5u) << all;
  const std::int64_t stopped = runs[1].last;
  EXPECT_EQ(runs[1], (HeardRun{HeardRun::kSource, 0, stopped, stopped + 1})) << all;
  EXPECT_EQ(runs.back().kind, HeardRun::kSilence) << all;
  EXPECT_EQ(runs[runs.size() - 2],
            (HeardRun{HeardRun::kSource, stopped + 1, kSourceFrames - 1, kSourceFrames - 1 - stopped}))
      << all;
  for (std::size_t i = 2; i + 2 < runs.size(); ++i)
    EXPECT_TRUE(runs[i].kind == HeardRun::kSilence ||
                (runs[i].kind == HeardRun::kSource && runs[i].last <= stopped))
        << all;
}

// A memory stream keeps well over half a second written ahead.
INSTANTIATE_TEST_SUITE_P(Cases, StreamListenTest,
                         ::testing::Values(ListenCase{"EveryRefillOnTime", 0, -1},
                                           ListenCase{"RefillsHeldUpForAQuarterSecond", 25, -1},
                                           ListenCase{"TheOutputDeviceChanges", 0, 50}),
                         [](const ::testing::TestParamInfo<ListenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace sound_test
