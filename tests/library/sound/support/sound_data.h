#pragma once
// Sound data made in the tests: WAVE images field by field, Ogg Vorbis
// encoded with libvorbisenc and Ogg Opus encoded with libopus, and the
// reference decodes of libvorbisfile and opusfile themselves.

#include <cstdint>
#include <string>
#include <vector>

namespace sound_test {

// Interleaved 16-bit frames of a sine at `hertz`, `amplitude` high.
std::vector<std::int16_t> Sine(int frames, int channels, int rate, double hertz, double amplitude);

// A RIFF WAVE image of 16-bit PCM, with chunks placed as asked.
struct WaveLayout {
  std::uint16_t channels = 2;
  std::uint32_t rate = 44100;
  std::uint16_t bits = 16;
  // 16 or 18.
  std::uint32_t fmtBytes = 18;
  // A "smpl" chunk of this many payload bytes (0: none), before or after
  // the data, with its first loop.
  std::uint32_t smplBytes = 0;
  bool smplBeforeData = false;
  std::uint32_t loopStart = 0;
  std::uint32_t loopEnd = 0;
  // The size the data chunk claims (-1: the bytes given).
  std::int64_t claimedDataBytes = -1;
};
std::vector<std::uint8_t> Wave(const WaveLayout& layout, const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> Wave16(const std::vector<std::int16_t>& samples, std::uint16_t channels,
                                 std::uint32_t rate);
std::vector<std::uint8_t> Bytes(const std::vector<std::int16_t>& samples);

// Ogg Vorbis of interleaved 16-bit samples, with the comments given
// ("LOOPSTART=1000").
std::vector<std::uint8_t> EncodeVorbis(const std::vector<std::int16_t>& samples, int channels, int rate,
                                       const std::vector<std::string>& comments = {});
// Ogg Opus at 48 kHz.
std::vector<std::uint8_t> EncodeOpus(const std::vector<std::int16_t>& samples, int channels);

// The whole decode of libvorbisfile (16-bit little-endian signed) and of
// opusfile, straight from the library.
std::vector<std::uint8_t> ReferenceVorbisDecode(const std::vector<std::uint8_t>& ogg);
std::vector<std::uint8_t> ReferenceOpusDecode(const std::vector<std::uint8_t>& ogg);

}  // namespace sound_test
