// Decoding a 3-minute Ogg Vorbis stream (44.1 kHz stereo) as the stream
// refill does, in steps of 1/8 second through the converter, against
// calling libvorbisfile directly on the same data. The goal: at most 1 %
// of a core for real-time playback (core_share <= 0.01), and within 10 %
// of libvorbisfile's own time.
//
// The stream is encoded once at the start with libvorbisenc (a few
// seconds). Run from the release tree:
//   build/release/bench/library/sound/vorbis_stream_bench

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <vector>

#include "library/file/streams/RzMemoryStream.h"
#include "library/file/streams/RzStream.h"
#include "library/sound/convert/RzSoundConvert.h"
#include "tests/library/sound/support/sound_data.h"

namespace {

using namespace RuZiv;

constexpr int kRate = 44100;
constexpr int kSeconds = 180;
// 1/8 second of 16-bit stereo, in whole frames.
constexpr std::int64_t kStepBytes = 4 * (kRate / 8);

const std::vector<std::uint8_t>& Stream() {
  static const std::vector<std::uint8_t> ogg = [] {
    std::vector<std::int16_t> samples = sound_test::Sine(kSeconds * kRate, 2, kRate, 440, 8000);
    // Some movement, so that the encoder has more than one tone to code.
    const std::vector<std::int16_t> upper = sound_test::Sine(kSeconds * kRate, 2, kRate, 1234.5, 3000);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>(samples[i] + upper[i] * ((i / 88200) % 2));
    return sound_test::EncodeVorbis(samples, 2, kRate);
  }();
  return ogg;
}

void SetCounters(benchmark::State& state) {
  // CPU seconds per second of sound: the share of one core that playing
  // it in real time takes.
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ConverterInRefillSteps(benchmark::State& state) {
  const std::vector<std::uint8_t>& ogg = Stream();
  std::vector<std::uint8_t> ring(kStepBytes);
  for (auto _ : state) {
    MemoryStream* memory = MemoryStream_Open(ogg.data(), static_cast<std::int32_t>(ogg.size()));
    SoundConvertState converter{};
    if (SoundConvert_Setup(&converter, Stream_GetMemoryFuncs(), memory, 0, 2, 0) != 0) {
      state.SkipWithError("setup");
      break;
    }
    std::int64_t total = 0;
    for (std::int64_t got = 1; got > 0; total += got)
      got = SoundConvert_Read(&converter, ring.data(), kStepBytes);
    benchmark::DoNotOptimize(total);
    SoundConvert_Terminate(&converter);
    MemoryStream_Close(memory);
  }
  SetCounters(state);
}
BENCHMARK(BM_ConverterInRefillSteps)->Unit(benchmark::kMillisecond)->MinTime(3.0);

struct Source {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at;
};

std::size_t Read(void* buffer, std::size_t size, std::size_t count, void* source) {
  auto* s = static_cast<Source*>(source);
  const std::size_t n = std::min(size * count, s->bytes->size() - s->at) / size;
  std::memcpy(buffer, s->bytes->data() + s->at, n * size);
  s->at += n * size;
  return n;
}

int Seek(void* source, ogg_int64_t offset, int origin) {
  auto* s = static_cast<Source*>(source);
  const auto size = static_cast<std::int64_t>(s->bytes->size());
  const std::int64_t base = origin == SEEK_SET   ? 0
                            : origin == SEEK_CUR ? static_cast<std::int64_t>(s->at)
                                                 : size;
  if (base + offset < 0 || base + offset > size) return -1;
  s->at = static_cast<std::size_t>(base + offset);
  return 0;
}

long Tell(void* source) { return static_cast<long>(static_cast<Source*>(source)->at); }

void BM_LibvorbisfileDirectly(benchmark::State& state) {
  const std::vector<std::uint8_t>& ogg = Stream();
  std::vector<char> buffer(4096);
  for (auto _ : state) {
    Source source{&ogg, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, ov_callbacks{Read, Seek, nullptr, Tell}) != 0) {
      state.SkipWithError("ov_open_callbacks");
      break;
    }
    std::int64_t total = 0;
    for (;;) {
      int link = 0;
      const long got = ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &link);
      if (got == OV_HOLE) continue;
      if (got <= 0) break;
      total += got;
    }
    benchmark::DoNotOptimize(total);
    ov_clear(&file);
  }
  SetCounters(state);
}
BENCHMARK(BM_LibvorbisfileDirectly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
