// The raw BGRA dump: a 16-byte header and rows of 8- or 16-bit channels,
// always loaded as A8R8G8B8.

#include <cstring>

#include "library/image/loading/RzImageDecoder_Internal.h"
#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

namespace {

constexpr std::uint32_t kChannels8 = 0x08080808;
constexpr std::uint32_t kChannels16 = 0x10101010;

}  // namespace

// A wrong tag or unknown channel value returns -1; a bad size or too little data is reported as
// damaged.
int BaseImage_LoadBgra(ImageReadStream* stream, BaseImage* image, int headerOnly) {
  std::uint8_t header[16];
  if (!ImageStream_Read(stream, header, sizeof header) || std::memcmp(header, "BGRA", 4) != 0) return -1;
  const std::uint32_t channels = LoadPixel32(header + 4);
  if (channels != kChannels8 && channels != kChannels16) return -1;
  // Read as signed, so a size with the top bit set turns negative and is refused; 64-bit variables
  // keep the products below from being computed in 32 bits.
  const std::int64_t width = static_cast<std::int32_t>(LoadPixel32(header + 8));
  const std::int64_t height = static_cast<std::int32_t>(LoadPixel32(header + 12));
  const int sourceBytes = channels == kChannels8 ? 4 : 8;
  // Checked even for headerOnly. A 100 by 50 image with 16-bit channels needs 100 * 50 * 8 = 40000
  // bytes after the header; extra bytes are accepted.
  if (width <= 0 || height <= 0 || !ImageBytesFit(width, height, 4) ||
      ImageStream_Remaining(stream) < width * height * sourceBytes) {
    return ImageDecoder_Damaged("BGRA");
  }
  ColorFormat_InitARGB8(&image->format);
  image->width = static_cast<std::int32_t>(width);
  image->height = static_cast<std::int32_t>(height);
  image->pitch = static_cast<std::int32_t>(width * 4);
  if (headerOnly != 0) return 0;

  ImageBuffer pixels;
  if (!pixels.Allocate(width * height * 4, false, __FILE__, __LINE__)) return -1;
  // Rows are unpadded and already in the image's layout, so one read takes them all.
  if (channels == kChannels8) {
    if (!ImageStream_Read(stream, pixels.get(), static_cast<std::size_t>(width * height * 4))) {
      return ImageDecoder_Damaged("BGRA");
    }
  } else {
    ImageBuffer row;
    if (!row.Allocate(width * 8, false, __FILE__, __LINE__)) return -1;
    for (std::int64_t y = 0; y < height; ++y) {
      if (!ImageStream_Read(stream, row.get(), static_cast<std::size_t>(width * 8))) {
        return ImageDecoder_Damaged("BGRA");
      }
      // Each little-endian 16-bit channel keeps its high byte.
      std::uint8_t* out = pixels.get() + y * width * 4;
      // 0xABCD is stored as CD AB, so the odd byte yields AB.
      for (std::int64_t i = 0; i < width * 4; ++i) out[i] = row.get()[2 * i + 1];
    }
  }
  // Handed over only once complete; earlier exits leave image->pixels unset by this function.
  image->pixels = pixels.Release();
  return 0;
}

}  // namespace RuZiv
