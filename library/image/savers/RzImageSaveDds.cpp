// Base images as DDS files: a 128-byte header whose pixel format comes
// from the image's colour format, then each face's levels row by row.

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/formats/RzPixelBytes.h"
#include "library/image/savers/RzImageSave.h"
#include "library/image/savers/RzImageSave_Internal.h"

namespace RuZiv {

namespace {

constexpr int kHeaderBytes = 128;
constexpr std::uint32_t kPixelCode = 0x4;
constexpr std::uint32_t kPixelMasks = 0x40;
constexpr std::uint32_t kPixelAlpha = 0x1;
// A level shorter than this is padded with zero bytes.
constexpr int kShortestLevel = 8;

struct DdsPixelFormat {
  std::uint32_t flags;
  std::uint32_t code;
  std::uint32_t bitCount;
  std::uint32_t masks[4];
};

int Refuse(const char16_t* message) {
  Log_Add(message);
  return -1;
}

// 0, or -1 after the log line for formats the file cannot describe.
int ChoosePixelFormat(const ColorFormat& f, DdsPixelFormat* out) {
  *out = DdsPixelFormat{};
  if (f.kind != kColorKindPlain) return Refuse(u"ＤＤＳセーブエラー：圧縮形式の画像は保存できません\n");
  const int channels = f.channelCount;
  const int slot = channels == 1 ? 0 : channels == 2 ? 1 : channels == 4 ? 2 : -1;
  if (channels != 0 && f.isFloat != 0) {
    if (f.bitsPerChannel != 16 && f.bitsPerChannel != 32)
      return Refuse(u"ＤＤＳセーブエラー：非対応のfloat型ビット数です\n");
    if (slot < 0) return Refuse(u"ＤＤＳセーブエラー：非対応のfloat型チャンネル数です\n");
    out->flags = kPixelCode;
    out->code = static_cast<std::uint32_t>((f.bitsPerChannel == 16 ? 111 : 114) + slot);
    return 0;
  }
  if (channels != 0 && f.bitsPerChannel == 16) {
    if (slot < 0) return Refuse(u"ＤＤＳセーブエラー：非対応の整数型1チャンネル16ビットの型チャンネル数です\n");
    constexpr std::uint32_t kCodes[3] = {81, 34, 36};
    out->flags = kPixelCode;
    out->code = kCodes[slot];
    return 0;
  }
  if (channels != 0 && f.bitsPerChannel == 8) {
    // Channels lie in memory as red, green, blue, alpha: the masks of three
    // and four channels name those bytes, so the file reads back as it was.
    static constexpr DdsPixelFormat kByChannels[5] = {
        {kPixelMasks, 0, 0, {0, 0, 0, 0}},
        {kPixelMasks, 0, 8, {0xFF, 0, 0, 0}},
        {kPixelMasks, 0, 16, {0xFF00, 0xFF, 0, 0}},
        {kPixelMasks, 0, 24, {0xFF, 0xFF00, 0xFF0000, 0}},
        {kPixelMasks, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
    };
    *out = kByChannels[channels <= 4 ? channels : 0];
    return 0;
  }
  if (channels != 0) return Refuse(u"ＤＤＳセーブエラー：非対応のチャンネルのビット数です\n");
  out->flags = kPixelMasks | (f.alphaMask != 0 ? kPixelAlpha : 0);
  out->bitCount = f.colorBits;
  out->masks[0] = f.redMask;
  out->masks[1] = f.greenMask;
  out->masks[2] = f.blueMask;
  out->masks[3] = f.alphaMask;
  return 0;
}

void WriteHeader(const BaseImage& first, const DdsPixelFormat& pf, bool cube, int levels, std::uint8_t* h) {
  std::memcpy(h, "DDS ", 4);
  StorePixel32(h + 4, 124);
  StorePixel32(h + 8, levels > 1 ? 0x2100F : 0x100F);
  StorePixel32(h + 12, static_cast<std::uint32_t>(first.height));
  StorePixel32(h + 16, static_cast<std::uint32_t>(first.width));
  StorePixel32(h + 20, static_cast<std::uint32_t>(first.width) * first.format.bytesPerPixel);
  StorePixel32(h + 28, levels > 1 ? static_cast<std::uint32_t>(levels) : 0);
  StorePixel32(h + 76, 32);
  StorePixel32(h + 80, pf.flags);
  StorePixel32(h + 84, pf.code);
  StorePixel32(h + 88, pf.bitCount);
  for (int i = 0; i < 4; ++i) StorePixel32(h + 92 + 4 * i, pf.masks[i]);
  std::uint32_t caps = levels > 1 ? 0x401008 : 0x1000;
  if (pf.flags == (kPixelMasks | kPixelAlpha)) caps |= 0x2;
  StorePixel32(h + 108, caps);
  StorePixel32(h + 112, cube ? 0xFE00 : 0);
}

// The rows of one level (width x bytes per pixel each, not the pitch),
// padded to kShortestLevel bytes when `pad` is set.
void WriteLevel(SaveFile* file, const BaseImage& image, bool pad) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * image.format.bytesPerPixel;
  for (int y = 0; y < image.height; ++y) file->Write(BaseImage_PixelAt(&image, 0, y), rowBytes);
  const std::size_t written = rowBytes * static_cast<std::size_t>(image.height);
  if (pad && written < kShortestLevel) file->WriteZeros(kShortestLevel - written);
}

}  // namespace

int BaseImage_SaveDds(const char16_t* path, const BaseImage* images, int cubeMap, int mipCount) {
  const int faces = cubeMap != 0 ? 6 : 1;
  const int levels = mipCount > 1 ? mipCount : 1;
  DdsPixelFormat pf{};
  if (ChoosePixelFormat(images[0].format, &pf) != 0) return -1;
  for (int i = 0; i < faces * levels; ++i) {
    const BaseImage& image = images[i];
    if (image.pixels == nullptr || image.format.kind != kColorKindPlain || image.width < 0 || image.height < 0 ||
        std::int64_t{image.width} * image.format.bytesPerPixel > image.pitch) {
      return Refuse(u"ＤＤＳセーブエラー：保存できない画像です\n");
    }
  }
  std::uint8_t header[kHeaderBytes] = {};
  WriteHeader(images[0], pf, cubeMap != 0, levels, header);

  SaveFile file;
  if (!file.Create(path)) return Refuse(u"ＤＤＳセーブ用ファイルのオープンに失敗しました\n");
  file.Write(header, sizeof header);
  for (int i = 0; i < faces * levels; ++i) WriteLevel(&file, images[i], levels > 1);
  return file.Finish();
}

}  // namespace RuZiv
