// Windows bitmaps: palette, run-length, 16/24/32-bit and bit-field
// variants decoded directly; everything else through the system's DIB
// functions (RzImageBmpSystem.cpp).
//
// A file whose pixel data is shorter than its rows, or whose size does not
// fit an image, is refused as damaged; run-length data is kept inside the
// picture, and pixels it does not reach stay index 0.

#include <cstring>

#include "library/image/loading/RzImageBmp_Internal.h"
#include "library/image/formats/RzPixelBytes.h"
#include "platform/gdi/dib_rle.h"
#include "platform/gdi/types.h"

namespace RuZiv {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoBytes = 44;

struct Masks {
  std::uint32_t red, green, blue;
};

// Reads the info header with the colour table or masks the variant has.
bool ReadHeader(ImageReadStream* stream, BmpHeader* header) {
  std::memset(header, 0, sizeof *header);
  if (!ImageStream_Read(stream, header->bytes, kInfoBytes)) return false;
  header->width = static_cast<std::int32_t>(LoadPixel32(header->bytes + 4));
  header->height = static_cast<std::int32_t>(LoadPixel32(header->bytes + 8));
  header->bitCount = static_cast<int>(LoadPixel16(header->bytes + 14));
  header->compression = LoadPixel32(header->bytes + 16);
  if (header->bitCount <= 8) {
    // The first entry came with the 44 bytes; a bit count of 0 has no table.
    const std::size_t rest = ((std::size_t{1} << header->bitCount) - 1) * 4;
    return rest > 0 && ImageStream_Read(stream, header->bytes + kInfoBytes, rest);
  }
  if (header->compression == gdi::BI_BITFIELDS && (header->bitCount == 16 || header->bitCount == 32)) {
    return ImageStream_Read(stream, header->bytes + kInfoBytes, 8);
  }
  return true;
}

Masks MasksOf(const BmpHeader& header) {
  return {LoadPixel32(header.bytes + 40), LoadPixel32(header.bytes + 44), LoadPixel32(header.bytes + 48)};
}

// The palette image the palette and run-length variants fill: the colour
// table's first `entries` entries with the fourth byte 0, the rest zero.
bool CreatePaletteImage(const BmpHeader& header, int entries, int height, BaseImage* image, int headerOnly) {
  ColorFormat_InitPalette8(&image->format);
  std::memset(image->format.palette, 0, sizeof image->format.palette);
  for (int i = 0; i < entries; ++i) {
    std::memcpy(image->format.palette[i], header.bytes + 40 + 4 * i, 3);
  }
  image->width = header.width;
  image->height = height;
  image->pitch = (header.width + 3) / 4 * 4;
  if (headerOnly != 0) return true;
  ImageBuffer pixels;
  if (!pixels.Allocate(std::int64_t{image->pitch} * height, true, __FILE__, __LINE__)) return false;
  image->pixels = pixels.Release();
  return true;
}

int DecodeRle(const BmpHeader& header, const BmpData& data, int height, BaseImage* image, int headerOnly) {
  const int bits = header.compression == gdi::BI_RLE8 ? 8 : 4;
  if (!CreatePaletteImage(header, bits == 8 ? 256 : 16, height, image, headerOnly)) return -1;
  if (headerOnly != 0) return 0;
  gdi::DecodeDibRle(data.bytes, static_cast<std::size_t>(data.size), bits, image->width, height,
                    image->pixels, static_cast<std::size_t>(image->pitch));
  if (header.height > 0) BaseImage_FlipVertical(image);
  return 0;
}

// 1, 4 and 8 bits: one index byte per pixel, the most significant bits first.
int DecodeIndexed(const BmpHeader& header, const BmpData& data, int height, BaseImage* image,
                  int headerOnly) {
  const int bits = header.bitCount;
  const std::int64_t sourcePitch = Bmp_SourcePitch(header.width, bits);
  if (data.size < sourcePitch * height) return ImageDecoder_Damaged("BMP");
  if (!CreatePaletteImage(header, 1 << bits, height, image, headerOnly)) return -1;
  if (bits < 8) image->format.highestPaletteIndex = 15;
  if (headerOnly != 0) return 0;
  const int mask = (1 << bits) - 1;
  for (int y = 0; y < height; ++y) {
    const int storedRow = header.height > 0 ? height - 1 - y : y;
    const std::uint8_t* source = data.bytes + storedRow * sourcePitch;
    std::uint8_t* target = image->pixels + std::int64_t{y} * image->pitch;
    for (int x = 0; x < header.width; ++x) {
      const std::int64_t bit = std::int64_t{x} * bits;
      target[x] = static_cast<std::uint8_t>((source[bit / 8] >> (8 - bits - bit % 8)) & mask);
    }
  }
  return 0;
}

// 16, 24 and 32 bits in a layout the image keeps: rows as stored, put top
// to bottom.
int DecodeDirect(const BmpHeader& header, const BmpData& data, int height, BaseImage* image, int headerOnly,
                 ImageBuffer* dataBuffer) {
  const std::int64_t pitch = Bmp_SourcePitch(header.width, header.bitCount);
  if (data.size < pitch * height) return ImageDecoder_Damaged("BMP");
  image->width = header.width;
  image->height = height;
  image->pitch = static_cast<std::int32_t>(pitch);
  if (headerOnly != 0) return 0;
  if (header.height < 0) {
    image->pixels = dataBuffer->Release();
    return 0;
  }
  ImageBuffer pixels;
  if (!pixels.Allocate(pitch * height, false, __FILE__, __LINE__)) return -1;
  for (int y = 0; y < height; ++y) {
    std::memcpy(pixels.get() + y * pitch, data.bytes + (height - 1 - y) * pitch,
                static_cast<std::size_t>(pitch));
  }
  image->pixels = pixels.Release();
  return 0;
}

// The format of a 16/32-bit variant the decoder keeps as it is; false
// when it must go through the system.
bool DirectFormat(const BmpHeader& header, ColorFormat* format) {
  const int bits = header.bitCount;
  if (header.compression == gdi::BI_RGB) {
    if (bits == 24) return ColorFormat_InitRGB8(format) == 0;
    if (bits == 32) return ColorFormat_InitARGB8(format) == 0;
    if (bits == 16) return ColorFormat_InitX1R5G5B5(format) == 0;
    return false;
  }
  if (header.compression != gdi::BI_BITFIELDS) return false;
  const Masks m = MasksOf(header);
  if (bits == 32 && m.red == 0xFF000000 && m.green == 0xFF0000 && m.blue == 0xFF00) {
    return ColorFormat_InitMasks(format, 32, m.red, m.green, m.blue, 0, 0, 0, 0) == 0;
  }
  if (bits == 32 && m.red == 0xFF0000 && m.green == 0xFF00 && m.blue == 0xFF)
    return ColorFormat_InitXRGB8(format) == 0;
  if (bits == 16 && m.red == 0xF800 && m.green == 0x7E0 && m.blue == 0x1F)
    return ColorFormat_InitR5G6B5(format) == 0;
  if (bits == 16 && m.red == 0x7C00 && m.green == 0x3E0 && m.blue == 0x1F) {
    return ColorFormat_InitX1R5G5B5(format) == 0;
  }
  return false;
}

}  // namespace

int BaseImage_LoadBmp(ImageReadStream* stream, BaseImage* image, int headerOnly) {
  const std::int64_t fileSize = ImageStream_Size(stream);
  std::uint8_t fileHeader[kFileHeaderBytes];
  if (!ImageStream_Read(stream, fileHeader, kFileHeaderBytes)) return -1;
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return -1;
  BmpHeader header;
  if (!ReadHeader(stream, &header)) return ImageDecoder_Damaged("BMP");
  const std::int64_t height = header.height < 0 ? -std::int64_t{header.height} : header.height;
  if (header.width <= 0 || height == 0 || !ImageBytesFit(header.width, height, 4)) {
    return ImageDecoder_Damaged("BMP");
  }

  const std::int64_t dataOffset = LoadPixel32(fileHeader + 10);
  if (dataOffset > fileSize) return ImageDecoder_Damaged("BMP");
  ImageBuffer dataBuffer;
  BmpData data{nullptr, fileSize - dataOffset};
  if (headerOnly == 0) {
    if (!dataBuffer.Allocate(data.size, false, __FILE__, __LINE__)) return -1;
    ImageStream_Seek(stream, dataOffset, 0);
    if (!ImageStream_Read(stream, dataBuffer.get(), static_cast<std::size_t>(data.size))) {
      return ImageDecoder_Damaged("BMP");
    }
    data.bytes = dataBuffer.get();
  }

  const int rows = static_cast<int>(height);
  int result;
  if (header.compression == gdi::BI_RLE8 || header.compression == gdi::BI_RLE4) {
    result = DecodeRle(header, data, rows, image, headerOnly);
  } else if (header.compression == gdi::BI_RGB &&
             (header.bitCount == 1 || header.bitCount == 4 || header.bitCount == 8)) {
    result = DecodeIndexed(header, data, rows, image, headerOnly);
  } else if (DirectFormat(header, &image->format)) {
    result = DecodeDirect(header, data, rows, image, headerOnly, &dataBuffer);
  } else {
    result = Bmp_DecodeThroughSystem(header, data, image, headerOnly);
  }
  if (result != 0) BaseImage_Release(image);
  return result;
}

}  // namespace RuZiv
