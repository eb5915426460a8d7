// The process's other sound sources (the MIDI player's synthesiser) join
// the one output: summed by the own mixer before the limiter, at the
// output's rate, and by the DirectSound stand-in's mixer when DirectSound is
// the output.

#include <thread>

#include "library/sound/mixer/RzSoundMixer.h"
#include "library/sound/output/RzSoundWin.h"
#include "platform/mmdevice/mix_sources.h"
#include "tests/library/sound/sound_fixture.h"
#include "tests/support/deadline.h"

namespace sound_test {
namespace {

using namespace RuZiv;

// Frame n is (n + 1, -(n + 1)) in steps of one 16-bit unit, counted on
// across calls.
class CountingSource final : public mmdevice::MixSource {
 public:
  CountingSource() { mmdevice::AddMixSource(this); }
  ~CountingSource() override { mmdevice::RemoveMixSource(this); }
  void AddTo(float* stereo, std::uint32_t frames, std::uint32_t rate) override {
    rates.push_back(rate);
    for (std::uint32_t i = 0; i < frames; ++i, ++next_) {
      stereo[2 * i] += static_cast<float>(next_ % 1000 + 1) / 32768.0f;
      stereo[2 * i + 1] -= static_cast<float>(next_ % 1000 + 1) / 32768.0f;
    }
  }
  std::vector<std::uint32_t> rates;

 private:
  std::uint32_t next_ = 0;
};

class OutsideSourceTest : public SoundSystemTest {
 protected:
  OutsideSourceTest() { Start(); }
};

TEST_F(OutsideSourceTest, ASourceIsAddedToTheLayersSoundsAtTheOutputRate) {
  std::vector<std::int16_t> samples(2 * 500);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(3 * i);
  SoundBuffer* buffer = MakeBuffer(Pcm(44100, 2, 16), samples);
  ASSERT_EQ(SoundBuffer_Play(buffer, 0), 0);
  CountingSource source;
  const std::vector<std::int16_t> first = Mix16(300);
  const std::vector<std::int16_t> second = Mix16(300);
  std::vector<std::int16_t> heard(first);
  heard.insert(heard.end(), second.begin(), second.end());
  for (std::size_t n = 0; n < 600; ++n) {
    const int sound = n < 500 ? samples[2 * n] : 0;
    const int soundRight = n < 500 ? samples[2 * n + 1] : 0;
    ASSERT_EQ(heard[2 * n], sound + static_cast<int>(n + 1)) << n;
    ASSERT_EQ(heard[2 * n + 1], soundRight - static_cast<int>(n + 1)) << n;
  }
  EXPECT_EQ(source.rates, (std::vector<std::uint32_t>{44100, 44100}));
}

TEST_F(OutsideSourceTest, NothingIsAskedOfASourceThatLeft) {
  std::vector<std::uint32_t> rates;
  {
    CountingSource source;
    Mix16(100);
    rates = source.rates;
  }
  EXPECT_EQ(rates.size(), 1u);
  EXPECT_EQ(Mix16(100), std::vector<std::int16_t>(200, 0));
}

class OutsideSourceOnDirectSoundTest : public SoundSystemTest {
 protected:
  OutsideSourceOnDirectSoundTest() {
    // What a refused WASAPI start leaves behind: DirectSound is the output.
    g_SoundOutput.wasapiUnavailable = 1;
    g_Sound.mixerActive.store(0);
  }
  ~OutsideSourceOnDirectSoundTest() override {
    Sound_TerminateSystem();
    g_SoundOutput.wasapiUnavailable = 0;
  }
};

TEST_F(OutsideSourceOnDirectSoundTest, ASourceIsHeardThroughDirectSound) {
  CountingSource source;
  Start();
  for (std::uint32_t played = 0; played < 4410; played += 441) {
    test_support::PollUntil([this] { return endpoint_.Padding() >= 441; });
    endpoint_.Play(441);
  }
  const std::vector<std::uint8_t> bytes = endpoint_.Played();
  std::vector<std::int16_t> heard(bytes.size() / 2);
  std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
  ASSERT_GE(heard.size(), 2u * 4410);
  // The source's frames in order from its first, which the mixer asked for
  // first.
  for (std::size_t n = 0; n < 1000; ++n) {
    ASSERT_EQ(heard[2 * n], static_cast<int>(n + 1)) << n;
    ASSERT_EQ(heard[2 * n + 1], -static_cast<int>(n + 1)) << n;
  }
}

}  // namespace
}  // namespace sound_test
