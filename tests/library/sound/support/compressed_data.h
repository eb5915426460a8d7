#pragma once
// Compressed sound made in the tests for the platform's converters: MP3
// frames encoded with LAME, and the reference decode of libmpg123 itself.

#include <cstdint>
#include <vector>

namespace sound_test {

// A plain stream of MP3 frames (no tags, no VBR header) of interleaved
// 16-bit samples at a constant bit rate.
std::vector<std::uint8_t> EncodeMp3(const std::vector<std::int16_t>& samples, int channels, int rate, int kbps);
// libmpg123's decode of the whole image as 16-bit PCM in the stream's
// first format.
std::vector<std::uint8_t> ReferenceMp3Decode(const std::vector<std::uint8_t>& mp3);

}  // namespace sound_test
