// Copies between soft sounds and the conversions between integer and
// float samples.

#include <cstring>

#include "library/sound/soft/RzSoftSound_Internal.h"

namespace RuZiv {

namespace {

// Both plain soft sounds with equal frame counts and channels, else null.
bool LookupPair(ObjectHandle source, ObjectHandle destination, SoftSoundHandleData** src,
                SoftSoundHandleData** dst) {
  *src = SoftSound_LookupPlain(source);
  *dst = SoftSound_LookupPlain(destination);
  return *src != nullptr && *dst != nullptr && (*src)->sampleCount == (*dst)->sampleCount &&
         (*src)->format.nChannels == (*dst)->format.nChannels;
}

// Samples to convert: a mono sound frame by frame, any other as two
// samples a frame.
std::int64_t SampleCount(const SoftSoundHandleData& s) {
  return s.format.nChannels == 1 ? s.sampleCount : s.sampleCount * 2;
}

// Truncated toward zero and clamped; out-of-range values (and NaN) never
// reach the integer conversion.
int TruncateClamped(float value, int low, int high) {
  if (!(value > static_cast<float>(low))) return low;
  if (value >= static_cast<float>(high)) return high;
  return static_cast<int>(value);
}

}  // namespace

int SoftSound_CopyData(ObjectHandle source, ObjectHandle destination) {
  SoftSoundHandleData* src = nullptr;
  SoftSoundHandleData* dst = nullptr;
  if (!LookupPair(source, destination, &src, &dst) || !SoftSound_SameFormat(*src, *dst)) return -1;
  std::memcpy(dst->sampleData, src->sampleData, static_cast<std::size_t>(src->sampleCount * src->format.nBlockAlign));
  return 0;
}

int SoftSound_ConvertIntToFloat(ObjectHandle source, ObjectHandle destination) {
  SoftSoundHandleData* src = nullptr;
  SoftSoundHandleData* dst = nullptr;
  if (!LookupPair(source, destination, &src, &dst) || SoftSound_IsFloat(*src) || !SoftSound_IsFloat(*dst))
    return -1;
  // More than two channels would need more than two samples a frame; the
  // destination holds them, so no read or write leaves either block.
  const std::int64_t count = SampleCount(*src);
  auto* out = reinterpret_cast<float*>(dst->sampleData);
  if (src->format.wBitsPerSample == 8) {
    const std::uint8_t* in = src->sampleData;
    for (std::int64_t i = 0; i < count; ++i) out[i] = (static_cast<float>(in[i]) - 127.0f) / 128.0f;
  } else if (src->format.wBitsPerSample == 16) {
    const auto* in = reinterpret_cast<const std::int16_t*>(src->sampleData);
    for (std::int64_t i = 0; i < count; ++i) out[i] = static_cast<float>(in[i]) / 32768.0f;
  }
  return 0;
}

int SoftSound_ConvertFloatToInt(ObjectHandle source, ObjectHandle destination) {
  SoftSoundHandleData* src = nullptr;
  SoftSoundHandleData* dst = nullptr;
  if (!LookupPair(source, destination, &src, &dst) || !SoftSound_IsFloat(*src) || SoftSound_IsFloat(*dst))
    return -1;
  const std::int64_t count = SampleCount(*src);
  const auto* in = reinterpret_cast<const float*>(src->sampleData);
  if (dst->format.wBitsPerSample == 8) {
    std::uint8_t* out = dst->sampleData;
    for (std::int64_t i = 0; i < count; ++i)
      out[i] = static_cast<std::uint8_t>(TruncateClamped(in[i] * 128.0f + 127.0f, 0, 255));
  } else if (dst->format.wBitsPerSample == 16) {
    auto* out = reinterpret_cast<std::int16_t*>(dst->sampleData);
    for (std::int64_t i = 0; i < count; ++i)
      out[i] = static_cast<std::int16_t>(TruncateClamped(in[i] * 32768.0f, -32768, 32767));
  }
  return 0;
}

}  // namespace RuZiv
