#pragma once
// The image libraries' own decodes, to hold the project's decoders against.
// Out of line: libjpeg's headers define TRUE and FALSE, which would break
// the Windows stand-ins' headers in every test file compiled after them.

#include <cstdint>
#include <vector>

#include "tests/library/image/files/image_files.h"

namespace image_files {

// libjpeg's decode, in the output colour space it picks (grey or RGB);
// `components` gets the number of channels.
Bytes LibjpegDecode(const Bytes& file, int* components);

// libtiff's whole-image decode, top row first, as 0xAARRGGBB words.
std::vector<std::uint32_t> LibtiffDecodeArgb(const Bytes& file, int width, int height);

}  // namespace image_files
