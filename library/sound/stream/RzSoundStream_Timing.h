#pragma once
// Internal to the stream sounds: the ring size, the window of valid data,
// the lead the refill tops up to and the normal refill step, for a stream
// over a file and one over memory.

#include <cstdint>

#include "library/sound/system/RzSoundState.h"

namespace RuZiv {

struct StreamTiming {
  // Ring length and window of valid data in 1/256 s.
  std::int64_t ringUnits;
  std::int64_t windowUnits;
  // Lead in 1/512 s.
  std::int64_t leadUnits;
};

inline StreamTiming StreamTiming_For(bool fileStream) {
  return fileStream ? StreamTiming{3328, 3264, 6144} : StreamTiming{256, 192, 192};
}

inline std::int64_t CeilFrames(std::int64_t bytes, std::int64_t align) {
  return (bytes + align - 1) / align * align;
}

inline std::int64_t StreamTiming_RingBytes(const SoundWaveFormat& f, bool fileStream) {
  const std::int64_t align = f.nBlockAlign;
  return CeilFrames(
      static_cast<std::int64_t>(f.nAvgBytesPerSec) * StreamTiming_For(fileStream).ringUnits / 256, align);
}

// The window of valid data behind writePos.
inline std::int64_t StreamTiming_WindowBytes(const SoundWaveFormat& f, bool fileStream) {
  const std::int64_t align = f.nBlockAlign;
  return CeilFrames(
      static_cast<std::int64_t>(f.nAvgBytesPerSec) * StreamTiming_For(fileStream).windowUnits / 256, align);
}

// 1/8 s in whole frames.
inline std::int64_t StreamTiming_StepBytes(const SoundWaveFormat& f) {
  const std::int64_t align = f.nBlockAlign;
  return align * ((f.nAvgBytesPerSec / 8) / align);
}

}  // namespace RuZiv
