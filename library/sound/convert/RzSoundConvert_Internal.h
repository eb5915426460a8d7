#pragma once
// Internal to the converter: the readers behind the dispatch
// (RzSoundConvert.cpp) and the reading of little-endian fields.

#include <cstdint>

#include "library/sound/convert/RzSoundConvert.h"

namespace RuZiv {

// One reader of the converter. Open leaves the stream anywhere on failure
// (the dispatch rewinds it); a decode step fills the staging buffer and
// returns 0, or -1 at the end of the data; seek also clears the staging
// counters and sets outPos.
struct SoundConvertReader {
  int (*open)(SoundConvertState* state);
  int (*decode)(SoundConvertState* state);
  void (*seek)(SoundConvertState* state, std::int64_t frame);
  std::int64_t (*outputSize)(SoundConvertState* state);
  void (*close)(SoundConvertState* state);
};

// The most frames a converter takes from a file or a caller: more than
// a year of sound at any rate, yet in output bytes (up to 65535 a frame)
// far from the end of a signed 64-bit position, so that positions and
// sizes never overflow. A length beyond it is a damaged file.
inline constexpr std::int64_t kSoundConvertMaximumFrames = std::int64_t{1} << 40;

extern const SoundConvertReader kSoundConvertWaveReader;
extern const SoundConvertReader kSoundConvertVorbisReader;
extern const SoundConvertReader kSoundConvertOpusReader;

// The platform's converters (kind 3 and up): they skip their own kinds by
// the higher disable bits.
int SoundConvert_Win_InitializeSystem();
int SoundConvert_Win_TerminateSystem();
int SoundConvert_Win_Open(SoundConvertState* state, std::int32_t disableBits);
extern const SoundConvertReader kSoundConvertPlatformReader;

// Clears the staging counters and sets outPos to the frame's output bytes.
void SoundConvert_ResetStaging(SoundConvertState* state, std::int64_t frame);

// Reads through the converter's stream.
std::int64_t SoundConvert_StreamRead(SoundConvertState* state, void* buffer, std::int64_t bytes);
int SoundConvert_StreamSeek(SoundConvertState* state, std::int64_t offset, int origin);
std::int64_t SoundConvert_StreamTell(SoundConvertState* state);

inline std::uint16_t LoadLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t LoadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t LoadLe64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(LoadLe32(p)) | (static_cast<std::uint64_t>(LoadLe32(p + 4)) << 32);
}

}  // namespace RuZiv
