#pragma once
// The pictures the texture tests of both back ends send: pixels of a colour
// format in a buffer of their own, lent out as a BaseImage.

#include <cstdint>
#include <vector>

#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"

namespace graphics_test {

struct TexturePicture {
  RuZiv::ColorFormat format{};
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;
  RuZiv::BaseImage image() {
    RuZiv::BaseImage out{};
    out.format = format;
    out.width = width;
    out.height = height;
    out.pitch = width * format.bytesPerPixel;
    out.pixels = bytes.data();
    return out;
  }
  const std::uint8_t* At(int x, int y) const {
    return &bytes[(static_cast<std::size_t>(y) * width + x) * format.bytesPerPixel];
  }
};

// The bits that carry a value: a mask format's bits outside its channels
// (the X of B8G8R8X8) are not kept by anyone.
inline std::uint32_t MeaningfulBits(const RuZiv::ColorFormat& f) {
  return f.channelCount != 0 ? 0xFFFFFFFFu : (f.redMask | f.greenMask | f.blueMask | f.alphaMask);
}

}  // namespace graphics_test
