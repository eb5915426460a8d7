// The 2x2 reduction that makes the next smaller mip level.

#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

namespace {

// Reduces a rectangle of pixels to half its size, taking 2x2 pixels at a time, or pairs where one
// side is a single pixel. Average works on the raw bit fields given by the format's masks, so one
// loop serves both 16-bit and 32-bit layouts. A 1x1 source in such a layout is copied unchanged.
struct Channel {
  std::uint32_t mask;
  int shift;
};

// Each channel is averaged on its own; bits outside the masks become 0.
template <int Count>
std::uint32_t Average(const Channel (&channels)[4], const std::uint32_t (&pixels)[Count]) {
  constexpr int kShift = Count == 4 ? 2 : 1;
  std::uint32_t result = 0;
  for (const Channel& c : channels) {
    // 64 bits leave room for four values of a channel as wide as 32 bits.
    std::uint64_t sum = 0;
    for (std::uint32_t p : pixels) sum += (p & c.mask) >> c.shift;
    // The average is truncated: 255, 255, 255 and 254 sum to 1019, and 1019 >> 2 is 254.
    result |= static_cast<std::uint32_t>((sum >> kShift) << c.shift) & c.mask;
  }
  return result;
}

}  // namespace

int BaseImage_MakeMipLevel(const ColorFormat* format, std::uint8_t* destination, int destinationPitch,
                           const std::uint8_t* source, int sourcePitch, int destinationX, int destinationY,
                           int sourceX, int sourceY, int sourceWidth, int sourceHeight) {
  // An odd side above 1 would leave the last step reading a column or row outside the rectangle.
  // Zero passes this test and is refused by the next one.
  if ((sourceWidth != 1 && sourceWidth % 2 != 0) || (sourceHeight != 1 && sourceHeight % 2 != 0)) return -1;
  if (sourceWidth <= 0 || sourceHeight <= 0) return -1;
  const int bytes = format->bytesPerPixel;
  const bool reducible = format->colorBits == 16 || format->colorBits == 32;
  if (sourceWidth == 1 && sourceHeight == 1) {
    if (!reducible) return 0;
  } else if (!reducible) {
    return -1;
  }
  const Channel channels[4] = {{format->redMask, format->redShift},
                               {format->greenMask, format->greenShift},
                               {format->blueMask, format->blueShift},
                               {format->alphaMask, format->alphaShift}};
  auto in = [&](int x, int y) {
    return LoadPixel(source + (std::int64_t{sourceY} + y) * sourcePitch + (std::int64_t{sourceX} + x) * bytes,
                     bytes);
  };
  auto out = [&](int x, int y, std::uint32_t value) {
    StorePixel(destination + (std::int64_t{destinationY} + y) * destinationPitch +
                   (std::int64_t{destinationX} + x) * bytes,
               bytes, value);
  };
  const int stepX = sourceWidth == 1 ? 1 : 2;
  const int stepY = sourceHeight == 1 ? 1 : 2;
  for (int y = 0; y < sourceHeight; y += stepY) {
    for (int x = 0; x < sourceWidth; x += stepX) {
      std::uint32_t value;
      if (stepX == 1 && stepY == 1) {
        value = in(x, y);
      } else if (stepX == 2 && stepY == 2) {
        value = Average<4>(channels, {in(x, y), in(x + 1, y), in(x, y + 1), in(x + 1, y + 1)});
      } else {
        // One of the steps is 1, so this reads the right neighbour in a one-row source and the
        // pixel below in a one-column source.
        value = Average<2>(channels, {in(x, y), in(x + stepX - 1, y + stepY - 1)});
      }
      out(x / stepX, y / stepY, value);
    }
  }
  return 0;
}

}  // namespace RuZiv
