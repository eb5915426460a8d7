// The DirectSound output, forced by refusing WASAPI: it starts with its
// primary and silent buffers, and a sound played through it reaches the
// stand-in endpoint with the PCM the WASAPI path gives (the own mixer at
// full volume hands 16-bit data on unchanged); the rule that turns
// attenuation and pan into DirectSound volume and pan.

#include <thread>

#include "library/sound/buffers/RzSoundBufferWin.h"
#include "library/sound/output/RzSoundDirectSound.h"
#include "library/sound/output/RzSoundWin.h"
#include "library/sound/playback/RzSoundPlayback.h"
#include "tests/library/sound/support/sound_player.h"
#include "tests/support/deadline.h"

namespace sound_test {
namespace {

using namespace RuZiv;

class DirectSoundTest : public SoundSystemTest {
 protected:
  DirectSoundTest() {
    // What a refused WASAPI start leaves behind: no device and no own mixer.
    g_SoundOutput.wasapiUnavailable = 1;
    g_Sound.mixerActive.store(0);
    Start();
  }
  ~DirectSoundTest() override {
    Sound_TerminateSystem();
    g_SoundOutput.wasapiUnavailable = 0;
  }

  ObjectHandle Load(const std::vector<std::uint8_t>& image) {
    SoundLoadSettings settings{};
    Sound_GetLoadSettings(&settings);
    return Sound_LoadMemoryImageWithSettings(&settings, 1, -1, image.data(), static_cast<std::int32_t>(image.size()),
                                             1, -1, 0, 0);
  }

  // Plays the endpoint in steps of 441 frames as the mixing thread fills
  // it; the 16-bit stereo samples heard.
  std::vector<std::int16_t> Listen(std::uint32_t frames) {
    for (std::uint32_t played = 0; played < frames; played += 441) {
      test_support::PollUntil([this] { return endpoint_.Padding() >= 441; });
      endpoint_.Play(441);
    }
    const std::vector<std::uint8_t> bytes = endpoint_.Played();
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
};

TEST_F(DirectSoundTest, RefusedWasapiStartsDirectSoundWithoutTheOwnMixer) {
  EXPECT_NE(Sound_Win_DirectSound(), nullptr);
  EXPECT_EQ(g_Sound.mixerActive.load(), 0);
  EXPECT_EQ(Sound_Win_IsOutputStarted(), 1);
}

TEST_F(DirectSoundTest, ASoundReachesTheEndpointWithItsOwnPcm) {
  std::vector<std::int16_t> samples(2 * 20000);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(((i * 7919) % 20000) + 100 - 10000 * (i % 2));
  const ObjectHandle handle = Load(Wave16(samples, 2, 44100));
  ASSERT_NE(handle, -1);
  SoundHandleData* sound = Sound_LookupHandle(handle, 0);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->isStream, 0);
  EXPECT_NE(sound->buffers[0].backEnd, nullptr);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  const std::vector<std::int16_t> heard = Listen(30000);
  // Silence (the silent buffer) until the sound starts.
  std::size_t start = 0;
  while (start < heard.size() && heard[start] == 0) ++start;
  start -= start % 2;
  ASSERT_LE(start + samples.size(), heard.size());
  EXPECT_EQ(std::vector<std::int16_t>(heard.begin() + static_cast<std::ptrdiff_t>(start),
                                      heard.begin() + static_cast<std::ptrdiff_t>(start + samples.size())),
            samples);
  EXPECT_EQ(heard[start + samples.size()], 0);
  EXPECT_EQ(Sound_IsPlaying(handle), 0);
}

TEST_F(DirectSoundTest, ADuplicateGetsADirectSoundBufferOfItsOwn) {
  const ObjectHandle handle = Load(Wave16(Sine(1000, 2, 44100, 440, 3000), 2, 44100));
  ASSERT_NE(handle, -1);
  const ObjectHandle copy = Sound_Duplicate(handle, 1);
  ASSERT_NE(copy, -1);
  void* original = Sound_LookupHandle(handle, 0)->buffers[0].backEnd;
  void* duplicate = Sound_LookupHandle(copy, 0)->buffers[0].backEnd;
  EXPECT_NE(duplicate, nullptr);
  EXPECT_NE(duplicate, original);
}

struct VolumePanCase {
  const char* name;
  int channels;
  std::int32_t attenuation;
  std::int32_t pan;
  std::int32_t volume;
  std::int32_t dsPan;
};

void PrintTo(const VolumePanCase& c, std::ostream* os) { *os << c.name; }

class VolumePanTest : public ::testing::TestWithParam<VolumePanCase> {};

TEST_P(VolumePanTest, FollowsTheSideFactors) {
  const VolumePanCase& c = GetParam();
  std::int32_t volume = 1;
  std::int32_t pan = 1;
  SoundBuffer_Win_VolumePan(c.channels, c.attenuation, c.pan, &volume, &pan);
  EXPECT_EQ(volume, c.volume);
  EXPECT_EQ(pan, c.dsPan);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, VolumePanTest,
    ::testing::Values(VolumePanCase{"Centre", 2, -2000, 0, -2000, 0},
                      VolumePanCase{"HalfRight", 2, -2000, 5000, -2000, 5000},
                      VolumePanCase{"LeftOfMono", 1, -1000, -4000, -1000, -4000},
                      VolumePanCase{"SilenceHasNoPan", 1, -12000, 7000, -10000, 0},
                      VolumePanCase{"SixChannelsKeepThePan", 6, -12000, 3000, -10000, 3000},
                      VolumePanCase{"FullLeft", 2, 0, -10000, 0, -10000}),
    [](const ::testing::TestParamInfo<VolumePanCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sound_test
