#pragma once
// Decoding of the block-compressed formats BC1-BC3 to R8G8B8A8, for drivers
// without the S3TC formats.

#include <cstddef>
#include <cstdint>

#include "platform/opengl/formats.h"

namespace opengl {

// Decodes the blocks covering width x height pixels (rows of blocks
// `rowPitch` bytes apart) into `rgba`, width * 4 bytes a row. Blocks past
// the edge are cut off.
void DecodeBlocks(PixelFormat format, const std::uint8_t* blocks, std::size_t rowPitch, unsigned width,
                  unsigned height, std::uint8_t* rgba);

}  // namespace opengl
