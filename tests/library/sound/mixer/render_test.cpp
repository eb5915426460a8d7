// Listening as a user would: a sine at 22.05 kHz, 6 dB down, played through
// the mixer to a 44.1 kHz 16-bit output, written to a WAV file and read back
// with SDL's WAV reader, against samples computed here from the sine.

#include <SDL.h>

#include <cmath>
#include <algorithm>

#include "tests/library/sound/sound_fixture.h"
#include "tests/support/byte_builder.h"

namespace sound_test {
namespace {

using namespace RuZiv;

class RenderTest : public SoundSystemTest {
 protected:
  RenderTest() { Start(); }
};

std::vector<std::uint8_t> Wav(const std::vector<std::int16_t>& stereo, std::uint32_t rate) {
  const auto dataBytes = static_cast<std::uint32_t>(stereo.size() * 2);
  test_support::ByteBuilder wav;
  wav.Raw("RIFF").U32(36 + dataBytes).Raw("WAVE");
  wav.Raw("fmt ").U32(16).U16(1).U16(2).U32(rate).U32(rate * 4).U16(4).U16(16);
  wav.Raw("data").U32(dataBytes);
  for (std::int16_t sample : stereo) wav.U16(static_cast<std::uint16_t>(sample));
  return wav.bytes();
}

TEST_F(RenderTest, ASineThroughTheMixerSoundsAsComputed) {
  constexpr std::uint32_t kDataRate = 22050;
  constexpr int kDataFrames = 22050;
  std::vector<std::int16_t> sine(kDataFrames);
  for (int i = 0; i < kDataFrames; ++i)
    sine[i] = static_cast<std::int16_t>(std::lround(20000.0 * std::sin(2.0 * M_PI * 441.0 * i / kDataRate)));
  SoundBuffer* buffer = MakeBuffer(Pcm(kDataRate, 1, 16), sine);
  SoundBuffer_SetVolumeAll(buffer, -600);
  SoundBuffer_Play(buffer, 0);
  const std::vector<std::int16_t> out = Mix16(2 * kDataFrames + 100);
  folder_.WriteFile("sine.wav", Wav(out, 44100));
  const std::string path = folder_ / "sine.wav";

  SDL_AudioSpec spec{};
  Uint8* read = nullptr;
  Uint32 readBytes = 0;
  ASSERT_NE(SDL_LoadWAV(path.c_str(), &spec, &read, &readBytes), nullptr) << SDL_GetError();
  EXPECT_EQ(spec.freq, 44100);
  EXPECT_EQ(spec.channels, 2);
  ASSERT_EQ(readBytes, out.size() * 2);
  std::vector<std::int16_t> heard(out.size());
  std::memcpy(heard.data(), read, readBytes);
  SDL_FreeWAV(read);

  const double gain = static_cast<double>(static_cast<float>(std::pow(10.0, -0.3)));
  for (int k = 0; k < 2 * kDataFrames + 100; ++k) {
    const int i = k / 2;
    double value = 0.0;
    if (i < kDataFrames) {
      const double next = i + 1 < kDataFrames ? sine[i + 1] : 0.0;
      value = k % 2 == 0 ? sine[i] : sine[i] + (next - sine[i]) * 0.5;
    }
    const auto expected = static_cast<std::int16_t>(gain * value);
    ASSERT_EQ(heard[2 * k], expected) << k;
    ASSERT_EQ(heard[2 * k + 1], expected) << k;
  }
  // About half the full scale at the crest: 20000 at -6 dB.
  EXPECT_NEAR(*std::max_element(heard.begin(), heard.end()), 20000 * 0.501, 20);
}

}  // namespace
}  // namespace sound_test
