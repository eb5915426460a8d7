// The loading pipeline: decoder order, files and memory images, mirroring,
// premultiplying with the colour key, and image sources with alpha files.

#include "library/image/loading/RzImageLoad.h"

#include <gtest/gtest.h>

#include "library/file/archive/RzArchive_Access.h"
#include "tests/library/image/loading/decoder_test_support.h"
#include "tests/support/archive/archive_writer.h"
#include "tests/support/ascii_text.h"
#include "tests/support/temp_dir.h"

namespace image_test {
namespace {

using namespace RuZiv;
using image_files::Bytes;
using image_files::MakeBmp;
using image_files::PackBmpRows;

using test_support::Wide;

// A 3x2 24-bit BMP whose middle top pixel is magenta.
Bytes ColourBmp() {
  // The bottom row ends in magenta too, so the colour-key tests can look at both (1,0) and (2,1).
  // The other four colours all differ, which lets a swapped or mirrored pixel show up.
  return MakeBmp({3,
                  2,
                  24,
                  0,
                  {},
                  {},
                  PackBmpRows({{0x102030, 0xFF00FF, 0x405060}, {0x708090, 0xA0B0C0, 0xFF00FF}}, 24, false)});
}

// Every sample holds the same level, so reading any one pixel tells which of several files was
// decoded.
Bytes GreyPng(int width, int height, std::uint16_t level) {
  image_files::Png png;
  png.width = width;
  png.height = height;
  png.colorType = 0;
  png.samples.assign(static_cast<std::size_t>(width) * height, level);
  return image_files::MakePng(png);
}

class ImageLoad : public test_support::TempDirTest {
 protected:
  // Each test gets a new fixture and freshly filled settings, so a test may change premultiply or
  // the colour key without affecting the next one.
  void SetUp() override {
    StartBaseImageModule();
    BaseImage_InitLoadSettings(&settings, 0);
  }
  // Passes a null path and the bytes themselves, where the file tests pass a path and no data.
  // Returns the loader's own result: 0 on success, -1 when no decoder accepts the data.
  int LoadMemory(const Bytes& file, BaseImage* out, int mirror = 0, int keepColorKey = 0) {
    return BaseImage_LoadCore(&settings, nullptr, file.data(), static_cast<std::int32_t>(file.size()), 1, 0,
                              mirror, keepColorKey, out, nullptr, nullptr);
  }
  std::u16string PathOf(const std::string& name) { return Wide(dir / name); }

  ImageLoadSettings settings;
};

// The width is preset to 77 so that a loader which clears or half fills its output before failing
// would be caught. The pixels stay null, so there is nothing to release.
TEST_F(ImageLoad, DataOfNoFormatFailsAndLeavesTheImageAlone) {
  BaseImage out{};
  out.width = 77;
  EXPECT_EQ(LoadMemory(Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, &out), -1);
  EXPECT_EQ(out.width, 77);
  EXPECT_EQ(out.pixels, nullptr);
}

// PNG bytes are stored under a .bmp name. One byte per pixel and level 9 in the last pixel (3,2)
// of the 4x3 image show that they were decoded as the PNG they are.
TEST_F(ImageLoad, TheContentNotTheNameChoosesTheDecoder) {
  dir.WriteFile("picture.bmp", GreyPng(4, 3, 9));
  OwnedImage image;
  ASSERT_EQ(BaseImage_LoadCore(&settings, PathOf("picture.bmp").c_str(), nullptr, 0, 0, 0, 0, 0, image.get(),
                               nullptr, nullptr),
            0);
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(image->format.bytesPerPixel, 1);
  EXPECT_EQ(StoredPixel(image.get(), 3, 2), 9u);
}

// A path that cannot be opened gives the same -1 as data of no known format.
TEST_F(ImageLoad, AMissingFileFails) {
  OwnedImage image;
  EXPECT_EQ(BaseImage_LoadCore(&settings, PathOf("none.png").c_str(), nullptr, 0, 0, 0, 0, 0, image.get(),
                               nullptr, nullptr),
            -1);
}

// Mirroring is checked against an unmirrored load of the same bytes: column 0 must equal column 2,
// the middle column stays and rows keep their order. The value 2 must load like 0, so the
// parameter is not a plain true or false flag.
TEST_F(ImageLoad, OnlyMirrorOneMirrors) {
  const Bytes file = ColourBmp();
  OwnedImage plain, mirrored, two;
  ASSERT_EQ(LoadMemory(file, plain.get()), 0);
  ASSERT_EQ(LoadMemory(file, mirrored.get(), 1), 0);
  ASSERT_EQ(LoadMemory(file, two.get(), 2), 0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(StoredPixel(mirrored.get(), x, y), StoredPixel(plain.get(), 2 - x, y));
      EXPECT_EQ(StoredPixel(two.get(), x, y), StoredPixel(plain.get(), x, y));
    }
  }
}

// The 24-bit image has to grow to 32 bits to hold alpha. The magenta pixels become 0 in all four
// bytes, because a premultiplied colour with alpha 0 has no colour left. The others become opaque
// with their colour unchanged, as 0x102030 becomes 0xFF102030.
TEST_F(ImageLoad, PremultiplyingAnImageWithoutAlphaClearsTheTransparentColour) {
  settings.premultiply = 1;
  settings.transparentColorMode = 1;
  settings.transparentColor = 0xFF00FF;
  OwnedImage image;
  ASSERT_EQ(LoadMemory(ColourBmp(), image.get()), 0);
  EXPECT_EQ(image->format.alphaMask, 0xFF000000u);
  EXPECT_EQ(image->format.bytesPerPixel, 4);
  EXPECT_EQ(StoredPixel(image.get(), 1, 0), 0u);
  EXPECT_EQ(StoredPixel(image.get(), 2, 1), 0u);
  EXPECT_EQ(StoredPixel(image.get(), 0, 0), 0xFF102030u);
  EXPECT_EQ(StoredPixel(image.get(), 1, 1), 0xFFA0B0C0u);
}

// Two separate conditions stop the conversion although premultiply is on. Here keepColorKey is 1,
// so the image stays at 3 bytes per pixel and magenta is still stored as 0xFF00FF.
TEST_F(ImageLoad, KeepingTheColourKeyOrAnotherModeLeavesTheImageAsItIs) {
  settings.premultiply = 1;
  settings.transparentColorMode = 1;
  OwnedImage kept;
  ASSERT_EQ(LoadMemory(ColourBmp(), kept.get(), 0, 1), 0);
  EXPECT_EQ(kept->format.bytesPerPixel, 3);
  EXPECT_EQ(StoredPixel(kept.get(), 1, 0), 0xFF00FFu);
  // keepColorKey is back to 0 for this load, so the mode alone is what prevents the conversion.
  settings.transparentColorMode = 0;
  OwnedImage otherMode;
  ASSERT_EQ(LoadMemory(ColourBmp(), otherMode.get()), 0);
  EXPECT_EQ(otherMode->format.bytesPerPixel, 3);
}

// The bytes are blue 200, green 100, red 50, alpha 128. Scaling by 128/255 and dropping the
// fraction gives 100 (0x64), 50 (0x32) and 25 (0x19), with alpha kept at 0x80, hence 0x80193264.
TEST_F(ImageLoad, PremultiplyingAnImageWithAlphaScalesItsColours) {
  settings.premultiply = 1;
  settings.transparentColorMode = 1;
  OwnedImage image;
  ASSERT_EQ(LoadMemory(image_files::MakeBgra(0x08080808, 1, 1, {200, 100, 50, 128}), image.get()), 0);
  EXPECT_EQ(StoredPixel(image.get(), 0, 0), 0x80193264u);
}

// Mirroring and premultiplying both rewrite pixels, so both are requested to expose any work done
// in the caller's buffer. The vector still owns its bytes and releases them itself when the test
// ends.
TEST_F(ImageLoad, AMemoryImageIsNeitherChangedNorFreed) {
  const Bytes file = ColourBmp();
  Bytes copy = file;
  settings.premultiply = 1;
  settings.transparentColorMode = 1;
  OwnedImage image;
  ASSERT_EQ(LoadMemory(copy, image.get(), 1), 0);
  EXPECT_EQ(copy, file);
}

// Only the colour path is passed; title_a.png is derived from it. The levels 1 and 200 prove that
// each file reached its own output, and 0 means that both were loaded.
TEST_F(ImageLoad, AnImageSourceFindsItsAlphaFile) {
  dir.WriteFile("title.png", GreyPng(2, 2, 1));
  dir.WriteFile("title_a.png", GreyPng(2, 2, 200));
  OwnedImage color, alpha;
  EXPECT_EQ(BaseImage_LoadImageSource(&settings, PathOf("title.png").c_str(), nullptr, 0, 0, nullptr, 0,
                                      kAlphaFromFileName, color.get(), alpha.get(), 0, 0),
            0);
  EXPECT_EQ(StoredPixel(color.get(), 0, 0), 1u);
  EXPECT_EQ(StoredPixel(alpha.get(), 1, 1), 200u);
}

// The result separates two failures: 1 means the colour image is usable but has no alpha image, -1
// means the colour image itself failed.
TEST_F(ImageLoad, AMissingAlphaFileKeepsTheColourImage) {
  dir.WriteFile("title.png", GreyPng(2, 2, 1));
  OwnedImage color, alpha;
  EXPECT_EQ(BaseImage_LoadImageSource(&settings, PathOf("title.png").c_str(), nullptr, 0, 0, nullptr, 0,
                                      kAlphaFromFileName, color.get(), alpha.get(), 0, 0),
            1);
  EXPECT_NE(color->pixels, nullptr);
  EXPECT_EQ(alpha->pixels, nullptr);
  // The alpha image can be passed again because the load above left it without pixels.
  OwnedImage noColor;
  EXPECT_EQ(BaseImage_LoadImageSource(&settings, PathOf("none.png").c_str(), nullptr, 0, 0, nullptr, 0,
                                      kAlphaFromFileName, noColor.get(), alpha.get(), 0, 0),
            -1);
}

// With kAlphaFromMemory the second buffer supplies the alpha image, so no path is needed. Level 99
// differs from the colour file's 1, so a mix-up of the buffers would show.
TEST_F(ImageLoad, AnImageSourceTakesAnAlphaImageFromMemory) {
  const Bytes colorFile = GreyPng(2, 2, 1);
  const Bytes alphaFile = GreyPng(2, 2, 99);
  OwnedImage color, alpha;
  EXPECT_EQ(BaseImage_LoadImageSource(&settings, nullptr, colorFile.data(),
                                      static_cast<std::int32_t>(colorFile.size()), 1, alphaFile.data(),
                                      static_cast<std::int32_t>(alphaFile.size()), kAlphaFromMemory,
                                      color.get(), alpha.get(), 0, 0),
            0);
  EXPECT_EQ(StoredPixel(alpha.get(), 0, 0), 99u);
}

// The archive pics.rza is addressed as if it were a folder named pics. One member is stored in the
// kLz form and the other plain, so a single load reads both forms.
TEST_F(ImageLoad, FilesComeFromDataArchivesToo) {
  dir.WriteFile("pics.rza", test_support::WriteArchive({
                                {"title.png", GreyPng(3, 1, 5), test_support::MemberForm::kLz},
                                {"title_a.png", GreyPng(3, 1, 6), test_support::MemberForm::kPlain},
                            }));
  // SetUp filled the settings before this table was set, so they are initialised again afterwards.
  FileAccess_SetTable(&FileAccess_ArchiveTable());
  BaseImage_InitLoadSettings(&settings, 0);
  OwnedImage color, alpha;
  EXPECT_EQ(BaseImage_LoadImageSource(&settings, PathOf("pics/title.png").c_str(), nullptr, 0, 0, nullptr, 0,
                                      kAlphaFromFileName, color.get(), alpha.get(), 0, 0),
            0);
  // The load above uses EXPECT, not ASSERT, so this cleanup runs even when it fails and later
  // tests do not inherit the archive table. The pixels are read only after Archive_End, so the
  // images must not depend on the open archive.
  FileAccess_SetTable(nullptr);
  Archive_End();
  EXPECT_EQ(StoredPixel(color.get(), 2, 0), 5u);
  EXPECT_EQ(StoredPixel(alpha.get(), 2, 0), 6u);
}

// Dots in folder names must not count, with either kind of slash: Data\pic.v2\title has no
// extension and takes the suffix at its end. Of several dots in the file name only the last
// counts, and a leading dot counts too, so .png becomes _a.png.
TEST(AlphaFileName, PutsTheSuffixBeforeTheFileNamesLastDot) {
  struct Case {
    const char16_t* path;
    const char16_t* alpha;
  };
  for (const Case c :
       {Case{u"title.png", u"title_a.png"}, Case{u"title", u"title_a"},
        Case{u"Data\\pic.v2\\title", u"Data\\pic.v2\\title_a"},
        Case{u"Data/a.b/title.tar.png", u"Data/a.b/title.tar_a.png"}, Case{u".png", u"_a.png"}}) {
    char16_t out[kAlphaNameUnits];
    BaseImage_AlphaFileName(c.path, out, kAlphaNameUnits);
    EXPECT_EQ(std::u16string(out), std::u16string(c.alpha));
  }
}

// The size of 6 includes the terminating null, which leaves five units: abc_a.png is cut to abc_a.
TEST(AlphaFileName, IsCutToFitWithoutSplittingASurrogatePair) {
  char16_t out[6];
  BaseImage_AlphaFileName(u"abc.png", out, 6);
  EXPECT_EQ(std::u16string(out), u"abc_a");
  // The emoji takes two UTF-16 units but only one is free after abcd. Half a pair would be invalid
  // text, so the whole character is dropped and the name ends at four units.
  BaseImage_AlphaFileName(u"abcd\U0001F600", out, 6);
  EXPECT_EQ(std::u16string(out), u"abcd");
}

// Compares the function pointers themselves. The null after the eighth entry is part of the check,
// so adding a decoder means extending the list, the loop count and the index of the null together.
TEST(ImageDecode, TriesTheDecodersInTableOrder) {
  const ImageDecoder expected[] = {BaseImage_LoadBmp,  BaseImage_LoadJpeg, BaseImage_LoadPng,
                                   BaseImage_LoadTga,  BaseImage_LoadDds,  BaseImage_LoadTiff,
                                   BaseImage_LoadBgra, BaseImage_LoadDbim};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g_ImageDecoders[i], expected[i]);
  EXPECT_EQ(g_ImageDecoders[8], nullptr);
}

}  // namespace
}  // namespace image_test
