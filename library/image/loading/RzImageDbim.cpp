// The layer's own dump of a base image: the record's fields one by one,
// then the pixel data kept exactly as stored.
//
// The fields come from a file, so they are checked before the image is
// handed on: sizes and pitch that the data cannot hold, shifts and widths
// outside 32 bits, a palette index past the palette and an unknown kind
// are refused as damage, and so is an empty image.

#include <cstring>

#include "library/image/loading/RzImageDecoder_Internal.h"
#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

namespace {

// Reads the fields in file order; false at the first short read.
class FieldReader {
 public:
  explicit FieldReader(ImageReadStream* stream) : stream_(stream) {}
  bool U8(std::uint8_t* value) { return ImageStream_Read(stream_, value, 1); }
  bool U32(std::uint32_t* value) {
    std::uint8_t bytes[4];
    if (!ImageStream_Read(stream_, bytes, 4)) return false;
    *value = LoadPixel32(bytes);
    return true;
  }
  bool I32(std::int32_t* value) {
    std::uint32_t raw;
    if (!U32(&raw)) return false;
    *value = static_cast<std::int32_t>(raw);
    return true;
  }

 private:
  ImageReadStream* stream_;
};

bool ReadMaskFields(FieldReader& in, ColorFormat* f) {
  std::uint8_t* bytes[] = {&f->colorBits,  &f->unusedShift, &f->unusedWidth, &f->redWidth,
                           &f->greenWidth, &f->blueWidth,   &f->alphaWidth,  &f->redShift,
                           &f->greenShift, &f->blueShift,   &f->alphaShift};
  for (std::uint8_t* b : bytes) {
    if (!in.U8(b)) return false;
  }
  return in.U32(&f->redMask) && in.U32(&f->greenMask) && in.U32(&f->blueMask) && in.U32(&f->alphaMask) &&
         in.U32(&f->unusedMask);
}

bool FieldFits(int shift, int width) { return shift + width <= 32; }

bool FormatIsSound(const ColorFormat& f) {
  if (f.kind > kColorKindBc7Srgb) return false;
  if (f.kind != kColorKindPlain) return true;
  if (f.channelCount != 0 && f.bitsPerChannel != 0) {
    return f.channelCount <= 4 &&
           (f.bitsPerChannel == 8 || f.bitsPerChannel == 16 || f.bitsPerChannel == 32) &&
           f.bytesPerPixel == f.channelCount * f.bitsPerChannel / 8;
  }
  return f.colorBits <= 32 && f.bytesPerPixel >= 1 && f.bytesPerPixel <= 4 &&
         FieldFits(f.redShift, f.redWidth) && FieldFits(f.greenShift, f.greenWidth) &&
         FieldFits(f.blueShift, f.blueWidth) && FieldFits(f.alphaShift, f.alphaWidth) &&
         FieldFits(f.unusedShift, f.unusedWidth) && f.highestPaletteIndex >= 0 &&
         f.highestPaletteIndex < kPaletteEntries;
}

// The header fields; -1 silently for another format, -2 for damage.
int ReadHeader(ImageReadStream* stream, BaseImage* image, std::uint32_t* dataOffset,
               std::uint32_t* dataSize) {
  std::uint8_t magic[4];
  if (!ImageStream_Read(stream, magic, 4) || std::memcmp(magic, "DBIM", 4) != 0) return -1;
  FieldReader in(stream);
  std::uint32_t sizeHigh = 0;
  ColorFormat& f = image->format;
  if (!in.I32(&image->width) || !in.I32(&image->height) || !in.I32(&image->pitch) ||
      !in.I32(&image->mipCount) || !in.I32(&image->cubeFlag) || !in.U32(dataOffset) || !in.U32(dataSize) ||
      !in.U32(&sizeHigh) || !in.U8(&f.kind) || !in.U8(&f.channelCount) || !in.U8(&f.bitsPerChannel) ||
      !in.U8(&f.isFloat) || !in.U8(&f.bytesPerPixel)) {
    return -2;
  }
  if (f.kind == kColorKindPlain && (f.channelCount == 0 || f.bitsPerChannel == 0)) {
    if (!ReadMaskFields(in, &f)) return -2;
    if (f.colorBits <= 8) {
      if (!in.I32(&f.highestPaletteIndex)) return -2;
      const std::size_t entries = std::size_t{1} << f.colorBits;
      if (!ImageStream_Read(stream, f.palette, entries * 4)) return -2;
    }
  }
  return 0;
}

}  // namespace

int BaseImage_LoadDbim(ImageReadStream* stream, BaseImage* image, int headerOnly) {
  std::uint32_t dataOffset = 0;
  std::uint32_t dataSize = 0;
  const int header = ReadHeader(stream, image, &dataOffset, &dataSize);
  if (header == -1) return -1;
  // An image without pixels is damage too: a zero width with a huge height
  // would hold no data and yet make every row loop run.
  if (header != 0 || !FormatIsSound(image->format) || image->width <= 0 || image->height <= 0) {
    return ImageDecoder_Damaged("DBIM");
  }
  const ColorFormat& f = image->format;
  if (f.kind == kColorKindPlain && image->pitch < std::int64_t{image->width} * f.bytesPerPixel) {
    return ImageDecoder_Damaged("DBIM");
  }
  const std::int64_t needed = BaseImage_DataSize(image);
  if (needed < 0 || dataSize < needed || std::int64_t{dataOffset} + dataSize > ImageStream_Size(stream)) {
    return ImageDecoder_Damaged("DBIM");
  }
  if (headerOnly != 0) return 0;
  ImageBuffer pixels;
  if (!pixels.Allocate(dataSize, false, __FILE__, __LINE__)) return -1;
  ImageStream_Seek(stream, dataOffset, 0);
  if (!ImageStream_Read(stream, pixels.get(), dataSize)) return ImageDecoder_Damaged("DBIM");
  image->pixels = pixels.Release();
  return 0;
}

}  // namespace RuZiv
