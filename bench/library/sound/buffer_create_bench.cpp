// Making a sound buffer on the own mixer and filling it, as a load does:
// ten seconds of 44.1 kHz stereo 16-bit data. The reference is the least
// such a load can cost: a block of the layer's heap of the same size, the
// same copy into it, and its release.
//
// Run from the release tree: build/release/bench/library/sound/library_sound_bench

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/library/sound/own_mixer_bench_support.h"
#include "library/core/memory/RzMemory.h"
#include "library/sound/buffers/RzSoundBuffer.h"

namespace {

using namespace RuZiv;

constexpr int kRate = 44100;
constexpr std::size_t kBytes = std::size_t{10} * kRate * 4;

const std::vector<std::uint8_t>& Data() {
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> bytes(kBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    return bytes;
  }();
  return data;
}

void BM_SoundBufferCreateAndFill(benchmark::State& state) {
  const bench_support::OwnMixerSound sound(state, 48000);
  if (!sound.started()) return;
  const SoundWaveFormat format = bench_support::StereoPcm16(kRate);
  const std::vector<std::uint8_t>& data = Data();
  for (auto _ : state) {
    SoundBuffer buffer{};
    SoundBuffer_Create(&buffer, static_cast<std::int32_t>(kBytes), &format, nullptr, 1, 0, 0);
    std::memcpy(buffer.waveBlock->data, data.data(), kBytes);
    benchmark::DoNotOptimize(buffer.waveBlock->data);
    SoundBuffer_Release(&buffer);
  }
}
BENCHMARK(BM_SoundBufferCreateAndFill)->Unit(benchmark::kMicrosecond);

void BM_HeapBlockAndFillReference(benchmark::State& state) {
  const std::vector<std::uint8_t>& data = Data();
  for (auto _ : state) {
    void* block = Memory_Alloc(kBytes + 64, __FILE__, __LINE__);
    std::memcpy(block, data.data(), kBytes);
    benchmark::DoNotOptimize(block);
    Memory_Free(block);
  }
}
BENCHMARK(BM_HeapBlockAndFillReference)->Unit(benchmark::kMicrosecond);

}  // namespace
