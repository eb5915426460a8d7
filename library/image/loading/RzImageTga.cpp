// Truevision TGA: colour-mapped and true-colour pictures, plain or
// run-length, in any of the four orientations.
//
// TGA has no signature, so a header this decoder does not take is passed
// over without a word; damage found after the header (a palette outside
// its 256 entries, data that ends before the picture does) is logged.
// Run-length packets that would run past the picture are cut off at its
// end.

#include <algorithm>
#include <cstring>

#include "library/image/loading/RzImageDecoder_Internal.h"
#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

namespace {

constexpr int kHeaderBytes = 18;
constexpr int kFooterBytes = 26;
constexpr int kMaxSide = 32768;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";  // with its zero byte: 18 bytes

struct TgaHeader {
  int idLength;
  int imageType;
  int firstEntry;
  int entryCount;
  int entryBits;
  int width;
  int height;
  int pixelBits;
  int descriptor;
  bool xOriginZero;
  bool yOriginZero;
};

TgaHeader ParseHeader(const std::uint8_t* h) {
  return {h[0],
          h[2],
          static_cast<int>(LoadPixel16(h + 3)),
          static_cast<int>(LoadPixel16(h + 5)),
          h[7],
          static_cast<int>(LoadPixel16(h + 12)),
          static_cast<int>(LoadPixel16(h + 14)),
          h[16],
          h[17],
          LoadPixel16(h + 8) == 0,
          LoadPixel16(h + 10) == 0};
}

bool ColorMapped(const TgaHeader& h) { return h.imageType == 1 || h.imageType == 9; }
bool RunLength(const TgaHeader& h) { return h.imageType == 9 || h.imageType == 10; }

// Where run-length data ends: before a footer without an extension area,
// else at the end of the file.
std::int64_t DataEnd(ImageReadStream* stream) {
  const std::int64_t size = ImageStream_Size(stream);
  std::int64_t end = size;
  std::uint8_t footer[kFooterBytes];
  if (size >= kFooterBytes) {
    ImageStream_Seek(stream, size - kFooterBytes, 0);
    if (ImageStream_Read(stream, footer, kFooterBytes) &&
        std::memcmp(footer + 8, kFooterSignature, sizeof kFooterSignature) == 0 && LoadPixel32(footer) == 0) {
      end = size - kFooterBytes;
    }
  }
  ImageStream_Seek(stream, 0, 0);
  return end;
}

// Reads `count` elements of `bytes` bytes each, plain or run-length, into
// `out`. Run-length data is everything up to `dataEnd`.
bool ReadElements(ImageReadStream* stream, bool runLength, std::int64_t dataEnd, int bytes,
                  std::int64_t count, std::uint8_t* out) {
  if (!runLength) return ImageStream_Read(stream, out, static_cast<std::size_t>(count * bytes));
  const std::int64_t size = dataEnd - ImageStream_Tell(stream);
  ImageBuffer packed;
  if (size <= 0 || !packed.Allocate(size, false, __FILE__, __LINE__)) return false;
  if (!ImageStream_Read(stream, packed.get(), static_cast<std::size_t>(size))) return false;
  const std::uint8_t* in = packed.get();
  std::int64_t at = 0;
  std::int64_t written = 0;
  while (written < count) {
    if (at >= size) return false;
    const std::uint8_t packet = in[at++];
    const std::int64_t n = std::min<std::int64_t>((packet & 0x7F) + 1, count - written);
    const bool repeated = (packet & 0x80) != 0;
    const std::int64_t need = repeated ? bytes : ((packet & 0x7F) + 1) * std::int64_t{bytes};
    if (at + need > size) return false;
    for (std::int64_t i = 0; i < n; ++i) {
      std::memcpy(out + (written + i) * bytes, in + at + (repeated ? 0 : i * bytes),
                  static_cast<std::size_t>(bytes));
    }
    at += need;
    written += n;
  }
  return true;
}

void InitFormat(int bits, ColorFormat* format) {
  if (bits == 16) ColorFormat_InitX1R5G5B5(format);
  if (bits == 24) ColorFormat_InitRGB8(format);
  if (bits == 32) ColorFormat_InitARGB8(format);
}

// Whether the data left can hold `count` elements of `bytes` bytes: in
// full for plain data, for run-length data at 128 elements a packet of at
// least two bytes. Checked before the pixels are allocated.
bool DataCanHold(ImageReadStream* stream, bool runLength, std::int64_t dataEnd, int bytes,
                 std::int64_t count) {
  const std::int64_t left = (runLength ? dataEnd : ImageStream_Size(stream)) - ImageStream_Tell(stream);
  return runLength ? left * 64 >= count : left >= count * bytes;
}

int DecodePixels(ImageReadStream* stream, const TgaHeader& h, std::int64_t dataEnd, BaseImage* image) {
  const int bytes = image->format.bytesPerPixel;
  const std::int64_t count = std::int64_t{h.width} * h.height;
  const int elementBytes = ColorMapped(h) ? 1 : bytes;
  if (!DataCanHold(stream, RunLength(h), dataEnd, elementBytes, count)) return ImageDecoder_Damaged("TGA");
  ImageBuffer pixels;
  if (!pixels.Allocate(count * bytes, false, __FILE__, __LINE__)) return -1;
  if (!ColorMapped(h)) {
    if (!ReadElements(stream, RunLength(h), dataEnd, bytes, count, pixels.get()))
      return ImageDecoder_Damaged("TGA");
    image->pixels = pixels.Release();
    return 0;
  }
  if (h.firstEntry + h.entryCount > kPaletteEntries) return ImageDecoder_Damaged("TGA");
  std::uint8_t palette[kPaletteEntries * 4] = {};
  if (!ImageStream_Read(stream, palette + h.firstEntry * bytes,
                        static_cast<std::size_t>(h.entryCount) * bytes)) {
    return ImageDecoder_Damaged("TGA");
  }
  ImageBuffer indices;
  if (!indices.Allocate(count, false, __FILE__, __LINE__)) return -1;
  if (!ReadElements(stream, RunLength(h), dataEnd, 1, count, indices.get()))
    return ImageDecoder_Damaged("TGA");
  for (std::int64_t i = 0; i < count; ++i) {
    std::memcpy(pixels.get() + i * bytes, palette + indices.get()[i] * bytes,
                static_cast<std::size_t>(bytes));
  }
  image->pixels = pixels.Release();
  return 0;
}

}  // namespace

int BaseImage_LoadTga(ImageReadStream* stream, BaseImage* image, int headerOnly) {
  const std::int64_t dataEnd = DataEnd(stream);
  std::uint8_t raw[kHeaderBytes];
  if (!ImageStream_Read(stream, raw, kHeaderBytes)) return -1;
  const TgaHeader h = ParseHeader(raw);
  if (h.imageType != 1 && h.imageType != 2 && h.imageType != 9 && h.imageType != 10) return -1;
  if (!h.xOriginZero || !h.yOriginZero) return -1;
  if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide) return -1;
  const int bits = ColorMapped(h) ? h.entryBits : h.pixelBits;
  if (bits != 16 && bits != 24 && bits != 32) return -1;
  ImageStream_Seek(stream, h.idLength, 1);

  InitFormat(bits, &image->format);
  image->width = h.width;
  image->height = h.height;
  image->pitch = h.width * image->format.bytesPerPixel;
  if (headerOnly != 0) return 0;
  if (DecodePixels(stream, h, dataEnd, image) != 0) {
    BaseImage_Release(image);
    return -1;
  }
  if ((h.descriptor & 0x20) == 0) BaseImage_FlipVertical(image);
  if ((h.descriptor & 0x10) != 0) BaseImage_FlipHorizontal(image);
  return 0;
}

}  // namespace RuZiv
