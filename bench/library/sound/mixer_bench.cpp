// The own mixer against SDL's mixing: one second of 48 kHz float output
// made from 32 looping 44.1 kHz stereo 16-bit sounds, each resampled and
// at its own volume, in passes of 10 ms as the output thread asks for them.
// The goal: the mixer's CPU time at most 2 % of the second (20 ms).
//
// The reference resamples each sound with an SDL_AudioStream (44.1 kHz
// 16-bit to 48 kHz float) and sums it into the output with
// SDL_MixAudioFormat at the same volume.
//
// Run from the release tree: build/release/bench/library/sound/library_sound_bench

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/library/sound/own_mixer_bench_support.h"
#include "library/sound/buffers/RzSoundBuffer.h"
#include "library/sound/mixer/RzSoundMixer.h"

namespace {

using namespace RuZiv;

constexpr int kSounds = 32;
constexpr int kDataRate = 44100;
constexpr int kOutputRate = 48000;
constexpr int kPassFrames = kOutputRate / 100;
constexpr int kPasses = 100;

// One second of a different chord-like wave for each sound.
std::vector<std::int16_t> SoundData(int index) {
  std::vector<std::int16_t> samples(2 * kDataRate);
  for (int i = 0; i < kDataRate; ++i) {
    const double t = static_cast<double>(i) / kDataRate;
    samples[2 * i] = static_cast<std::int16_t>(3000 * std::sin(2 * M_PI * (110 + 37 * index) * t));
    samples[2 * i + 1] = static_cast<std::int16_t>(3000 * std::sin(2 * M_PI * (165 + 23 * index) * t));
  }
  return samples;
}

void BM_OwnMixer(benchmark::State& state) {
  const bench_support::OwnMixerSound sound(state, kOutputRate);
  if (!sound.started()) return;
  const SoundWaveFormat format = bench_support::StereoPcm16(kDataRate);
  std::vector<std::unique_ptr<SoundBuffer>> buffers;
  for (int i = 0; i < kSounds; ++i) {
    auto buffer = std::make_unique<SoundBuffer>();
    const std::vector<std::int16_t> data = SoundData(i);
    SoundBuffer_Create(buffer.get(), static_cast<std::int32_t>(data.size() * 2), &format, nullptr, 1, 0, 0);
    std::memcpy(buffer->waveBlock->data, data.data(), data.size() * 2);
    SoundBuffer_SetVolumeAll(buffer.get(), -100 * (i % 7));
    SoundBuffer_SetPan(buffer.get(), (i % 5 - 2) * 1000);
    SoundBuffer_Play(buffer.get(), 1);
    buffers.push_back(std::move(buffer));
  }
  std::vector<float> out(2 * kPassFrames);
  for (auto _ : state) {
    for (int pass = 0; pass < kPasses; ++pass) SoundMixer_Mix(out.data(), out.data() + 1, 8, kPassFrames);
    benchmark::DoNotOptimize(out.data());
  }
  for (auto& buffer : buffers) SoundBuffer_Release(buffer.get());
}
BENCHMARK(BM_OwnMixer)->Unit(benchmark::kMillisecond);

void BM_SdlStreamAndMix(benchmark::State& state) {
  if (SDL_Init(0) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  std::vector<std::vector<std::int16_t>> data;
  std::vector<SDL_AudioStream*> streams;
  for (int i = 0; i < kSounds; ++i) {
    data.push_back(SoundData(i));
    streams.push_back(SDL_NewAudioStream(AUDIO_S16SYS, 2, kDataRate, AUDIO_F32SYS, 2, kOutputRate));
  }
  std::vector<float> out(2 * kPassFrames);
  std::vector<float> piece(2 * kPassFrames);
  const int pieceBytes = static_cast<int>(piece.size() * sizeof(float));
  for (auto _ : state) {
    for (int i = 0; i < kSounds; ++i)
      SDL_AudioStreamPut(streams[i], data[i].data(), static_cast<int>(data[i].size() * 2));
    for (int pass = 0; pass < kPasses; ++pass) {
      std::memset(out.data(), 0, out.size() * sizeof(float));
      for (int i = 0; i < kSounds; ++i) {
        SDL_AudioStreamGet(streams[i], piece.data(), pieceBytes);
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(piece.data()),
                           AUDIO_F32SYS, static_cast<Uint32>(pieceBytes), SDL_MIX_MAXVOLUME - 4 * (i % 7));
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  for (SDL_AudioStream* stream : streams) SDL_FreeAudioStream(stream);
}
BENCHMARK(BM_SdlStreamAndMix)->Unit(benchmark::kMillisecond);

}  // namespace
