// The limiter and the output packing of the own mixer.

#include <cstring>

#include "library/sound/mixer/RzSoundMixer.h"
#include "library/sound/mixer/RzSoundMixer_Internal.h"

namespace RuZiv {

namespace {

// Full scale for each cell type and the way a gain is applied to it. The general template has no
// body, so Limit cannot be compiled for another cell type.
template <typename Cell>
struct LimitRange;
template <>
struct LimitRange<float> {
  static constexpr float kHigh = 1.0f;
  static constexpr float kLow = -1.0f;
  static float Scale(float value, float gain) { return value * gain; }
};
template <>
struct LimitRange<std::int32_t> {
  static constexpr float kHigh = 32767.0f;
  static constexpr float kLow = -32768.0f;
  // Integer cells are scaled in single precision and truncated.
  static std::int32_t Scale(std::int32_t value, float gain) {
    // The cast is in range because the summing holds cells within 2^30 and the gains Limit passes
    // do not exceed 1.
    return static_cast<std::int32_t>(static_cast<float>(value) * gain);
  }
};

// A frame past full scale sets the gain that brings its peak exactly to the limit, and the gain
// then climbs in a straight line back to 1. Both channels share one gain, which keeps the stereo
// balance. For example, an integer peak of 65534 gives 32767 / 65534 = 0.5; with a recovery of
// 24000 frames the gain is 0.75 after 12000 frames.
template <typename Cell>
void Limit(Cell* cells, std::uint32_t frames) {
  using Range = LimitRange<Cell>;
  SoundMixerState& m = g_SoundMixer;
  // A recovery of 0 frames would never end; one frame is the shortest.
  const std::int32_t recovery = m.recoveryFrames > 0 ? m.recoveryFrames : 1;
  for (std::uint32_t i = 0; i < frames; ++i) {
    Cell& left = cells[2 * i];
    Cell& right = cells[2 * i + 1];
    float gain = 1.0f;
    if (m.limiterActive != 0) {
      gain = m.limiterGain + (1.0f - m.limiterGain) * static_cast<float>(m.limiterCount) /
                                 static_cast<float>(recovery);
    }
    const Cell l = m.limiterActive != 0 ? Range::Scale(left, gain) : left;
    Cell r = m.limiterActive != 0 ? Range::Scale(right, gain) : right;
    // The test uses the value at the current gain, but the new gain is worked out from the
    // unscaled cell, so it replaces the old gain and does not multiply with it.
    if (static_cast<float>(l) > Range::kHigh || static_cast<float>(l) < Range::kLow) {
      const float limit = static_cast<float>(l) > Range::kHigh ? Range::kHigh : Range::kLow;
      m.limiterGain = limit / static_cast<float>(left);
      m.limiterCount = 0;
      m.limiterActive = 1;
      gain = m.limiterGain;
      // The right channel is judged again at the gain the left one has just set. If it still
      // exceeds the scale, its own gain is lower still, so the left channel stays within range
      // too.
      r = Range::Scale(right, m.limiterGain);
    }
    if (static_cast<float>(r) > Range::kHigh || static_cast<float>(r) < Range::kLow) {
      const float limit = static_cast<float>(r) > Range::kHigh ? Range::kHigh : Range::kLow;
      m.limiterGain = limit / static_cast<float>(right);
      m.limiterCount = 0;
      m.limiterActive = 1;
      gain = m.limiterGain;
    } else if (m.limiterActive == 0) {
      // With the limiter idle and both channels in range the frame stays as it is and the count
      // does not move.
      continue;
    }
    // The final gain is applied to the original cells; l and r served only for the tests.
    left = Range::Scale(left, gain);
    right = Range::Scale(right, gain);
    // The frame that triggered the limiter counts as the first of the recovery.
    if (++m.limiterCount >= recovery) {
      m.limiterCount = 0;
      m.limiterActive = 0;
    }
  }
}

// Keeps the low 16 bits, low byte first, so -2 becomes FE FF. The limiter must have run before, or
// a larger cell would wrap.
void Put16(std::uint8_t* to, std::int32_t cell) {
  const auto sample = static_cast<std::uint16_t>(cell);
  to[0] = static_cast<std::uint8_t>(sample);
  to[1] = static_cast<std::uint8_t>(sample >> 8);
}

void Put32(std::uint8_t* to, std::uint32_t word) {
  for (int b = 0; b < 4; ++b) to[b] = static_cast<std::uint8_t>(word >> (8 * b));
}

// The 16-bit value in the low 24 bits of a 32-bit container.
void Put24In32(std::uint8_t* to, std::int32_t cell) { Put32(to, static_cast<std::uint32_t>(cell & 0xFFFF) << 8); }

// Packed 24 bits: a zero low byte, then the 16-bit value.
void Put24(std::uint8_t* to, std::int32_t cell) {
  to[0] = 0;
  Put16(to + 1, cell);
}

// The 16-bit value fills the upper half of the word and the lower half is zero: 0x1234 is stored
// as 00 00 34 12.
void Put32From16(std::uint8_t* to, std::int32_t cell) {
  Put32(to, static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(cell))) << 16);
}

// The packer is a template argument, so the width is chosen once per call and not per sample. The
// pointers are references: they end past the last frame, where the next piece goes on.
template <void (*Put)(std::uint8_t*, std::int32_t)>
void WriteIntegers(const std::int32_t* cells, std::uint32_t frames, std::uint8_t*& left, std::uint8_t*& right,
                   int stride) {
  for (std::uint32_t i = 0; i < frames; ++i) {
    Put(left, cells[2 * i]);
    Put(right, cells[2 * i + 1]);
    left += stride;
    right += stride;
  }
}

// Four frames a round, then the rest singly: 10 frames are two rounds and two single frames.
// memcpy lets the output lie at any alignment.
void WriteFloats(const float* cells, std::uint32_t frames, std::uint8_t*& left, std::uint8_t*& right, int stride) {
  std::uint32_t i = 0;
  for (; i + 4 <= frames; i += 4) {
    for (std::uint32_t k = 0; k < 4; ++k) {
      std::memcpy(left + k * stride, &cells[2 * (i + k)], 4);
      std::memcpy(right + k * stride, &cells[2 * (i + k) + 1], 4);
    }
    left += 4 * stride;
    right += 4 * stride;
  }
  for (; i < frames; ++i) {
    std::memcpy(left, &cells[2 * i], 4);
    std::memcpy(right, &cells[2 * i + 1], 4);
    left += stride;
    right += stride;
  }
}

}  // namespace

// The cells carry no type of their own, so floatMix must be the same here as it was during the
// summing.
void SoundMixer_Limit(void* cells, std::uint32_t frames) {
  if (g_SoundMixer.floatMix != 0) {
    Limit(static_cast<float*>(cells), frames);
  } else {
    Limit(static_cast<std::int32_t*>(cells), frames);
  }
}

void SoundMixer_WriteOutput(const void* cells, std::uint32_t frames, std::uint8_t** left, std::uint8_t** right,
                            int stride) {
  const SoundOutputFormat& out = g_SoundOutputFormat;
  // A float device gets the cells bit for bit with no conversion, so they must have been summed as
  // floats; the integer widths below need integer cells.
  if (out.isFloat != 0) {
    WriteFloats(static_cast<const float*>(cells), frames, *left, *right, stride);
    return;
  }
  const auto* ints = static_cast<const std::int32_t*>(cells);
  switch (out.validBits) {
    case 16:
      WriteIntegers<Put16>(ints, frames, *left, *right, stride);
      break;
    case 24:
      // The container width tells 24 bits held in a 32-bit word from packed three-byte samples.
      if (out.format.wBitsPerSample == 32) {
        WriteIntegers<Put24In32>(ints, frames, *left, *right, stride);
      } else {
        WriteIntegers<Put24>(ints, frames, *left, *right, stride);
      }
      break;
    case 32:
      WriteIntegers<Put32From16>(ints, frames, *left, *right, stride);
      break;
    default:
      // A width the mixer cannot write: nothing is written.
      *left += static_cast<std::ptrdiff_t>(frames) * stride;
      *right += static_cast<std::ptrdiff_t>(frames) * stride;
      break;
  }
}

// Stands in for the whole pass when the mixer has no scratch buffer. Zero bytes are silence for
// signed integers and floats alike.
void SoundMixer_WriteSilence(std::uint32_t frames, std::uint8_t** left, std::uint8_t** right, int stride) {
  const std::size_t sampleBytes = g_SoundOutputFormat.format.wBitsPerSample / 8;
  for (std::uint32_t i = 0; i < frames; ++i) {
    std::memset(*left, 0, sampleBytes);
    std::memset(*right, 0, sampleBytes);
    *left += stride;
    *right += stride;
  }
}

}  // namespace RuZiv
