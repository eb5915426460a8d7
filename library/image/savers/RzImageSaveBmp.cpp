// Base images as Windows bitmap files: 8-bit palette images with their
// colour table, everything else of 16, 24 or 32 bits as 24-bit rows,
// bottom row first.

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/formats/RzPixelBytes.h"
#include "library/image/loading/RzImageDecoder_Internal.h"
#include "library/image/savers/RzImageSave.h"
#include "library/image/savers/RzImageSave_Internal.h"

namespace RuZiv {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kColorTableBytes = 256 * 4;

// True for plain formats without a channel count, whose pixels are described by bit masks; only
// these can be saved here.
bool IsMaskFormat(const ColorFormat& f) { return f.kind == kColorKindPlain && f.channelCount == 0; }

// 8 bits for palette images, 24 for 16-, 24- and 32-bit mask formats,
// 0 for anything a bitmap file cannot hold.
int FileBitCount(const ColorFormat& f) {
  if (!IsMaskFormat(f)) return 0;
  // The one-byte-per-pixel check matters because BaseImage_SaveBmp copies exactly width bytes per
  // row in this case.
  if (f.colorBits == 8 && f.bytesPerPixel == 1) return 8;
  if (f.colorBits == 16 || f.colorBits == 24 || f.colorBits == 32) return 24;
  return 0;
}

// One bottom-up 24-bit row (blue, green, red) from image row y.
void WriteRow24(BaseImage* image, int y, std::uint8_t* out) {
  const ColorFormat& f = image->format;
  const std::uint8_t* p = BaseImage_PixelAt(image, 0, y);
  const int bytes = f.bytesPerPixel;
  // Masks apply to the pixel as a little-endian number, so a red mask of 0xFF0000 puts blue in
  // byte 0. That is the file's own order; with the bgr masks, red comes first and bytes 0 and 2
  // must change places.
  const bool rgb = f.redMask == 0xFF0000 && f.greenMask == 0xFF00 && f.blueMask == 0xFF;
  const bool bgr = f.redMask == 0xFF && f.greenMask == 0xFF00 && f.blueMask == 0xFF0000;
  // Only this layout can be copied whole; three-byte pixels with other masks go through
  // BaseImage_GetPixel below.
  if (bytes == 3 && rgb) {
    std::memcpy(out, p, static_cast<std::size_t>(image->width) * 3);
    return;
  }
  for (int x = 0; x < image->width; ++x, p += bytes, out += 3) {
    if (bytes == 4 && (rgb || bgr)) {
      out[0] = p[bgr ? 2 : 0];
      out[1] = p[1];
      out[2] = p[bgr ? 0 : 2];
    } else if (bytes == 2) {
      // Each field at the top of its byte.
      const std::uint32_t v = LoadPixel16(p);
      // The low bits stay zero: a full 5-bit field, 31, becomes 31 << 3 = 248. A field may be at
      // most 8 bits wide, or the shift count turns negative.
      auto field = [v](std::uint32_t mask, int shift, int width) {
        return static_cast<std::uint8_t>(((v & mask) >> shift) << (8 - width));
      };
      out[0] = field(f.blueMask, f.blueShift, f.blueWidth);
      out[1] = field(f.greenMask, f.greenShift, f.greenWidth);
      out[2] = field(f.redMask, f.redShift, f.redWidth);
    } else {
      int red = 0, green = 0, blue = 0;
      BaseImage_GetPixel(image, x, y, &red, &green, &blue, nullptr);
      out[0] = static_cast<std::uint8_t>(blue);
      out[1] = static_cast<std::uint8_t>(green);
      out[2] = static_cast<std::uint8_t>(red);
    }
  }
}

void WriteHeaders(const BaseImage& image, int bitCount, std::int64_t pixelBytes, std::uint8_t* out) {
  // The pixels start at 14 + 40 = 54 for 24-bit files and at 54 + 1024 = 1078 for 8-bit ones.
  const std::uint32_t dataOffset = kFileHeaderBytes + kInfoHeaderBytes + (bitCount == 8 ? kColorTableBytes : 0);
  out[0] = 'B';
  out[1] = 'M';
  StorePixel32(out + 2, static_cast<std::uint32_t>(dataOffset + pixelBytes));
  StorePixel32(out + 10, dataOffset);
  std::uint8_t* info = out + kFileHeaderBytes;
  StorePixel32(info, kInfoHeaderBytes);
  StorePixel32(info + 4, static_cast<std::uint32_t>(image.width));
  // A positive height tells readers that the bottom row comes first, matching the row order
  // BaseImage_SaveBmp builds.
  StorePixel32(info + 8, static_cast<std::uint32_t>(image.height));
  StorePixel16(info + 12, 1);
  StorePixel16(info + 14, static_cast<std::uint32_t>(bitCount));
  // Header fields not stored here, such as the compression type, stay zero because the caller
  // clears the buffer.
  if (bitCount != 8) return;
  std::uint8_t* table = info + kInfoHeaderBytes;
  for (int i = 0; i < kPaletteEntries; ++i) {
    std::memcpy(table + 4 * i, image.format.palette[i], 3);
    table[4 * i + 3] = 0;
  }
}

}  // namespace

int BaseImage_SaveBmp(const char16_t* path, BaseImage* image) {
  const int bitCount = image->pixels != nullptr ? FileBitCount(image->format) : 0;
  if (bitCount == 0) {
    Log_Add(u"ＢＭＰセーブエラー：非対応の色ビット数です\n");
    return -1;
  }
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, and (15 + 3) / 4
  // * 4 gives 16. The 64-bit width keeps the product from overflowing int.
  const std::int64_t rowBytes = (std::int64_t{image->width} * (bitCount / 8) + 3) / 4 * 4;
  ImageBuffer pixels;
  if (!pixels.Allocate(rowBytes * image->height, true, __FILE__, __LINE__)) {
    Log_Add(u"グラフィック保存用メモリの確保に失敗しました\n");
    return -1;
  }
  for (int y = 0; y < image->height; ++y) {
    // Image row 0 lands in the last row of the buffer.
    std::uint8_t* out = pixels.get() + (image->height - 1 - y) * rowBytes;
    if (bitCount == 8) {
      std::memcpy(out, BaseImage_PixelAt(image, 0, y), static_cast<std::size_t>(image->width));
    } else {
      WriteRow24(image, y, out);
    }
  }
  std::uint8_t headers[kFileHeaderBytes + kInfoHeaderBytes + kColorTableBytes] = {};
  WriteHeaders(*image, bitCount, rowBytes * image->height, headers);

  // Created only after the pixels are ready, so a refused image or a failed allocation never
  // touches the disk.
  SaveFile file;
  if (!file.Create(path)) {
    Log_Add(u"ＢＭＰセーブ用ファイルのオープンに失敗しました\n");
    return -1;
  }
  file.Write(headers, kFileHeaderBytes + kInfoHeaderBytes + (bitCount == 8 ? kColorTableBytes : 0));
  // The results of both writes can be ignored: SaveFile remembers a failure, and Finish then
  // returns -1.
  file.Write(pixels.get(), static_cast<std::size_t>(rowBytes * image->height));
  return file.Finish();
}

}  // namespace RuZiv
