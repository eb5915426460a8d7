// Soft sounds: creation and formats, loading, the integer/float
// conversions, resampling, time stretch with its guarded tail, the
// load-time effects and a player that plays through the mixer.

#include <cmath>
#include <cstring>
#include <numbers>

#include "library/core/threads/RzASyncLoad.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/sound/load/RzSoundLoad.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "library/sound/soft/RzSoftSound.h"
#include "tests/library/sound/sound_fixture.h"
#include "tests/library/sound/support/sound_data.h"

namespace sound_test {
namespace {

using namespace RuZiv;

// Exercises soft sounds, blocks of samples that the tests fill and read directly through
// SoftSound_GetData. In most tests Make writes known samples into a source, a conversion,
// resampling or stretch call fills a destination of the chosen length, and Data copies the result
// out for comparison. Marked prepares destinations in which untouched samples can be recognised.
// The remaining tests cover loading, asynchronous creation and a player whose queue is refilled by
// Sound_UpdateSoftPlayers before each mixing pass. They all need the running sound system that the
// constructor starts.
class SoftSoundTest : public SoundSystemTest {
 protected:
  // If the start fails, its fatal failure is recorded during construction, and googletest then
  // skips the test body.
  SoftSoundTest() { Start(); }

  // The samples are interleaved, so their number must be a multiple of `channels`: five samples
  // for two channels would make a sound of two frames, and the copy would run one sample past it.
  // Sample must also have the size given by `bits`. A failed creation is reported with EXPECT,
  // because ASSERT cannot be used in a function that returns a value.
  template <typename Sample>
  ObjectHandle Make(int channels, int bits, int rate, const std::vector<Sample>& samples, int isFloat) {
    const auto frames = static_cast<std::int64_t>(samples.size()) / channels;
    const ObjectHandle handle = SoftSound_CreateWithFormat(channels, bits, rate, frames, isFloat);
    EXPECT_NE(handle, -1);
    // Skips the copy when there is no sound to write to or nothing to write.
    if (handle != -1 && !samples.empty())
      std::memcpy(SoftSound_GetData(handle), samples.data(), samples.size() * sizeof(Sample));
    return handle;
  }
  // Returns a copy, so the result does not depend on the sound's later life. `count` is in
  // samples, frames times channels, and must not exceed what the sound holds, as nothing here
  // checks it. A sound without data gives an empty vector, which then fails the comparison or,
  // where the caller indexes it, must not be read.
  template <typename Sample>
  std::vector<Sample> Data(ObjectHandle handle, std::size_t count) {
    const auto* data = static_cast<const Sample*>(SoftSound_GetData(handle));
    return data != nullptr ? std::vector<Sample>(data, data + count) : std::vector<Sample>{};
  }
  // A destination whose every sample holds `mark`, to see what a call
  // leaves unwritten.
  template <typename Sample>
  ObjectHandle Marked(int channels, int bits, int rate, std::int64_t frames, int isFloat, Sample mark) {
    return Make(channels, bits, rate, std::vector<Sample>(static_cast<std::size_t>(frames * channels), mark),
                isFloat);
  }
};

TEST_F(SoftSoundTest, AFloatSoftSoundHasThirtyTwoBitsWhateverBitsWerePassed) {
  const ObjectHandle handle = SoftSound_CreateWithFormat(2, 16, 22050, 100, 1);
  ASSERT_NE(handle, -1);
  std::int32_t channels = 0, bits = 0, rate = 0, isFloat = 0;
  ASSERT_EQ(SoftSound_GetFormat(handle, &channels, &bits, &rate, &isFloat), 0);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(bits, 32);
  EXPECT_EQ(rate, 22050);
  EXPECT_EQ(isFloat, 1);
  EXPECT_EQ(SoftSound_GetSampleCount(handle), 100);
  EXPECT_EQ(SoftSound_Delete(handle), 0);
  // A deleted handle answers a query with -1 and not with a count of 0.
  EXPECT_EQ(SoftSound_GetSampleCount(handle), -1);
}

TEST_F(SoftSoundTest, ALoadedSixteenBitWaveGivesASixteenBitSoftSound) {
  const std::vector<std::int16_t> samples = Sine(1000, 2, 44100, 440, 3000);
  const std::vector<std::uint8_t> wave16 = Wave16(samples, 2, 44100);
  SoundLoadSettings settings{};
  Sound_GetLoadSettings(&settings);
  const ObjectHandle pcm = SoftSound_Load(&settings, nullptr, wave16.data(), static_cast<std::int64_t>(wave16.size()), 0);
  ASSERT_NE(pcm, -1);
  // Both start at the opposite of what is expected, so a query that leaves them alone is noticed.
  std::int32_t bits = 0, isFloat = 1;
  // Null is accepted for the parts of the format that are not wanted.
  SoftSound_GetFormat(pcm, nullptr, &bits, nullptr, &isFloat);
  EXPECT_EQ(bits, 16);
  EXPECT_EQ(isFloat, 0);
  EXPECT_EQ(SoftSound_GetSampleCount(pcm), 1000);
  // Compared sample for sample: with the default settings the load must not alter the data.
  EXPECT_EQ(Data<std::int16_t>(pcm, samples.size()), samples);

}

TEST_F(SoftSoundTest, ResamplingBetweenEqualLengthsOrFormatsThatDifferIsRefused) {
  const ObjectHandle a = SoftSound_CreateWithFormat(1, 32, 44100, 100, 1);
  const ObjectHandle b = SoftSound_CreateWithFormat(1, 32, 44100, 100, 1);
  // Differs from `a` in length as well as in channels, so the refusals below cannot come from
  // equal lengths.
  const ObjectHandle c = SoftSound_CreateWithFormat(2, 32, 44100, 200, 1);
  EXPECT_EQ(SoftSound_Resample(a, b), -1);
  EXPECT_EQ(SoftSound_TimeStretch(a, b), -1);
  EXPECT_EQ(SoftSound_Resample(a, c), -1);
  EXPECT_EQ(SoftSound_TimeStretch(a, c), -1);
  EXPECT_EQ(SoftSound_Resample(a, -1), -1);
}

TEST_F(SoftSoundTest, ResamplingToTwiceTheLengthKeepsEverySourceFrameAtItsCentre) {
  std::vector<float> source(300);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = std::sin(static_cast<float>(i) * 0.37f) * 0.8f;
  const ObjectHandle src = Make(1, 32, 44100, source, 1);
  const ObjectHandle dst = SoftSound_CreateWithFormat(1, 32, 44100, 600, 1);
  ASSERT_EQ(SoftSound_Resample(src, dst), 0);
  const std::vector<float> out = Data<float>(dst, 600);
  // At twice the length, odd frame j falls on source frame (j + 1) / 2: frame 1 on 1, frame 3 on 2
  // and frame 597 on 299, the last one. These must be exact copies, not near values, so the
  // comparison has no tolerance.
  for (std::size_t j = 1; j + 1 < out.size(); j += 2) ASSERT_EQ(out[j], source[(j + 1) / 2]) << "frame " << j;
  // Frame 599 would need source frame 300, one past the end, and gets silence instead.
  EXPECT_EQ(out[599], 0.0f);
}

TEST_F(SoftSoundTest, SixteenBitResamplingGoesThroughFloatAndBack) {
  std::vector<std::int16_t> source(2 * 200);
  // Gives values from -10000 to 9999 that differ between the two channels, so swapped channels or
  // a wrong frame would show.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::int16_t>((i * 977) % 20000 - 10000);
  const ObjectHandle src = Make(2, 16, 44100, source, 0);
  const ObjectHandle dst = SoftSound_CreateWithFormat(2, 16, 44100, 400, 0);
  ASSERT_EQ(SoftSound_Resample(src, dst), 0);
  const std::vector<std::int16_t> out = Data<std::int16_t>(dst, 800);
  // The same mapping as for float, checked for left and right. The values must survive the way to
  // float and back unchanged. Frame 399 is left out, as it lies past the last source frame, 199.
  for (std::size_t j = 1; j + 1 < 400; j += 2) {
    ASSERT_EQ(out[2 * j], source[2 * ((j + 1) / 2)]);
    ASSERT_EQ(out[2 * j + 1], source[2 * ((j + 1) / 2) + 1]);
  }
}

TEST_F(SoftSoundTest, HalvingASoundOfOneRepeatedPeriodKeepsThePeriod) {
  // 100 Hz at 44,100 Hz: a period of exactly 441 frames; P = K = 441.
  constexpr int kFrames = 441 * 40;
  std::vector<float> source(kFrames);
  for (int i = 0; i < kFrames; ++i)
    source[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * (i % 441) / 441.0));
  const ObjectHandle src = Make(1, 32, 44100, source, 1);
  const ObjectHandle dst = SoftSound_CreateWithFormat(1, 32, 44100, kFrames / 2, 1);
  ASSERT_EQ(SoftSound_TimeStretch(src, dst), 0);
  const std::vector<float> out = Data<float>(dst, kFrames / 2);
  // The 8,820 output frames are exactly 20 periods. A join that is off by a single frame would
  // shift the phase and change samples by up to about 0.007, far more than the tolerance.
  for (int i = 0; i < kFrames / 2; ++i)
    ASSERT_NEAR(out[static_cast<std::size_t>(i)], source[static_cast<std::size_t>(i % 441)], 1e-6) << "frame " << i;
}

struct StretchCase {
  const char* name;
  int rate;
  int channels;
  int bits;
  std::int64_t sourceFrames;
  std::int64_t destinationFrames;
};

// googletest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

class StretchTailTest : public SoftSoundTest, public ::testing::WithParamInterface<StretchCase> {};

// Every destination frame is written: by a step or by the final silence.
// The cases include a ratio of 1/512 (a zero divisor unless guarded), a
// rate below 200 Hz (a zero period unless guarded), sources shorter than
// the head-room and tails whose last steps cannot copy.
TEST_P(StretchTailTest, WritesEveryDestinationFrame) {
  const StretchCase& c = GetParam();
  const auto samples = static_cast<std::size_t>(c.sourceFrames * c.channels);
  ObjectHandle src = -1;
  ObjectHandle dst = -1;
  // Each mark lies outside what the source can hold, so a mark left in the result means an
  // unwritten sample. The float source stays within 0.5 of zero and the mark is 7; the 16-bit one
  // stays within 9000 and the mark is 32123; the 8-bit one runs from 68 to 188 and the mark is
  // 255. Silence, 0 or 128, differs from the marks too.
  if (c.bits == 32) {
    std::vector<float> in(samples);
    for (std::size_t i = 0; i < samples; ++i) in[i] = std::sin(static_cast<float>(i) * 0.05f) * 0.5f;
    src = Make(c.channels, 32, c.rate, in, 1);
    dst = Marked(c.channels, 32, c.rate, c.destinationFrames, 1, 7.0f);
  } else if (c.bits == 16) {
    std::vector<std::int16_t> in(samples);
    for (std::size_t i = 0; i < samples; ++i) in[i] = static_cast<std::int16_t>(std::sin(i * 0.05) * 9000);
    src = Make(c.channels, 16, c.rate, in, 0);
    // The sample type has to be spelled out: 32123 is an int, and the type deduced from it would
    // fill a 16-bit sound with four-byte values.
    dst = Marked<std::int16_t>(c.channels, 16, c.rate, c.destinationFrames, 0, 32123);
  } else {
    std::vector<std::uint8_t> in(samples);
    for (std::size_t i = 0; i < samples; ++i) in[i] = static_cast<std::uint8_t>(128 + std::sin(i * 0.05) * 60);
    src = Make(c.channels, 8, c.rate, in, 0);
    dst = Marked<std::uint8_t>(c.channels, 8, c.rate, c.destinationFrames, 0, 255);
  }
  ASSERT_EQ(SoftSound_TimeStretch(src, dst), 0);
  const auto count = static_cast<std::size_t>(c.destinationFrames * c.channels);
  // Counts the marks that are left, so a failure gives one number and not a message for each
  // sample.
  std::size_t unwritten = 0;
  if (c.bits == 32) {
    for (float v : Data<float>(dst, count)) unwritten += v == 7.0f;
  } else if (c.bits == 16) {
    for (std::int16_t v : Data<std::int16_t>(dst, count)) unwritten += v == 32123;
  } else {
    for (std::uint8_t v : Data<std::uint8_t>(dst, count)) unwritten += v == 255;
  }
  EXPECT_EQ(unwritten, 0u);
}

// The frame counts are source first, then destination, so LongerByOneFrame is a source one frame
// longer than its destination. The cases mix shortening, up to 100,000 to 2,000 frames, with
// lengthening, up to 3,000 to 17,000, over all three sample sizes.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchTailTest,
    ::testing::Values(StretchCase{"RatioOf513Over512", 44100, 1, 32, 5130, 5120},
                      StretchCase{"LongerByOneFrame", 44100, 1, 16, 20001, 20000},
                      StretchCase{"RateOf100Hertz", 100, 1, 16, 3000, 1700},
                      StretchCase{"RateOf100HertzLonger", 100, 2, 8, 1700, 3000},
                      StretchCase{"ShorterThanTheHeadRoom", 44100, 2, 16, 1500, 900},
                      StretchCase{"ShorterThanTheHeadRoomLonger", 44100, 1, 8, 1500, 2600},
                      StretchCase{"TailWithoutCopyShortening", 44100, 1, 32, 9000, 5000},
                      StretchCase{"TailWithoutCopyLengthening", 44100, 2, 32, 5000, 9100},
                      StretchCase{"FiftyFoldShorter", 44100, 1, 16, 100000, 2000},
                      StretchCase{"NearlySixFoldLonger", 22050, 1, 32, 3000, 17000}),
    [](const ::testing::TestParamInfo<StretchCase>& info) { return std::string(info.param.name); });

TEST_F(SoftSoundTest, EightBitFramesNoStepReachesAreSilenceOf128) {
  std::vector<std::uint8_t> in(600, 200);
  const ObjectHandle src = Make(1, 8, 44100, in, 0);
  // The three values tell the outcomes apart: 7 is an unwritten frame, 200 a copied one and 128
  // silence, the middle of the unsigned 8-bit range. A tail filled with zero bytes would fail as
  // well.
  const ObjectHandle dst = Marked<std::uint8_t>(1, 8, 44100, 2000, 0, 7);
  ASSERT_EQ(SoftSound_TimeStretch(src, dst), 0);
  const std::vector<std::uint8_t> out = Data<std::uint8_t>(dst, 2000);
  EXPECT_EQ(out.back(), 128);
}

TEST_F(SoftSoundTest, ConversionsBetweenIntegerAndFloatFollowTheirScales) {
  const std::vector<std::uint8_t> bytes = {0, 127, 128, 255};
  const ObjectHandle b8 = Make(1, 8, 8000, bytes, 0);
  const ObjectHandle f = SoftSound_CreateWithFormat(1, 32, 8000, 4, 1);
  ASSERT_EQ(SoftSound_ConvertIntToFloat(b8, f), 0);
  // Eight-bit samples become (value - 127) / 128, so 127 is the zero point and 255 reaches exactly
  // 1, while 0 stops at -127/128.
  EXPECT_EQ(Data<float>(f, 4), (std::vector<float>{-127.0f / 128, 0.0f, 1.0f / 128, 1.0f}));
  const std::vector<float> loud = {2.0f, -2.0f, 0.5f, -0.5f};
  std::memcpy(SoftSound_GetData(f), loud.data(), 16);
  const ObjectHandle s16 = SoftSound_CreateWithFormat(1, 16, 8000, 4, 0);
  ASSERT_EQ(SoftSound_ConvertFloatToInt(f, s16), 0);
  // The scale is 32768 with clamping: 0.5 gives 16384, and 2.0 is held at 32767.
  EXPECT_EQ(Data<std::int16_t>(s16, 4), (std::vector<std::int16_t>{32767, -32768, 16384, -16384}));
  ASSERT_EQ(SoftSound_ConvertFloatToInt(f, b8), 0);
  // Here the sum is value x 128 + 127: 0.5 gives 191 and -0.5 gives 63, while 2.0 and -2.0 are
  // clamped to 255 and 0.
  EXPECT_EQ(Data<std::uint8_t>(b8, 4), (std::vector<std::uint8_t>{255, 0, 191, 63}));
  // Refused because the source is already float and the destination is integer.
  EXPECT_EQ(SoftSound_ConvertIntToFloat(f, s16), -1);
}

TEST_F(SoftSoundTest, AQueryWaitsForAnAsynchronousCreation) {
  // The job system is started before its threads, and the end of the test stops them in the
  // reverse order, after the sound has been deleted.
  ASSERT_EQ(AsyncJob_Start(g_WinApi.GetCurrentThreadId()), 0);
  ASSERT_EQ(AsyncJob_StartThreads(2), 0);
  const ObjectHandle handle = SoftSound_Create(kSoftSoundPlain, 2, 16, 44100, 12345, 0, -1, 1);
  ASSERT_NE(handle, -1);
  // Asked straight after the creation call, possibly before a thread has run the job, so the right
  // count shows that the query waits for it.
  EXPECT_EQ(SoftSound_GetSampleCount(handle), 12345);
  EXPECT_EQ(SoftSound_Delete(handle), 0);
  AsyncJob_StopThreads();
  AsyncJob_Stop();
}

TEST_F(SoftSoundTest, ALoadWithATimeStretchOfTwoGivesTwiceTheFrames) {
  const std::vector<std::uint8_t> wave = Wave16(Sine(8000, 2, 44100, 220, 6000), 2, 44100);
  SoundLoadSettings settings{};
  Sound_GetLoadSettings(&settings);
  settings.timeStretch = 1;
  settings.stretchRate = 2.0f;
  const ObjectHandle handle =
      Sound_LoadMemoryImageWithSettings(&settings, 1, -1, wave.data(), static_cast<std::int32_t>(wave.size()), 1, -1, 0, 0);
  ASSERT_NE(handle, -1);
  EXPECT_EQ(Sound_GetTotalSamples(handle, 0), 16000);
  // Only the flag is cleared; stretchRate stays at 2. The unchanged 8,000 frames below therefore
  // show both that the rate is ignored without its flag and that a pitch change keeps the length.
  settings.timeStretch = 0;
  settings.pitchChange = 1;
  settings.pitchRate = 3.0f;
  const ObjectHandle pitched =
      Sound_LoadMemoryImageWithSettings(&settings, 1, -1, wave.data(), static_cast<std::int32_t>(wave.size()), 1, -1, 0, 0);
  ASSERT_NE(pitched, -1);
  EXPECT_EQ(Sound_GetTotalSamples(pitched, 0), 8000);
}

TEST_F(SoftSoundTest, APlayerPlaysItsQueuedDataThroughTheMixerAndThenSilence) {
  const ObjectHandle player = SoftSound_Create(kSoftSoundPlayer, 2, 16, 44100, 0, 0, -1, 0);
  ASSERT_NE(player, -1);
  std::vector<std::int16_t> samples(2 * 1500);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i * 7919) % 30000 - 15000);
  // The size is in bytes, two for each 16-bit sample.
  ASSERT_EQ(SoftSound_AddPlayerData(player, samples.data(), static_cast<std::int32_t>(samples.size() * 2)), 0);
  ASSERT_EQ(SoftSound_StartPlayer(player), 0);
  std::vector<std::int16_t> heard;
  for (int pass = 0; pass < 10; ++pass) {
    // The refill comes before the mixing, so each pass of 300 frames finds queued data as long as
    // there is some.
    ASSERT_EQ(Sound_UpdateSoftPlayers(), 0);
    const std::vector<std::int16_t> out = Mix16(300);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  // Ten passes give 6,000 samples for the 3,000 queued. The check also guards the iterators below,
  // which would run past the end if less had been heard.
  ASSERT_GE(heard.size(), samples.size() + 200);
  EXPECT_EQ(std::vector<std::int16_t>(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(samples.size())), samples);
  EXPECT_EQ(std::vector<std::int16_t>(heard.begin() + static_cast<std::ptrdiff_t>(samples.size()), heard.end()),
            std::vector<std::int16_t>(heard.size() - samples.size(), 0));
  // Delete refuses the player, which is still started at this point; the later stop that returns 0
  // shows that it is still there.
  EXPECT_EQ(SoftSound_Delete(player), -1);
  EXPECT_EQ(Sound_SuspendSoftPlayers(1), 0);
  EXPECT_EQ(Sound_SuspendSoftPlayers(0), 0);
  EXPECT_EQ(SoftSound_StopPlayer(player), 0);
}

}  // namespace
}  // namespace sound_test
