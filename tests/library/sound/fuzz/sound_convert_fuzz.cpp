// Fuzz target of the sound converter. The input is a sound file (RIFF or
// RF64 WAVE, Ogg Vorbis, Ogg Opus, MPEG audio, or whatever the platform's
// converters take), set up over a memory stream with every reader
// enabled. A file that is accepted is read through in pieces, seeked to a
// few frames taken from the input and read again, asked its loop range,
// output size and format, converted whole when that is small, and
// terminated. Whatever the bytes, the converter either refuses them or
// hands out no more than asked, ends its reads with 0 for good, keeps its
// output size and loop range sane, and frees everything at the end.
//
// Built with the corpus driver it runs as a test over corpus/sound_convert.
// Under the fuzzer (clang, -fsanitize=fuzzer,address,undefined) it runs as
//   sound_convert_fuzz -max_total_time=600 -rss_limit_mb=4096 corpus-copy/
//   tests/library/sound/fuzz/corpus/sound_convert
// with ASAN_OPTIONS=fast_unwind_on_malloc=0 and
// LSAN_OPTIONS=suppressions=tests/library/sound/fuzz/vorbisfile_leaks.supp:
// libvorbisfile leaks on some damaged files by itself (see that file), and
// the slow unwinding gives the leaks' whole stacks for the suppression.
// The input's length picks two variants, so that the bytes stay the file:
// odd lengths get 8-bit Ogg Vorbis output (even ones 16-bit), and lengths
// with bit 1 set have the checksum of every whole Ogg page mended first,
// so that a changed byte inside a page reaches the decoders instead of
// only dropping the page.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/file/streams/RzMemoryStream.h"
#include "library/file/streams/RzStream.h"
#include "library/sound/convert/RzSoundConvert.h"
#include "tests/library/sound/support/ogg_pages.h"

namespace {

using namespace RuZiv;

// Output read before a pass stops early, so that every input stays quick.
constexpr std::int64_t kReadLimitBytes = 2 << 20;
// Output read after each seek.
constexpr std::int64_t kReadAfterSeekBytes = 64 << 10;
// A whole conversion is only tried below this.
constexpr std::int64_t kConvertAllLimitBytes = 2 << 20;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "sound convert fuzz: %s\n", what);
  std::abort();
}

// A number taken from the input's bytes near `at`, for piece sizes and
// seek targets that differ between inputs.
std::uint32_t Pick(const std::uint8_t* data, std::size_t size, std::size_t at) {
  std::uint32_t value = 2166136261u;
  for (std::size_t i = 0; i < 4 && size > 0; ++i) value = (value ^ data[(at + i) % size]) * 16777619u;
  return value;
}

struct Pass {
  std::int64_t bytes = 0;
  bool ended = false;
};

// Reads up to `limit` bytes in pieces of `piece`, each into a buffer of
// exactly that size, so that the sanitizer sees a read past it.
Pass ReadPieces(SoundConvertState* state, std::int64_t piece, std::int64_t limit) {
  Pass pass;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(piece));
  while (pass.bytes < limit) {
    const std::int64_t got = SoundConvert_Read(state, buffer.data(), piece);
    Require(got >= 0 && got <= piece, "a read gave more than asked");
    if (got == 0) {
      pass.ended = true;
      Require(SoundConvert_IsAtEnd(state) != 0, "a read gave nothing without the end flag");
      Require(SoundConvert_Read(state, buffer.data(), piece) == 0, "a read after the end gave bytes");
      break;
    }
    pass.bytes += got;
  }
  return pass;
}

void CheckFormat(const SoundConvertState* state) {
  SoundWaveFormat format{};
  SoundConvert_GetFormat(state, &format);
  Require(format.nChannels >= 1, "accepted data has no channels");
  Require(format.nBlockAlign >= 1, "accepted data has no frame size");
  Require(format.nSamplesPerSec >= 1, "accepted data has no rate");
}

void CheckLoop(const SoundConvertState* state) {
  std::int64_t start = 0;
  std::int64_t end = 0;
  if (SoundConvert_GetLoopInfo(state, &start, &end) == 0) {
    Require(start >= 0 && end >= 0, "a loop range was reported with a negative end");
  } else {
    Require(start == -1 && end == -1, "no loop range, yet its ends were set");
  }
}

void ConvertAll(SoundConvertState* state, std::int64_t outputSize) {
  if (outputSize < 0 || outputSize > kConvertAllLimitBytes) return;
  SoundWaveFormat format{};
  void* pcm = nullptr;
  std::int64_t bytes = -1;
  if (SoundConvert_ConvertAll(state, &format, &pcm, &bytes) != 0) return;
  Require(pcm != nullptr, "a whole conversion gave no block");
  Require(bytes >= 0 && bytes <= outputSize, "a whole conversion gave more than its output size");
  volatile std::uint8_t sink = 0;
  const auto* block = static_cast<const std::uint8_t*>(pcm);
  for (std::int64_t i = 0; i < bytes; ++i) sink = sink + block[i];
  Memory_Free(pcm);
}

void Exercise(SoundConvertState* state, const std::uint8_t* data, std::size_t size) {
  CheckFormat(state);
  CheckLoop(state);
  SoundWaveFormat format{};
  SoundConvert_GetFormat(state, &format);
  const std::int64_t align = format.nBlockAlign;
  const std::int64_t outputSize = SoundConvert_GetOutputSize(state);
  Require(outputSize >= -1, "the output size is below -1");

  // A player may seek before it reads (to a loop point or a saved place).
  SoundConvert_SeekSample(state, static_cast<std::int64_t>(Pick(data, size, size / 4) % 100000));
  ReadPieces(state, 1 + Pick(data, size, 1) % 3000, kReadAfterSeekBytes);
  SoundConvert_SeekSample(state, 0);

  const std::int64_t piece = 1 + Pick(data, size, 0) % 6000;
  const Pass first = ReadPieces(state, piece, kReadLimitBytes);
  // The WAVE reader knows its data's length exactly.
  if (state->convKind == kSoundConvertWave && first.ended)
    Require(first.bytes == outputSize, "a WAVE file read to its end gave other than its output size");

  const std::int64_t frames = outputSize > 0 ? outputSize / align : first.bytes / align;
  std::int64_t loopStart = -1;
  SoundConvert_GetLoopInfo(state, &loopStart, nullptr);
  const std::int64_t targets[] = {
      0,
      static_cast<std::int64_t>(Pick(data, size, size / 2) % static_cast<std::uint64_t>(frames + 2)),
      loopStart,
      frames,
      frames + 1 + Pick(data, size, size / 3) % 1000,
      // Far past any end: positions must not overflow.
      std::int64_t{1} << 40,
      std::numeric_limits<std::int64_t>::max(),
  };
  for (const std::int64_t target : targets) {
    SoundConvert_SeekSample(state, target);
    ReadPieces(state, 1 + Pick(data, size, static_cast<std::size_t>(target)) % 3000, kReadAfterSeekBytes);
  }
  CheckLoop(state);
  Require(SoundConvert_GetOutputSize(state) == outputSize, "the output size changed while reading");
  ConvertAll(state, outputSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    Log_SetFileOutput(0);
    SoundConvert_InitializeSystem();
    return true;
  }();
  (void)started;
  if (size > (16u << 20)) return 0;
  std::vector<std::uint8_t> file(data, data + size);
  if ((size & 2) != 0) sound_test::MendOggChecksums(file);
  data = file.data();
  MemoryStream* memory = MemoryStream_Open(data, static_cast<std::int32_t>(size));
  SoundConvertState state{};
  const std::int32_t allocations = Memory_GetAllocCount();
  const std::int32_t vorbisBytes = (size & 1) != 0 ? 1 : 2;
  if (SoundConvert_Setup(&state, Stream_GetMemoryFuncs(), memory, 0, vorbisBytes, 0) == 0) {
    Exercise(&state, data, size);
    Require(SoundConvert_Terminate(&state) == 0, "an accepted converter did not terminate");
    Require(SoundConvert_Terminate(&state) == -1, "a terminated converter terminated again");
  } else {
    Require(state.convActive == 0, "a refused converter was left active");
    Require(state.staging == nullptr, "a refused converter kept its staging buffer");
  }
  Require(Memory_GetAllocCount() == allocations, "the converter kept memory after its end");
  MemoryStream_Close(memory);
  return 0;
}
