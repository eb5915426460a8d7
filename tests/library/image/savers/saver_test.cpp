// The image savers: the BMP and DDS layouts byte for byte, every format
// read back (PNG through libpng itself, the rest through the loader),
// refused images that leave no file, and failed writes that leave the old
// file as it was.

#include "library/image/savers/RzImageSave.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/formats/RzPixelBytes.h"
#include "library/image/loading/RzImageLoad.h"
#include "tests/library/image/image_test_support.h"
#include "tests/support/ascii_text.h"
#include "tests/support/byte_builder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace image_test {
namespace {

using namespace RuZiv;
using test_support::ByteBuilder;

using test_support::Wide;

// Pixel (x, y) of a test pattern: every channel differs from its neighbours.
void FillPattern(BaseImage* image) {
  // The masks keep the values within 8 bits, and the image's format may narrow them further on
  // storing. Pixel (0, 0) gets 0, 0, 0, 1 and pixel (1, 0) gets 53, 11, 7, 38, so swapped channels
  // or shifted columns show up.
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      BaseImage_SetPixel(image, x, y, (x * 53 + y * 17) & 0xFF, (x * 11 + y * 91) & 0xFF, (x * 7 + y * 29) & 0xFF,
                         (x * 37 + y * 5 + 1) & 0xFF);
    }
  }
}

// Flattens the picture row by row, top first, into 3 or 4 values per pixel, so two images can be
// compared whatever their pitch or format. With alpha, the alphas stand at indexes 3, 7, 11 and so
// on.
std::vector<int> Pixels(BaseImage* image, bool withAlpha) {
  std::vector<int> out;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      int r = 0, g = 0, b = 0, a = 0;
      BaseImage_GetPixel(image, x, y, &r, &g, &b, &a);
      out.insert(out.end(), {r, g, b});
      if (withAlpha) out.push_back(a);
    }
  }
  return out;
}

// Each test gets a folder of its own from the base class, so Names() sees just what that test
// wrote.
class SaverTest : public test_support::TempDirTest {
 protected:
  void SetUp() override { StartBaseImageModule(); }
  std::u16string PathOf(const std::string& name) { return Wide(dir / name); }
  int Load(const std::string& name, BaseImage* out) {
    return BaseImage_LoadWithDefaults(PathOf(name).c_str(), nullptr, 0, 0, 0, 0, 0, out, nullptr, nullptr);
  }
  // The names in the folder: a failed save leaves no temporary file.
  std::vector<std::string> Names() const {
    // Directory order is unspecified, so callers can only compare a list of at most one name
    // without sorting.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }
};

TEST_F(SaverTest, Bmp24IsLaidOutByteForByte) {
  OwnedImage image;
  ColorFormat rgb8{};
  ColorFormat_InitRGB8(&rgb8);
  ASSERT_EQ(BaseImage_CreateLike(3, 2, &rgb8, image.get()), 0);
  // Memory order blue, green, red; rows top first.
  const std::uint8_t top[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::uint8_t bottom[9] = {11, 12, 13, 14, 15, 16, 17, 18, 19};
  std::memcpy(BaseImage_PixelAt(image.get(), 0, 0), top, 9);
  std::memcpy(BaseImage_PixelAt(image.get(), 0, 1), bottom, 9);
  ASSERT_EQ(BaseImage_SaveBmp(PathOf("small.bmp").c_str(), image.get()), 0);

  // The size of 78 is 14 + 40 header bytes plus two rows of 9 bytes padded to 12, and 54 is where
  // the pixels start. The 24 zeros are the six 32-bit header fields after the bit count. A
  // positive height of 2 means that the bottom row is stored first.
  const ByteBuilder expected = ByteBuilder()
                                   .Raw("BM")
                                   .U32(78)
                                   .U32(0)
                                   .U32(54)
                                   .U32(40)
                                   .I32(3)
                                   .I32(2)
                                   .U16(1)
                                   .U16(24)
                                   .Fill(24, 0)
                                   .Raw(std::string_view(reinterpret_cast<const char*>(bottom), 9))
                                   .Fill(3, 0)
                                   .Raw(std::string_view(reinterpret_cast<const char*>(top), 9))
                                   .Fill(3, 0);
  EXPECT_EQ(dir.ReadFile("small.bmp"), expected.str());
}

TEST_F(SaverTest, Bmp8KeepsThePaletteWithZeroFourthBytes) {
  OwnedImage image;
  // The top bytes 0xFF and 0x80 differ from zero on purpose: the file must not carry them over.
  ColorFormat palette = MakePaletteFormat({0xFF102030, 0x80405060});
  ASSERT_EQ(BaseImage_CreateLike(5, 3, &palette, image.get()), 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) BaseImage_PixelAt(image.get(), x, y)[0] = static_cast<std::uint8_t>((x + y) % 2);
  }
  ASSERT_EQ(BaseImage_SaveBmp(PathOf("palette.bmp").c_str(), image.get()), 0);
  const std::string file = dir.ReadFile("palette.bmp");
  // The pixels start at 14 + 40 + 256 * 4 = 1078, so the table is written in full although the
  // image has two colours. Rows of 5 bytes are padded to 8.
  ASSERT_EQ(file.size(), 1078u + 8 * 3);
  EXPECT_EQ(static_cast<std::uint8_t>(file[10]) | static_cast<std::uint8_t>(file[11]) << 8, 1078);
  EXPECT_EQ(static_cast<std::uint8_t>(file[28]), 8);
  // The length is passed explicitly because the text contains zero bytes, which would otherwise
  // end it. Each entry is blue, green, red, zero.
  EXPECT_EQ(file.substr(54, 8), std::string("\x30\x20\x10\x00\x60\x50\x40\x00", 8));

  OwnedImage loaded;
  ASSERT_EQ(Load("palette.bmp", loaded.get()), 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // The loaded pixel is compared as a palette index, so the loader must keep the image
      // palettised and not expand it to colours.
      EXPECT_EQ(BaseImage_PixelAt(loaded.get(), x, y)[0], (x + y) % 2);
    }
  }
}

TEST_F(SaverTest, BmpOfEachDepthLoadsBack) {
  struct Case {
    Masks masks;
    // The 24-bit value of a channel: 16-bit fields stand at the top of
    // their byte, wider ones as they are.
    bool fieldsOnTop;
  };
  const Case cases[] = {{kR8G8B8, false}, {kX8R8G8B8, false}, {kA8B8G8R8, false}, {kR5G6B5, true},
                        {kX1R5G5B5, true}, {kA4R4G4B4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.masks.red);
    OwnedImage image;
    ColorFormat format = MakeFormat(c.masks);
    ASSERT_EQ(BaseImage_CreateLike(7, 5, &format, image.get()), 0);
    FillPattern(image.get());
    ASSERT_EQ(BaseImage_SaveBmp(PathOf("depth.bmp").c_str(), image.get()), 0);
    OwnedImage loaded;
    ASSERT_EQ(Load("depth.bmp", loaded.get()), 0);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) {
        // The expectation comes from the stored pixel and not from the pattern, because storing
        // into a 16-bit format has already cut the channels down.
        const std::uint32_t v = LoadPixel(BaseImage_PixelAt(image.get(), x, y), format.bytesPerPixel);
        auto channel = [&](std::uint32_t mask, int shift, int width) {
          // A narrow field is shifted up without filling its low bits: a 5-bit 31 becomes 31 << 3
          // = 248, not 255.
          const std::uint32_t field = (v & mask) >> shift;
          return static_cast<int>(c.fieldsOnTop ? field << (8 - width) : field);
        };
        int r = 0, g = 0, b = 0;
        BaseImage_GetPixel(loaded.get(), x, y, &r, &g, &b, nullptr);
        ASSERT_EQ(r, channel(format.redMask, format.redShift, format.redWidth)) << x << "," << y;
        ASSERT_EQ(g, channel(format.greenMask, format.greenShift, format.greenWidth)) << x << "," << y;
        ASSERT_EQ(b, channel(format.blueMask, format.blueShift, format.blueWidth)) << x << "," << y;
      }
    }
  }
}

TEST_F(SaverTest, BmpOfAnUnsupportedDepthFailsWithoutAFile) {
  OwnedImage image;
  // Four 32-bit floats per pixel have no BMP form here, so the save must return -1. The empty
  // folder also rules out a leftover temporary file.
  ASSERT_EQ(BaseImage_CreateFloat4x32(2, 2, image.get()), 0);
  EXPECT_EQ(BaseImage_SaveBmp(PathOf("float.bmp").c_str(), image.get()), -1);
  EXPECT_TRUE(Names().empty());
}

// The PNG as libpng itself reads it, as RGBA.
std::vector<int> DecodePngRgba(const std::string& file, int* colorType) {
  *colorType = static_cast<std::uint8_t>(file[25]);
  // libpng's simplified interface wants a zeroed struct with the version set. The format is chosen
  // after the header is read, which makes libpng convert to RGBA whatever the file holds, with
  // alpha 255 where it has none. A failure returns an empty list, which can't equal the expected
  // pixels.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, file.data(), file.size()) == 0) return {};
  png.format = PNG_FORMAT_RGBA;
  // The size macro depends on the format, so it has to come after the format is set.
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) return {};
  return std::vector<int>(pixels.begin(), pixels.end());
}

TEST_F(SaverTest, PngHoldsThePixelsWithAlphaOnlyWhenTheImageHasIt) {
  for (const bool withAlpha : {true, false}) {
    SCOPED_TRACE(withAlpha);
    OwnedImage image;
    ColorFormat format = MakeFormat(withAlpha ? kA8R8G8B8 : kR5G6B5);
    ASSERT_EQ(BaseImage_CreateLike(9, 4, &format, image.get()), 0);
    FillPattern(image.get());
    ASSERT_EQ(BaseImage_SavePng(PathOf("out.png").c_str(), image.get(), 6), 0);
    int colorType = 0;
    std::vector<int> decoded = DecodePngRgba(dir.ReadFile("out.png"), &colorType);
    // Colour type 6 is RGB with alpha and 2 is plain RGB. The byte sits at offset 25: 8 bytes of
    // signature, 8 of chunk length and name, 8 of width and height, and 1 of bit depth.
    EXPECT_EQ(colorType, withAlpha ? 6 : 2);
    std::vector<int> expected = Pixels(image.get(), true);
    // An image without alpha decodes as opaque, so whatever GetPixel reports for its alpha is
    // replaced by 255.
    if (!withAlpha) {
      for (std::size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
    }
    EXPECT_EQ(decoded, expected);
  }
}

TEST_F(SaverTest, JpegLoadsBackWithinItsQuality) {
  OwnedImage image;
  ASSERT_EQ(BaseImage_CreateXRGB8(32, 16, image.get()), 0);
  for (int y = 0; y < 16; ++y) {
    // A smooth gradient, up to 248 in red and 240 in green, suits JPEG: sharp edges would bring
    // larger errors than the limits below allow.
    for (int x = 0; x < 32; ++x) BaseImage_SetPixel(image.get(), x, y, x * 8, y * 16, 128, 255);
  }
  ASSERT_EQ(BaseImage_SaveJpeg(PathOf("out.jpg").c_str(), image.get(), 95, 0), 0);
  OwnedImage loaded;
  ASSERT_EQ(Load("out.jpg", loaded.get()), 0);
  // The sizes are asserted first because the loop below indexes both pixel lists with one counter.
  ASSERT_EQ(loaded->width, 32);
  ASSERT_EQ(loaded->height, 16);
  const std::vector<int> a = Pixels(image.get(), false);
  const std::vector<int> b = Pixels(loaded.get(), false);
  // Quality 95 with halved chroma: small errors everywhere, none large.
  long total = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_LE(std::abs(a[i] - b[i]), 12) << i;
    total += std::abs(a[i] - b[i]);
  }
  // The mean runs over 32 * 16 * 3 = 1536 channel values, so the errors may add up to 3072 at
  // most.
  EXPECT_LE(static_cast<double>(total) / static_cast<double>(a.size()), 2.0);
}

TEST_F(SaverTest, EncodersTakeANarrowPathToo) {
  OwnedImage image;
  ASSERT_EQ(BaseImage_CreateXRGB8(4, 4, image.get()), 0);
  FillPattern(image.get());
  // The encoders take a wide and a narrow path; with the wide one null the narrow one names the
  // file.
  EXPECT_EQ(BaseImage_WritePng(nullptr, (dir / "narrow.png").c_str(), image.get(), 1), 0);
  EXPECT_EQ(BaseImage_WriteJpeg(nullptr, (dir / "narrow.jpg").c_str(), image.get(), 80, 0), 0);
  EXPECT_TRUE(dir.Exists("narrow.png"));
  EXPECT_TRUE(dir.Exists("narrow.jpg"));
}

// One format and the three header words expected for it, which the test reads at offsets 80, 84
// and 88 of the file.
struct DdsCase {
  const char* name;
  ColorFormat format;
  std::uint32_t pixelFlags;
  std::uint32_t code;
  std::uint32_t bitCount;
};

// Rows with flags 0x4 name their format by a code and leave the bit count 0; the others have code
// 0 and give the bits per pixel. Four plain 8-bit channels expect 0x40, while the two masked
// formats with alpha expect 0x41.
std::vector<DdsCase> DdsCases() {
  return {
      {"float16 x1", MakeChannelFormat(1, 16, 1), 0x4, 111, 0},
      {"float16 x2", MakeChannelFormat(2, 16, 1), 0x4, 112, 0},
      {"float16 x4", MakeChannelFormat(4, 16, 1), 0x4, 113, 0},
      {"float32 x1", MakeChannelFormat(1, 32, 1), 0x4, 114, 0},
      {"float32 x2", MakeChannelFormat(2, 32, 1), 0x4, 115, 0},
      {"float32 x4", MakeChannelFormat(4, 32, 1), 0x4, 116, 0},
      {"int16 x1", MakeChannelFormat(1, 16, 0), 0x4, 81, 0},
      {"int16 x2", MakeChannelFormat(2, 16, 0), 0x4, 34, 0},
      {"int16 x4", MakeChannelFormat(4, 16, 0), 0x4, 36, 0},
      {"int8 x1", MakeChannelFormat(1, 8, 0), 0x40, 0, 8},
      {"int8 x2", MakeChannelFormat(2, 8, 0), 0x40, 0, 16},
      {"int8 x3", MakeChannelFormat(3, 8, 0), 0x40, 0, 24},
      {"int8 x4", MakeChannelFormat(4, 8, 0), 0x40, 0, 32},
      {"R5G6B5", MakeFormat(kR5G6B5), 0x40, 0, 16},
      {"A4R4G4B4", MakeFormat(kA4R4G4B4), 0x41, 0, 16},
      {"R8G8B8", MakeFormat(kR8G8B8), 0x40, 0, 24},
      {"A8R8G8B8", MakeFormat(kA8R8G8B8), 0x41, 0, 32},
  };
}

// Reads a little-endian 32-bit word. Each char goes through uint8_t because a signed char would
// spread its sign bit over the upper bytes, and the top byte is widened to unsigned before its
// shift so that it can't overflow an int.
std::uint32_t Word(const std::string& file, std::size_t at) {
  return static_cast<std::uint8_t>(file[at]) | static_cast<std::uint8_t>(file[at + 1]) << 8 |
         static_cast<std::uint8_t>(file[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + 3])) << 24;
}

TEST_F(SaverTest, EveryDdsFormatRowLoadsBack) {
  for (const DdsCase& c : DdsCases()) {
    SCOPED_TRACE(c.name);
    OwnedImage image;
    ASSERT_EQ(BaseImage_CreateLike(5, 3, &c.format, image.get()), 0);
    const std::size_t rowBytes = 5u * c.format.bytesPerPixel;
    for (int y = 0; y < 3; ++y) {
      std::uint8_t* row = BaseImage_PixelAt(image.get(), 0, y);
      for (std::size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<std::uint8_t>(RandomBits(8));
      // Floats stay finite: no exponent of all ones.
      if (c.format.isFloat != 0) {
        const int step = c.format.bitsPerChannel / 8;
        // The last byte of each little-endian float holds the sign and the top exponent bits.
        // Masking with 0x3F clears the sign and the highest exponent bit, which rules out
        // infinities and NaNs for 16-bit and 32-bit floats alike.
        for (std::size_t i = step - 1; i < rowBytes; i += step) row[i] &= 0x3F;
      }
    }
    ASSERT_EQ(BaseImage_SaveDds(PathOf("out.dds").c_str(), image.get(), 0, 1), 0);
    const std::string file = dir.ReadFile("out.dds");
    // A 128-byte header and then the rows without padding: three 8-bit channels give 128 + 15 * 3
    // = 173 bytes.
    ASSERT_EQ(file.size(), 128 + rowBytes * 3);
    EXPECT_EQ(Word(file, 8), 0x100Fu);
    EXPECT_EQ(Word(file, 20), rowBytes);
    EXPECT_EQ(Word(file, 80), c.pixelFlags);
    EXPECT_EQ(Word(file, 84), c.code);
    EXPECT_EQ(Word(file, 88), c.bitCount);
    EXPECT_EQ(Word(file, 108), c.pixelFlags == 0x41 ? 0x1002u : 0x1000u);

    OwnedImage loaded;
    ASSERT_EQ(Load("out.dds", loaded.get()), 0);
    ASSERT_EQ(loaded->format.bytesPerPixel, c.format.bytesPerPixel);
    for (int y = 0; y < 3; ++y) {
      // Rows are compared one at a time over their used bytes only, as the pitch of either image
      // may include padding.
      EXPECT_EQ(std::memcmp(BaseImage_PixelAt(loaded.get(), 0, y), BaseImage_PixelAt(image.get(), 0, y), rowBytes), 0)
          << "row " << y;
    }
    // Float and 16-bit channels are covered by the byte comparison alone; the rest must also read
    // back equal through GetPixel. Alpha is compared only when the format has four channels.
    if (c.format.isFloat == 0 && c.format.bitsPerChannel != 16) {
      EXPECT_EQ(Pixels(loaded.get(), c.format.channelCount == 4), Pixels(image.get(), c.format.channelCount == 4));
    }
  }
}

// The padding appears only once there is more than one level: the same 2-byte level is written as
// it is on its own, but fills 8 bytes when a second level follows.
TEST_F(SaverTest, DdsMipLevelsArePaddedToEightBytes) {
  ColorFormat grey = MakeChannelFormat(1, 8, 0);
  OwnedImage levels[2];
  ASSERT_EQ(BaseImage_CreateLike(2, 1, &grey, levels[0].get()), 0);
  ASSERT_EQ(BaseImage_CreateLike(1, 1, &grey, levels[1].get()), 0);
  levels[0]->pixels[0] = 0x11;
  levels[0]->pixels[1] = 0x22;
  levels[1]->pixels[0] = 0x33;
  ASSERT_EQ(BaseImage_SaveDds(PathOf("one.dds").c_str(), levels[0].get(), 0, 1), 0);
  EXPECT_EQ(dir.ReadFile("one.dds").substr(128), std::string("\x11\x22", 2));

  // These are plain struct copies that still point at the pixels of levels, so levels has to
  // outlive the save and the copies must not be released.
  const BaseImage both[2] = {levels[0].image, levels[1].image};
  ASSERT_EQ(BaseImage_SaveDds(PathOf("two.dds").c_str(), both, 0, 2), 0);
  const std::string file = dir.ReadFile("two.dds");
  EXPECT_EQ(file.substr(128), std::string("\x11\x22\0\0\0\0\0\0\x33\0\0\0\0\0\0\0", 16));
  // Compared with the single-level file, the first word gains 0x20000 and the last one 0x400008,
  // and the word at 28 holds the number of levels.
  EXPECT_EQ(Word(file, 8), 0x2100Fu);
  EXPECT_EQ(Word(file, 28), 2u);
  EXPECT_EQ(Word(file, 108), 0x401008u);
}

TEST_F(SaverTest, RefusedDdsFormatsLeaveNoFile) {
  struct Case {
    ColorFormat format;
    const char16_t* message;
  };
  const Case cases[] = {
      {MakeChannelFormat(3, 32, 1), u"ＤＤＳセーブエラー：非対応のfloat型チャンネル数です"},
      {MakeChannelFormat(3, 16, 0), u"ＤＤＳセーブエラー：非対応の整数型1チャンネル16ビットの型チャンネル数です"},
  };
  for (const Case& c : cases) {
    OwnedImage image;
    ASSERT_EQ(BaseImage_CreateLike(2, 2, &c.format, image.get()), 0);
    // Clearing the log first makes sure that the message found below comes from this save and not
    // from an earlier case.
    Log_ClearMemoryText();
    EXPECT_EQ(BaseImage_SaveDds(PathOf("refused.dds").c_str(), image.get(), 0, 1), -1);
    EXPECT_NE(Log_GetMemoryText().find(c.message), std::u16string::npos);
    EXPECT_TRUE(Names().empty());
  }
}

TEST_F(SaverTest, AFailedWriteKeepsTheOldFile) {
  using Saver = int (*)(const char16_t*, BaseImage*);
  // Lambdas without captures convert to plain function pointers, so the savers' different trailing
  // arguments are fixed here and one loop can drive all four.
  const std::pair<const char*, Saver> savers[] = {
      {"bmp", [](const char16_t* p, BaseImage* i) { return BaseImage_SaveBmp(p, i); }},
      {"png", [](const char16_t* p, BaseImage* i) { return BaseImage_SavePng(p, i, 0); }},
      {"jpeg", [](const char16_t* p, BaseImage* i) { return BaseImage_SaveJpeg(p, i, 100, 0); }},
      {"dds", [](const char16_t* p, BaseImage* i) { return BaseImage_SaveDds(p, i, 0, 1); }},
  };
  OwnedImage image;
  ASSERT_EQ(BaseImage_CreateXRGB8(128, 128, image.get()), 0);
  // Random pixels hardly compress. A flat picture could fit a PNG or JPEG into less than 4096
  // bytes, and the limited save would then succeed.
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      BaseImage_SetPixel(image.get(), x, y, static_cast<int>(RandomBits(8)), static_cast<int>(RandomBits(8)),
                         static_cast<int>(RandomBits(8)), 255);
    }
  }
  for (const auto& [name, save] : savers) {
    SCOPED_TRACE(name);
    dir.WriteFile("keep.img", "the old picture");
    {
      // The disk "fills up" after 4 KB of any file.
      test_support::FileSizeLimit limit(4096);
      // The limit lasts only to the end of this block, so the second save below runs without it.
      // The old file is written before the limit begins.
      EXPECT_EQ(save(PathOf("keep.img").c_str(), image.get()), -1);
    }
    EXPECT_EQ(dir.ReadFile("keep.img"), "the old picture");
    // Only the old name may remain, so a partly written temporary file has to be removed on
    // failure too.
    EXPECT_EQ(Names(), std::vector<std::string>{"keep.img"});
    // With room the same save replaces it.
    EXPECT_EQ(save(PathOf("keep.img").c_str(), image.get()), 0);
    // A result above 4096 bytes shows that the limit really was in the way of the first save.
    EXPECT_GT(dir.ReadFile("keep.img").size(), 4096u);
  }
}

}  // namespace
}  // namespace image_test
