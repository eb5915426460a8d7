// Resampling a soft sound to another length: a windowed-sinc interpolation
// with 64 taps on each side, exact rational stepping and integer weights
// from the sine table.

#include <algorithm>
#include <cstring>

#include "library/sound/soft/RzSoftSound_Internal.h"
#include "library/sound/system/RzSoundState.h"

namespace RuZiv {

namespace {

constexpr std::int64_t kTaps = 64;
constexpr float kWeightScale = 0.00006103515625f;  // 1 / 16384

std::int32_t Sine(std::int64_t index) { return g_Sound.sineTable[index & 0xFFFF]; }

// The weight of a tap x/128 frames from the centre: sin(pi t)/(pi t) with
// pi as 402/128, times a raised cosine over 257 frames, in 1/16384.
std::int32_t TapWeight(std::int64_t x) {
  const auto scaled = static_cast<std::int32_t>(x * 402);
  const std::int32_t c = scaled == 0 ? 16384 : (Sine(x * 32768 / 128) * 16384) / scaled;
  const std::int32_t w = Sine((x * 65536) / 32896 + 16384);
  return ((w * 8192 / 16384 + 8192) * c) / 16384;
}

// Frames of `channels` (1 or 2) float samples.
void ResampleFloat(const float* src, std::int64_t ls, float* dst, std::int64_t ld, int channels) {
  std::int64_t p = 0;
  std::int64_t r = 0;
  for (std::int64_t j = 0; j < ld; ++j) {
    const std::int64_t a = std::clamp<std::int64_t>((r != 0 ? p + 1 : p) - kTaps, 0, ls - 1);
    const std::int64_t b = std::clamp<std::int64_t>(p + kTaps, 0, ls - 1);
    r += ls;
    p += r / ld;
    r %= ld;
    std::int64_t x = (p - a) * 128 + (r * 128) / ld;
    float sum[2] = {0.0f, 0.0f};
    for (std::int64_t k = a; k <= b; ++k, x -= 128) {
      const float g = static_cast<float>(TapWeight(x));
      for (int c = 0; c < channels; ++c) sum[c] += g * src[k * channels + c] * kWeightScale;
    }
    for (int c = 0; c < channels; ++c) dst[j * channels + c] = sum[c];
  }
}

// Integer PCM goes through float copies of both sounds.
int ResampleInteger(const SoftSoundHandleData& src, ObjectHandle source, const SoftSoundHandleData& dst,
                    ObjectHandle destination) {
  const std::int32_t channels = src.format.nChannels;
  const auto rate = static_cast<std::int32_t>(src.format.nSamplesPerSec);
  const std::int64_t dstFrames = dst.sampleCount;
  const ObjectHandle floatSource = SoftSound_CreateWithFormat(channels, 32, rate, src.sampleCount, 1);
  if (floatSource == -1) return -1;
  const ObjectHandle floatDestination = SoftSound_CreateWithFormat(channels, 32, rate, dstFrames, 1);
  if (floatDestination == -1) {
    SoftSound_Delete(floatSource);
    return -1;
  }
  SoftSound_ConvertIntToFloat(source, floatSource);
  SoftSound_Resample(floatSource, floatDestination);
  SoftSound_ConvertFloatToInt(floatDestination, destination);
  SoftSound_Delete(floatSource);
  SoftSound_Delete(floatDestination);
  return 0;
}

}  // namespace

int SoftSound_Resample(ObjectHandle source, ObjectHandle destination) {
  SoftSoundHandleData* src = SoftSound_LookupPlain(source);
  SoftSoundHandleData* dst = SoftSound_LookupPlain(destination);
  if (src == nullptr || dst == nullptr || !SoftSound_SameFormat(*src, *dst) ||
      src->sampleCount == dst->sampleCount)
    return -1;
  if (src->format.wFormatTag == 1) return ResampleInteger(*src, source, *dst, destination);
  if (!SoftSound_IsFloat(*src)) return 0;
  std::memset(dst->sampleData, 0, static_cast<std::size_t>(dst->sampleCount * dst->format.nBlockAlign));
  const int channels = src->format.nChannels;
  if (channels != 1 && channels != 2) return 0;
  if (src->sampleCount == 0) return 0;
  ResampleFloat(reinterpret_cast<const float*>(src->sampleData), src->sampleCount,
                reinterpret_cast<float*>(dst->sampleData), dst->sampleCount, channels);
  return 0;
}

}  // namespace RuZiv
