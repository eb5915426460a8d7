// Listening as a person would: an Ogg Vorbis stream of a 440 Hz tone plays
// through the WASAPI output into the stand-in endpoint for two seconds; the
// output is written to a WAV file, read back with SDL's WAV reader, and its
// loudness and pitch are measured.

#include <SDL.h>

#include <cmath>
#include <thread>

#include "tests/library/sound/support/sound_player.h"

namespace sound_test {
namespace {

using namespace RuZiv;

constexpr int kRate = 44100;
constexpr double kAmplitude = 10000.0;

template <typename Condition>
bool WaitFor(Condition done) {
  for (int waited = 0; waited < 5000; waited += 1) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// The magnitude of one frequency in the samples (a single DFT bin).
double Magnitude(const std::vector<double>& x, double hertz) {
  double re = 0.0;
  double im = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double phase = 2.0 * M_PI * hertz * static_cast<double>(i) / kRate;
    re += x[i] * std::cos(phase);
    im -= x[i] * std::sin(phase);
  }
  return std::hypot(re, im);
}

class ListenTest : public SoundPlayerTest {};

TEST_F(ListenTest, TwoSecondsOfAnOggToneSoundAsATone) {
  const ObjectHandle handle = Load(EncodeVorbis(Sine(3 * kRate, 2, kRate, 440, kAmplitude), 2, kRate), 2);
  ASSERT_NE(handle, -1);
  ASSERT_EQ(Sound_Play(handle, kSoundPlayBackground, 0), 0);
  std::uint32_t played = 0;
  while (played < 2 * kRate) {
    ASSERT_TRUE(WaitFor([&] { return endpoint_.Padding() == 441; }));
    endpoint_.Play(441);
    played += 441;
    Sound_UpdateStreams();
  }
  const std::vector<std::uint8_t> bytes = endpoint_.Played();
  std::vector<std::int16_t> stereo(bytes.size() / 2);
  std::memcpy(stereo.data(), bytes.data(), stereo.size() * 2);
  folder_.WriteFile("heard.wav", Wave16(stereo, 2, kRate));
  const std::string path = folder_ / "heard.wav";

  SDL_AudioSpec spec{};
  Uint8* read = nullptr;
  Uint32 readBytes = 0;
  ASSERT_NE(SDL_LoadWAV(path.c_str(), &spec, &read, &readBytes), nullptr) << SDL_GetError();
  EXPECT_EQ(spec.freq, kRate);
  EXPECT_EQ(spec.channels, 2);
  EXPECT_EQ(spec.format, AUDIO_S16LSB);
  ASSERT_GE(readBytes, 2u * kRate * 4);
  // One second from the middle, left channel.
  std::vector<double> left(kRate);
  for (int i = 0; i < kRate; ++i) {
    std::int16_t sample = 0;
    std::memcpy(&sample, read + 4 * (kRate / 2 + i), 2);
    left[i] = sample;
  }
  SDL_FreeWAV(read);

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

}  // namespace
}  // namespace sound_test
