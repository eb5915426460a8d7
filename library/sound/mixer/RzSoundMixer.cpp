// The own mixer's summing: every playing buffer into the scratch buffer,
// then the limiter and the output packing (RzSoundMixerOutput.cpp).
//
// Each combination of sample width (8, 16, 24 bits), channel layout (mono,
// stereo, more), accumulation (float, scaled integer, unity integer) and
// resampling is its own instantiation, so the inner loops test nothing per
// sample.

#include "library/sound/mixer/RzSoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/sound/mixer/RzSoundMixer_Internal.h"
#include "library/sound/system/RzSoundState.h"
#include "platform/mmdevice/mix_sources.h"

namespace RuZiv {

SoundOutputFormat g_SoundOutputFormat = {};
SoundMixerState g_SoundMixer = {};

namespace {

constexpr float kFloatOutputScale = 0.000030517578125f;  // 1 / 32768

// Volumes far above full scale (the volume setters take any value) would
// make gain × sample overflow a 32-bit cell, or reach infinity in a float
// one and then NaN in the limiter. At this gain the quietest non-zero
// sample already fills the scale, so nothing audible is lost by holding
// the gain there.
constexpr float kMaxGain = 65536.0f;
// Integer sums saturate here, well inside the range the limiter can scale
// in single precision and truncate without overflow.
constexpr std::int64_t kCellLimit = std::int64_t{1} << 30;

enum class Accumulate { kFloat, kScaled, kUnity };

// Sample readers: one sample at `p` widened to 16 bits.
struct Read8 {
  static constexpr int kBytes = 1;
  static int Sample(const std::uint8_t* p) { return g_Sound.levelTable[p[0]]; }
};
struct Read16 {
  static constexpr int kBytes = 2;
  static int Sample(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
};
// The two upper bytes; the lowest is dropped.
struct Read24 {
  static constexpr int kBytes = 3;
  static int Sample(const std::uint8_t* p) { return static_cast<std::int16_t>(p[1] | (p[2] << 8)); }
};

// One buffer as a pass sees it.
struct Voice {
  const std::uint8_t* data;
  std::int32_t length;
  std::int32_t frameBytes;
  bool loop;
  float gainLeft;
  float gainRight;
};

// A frame's two values (channel 0 twice for mono).
struct Pair {
  int left;
  int right;
};

template <class Reader, bool kMono>
Pair ReadFrame(const Voice& v, std::int32_t frame) {
  const std::uint8_t* p = v.data + static_cast<std::ptrdiff_t>(frame) * v.frameBytes;
  const int left = Reader::Sample(p);
  return {left, kMono ? left : Reader::Sample(p + Reader::kBytes)};
}

// The frame after `frame`: past the last, frame 0 of a looping buffer (the
// same frame again when there is only one) or silence.
template <class Reader, bool kMono>
Pair NextFrame(const Voice& v, std::int32_t frame) {
  if (frame + 1 < v.length) return ReadFrame<Reader, kMono>(v, frame + 1);
  if (v.loop) return ReadFrame<Reader, kMono>(v, 0);
  return {0, 0};
}

template <Accumulate kMode>
using Cell = std::conditional_t<kMode == Accumulate::kFloat, float, std::int32_t>;

// Adds to an integer cell, saturating at the cell limit so that no number
// of loud sounds wraps the sum round to the other sign.
void AddSaturated(std::int32_t& cell, std::int64_t value) {
  cell = static_cast<std::int32_t>(std::clamp(cell + value, -kCellLimit, kCellLimit));
}

template <Accumulate kMode>
void AddSample(Cell<kMode>& cell, float gain, int sample) {
  if constexpr (kMode == Accumulate::kFloat) {
    cell += gain * static_cast<float>(sample);
  } else if constexpr (kMode == Accumulate::kScaled) {
    AddSaturated(cell, static_cast<std::int64_t>(gain * static_cast<float>(sample)));
  } else {
    AddSaturated(cell, sample);
  }
}

template <Accumulate kMode>
void AddInterpolated(Cell<kMode>& cell, float gain, double value) {
  if constexpr (kMode == Accumulate::kFloat) {
    cell += gain * static_cast<float>(value);
  } else if constexpr (kMode == Accumulate::kScaled) {
    AddSaturated(cell, static_cast<std::int64_t>(static_cast<double>(gain) * value));
  } else {
    AddSaturated(cell, static_cast<std::int64_t>(value));
  }
}

// Where a buffer stands between passes.
struct Cursor {
  std::int32_t position;
  double fraction;
  bool ended;
};

// At the data's own rate. `position` is inside the data on entry.
template <class Reader, bool kMono, Accumulate kMode>
void MixDirect(const Voice& v, void* cellMemory, std::uint32_t frames, Cursor& at) {
  auto* cells = static_cast<Cell<kMode>*>(cellMemory);
  std::uint32_t done = 0;
  while (done < frames) {
    const auto run = static_cast<std::uint32_t>(
        std::min<std::int64_t>(frames - done, static_cast<std::int64_t>(v.length) - at.position));
    const std::uint8_t* p = v.data + static_cast<std::ptrdiff_t>(at.position) * v.frameBytes;
    Cell<kMode>* cell = cells + 2 * static_cast<std::size_t>(done);
    for (std::uint32_t i = 0; i < run; ++i, p += v.frameBytes, cell += 2) {
      const int left = Reader::Sample(p);
      const int right = kMono ? left : Reader::Sample(p + Reader::kBytes);
      AddSample<kMode>(cell[0], v.gainLeft, left);
      AddSample<kMode>(cell[1], v.gainRight, right);
    }
    done += run;
    at.position += static_cast<std::int32_t>(run);
    if (at.position >= v.length) {
      if (!v.loop) {
        at.ended = true;
        return;
      }
      at.position = 0;
    }
  }
}

// By linear interpolation, `step` data frames per output frame.
template <class Reader, bool kMono, Accumulate kMode>
void MixResampled(const Voice& v, void* cellMemory, std::uint32_t frames, Cursor& at, double step) {
  auto* cells = static_cast<Cell<kMode>*>(cellMemory);
  Pair current = ReadFrame<Reader, kMono>(v, at.position);
  Pair next = NextFrame<Reader, kMono>(v, at.position);
  double f = at.fraction;
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double left = current.left + (next.left - current.left) * f;
    const double right = kMono ? left : current.right + (next.right - current.right) * f;
    AddInterpolated<kMode>(cells[2 * i], v.gainLeft, left);
    AddInterpolated<kMode>(cells[2 * i + 1], v.gainRight, right);
    f += step;
    while (f >= 1.0) {
      f -= 1.0;
      ++at.position;
      if (at.position >= v.length) {
        if (!v.loop) {
          at.ended = true;
          return;
        }
        at.position = 0;
      }
      current = next;
      next = NextFrame<Reader, kMono>(v, at.position);
    }
  }
  at.fraction = f;
}

template <class Reader, bool kMono>
void MixWithLayout(const Voice& v, Accumulate mode, void* cells, std::uint32_t frames, Cursor& at,
                   double step) {
  const bool resample = step > 0.0;
  switch (mode) {
    case Accumulate::kFloat:
      resample ? MixResampled<Reader, kMono, Accumulate::kFloat>(v, cells, frames, at, step)
               : MixDirect<Reader, kMono, Accumulate::kFloat>(v, cells, frames, at);
      break;
    case Accumulate::kScaled:
      resample ? MixResampled<Reader, kMono, Accumulate::kScaled>(v, cells, frames, at, step)
               : MixDirect<Reader, kMono, Accumulate::kScaled>(v, cells, frames, at);
      break;
    case Accumulate::kUnity:
      resample ? MixResampled<Reader, kMono, Accumulate::kUnity>(v, cells, frames, at, step)
               : MixDirect<Reader, kMono, Accumulate::kUnity>(v, cells, frames, at);
      break;
  }
}

template <class Reader>
void MixWithReader(const Voice& v, int channels, Accumulate mode, void* cells, std::uint32_t frames,
                   Cursor& at, double step) {
  // Stereo and wider data differ only in the frame stride, which the voice
  // carries; both read channels 0 and 1.
  if (channels == 1) {
    MixWithLayout<Reader, true>(v, mode, cells, frames, at, step);
  } else {
    MixWithLayout<Reader, false>(v, mode, cells, frames, at, step);
  }
}

// Data the mixer can read: 8, 16 or 24-bit integers whose frames fit the
// wave block. Anything else is stopped rather than read out of bounds.
bool IsReadable(const SoundBuffer& b) {
  const SoundWaveFormat& f = b.bufFormat;
  if (b.waveBlock == nullptr || f.nChannels == 0 || b.lengthFrames <= 0) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16 && f.wBitsPerSample != 24) return false;
  const int sampleBytes = f.wBitsPerSample / 8;
  const int readBytes = sampleBytes * std::min<int>(f.nChannels, 2);
  return f.nBlockAlign >= readBytes &&
         static_cast<std::int64_t>(b.lengthFrames) * f.nBlockAlign <= b.waveBlock->size;
}

void EndBuffer(SoundBuffer& b) {
  b.mixPos = b.mixPosStart = b.lengthFrames;
  if (b.resampling != 0) b.mixPosFrac = b.lengthFrames;
  b.playing = 0;
  b.inMixList = 0;
  PointerList_Remove(&b.mixListNode);
}

void MixBuffer(SoundBuffer& b, void* cells, std::uint32_t frames) {
  if (!IsReadable(b)) {
    EndBuffer(b);
    return;
  }
  const bool floatMix = g_SoundMixer.floatMix != 0;
  const float volume = std::min(b.gain, kMaxGain);
  const float pan = b.panFactor;
  Voice v{b.waveBlock->data,
          b.lengthFrames,
          b.bufFormat.nBlockAlign,
          b.loop != 0,
          pan > 0.0f ? volume * (1.0f - pan) : volume,
          pan < 0.0f ? volume * (1.0f + pan) : volume};
  Accumulate mode = Accumulate::kScaled;
  if (floatMix) {
    mode = Accumulate::kFloat;
    v.gainLeft *= kFloatOutputScale;
    v.gainRight *= kFloatOutputScale;
  } else if (volume == 1.0f && pan == 0.0f) {
    mode = Accumulate::kUnity;
  }

  const std::uint32_t outputRate = g_SoundOutputFormat.format.nSamplesPerSec;
  const std::uint32_t dataRate = b.bufFormat.nSamplesPerSec;
  if (b.resampling == 0 && dataRate != outputRate) {
    b.resampling = 1;
    b.mixPosFrac = b.mixPosStart;
  }
  Cursor at{b.mixPosStart, 0.0, false};
  // A buffer played again after its end starts over when it loops.
  if (at.position < 0 || at.position >= v.length) {
    if (!v.loop) {
      EndBuffer(b);
      return;
    }
    at.position = 0;
    b.mixPosFrac = 0;
  }
  double step = 0.0;
  if (b.resampling != 0 && outputRate != 0) {
    const std::uint32_t rate = b.bufFrequency > 0 ? static_cast<std::uint32_t>(b.bufFrequency) : dataRate;
    step = static_cast<double>(rate) / static_cast<double>(outputRate);
    // The position and fraction are kept as one number, which rounds a
    // fraction a hair short of 1 up to the next frame: the pass ended just
    // before that frame, not back at this one, so the fraction stays short
    // of 1 (else each such pass would go back a frame and the sound would
    // run slow, by how much depending on the lengths of the passes).
    at.fraction = std::clamp(b.mixPosFrac - at.position, 0.0, 1.0);
    if (at.fraction >= 1.0) at.fraction = std::nextafter(1.0, 0.0);
  }

  switch (b.bufFormat.wBitsPerSample) {
    case 8:
      MixWithReader<Read8>(v, b.bufFormat.nChannels, mode, cells, frames, at, step);
      break;
    case 16:
      MixWithReader<Read16>(v, b.bufFormat.nChannels, mode, cells, frames, at, step);
      break;
    default:
      MixWithReader<Read24>(v, b.bufFormat.nChannels, mode, cells, frames, at, step);
      break;
  }
  if (at.ended) {
    EndBuffer(b);
    return;
  }
  b.mixPos = b.mixPosStart = at.position;
  if (step > 0.0) b.mixPosFrac = at.position + at.fraction;
}

// Grows the scratch buffer to `frames` when it is smaller. When the memory
// cannot be had the old buffer stays and the call mixes in pieces of it.
void EnsureCapacity(std::uint32_t frames) {
  SoundMixerState& m = g_SoundMixer;
  if (frames <= static_cast<std::uint32_t>(std::max(m.capacity, 0))) return;
  if (frames > static_cast<std::uint32_t>(INT32_MAX / 8)) return;
  void* grown = Memory_Realloc(m.cells, static_cast<std::size_t>(frames) * 8, __FILE__, __LINE__);
  if (grown == nullptr) return;
  m.cells = grown;
  m.capacity = static_cast<std::int32_t>(frames);
}

// The process's other sources (the MIDI player's synthesiser) join the sum
// before the limiter, at the output's rate; they render in floats at full
// scale 1.0. Only the mixing pass uses the buffer, under the mixer lock.
void AddOutsideSources(void* cells, std::uint32_t frames) {
  if (!mmdevice::HaveMixSources()) return;
  static std::vector<float> outside;
  outside.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  mmdevice::MixSourcesInto(outside.data(), frames, g_SoundOutputFormat.format.nSamplesPerSec);
  if (g_SoundMixer.floatMix != 0) {
    auto* sum = static_cast<float*>(cells);
    for (std::size_t i = 0; i < outside.size(); ++i) sum[i] += outside[i];
  } else {
    auto* sum = static_cast<std::int32_t*>(cells);
    for (std::size_t i = 0; i < outside.size(); ++i) {
      AddSaturated(sum[i], static_cast<std::int64_t>(outside[i] * 32768.0f));
    }
  }
}

}  // namespace

int SoundMixer_Setup(int floatMix, int maxFrames) {
  SoundMixerState& m = g_SoundMixer;
  m.floatMix = floatMix;
  m.capacity = 0;
  Memory_Free(m.cells);
  m.cells = nullptr;
  const std::size_t bytes = static_cast<std::size_t>(std::max(maxFrames, 0)) * 8;
  m.cells = Memory_Alloc(bytes, __FILE__, __LINE__);
  if (m.cells == nullptr) {
    Log_Add(u"自前ミキシング処理用のメモリの確保に失敗しました\n");
    return -1;
  }
  std::memset(m.cells, 0, bytes);
  m.capacity = std::max(maxFrames, 0);
  m.recoveryFrames = static_cast<std::int32_t>(g_SoundOutputFormat.format.nSamplesPerSec >> 1);
  return 0;
}

void SoundMixer_RestartClock() {
  SysLock_Enter(&g_Sound.mixerLock, __FILE__, __LINE__);
  g_SoundMixer.sampleClock = 0;
  for (PointerListNode* node = g_Sound.mixListHead.next; node != nullptr && node->next != nullptr;
       node = node->next) {
    auto* buffer = static_cast<SoundBuffer*>(node->data);
    // As SoundBuffer_Play sets it at a clock of 0.
    buffer->startFrame = -static_cast<std::int64_t>(buffer->mixPosStart);
  }
  SysLock_Leave(&g_Sound.mixerLock);
}

void SoundMixer_Release() {
  Memory_Free(g_SoundMixer.cells);
  g_SoundMixer.cells = nullptr;
  g_SoundMixer.capacity = 0;
}

int SoundMixer_Mix(void* left, void* right, int stride, std::uint32_t frames) {
  if (g_Sound.mixerActive.load(std::memory_order_acquire) == 0) return -1;
  SysLock_Enter(&g_Sound.mixerLock, __FILE__, __LINE__);
  SoundMixerState& m = g_SoundMixer;
  EnsureCapacity(frames);
  auto* leftOut = static_cast<std::uint8_t*>(left);
  auto* rightOut = static_cast<std::uint8_t*>(right);
  const auto piece = static_cast<std::uint32_t>(std::max(m.capacity, 0));
  if (piece == 0) SoundMixer_WriteSilence(frames, &leftOut, &rightOut, stride);
  for (std::uint32_t done = 0; piece != 0 && done < frames;) {
    const std::uint32_t count = std::min(piece, frames - done);
    std::memset(m.cells, 0, static_cast<std::size_t>(count) * 8);
    PointerListNode* node = g_Sound.mixListHead.next;
    while (node != nullptr && node->next != nullptr) {
      // The buffer may unlink itself.
      PointerListNode* following = node->next;
      MixBuffer(*static_cast<SoundBuffer*>(node->data), m.cells, count);
      node = following;
    }
    AddOutsideSources(m.cells, count);
    SoundMixer_Limit(m.cells, count);
    SoundMixer_WriteOutput(m.cells, count, &leftOut, &rightOut, stride);
    m.sampleClock += count;
    done += count;
  }
  SysLock_Leave(&g_Sound.mixerLock);
  return 0;
}

}  // namespace RuZiv
