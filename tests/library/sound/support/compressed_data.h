#pragma once
// Compressed sound made in the tests for the platform's converters: MP3
// frames encoded with LAME and the reference decode of libmpg123 itself;
// files of other codecs and containers written with FFmpeg's libraries
// and FFmpeg's own decode of them.

#include <cstdint>
#include <vector>

namespace sound_test {

// A plain stream of MP3 frames (no tags, no VBR header) of interleaved
// 16-bit samples at a constant bit rate.
std::vector<std::uint8_t> EncodeMp3(const std::vector<std::int16_t>& samples, int channels, int rate, int kbps);
// libmpg123's decode of the whole image as 16-bit PCM in the stream's
// first format.
std::vector<std::uint8_t> ReferenceMp3Decode(const std::vector<std::uint8_t>& mp3);

// A file of `container` ("ipod" for M4A, "asf" for WMA) holding the
// samples encoded with `codec` ("aac", "wmav2").
std::vector<std::uint8_t> EncodeWithFfmpeg(const std::vector<std::int16_t>& samples, int channels, int rate,
                                           const char* codec, const char* container);
// FFmpeg's decode of the first audio stream as 16-bit interleaved PCM.
std::vector<std::int16_t> ReferenceFfmpegDecode(const std::vector<std::uint8_t>& file);

}  // namespace sound_test
