// Base images as bitmap headers and bits, and back.

#include "library/image/savers/RzImageBitmap.h"

#include <cstring>

#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/formats/RzPixelBytes.h"
#include "library/image/loading/RzImageDecoder_Internal.h"
#include "library/image/savers/RzImageDibCanvas.h"

namespace RuZiv {

namespace {

constexpr int kInfoHeaderBytes = 40;

// The colour table right behind the header (room for 256 entries).
std::uint8_t* ColorTable(gdi::BITMAPINFO* header) {
  return reinterpret_cast<std::uint8_t*>(header) + sizeof(gdi::BITMAPINFOHEADER);
}
const std::uint8_t* ColorTable(const gdi::BITMAPINFO* header) {
  return reinterpret_cast<const std::uint8_t*>(header) + sizeof(gdi::BITMAPINFOHEADER);
}

// The height is written negative, which marks the rows as top-down: they then run in the same
// order as the image's own and can be shared without flipping. The colour count stays 0, which for
// 8 bits means a full table of 256.
void FillHeader(const BaseImage& image, int bitCount, gdi::BITMAPINFO* header) {
  gdi::BITMAPINFOHEADER& h = header->bmiHeader;
  h = gdi::BITMAPINFOHEADER{};
  h.biSize = kInfoHeaderBytes;
  h.biWidth = image.width;
  h.biHeight = -image.height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<gdi::WORD>(bitCount);
  h.biCompression = gdi::BI_RGB;
}

// The image's pixels when their rows already are the DIB's, else each row
// (rowBytes of it, never the image pitch) copied into a new buffer.
int ShareOrCopyRows(const BaseImage& image, std::int64_t rowBytes, std::int64_t dibPitch, int forceCopy,
                    void** outBits) {
  // Sharing needs equal pitches: a 5-pixel 24-bit row is 15 bytes but 16 in the DIB, so an image
  // with pitch 15 is copied even when no copy was asked for.
  if (forceCopy != 1 && image.pitch == dibPitch) {
    *outBits = image.pixels;
    return forceCopy;
  }
  ImageBuffer copy;
  if (!copy.Allocate(dibPitch * image.height, true, __FILE__, __LINE__)) return -1;
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(copy.get() + y * dibPitch, BaseImage_PixelAt(&image, 0, y), static_cast<std::size_t>(rowBytes));
  }
  *outBits = copy.Release();
  return 1;
}

bool IsPalette8(const ColorFormat& f) { return f.channelCount == 0 && f.colorBits == 8 && f.bytesPerPixel == 1; }

// Red in the highest of the three bytes means blue comes first in memory, which is the byte order
// of a 24-bit DIB, so such rows need no conversion.
bool IsRgb8(const ColorFormat& f) {
  return f.channelCount == 0 && f.bytesPerPixel == 3 && f.redMask == 0xFF0000 && f.greenMask == 0xFF00 &&
         f.blueMask == 0xFF;
}

}  // namespace

// The layout is chosen in three steps: palette images keep 8 bits, R8G8B8 images go out as they
// are, and the rest, palette images under forceTrueColour included, are converted. On failure
// *outBits is null, though the header may already be filled.
int BaseImage_ToBitmapInfo(BaseImage* image, gdi::BITMAPINFO* header, void** outBits, int forceCopy,
                           int forceTrueColour) {
  *outBits = nullptr;
  if (BaseImage_EnsurePlain(image) != 0 || image->pixels == nullptr || image->width <= 0 || image->height <= 0)
    return -1;
  if (IsPalette8(image->format) && forceTrueColour == 0) {
    FillHeader(*image, 8, header);
    for (int i = 0; i < kPaletteEntries; ++i) std::memcpy(ColorTable(header) + 4 * i, image->format.palette[i], 4);
    // DIB rows end on a multiple of four bytes: width 5 gives 8, width 8 stays 8.
    const std::int64_t dibPitch = (std::int64_t{image->width} + 3) / 4 * 4;
    return ShareOrCopyRows(*image, image->width, dibPitch, forceCopy, outBits);
  }
  FillHeader(*image, 24, header);
  const std::int64_t rowBytes = std::int64_t{image->width} * 3;
  const std::int64_t dibPitch = (rowBytes + 3) / 4 * 4;
  if (IsRgb8(image->format)) return ShareOrCopyRows(*image, rowBytes, dibPitch, forceCopy, outBits);

  ImageBuffer converted;
  if (!converted.Allocate(dibPitch * image->height, true, __FILE__, __LINE__)) return -1;
  ColorFormat rgb8{};
  ColorFormat_InitRGB8(&rgb8);
  const ImageRect all{0, 0, image->width, image->height};
  // The converter writes rows at the DIB's pitch while reading at the image's own. This path makes
  // a new buffer whatever forceCopy says, hence the fixed result 1.
  if (BaseImage_ConvertRect(converted.get(), static_cast<int>(dibPitch), &rgb8, image->pixels, image->pitch,
                            &image->format, nullptr, 0, nullptr, 0, 0, &all, 0, 0, 0, 0, 0) < 0) {
    return -1;
  }
  *outBits = converted.Release();
  return 1;
}

int BaseImage_FromBitmapInfo(const gdi::BITMAPINFO* header, const void* bits, BaseImage* outImage, int copy) {
  std::memset(outImage, 0, sizeof *outImage);
  const gdi::BITMAPINFOHEADER& h = header->bmiHeader;
  const int width = h.biWidth;
  // Widened before negating, so that the smallest 32-bit height does not overflow; converted back
  // to int it turns negative and the size test refuses it.
  const std::int64_t signedHeight = h.biHeight;
  const int height = static_cast<int>(signedHeight < 0 ? -signedHeight : signedHeight);
  if (width <= 0 || height <= 0 || bits == nullptr) return -1;

  const int bitCount = h.biBitCount;
  const bool direct = signedHeight < 0 && (bitCount == 16 || bitCount == 24 || bitCount == 32) &&
                      (h.biCompression == gdi::BI_RGB || h.biCompression == gdi::BI_BITFIELDS);
  if (!direct) {
    // Drawn into a local image, so outImage stays zeroed on failure. The pixels are a new buffer
    // even when copy is not 1; callers must tell ownership from the result.
    BaseImage image{};
    if (Dib_DrawToRgb8(header, bits, width, height, &image) != 0) return -1;
    *outImage = image;
    return 1;
  }

  ColorFormat& format = outImage->format;
  if (h.biCompression == gdi::BI_BITFIELDS) {
    // The red, green and blue masks follow the 40-byte header.
    const std::uint8_t* masks = ColorTable(header);
    ColorFormat_InitMasks(&format, bitCount, LoadPixel32(masks), LoadPixel32(masks + 4), LoadPixel32(masks + 8), 0,
                          0, 0, 0);
  } else if (bitCount == 16) {
    ColorFormat_InitX1R5G5B5(&format);
  } else if (bitCount == 24) {
    ColorFormat_InitRGB8(&format);
  } else {
    std::memset(outImage, 0, sizeof *outImage);
    return -1;
  }
  // Rows are padded to four bytes here too: 3 pixels at 16 bits take 6 bytes and step by 8.
  const std::int64_t pitch = (std::int64_t{width} * (bitCount / 8) + 3) / 4 * 4;
  if (!ImageBytesFit(pitch, height)) {
    // The format is already set at this point, so it is cleared again to hand back an empty image.
    std::memset(outImage, 0, sizeof *outImage);
    return -1;
  }
  outImage->width = width;
  outImage->height = height;
  outImage->pitch = static_cast<std::int32_t>(pitch);
  // The image only borrows the caller's bits here: they must outlive it, and writing to its pixels
  // changes them.
  if (copy != 1) {
    outImage->pixels = static_cast<std::uint8_t*>(const_cast<void*>(bits));
    return copy;
  }
  ImageBuffer pixels;
  if (!pixels.Allocate(pitch * height, false, __FILE__, __LINE__)) {
    std::memset(outImage, 0, sizeof *outImage);
    return -1;
  }
  std::memcpy(pixels.get(), bits, static_cast<std::size_t>(pitch * height));
  outImage->pixels = pixels.Release();
  return 1;
}

}  // namespace RuZiv
