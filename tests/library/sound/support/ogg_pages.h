#pragma once
// Changes made to Ogg files after they were encoded: a granule position
// rewritten, and every page's checksum set again by libogg so that the
// changed pages still read as whole.

#include <cstdint>
#include <vector>

namespace sound_test {

// Sets the checksum of every page that starts with "OggS" and ends within
// the bytes; stops at the first page cut short.
void MendOggChecksums(std::vector<std::uint8_t>& bytes);

// Every page given the stream serial number `serial`, checksums mended:
// two files of different serials put one after the other make a chain.
std::vector<std::uint8_t> WithSerial(std::vector<std::uint8_t> ogg, std::uint32_t serial);

// The last page's granule position set to `granule`, checksums mended.
std::vector<std::uint8_t> WithLastGranule(std::vector<std::uint8_t> ogg, std::int64_t granule);

}  // namespace sound_test
