// DirectDraw surfaces: plain formats by code or masks, DXT1-DXT5 and BC7
// blocks, mip chains and complete cube maps.
//
// The pixels are stored exactly as BaseImage_DataSize describes them: each
// face with its whole mip chain, faces one after another, mip levels of
// plain formats a quarter of the level before, block-compressed levels of
// half the real width and height rounded up to blocks (as the files store
// them: an 18 x 18 chain is 5, 3, 1, 1, 1 blocks wide). A header size above the
// 124-byte header, a pitch below the row's bytes, a size the data cannot
// hold and a truncated top level are refused as damage.

#include <algorithm>
#include <cstring>

#include "library/image/loading/RzImageDecoder_Internal.h"
#include "library/image/formats/RzPixelBytes.h"

namespace RuZiv {

namespace {

constexpr std::uint32_t kHeaderBytes = 124;
constexpr std::uint32_t kFlagPitch = 0x8;
constexpr std::uint32_t kFlagMipCount = 0x20000;
constexpr std::uint32_t kPixelFourCc = 0x4;
constexpr std::uint32_t kPixelRgb = 0x40;
constexpr std::uint32_t kCapsMipMap = 0x400008;
constexpr std::uint32_t kCaps2Cube = 0x200;
constexpr std::uint32_t kCaps2AllFaces = 0xFC00;

constexpr std::uint32_t FourCc(const char (&text)[5]) {
  return static_cast<std::uint32_t>(text[0]) | static_cast<std::uint32_t>(text[1]) << 8 |
         static_cast<std::uint32_t>(text[2]) << 16 | static_cast<std::uint32_t>(text[3]) << 24;
}

// The header fields the decoder reads, at their file offsets minus 4.
struct DdsHeader {
  std::uint8_t bytes[kHeaderBytes];
  std::uint32_t At(int fileOffset) const { return LoadPixel32(bytes + fileOffset - 4); }
  std::uint32_t flags() const { return At(8); }
  std::uint32_t height() const { return At(12); }
  std::uint32_t width() const { return At(16); }
  std::uint32_t pitch() const { return At(20); }
  std::uint32_t mipCount() const { return At(28); }
  std::uint32_t pixelFlags() const { return At(80); }
  std::uint32_t fourCc() const { return At(84); }
  std::uint32_t bitCount() const { return At(88); }
  std::uint32_t mask(int i) const { return At(92 + 4 * i); }
  std::uint32_t caps() const { return At(108); }
  std::uint32_t caps2() const { return At(112); }
};

struct CodedFormat {
  std::uint32_t code;
  int bits;
  std::uint32_t red, green, blue, alpha;
  int channels, channelBits, isFloat;
};

constexpr CodedFormat kCodedFormats[] = {
    {20, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0, 0},
    {21, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, 0, 0},
    {22, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0, 0, 0},
    {23, 16, 0xF800, 0x7E0, 0x1F, 0, 0, 0, 0},
    {24, 16, 0x7C00, 0x3E0, 0x1F, 0, 0, 0, 0},
    {25, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 0, 0, 0},
    {26, 16, 0xF00, 0xF0, 0xF, 0xF000, 0, 0, 0},
    {27, 8, 0xE0, 0x1C, 0x3, 0, 0, 0, 0},
    {29, 16, 0xE0, 0x1C, 0x3, 0xFF00, 0, 0, 0},
    {30, 16, 0xF00, 0xF0, 0xF, 0, 0, 0, 0},
    {31, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, 0, 0, 0},
    {32, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 0, 0, 0},
    {33, 32, 0xFF, 0xFF00, 0xFF0000, 0, 0, 0, 0},
    {34, 0, 0, 0, 0, 0, 2, 16, 0},
    {35, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 0, 0, 0},
    {36, 0, 0, 0, 0, 0, 4, 16, 0},
    {81, 0, 0, 0, 0, 0, 1, 16, 0},
    {111, 0, 0, 0, 0, 0, 1, 16, 1},
    {112, 0, 0, 0, 0, 0, 2, 16, 1},
    {113, 0, 0, 0, 0, 0, 4, 16, 1},
    {114, 0, 0, 0, 0, 0, 1, 32, 1},
    {115, 0, 0, 0, 0, 0, 2, 32, 1},
    {116, 0, 0, 0, 0, 0, 4, 32, 1},
};

void InitBlockFormat(int kind, ColorFormat* format) {
  ColorFormat_InitARGB8(format);
  format->kind = static_cast<std::uint8_t>(kind);
  format->colorBits = kind == kColorKindDxt1 ? 4 : 8;
}

// The decision list: numeric codes, then FourCC block kinds, then RGB
// masks. False when the file is refused.
bool ChooseFormat(const DdsHeader& h, std::uint32_t dxgiFormat, ColorFormat* format) {
  const std::uint32_t flags = h.pixelFlags();
  if (flags == kPixelFourCc) {
    for (const CodedFormat& c : kCodedFormats) {
      if (c.code != h.fourCc()) continue;
      ColorFormat_InitMasks(format, c.bits, c.red, c.green, c.blue, c.alpha, c.channels, c.channelBits,
                            c.isFloat);
      return true;
    }
  }
  if ((flags & kPixelFourCc) != 0) {
    const std::uint32_t code = h.fourCc();
    if (code == FourCc("DX10") && (dxgiFormat == 98 || dxgiFormat == 99)) {
      InitBlockFormat(dxgiFormat == 98 ? kColorKindBc7 : kColorKindBc7Srgb, format);
      return true;
    }
    const std::uint32_t dxt[] = {FourCc("DXT1"), FourCc("DXT2"), FourCc("DXT3"), FourCc("DXT4"),
                                 FourCc("DXT5")};
    for (int i = 0; i < 5; ++i) {
      if (code != dxt[i]) continue;
      InitBlockFormat(kColorKindDxt1 + i, format);
      return true;
    }
  }
  if ((flags & kPixelRgb) == 0) return false;
  const std::uint32_t bits = h.bitCount();
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (bits == 8 && h.mask(0) == 0xFF) return ColorFormat_InitMasks(format, 0, 0, 0, 0, 0, 1, 8, 0) == 0;
  if (bits == 16 && h.mask(0) == 0xFF00 && h.mask(1) == 0xFF) {
    return ColorFormat_InitMasks(format, 0, 0, 0, 0, 0, 2, 8, 0) == 0;
  }
  return ColorFormat_InitMasks(format, static_cast<int>(bits), h.mask(0), h.mask(1), h.mask(2), h.mask(3), 0,
                               0, 0) == 0;
}

// Reads the levels of plain data face by face. A single face keeps the
// complete levels read when a later one is missing; a cube map must be
// whole.
bool ReadPlainLevels(ImageReadStream* stream, BaseImage* image, std::int64_t faceBytes) {
  const int faces = image->cubeFlag != 0 ? 6 : 1;
  for (int face = 0; face < faces; ++face) {
    std::uint8_t* out = image->pixels + face * faceBytes;
    std::int64_t level = std::int64_t{image->pitch} * image->height;
    const int levels = image->mipCount < 2 ? 1 : image->mipCount;
    for (int i = 0; i < levels && level != 0; ++i) {
      if (!ImageStream_Read(stream, out, static_cast<std::size_t>(level))) {
        if (i == 0 || faces != 1) return false;
        image->mipCount = i;
        return true;
      }
      out += level;
      level /= 4;
    }
  }
  return true;
}

}  // namespace

int BaseImage_LoadDds(ImageReadStream* stream, BaseImage* image, int headerOnly) {
  std::uint8_t magic[8];
  if (!ImageStream_Read(stream, magic, 8) || std::memcmp(magic, "DDS", 3) != 0) return -1;
  const std::uint32_t headerSize = LoadPixel32(magic + 4);
  if (headerSize < 8 || headerSize > kHeaderBytes) return ImageDecoder_Damaged("DDS");
  DdsHeader h{};
  std::memcpy(h.bytes, magic + 4, 4);
  if (!ImageStream_Read(stream, h.bytes + 4, headerSize - 4)) return ImageDecoder_Damaged("DDS");
  std::uint32_t dxgiFormat = 0;
  if ((h.pixelFlags() & kPixelFourCc) != 0 && h.fourCc() == FourCc("DX10")) {
    std::uint8_t extension[20];
    if (!ImageStream_Read(stream, extension, sizeof extension)) return ImageDecoder_Damaged("DDS");
    dxgiFormat = LoadPixel32(extension);
  }
  if (!ChooseFormat(h, dxgiFormat, &image->format)) return -1;

  const std::int64_t width = h.width();
  const std::int64_t height = h.height();
  if (width == 0 || height == 0 || width > kMaxImageBytes || height > kMaxImageBytes)
    return ImageDecoder_Damaged("DDS");
  image->width = static_cast<std::int32_t>(width);
  image->height = static_cast<std::int32_t>(height);
  const bool mips = (h.flags() & kFlagMipCount) != 0 && (h.caps() & kCapsMipMap) == kCapsMipMap;
  image->mipCount = mips ? static_cast<std::int32_t>(std::min<std::uint32_t>(h.mipCount(), 0x7FFFFFFF)) : 0;
  const bool cube = (h.caps2() & kCaps2Cube) != 0 && (h.caps2() & kCaps2AllFaces) == kCaps2AllFaces;
  image->cubeFlag = cube ? 6 : 0;
  const bool blocks = image->format.kind != kColorKindPlain;
  if (!blocks) {
    const std::int64_t rowBytes = width * image->format.bytesPerPixel;
    const std::int64_t pitch = (h.flags() & kFlagPitch) != 0 ? std::int64_t{h.pitch()} : rowBytes;
    if (pitch < rowBytes || !ImageBytesFit(pitch, height)) return ImageDecoder_Damaged("DDS");
    image->pitch = static_cast<std::int32_t>(pitch);
  }
  const std::int64_t dataSize = BaseImage_DataSize(image);
  if (headerOnly != 0) {
    image->pitch = 0;
    return dataSize < 0 ? ImageDecoder_Damaged("DDS") : 0;
  }
  // The data must hold at least the top level of every face.
  const int faces = cube ? 6 : 1;
  const std::int64_t needed = blocks ? dataSize : std::int64_t{image->pitch} * height * faces;
  if (dataSize < 0 || ImageStream_Remaining(stream) < needed) return ImageDecoder_Damaged("DDS");

  ImageBuffer pixels;
  if (!pixels.Allocate(dataSize, false, __FILE__, __LINE__)) return -1;
  image->pixels = pixels.get();
  const bool read = blocks ? ImageStream_Read(stream, image->pixels, static_cast<std::size_t>(dataSize))
                           : ReadPlainLevels(stream, image, dataSize / faces);
  if (!read) {
    image->pixels = nullptr;
    return ImageDecoder_Damaged("DDS");
  }
  pixels.Release();
  if (blocks) image->pitch = 0;
  return 0;
}

}  // namespace RuZiv
