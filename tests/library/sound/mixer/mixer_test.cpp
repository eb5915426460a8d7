// The own mixer: exact sums, the limiter, resampling, channel layouts,
// sample widths, output packing and the scratch buffer's growth.

#include <cmath>

#include "library/core/winapi/RzWinApi.h"
#include "library/sound/mixer/RzSoundMixer.h"
#include "tests/library/sound/sound_fixture.h"

namespace sound_test {
namespace {

using namespace RuZiv;

class MixerTest : public SoundSystemTest {
 protected:
  MixerTest() { Start(); }
};

std::vector<std::int16_t> SampleRamp(std::size_t count, int start, int step) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i)
    samples[i] = static_cast<std::int16_t>(start + static_cast<int>(i) * step);
  return samples;
}

// Linear interpolation at `step` data frames per output frame, written
// from the mixer's description: the frame after the last is frame 0 of a
// looping sound and silence otherwise; a non-looping sound ends when its
// position passes the last frame.
std::vector<double> Interpolated(const std::vector<std::int16_t>& data, double step, std::size_t frames,
                                 bool loop) {
  std::vector<double> values;
  const auto length = static_cast<std::int64_t>(data.size());
  for (std::size_t k = 0; k < frames; ++k) {
    const double x = static_cast<double>(k) * step;
    auto i = static_cast<std::int64_t>(std::floor(x));
    const double fraction = x - static_cast<double>(i);
    if (!loop && i >= length) break;
    i %= length;
    const double next = i + 1 < length ? data[static_cast<std::size_t>(i + 1)] : (loop ? data[0] : 0);
    values.push_back(data[static_cast<std::size_t>(i)] +
                     (next - data[static_cast<std::size_t>(i)]) * fraction);
  }
  return values;
}

TEST_F(MixerTest, OneSoundAtFullVolumeComesOutBitForBit) {
  std::vector<std::int16_t> samples(2 * 1000);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>((i * 7919) % 65536 - 32768);
  SoundBuffer* buffer = MakeBuffer(Pcm(44100, 2, 16), samples);
  ASSERT_EQ(SoundBuffer_Play(buffer, 0), 0);
  const std::vector<std::int16_t> out = Mix16(1100);
  EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 2000), samples);
  EXPECT_EQ(std::vector<std::int16_t>(out.begin() + 2000, out.end()), std::vector<std::int16_t>(200, 0));
  EXPECT_EQ(buffer->playing, 0);
  EXPECT_EQ(buffer->inMixList, 0);
  EXPECT_EQ(buffer->mixPos, 1000);
}

TEST_F(MixerTest, TheLimiterCatchesAPeakAndRecoversOverHalfASecond) {
  constexpr int kLoud = 10;
  constexpr int kRecovery = 44100 / 2;
  constexpr int kFrames = kLoud + kRecovery + 100;
  std::vector<std::int16_t> samples(2 * kFrames, 8000);
  std::fill(samples.begin(), samples.begin() + 2 * kLoud, 32767);
  SoundBuffer_Play(MakeBuffer(Pcm(44100, 2, 16), samples), 0);
  SoundBuffer_Play(MakeBuffer(Pcm(44100, 2, 16), samples), 0);
  const std::vector<std::int16_t> out = Mix16(kFrames);

  // The limiter as described, frame by frame, on the two sums.
  float trigger = 0.0f;
  int count = 0;
  bool active = false;
  for (int i = 0; i < kFrames; ++i) {
    const int sum = 2 * samples[2 * i];
    float gain = active ? trigger + (1.0f - trigger) * static_cast<float>(count) / kRecovery : 1.0f;
    const int scaled = static_cast<int>(static_cast<float>(sum) * gain);
    if (scaled > 32767) {
      trigger = 32767.0f / static_cast<float>(sum);
      count = 0;
      active = true;
      gain = trigger;
    }
    const int expected = active ? static_cast<int>(static_cast<float>(sum) * gain) : sum;
    ASSERT_EQ(out[2 * i], expected) << "frame " << i;
    ASSERT_EQ(out[2 * i + 1], expected) << "frame " << i;
    if (active && ++count == kRecovery) {
      count = 0;
      active = false;
    }
  }
  EXPECT_EQ(out[2 * (kLoud - 1)], 32767);
  EXPECT_LT(out[2 * kLoud], 16000);
  // Back to unity gain once the recovery has run its frames.
  EXPECT_EQ(out[2 * (kLoud + kRecovery)], 16000);
}

TEST_F(MixerTest, ASilentPassStillCountsTowardTheLimiterRecovery) {
  g_SoundMixer.limiterActive = 1;
  g_SoundMixer.limiterGain = 0.5f;
  g_SoundMixer.limiterCount = 100;
  EXPECT_EQ(Mix16(300), std::vector<std::int16_t>(600, 0));
  EXPECT_EQ(g_SoundMixer.limiterCount, 400);
}

TEST_F(MixerTest, AResampledSoundEndsExactlyAfterItsLastFrame) {
  const std::vector<std::int16_t> data = {1000, 2000, 3000, 4000, 5000};
  SoundBuffer* buffer = MakeBuffer(Pcm(22050, 1, 16), data);
  SoundBuffer_Play(buffer, 0);
  const std::vector<std::int16_t> out = Mix16(16);
  const std::vector<double> expected = Interpolated(data, 0.5, 16, false);
  ASSERT_EQ(expected.size(), 10u);
  EXPECT_EQ(expected.back(), 2500.0);
  for (std::size_t k = 0; k < 16; ++k) {
    const int value = k < expected.size() ? static_cast<int>(expected[k]) : 0;
    EXPECT_EQ(out[2 * k], value) << k;
    EXPECT_EQ(out[2 * k + 1], value) << k;
  }
  EXPECT_EQ(buffer->playing, 0);
  EXPECT_EQ(buffer->mixPos, 5);
  EXPECT_EQ(buffer->mixPosFrac, 5.0);
}

TEST_F(MixerTest, ALoopingResampledSoundRunsOnFromFrameZeroAcrossCalls) {
  const std::vector<std::int16_t> data = {-3000, 1000, 7000, -500, 2000, 900, -100};
  SoundBuffer* buffer = MakeBuffer(Pcm(32000, 1, 16), data);
  SoundBuffer_Play(buffer, 1);
  std::vector<std::int16_t> out = Mix16(37);
  const std::vector<std::int16_t> more = Mix16(63);
  out.insert(out.end(), more.begin(), more.end());
  const std::vector<double> expected = Interpolated(data, 32000.0 / 44100.0, 100, true);
  for (std::size_t k = 0; k < 100; ++k) ASSERT_EQ(out[2 * k], static_cast<int>(expected[k])) << k;
  EXPECT_EQ(buffer->playing, 1);
}

// 441 output frames at 16000 / 44100 are 160 data frames, which the steps
// add up to a rounding error short of: the pass ends just before frame 160,
// a fraction that the position and fraction kept together round to 160.0.
// The next pass goes on from there, not a frame back, so that a sound mixed
// in such passes plays at its rate.
TEST_F(MixerTest, APassEndingARoundingErrorShortOfAFrameLosesNoFrame) {
  const std::vector<std::int16_t> data = SampleRamp(2000, -16000, 16);
  SoundBuffer* buffer = MakeBuffer(Pcm(16000, 1, 16), data);
  SoundBuffer_Play(buffer, 1);
  constexpr int kPasses = 10;
  std::vector<std::int16_t> out;
  for (int pass = 0; pass < kPasses; ++pass) {
    const std::vector<std::int16_t> more = Mix16(441);
    out.insert(out.end(), more.begin(), more.end());
  }
  EXPECT_NEAR(buffer->mixPosFrac, 160.0 * kPasses, 1e-6);
  const std::vector<double> expected = Interpolated(data, 16000.0 / 44100.0, 441 * kPasses, true);
  for (std::size_t k = 0; k < expected.size(); ++k) ASSERT_NEAR(out[2 * k], expected[k], 1.0) << k;
}

TEST_F(MixerTest, ALoopingResampledSingleFrameReadsNothingPastItsData) {
  SoundBuffer* buffer = MakeBuffer(Pcm(22050, 1, 16), std::vector<std::int16_t>{1234});
  // What lies behind the data in its block must never be heard.
  const std::int16_t behind = 30000;
  std::memcpy(buffer->waveBlock->data + 2, &behind, 2);
  SoundBuffer_Play(buffer, 1);
  EXPECT_EQ(Mix16(50), std::vector<std::int16_t>(100, 1234));
}

TEST_F(MixerTest, MonoPannedFullyGoesToOneSideOnly) {
  struct Case {
    std::int32_t pan;
    int left;
    int right;
  };
  for (const Case c : {Case{10000, 0, 1000}, Case{-10000, 1000, 0}}) {
    SoundBuffer* buffer = MakeBuffer(Pcm(44100, 1, 16), std::vector<std::int16_t>(4, 1000));
    SoundBuffer_SetPan(buffer, c.pan);
    SoundBuffer_Play(buffer, 0);
    const std::vector<std::int16_t> out = Mix16(4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(out[2 * k], c.left) << c.pan;
      EXPECT_EQ(out[2 * k + 1], c.right) << c.pan;
    }
  }
}

TEST_F(MixerTest, TwentyFourBitDataGivesItsUpperSixteenBitsAndEightBitDataGoesThroughTheLevelTable) {
  SoundBuffer_Play(
      MakeBuffer(Pcm(44100, 1, 24), std::vector<std::uint8_t>{0xFF, 0x34, 0x12, 0x00, 0x00, 0x80}), 0);
  std::vector<std::int16_t> out = Mix16(2);
  EXPECT_EQ(out[0], 0x1234);
  EXPECT_EQ(out[2], -32768);
  SoundBuffer_Play(MakeBuffer(Pcm(44100, 1, 8), std::vector<std::uint8_t>{0, 128, 255}), 0);
  out = Mix16(3);
  EXPECT_EQ((std::vector<std::int16_t>{out[0], out[2], out[4]}),
            (std::vector<std::int16_t>{-32768, 128, 32767}));
}

TEST_F(MixerTest, EveryOutputWidthIsPackedAsTheDeviceTakesIt) {
  struct Case {
    const char* name;
    std::uint16_t container;
    std::int32_t validBits;
    std::int32_t isFloat;
    std::vector<std::uint8_t> firstSample;
    std::vector<std::uint8_t> secondSample;
  };
  const float first = static_cast<float>(0x1234) * 0.000030517578125f;
  const float second = -2.0f * 0.000030517578125f;
  std::vector<std::uint8_t> firstFloat(4), secondFloat(4);
  std::memcpy(firstFloat.data(), &first, 4);
  std::memcpy(secondFloat.data(), &second, 4);
  const Case cases[] = {
      {"16", 16, 16, 0, {0x34, 0x12}, {0xFE, 0xFF}},
      {"24 in 32", 32, 24, 0, {0x00, 0x34, 0x12, 0x00}, {0x00, 0xFE, 0xFF, 0x00}},
      {"24 packed", 24, 24, 0, {0x00, 0x34, 0x12}, {0x00, 0xFE, 0xFF}},
      {"32", 32, 32, 0, {0x00, 0x00, 0x34, 0x12}, {0x00, 0x00, 0xFE, 0xFF}},
      {"float", 32, 32, 1, firstFloat, secondFloat},
  };
  const SoundOutputFormat saved = g_SoundOutputFormat;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_SoundOutputFormat.format.wBitsPerSample = c.container;
    g_SoundOutputFormat.validBits = c.validBits;
    g_SoundOutputFormat.isFloat = c.isFloat;
    g_SoundMixer.floatMix = c.isFloat;
    SoundBuffer_Play(MakeBuffer(Pcm(44100, 1, 16), std::vector<std::int16_t>{0x1234, -2}), 0);
    const int sampleBytes = c.container / 8;
    std::vector<std::uint8_t> out(2 * 2 * static_cast<std::size_t>(sampleBytes), 0xAA);
    ASSERT_EQ(SoundMixer_Mix(out.data(), out.data() + sampleBytes, 2 * sampleBytes, 2), 0);
    std::vector<std::uint8_t> expected;
    for (const auto* sample : {&c.firstSample, &c.firstSample, &c.secondSample, &c.secondSample})
      expected.insert(expected.end(), sample->begin(), sample->end());
    EXPECT_EQ(out, expected);
  }
  g_SoundOutputFormat = saved;
  g_SoundMixer.floatMix = 0;
}

TEST_F(MixerTest, ALargerRequestGrowsTheScratchBufferFirst) {
  const std::int32_t before = g_SoundMixer.capacity;
  const std::vector<std::int16_t> samples = SampleRamp(2 * 3000, -15000, 7);
  SoundBuffer_Play(MakeBuffer(Pcm(44100, 2, 16), samples), 0);
  EXPECT_EQ(Mix16(3000), samples);
  EXPECT_GT(3000, before);
  EXPECT_EQ(g_SoundMixer.capacity, 3000);
}

void* RefuseVirtualAlloc(void*, std::size_t, win32::DWORD, win32::DWORD) { return nullptr; }

TEST_F(MixerTest, WhenTheScratchBufferCannotGrowTheCallMixesInPiecesOfIt) {
  const std::vector<std::int16_t> samples = SampleRamp(2 * 1000, -20000, 13);
  SoundBuffer_Play(MakeBuffer(Pcm(44100, 2, 16), samples), 1);
  const std::int32_t capacity = g_SoundMixer.capacity;
  // Far more than any heap chunk holds, with no memory to be had.
  constexpr std::uint32_t kFrames = 6'000'000;
  const auto savedAlloc = g_WinApi.VirtualAlloc;
  g_WinApi.VirtualAlloc = RefuseVirtualAlloc;
  const std::vector<std::int16_t> out = Mix16(kFrames);
  g_WinApi.VirtualAlloc = savedAlloc;
  EXPECT_EQ(g_SoundMixer.capacity, capacity);
  for (std::uint32_t k = 0; k < kFrames; k += 997) {
    ASSERT_EQ(out[2 * k], samples[2 * (k % 1000)]) << k;
    ASSERT_EQ(out[2 * k + 1], samples[2 * (k % 1000) + 1]) << k;
  }
}

// Volumes far above full scale (40,000 and more on the 0..10000 scale, up
// to the largest the setters take), full-scale and small samples, one sound
// or several: the output keeps the sign of the sum and never holds a NaN.
// The reference is the sum of the volume as the decibel curve gives it in
// double precision, cut to the output's range as the limiter does with a
// steady signal (the limiter's single-precision scaling may be one step
// short of the limit).
struct ExtremeCase {
  std::int32_t volume;  // 0..10000 scale; 10000 is full volume
  int sample;
  int voices;
};

std::vector<ExtremeCase> ExtremeCases() {
  std::vector<ExtremeCase> cases;
  for (const std::int32_t volume : {10000, 11000, 20000, 40000, 100000, INT32_MAX})
    for (const int sample : {32767, -32768, 12345, -1, 0})
      for (const int voices : {1, 3}) cases.push_back({volume, sample, voices});
  return cases;
}

// The ideal sum in units of one 16-bit step, cut to -32768..32767.
double ClampedSum(const ExtremeCase& c, int sample) {
  if (sample == 0) return 0.0;
  const double gain = std::pow(10.0, (static_cast<double>(c.volume) - 10000.0) / 2000.0);
  const double sum = c.voices * gain * sample;
  return sum > 32767.0 ? 32767.0 : sum < -32768.0 ? -32768.0 : std::trunc(sum);
}

// Plays each case (left channel the sample, right its opposite) at `rate`
// from a quiet limiter; `mix` hands back the mixed cells in 16-bit steps.
template <class MakeFn, class MixFn>
void CheckExtremeVolumes(std::uint32_t rate, MakeFn make, MixFn mix) {
  constexpr std::uint32_t kFrames = 8;
  for (const ExtremeCase& c : ExtremeCases()) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", sample " << c.sample << ", " << c.voices
                                    << " sounds");
    const int opposite = c.sample == -32768 ? 32767 : -c.sample;
    std::vector<std::int16_t> samples;
    for (std::uint32_t k = 0; k < kFrames; ++k) {
      samples.push_back(static_cast<std::int16_t>(c.sample));
      samples.push_back(static_cast<std::int16_t>(opposite));
    }
    for (int v = 0; v < c.voices; ++v) {
      SoundBuffer* buffer = make(Pcm(rate, 2, 16), samples);
      ASSERT_EQ(SoundBuffer_SetVolumeAll(buffer, static_cast<std::int32_t>(std::int64_t{c.volume} - 10000)),
                0);
      ASSERT_EQ(SoundBuffer_Play(buffer, 0), 0);
    }
    g_SoundMixer.limiterActive = 0;
    g_SoundMixer.limiterCount = 0;
    const std::vector<double> out = mix(kFrames);
    const double expected[] = {ClampedSum(c, c.sample), ClampedSum(c, opposite)};
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_TRUE(std::isfinite(out[i])) << "cell " << i;
      ASSERT_NEAR(out[i], expected[i % 2], 1.0) << "cell " << i;
    }
  }
}

TEST_F(MixerTest, ExtremeVolumesNeitherWrapNorFlipTheSign) {
  CheckExtremeVolumes(
      44100,
      [this](const SoundWaveFormat& format, const auto& samples) { return MakeBuffer(format, samples); },
      [this](std::uint32_t frames) {
        const std::vector<std::int16_t> out = Mix16(frames);
        return std::vector<double>(out.begin(), out.end());
      });
}

class FloatMixerTest : public SoundSystemTest {
 protected:
  FloatMixerTest() : SoundSystemTest(TestEndpoint::FloatStereo(48000)) { Start(); }
};

TEST_F(FloatMixerTest, FloatOutputScalesByTheGainAndOneOver32768) {
  SoundBuffer* buffer = MakeBuffer(Pcm(48000, 2, 16), std::vector<std::int16_t>{16384, -8192, 32767, -32768});
  SoundBuffer_SetVolumeAll(buffer, -600);
  SoundBuffer_Play(buffer, 0);
  const std::vector<float> out = MixFloat(2);
  const float gain = std::pow(10.0f, -0.3f) * 0.000030517578125f;
  const float expected[] = {gain * 16384, gain * -8192, gain * 32767, gain * -32768};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
}

TEST_F(FloatMixerTest, ExtremeVolumesNeitherReachInfinityNorNaN) {
  CheckExtremeVolumes(
      48000,
      [this](const SoundWaveFormat& format, const auto& samples) { return MakeBuffer(format, samples); },
      [this](std::uint32_t frames) {
        std::vector<double> out;
        for (const float cell : MixFloat(frames)) out.push_back(static_cast<double>(cell) * 32768.0);
        return out;
      });
}

}  // namespace
}  // namespace sound_test
