// The JPEG and TIFF decoders against their libraries' own decodes.

#include <gtest/gtest.h>

#include "tests/library/image/files/library_decodes.h"
#include "tests/library/image/loading/decoder_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;
using image_files::Bytes;
using image_files::Jpeg;
using image_files::LibjpegDecode;
using image_files::LibtiffDecodeArgb;
using image_files::MakeJpeg;
using image_files::MakeTiff;
using image_files::Tiff;

// JPEG is lossy, so the expected pixels come from libjpeg's decode of the same file and not from
// the random samples. Neither 13 nor 9 is a multiple of the 8-pixel block, so partly used edge
// blocks are covered. The pitch has no row padding: 39 bytes for colour.
TEST(JpegDecoder, GreyAndColourEqualLibjpegsOwnDecode) {
  for (int components : {1, 3}) {
    SCOPED_TRACE(components);
    const Bytes file = MakeJpeg({13, 9, components, RandomBytes(13 * 9 * components), 85});
    int referenceComponents = 0;
    const Bytes reference = LibjpegDecode(file, &referenceComponents);
    ASSERT_EQ(referenceComponents, components);
    OwnedImage image;
    ASSERT_EQ(DecodeWith(BaseImage_LoadJpeg, file, image.get()), 0);
    EXPECT_EQ(image->format.bytesPerPixel, components);
    EXPECT_EQ(image->pitch, 13 * components);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 13; ++x) {
        const std::uint8_t* want = &reference[(y * 13 + x) * components];
        // A grey level is repeated in all three channels, as 0x7F becomes 0x7F7F7F. Alpha is
        // masked off below because these formats have none.
        const std::uint32_t rgb =
            components == 1 ? want[0] * 0x010101u : (want[0] << 16 | want[1] << 8 | want[2]);
        ASSERT_EQ(Argb(image.get(), x, y) & 0xFFFFFF, rgb) << x << "," << y;
      }
    }
  }
}

// The expected red fits multiplying each of the first three samples by the fourth: 255*255/255 is
// 255, the other two are 0. All 64 pixels are equal, so compression has no edges to blur.
TEST(JpegDecoder, CmykFoldsIntoRgb) {
  Bytes samples;
  for (int i = 0; i < 64; ++i) samples.insert(samples.end(), {255, 0, 0, 255});
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadJpeg, MakeJpeg({8, 8, 4, samples, 100}), image.get()), 0);
  EXPECT_EQ(image->format.bytesPerPixel, 3);
  EXPECT_EQ(StoredPixel(image.get(), 3, 3), 0xFF0000u);
}

// Only the size is checked, since the pixels of the lost last third are not defined by the file.
TEST(JpegDecoder, ATruncatedFileDecodesWhatIsThere) {
  Bytes file = MakeJpeg({32, 32, 3, RandomBytes(32 * 32 * 3), 90});
  file.resize(file.size() * 2 / 3);
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadJpeg, file, image.get()), 0);
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(image->height, 32);
}

// The log length is taken first so that only text added by this call counts. A lone 0xFF is how a
// JPEG starts, and it is reported as damage.
TEST(JpegDecoder, AFileWithoutDataIsRefused) {
  OwnedImage image;
  const std::size_t before = Log_GetMemoryText().size();
  EXPECT_EQ(DecodeWith(BaseImage_LoadJpeg, Bytes{0xFF}, image.get()), -1);
  EXPECT_TRUE(LoggedDamage(before, "JPEG"));
  EXPECT_EQ(DecodeWith(BaseImage_LoadJpeg, Bytes{0xFE, 0xD8}, image.get()), -1);
}

// A tile size of 0 selects strips. Two rows per strip split 5 rows into 2, 2 and 1; 1000 and
// 0xFFFFFFFF both mean one strip, and the latter would wrap a 32-bit round-up. At 37x21 the last
// 16-pixel tiles are only 5 wide and 5 high, while 32x16 fills its tiles exactly.
TEST(TiffDecoder, StripsAndTilesEqualLibtiffsOwnDecode) {
  struct Case {
    int width, height, tileSize;
    std::uint32_t rowsPerStrip;
    bool bigEndian;
  };
  for (const Case c :
       {Case{7, 5, 0, 2, false}, Case{7, 5, 0, 1, true}, Case{7, 5, 0, 1000, false},
        Case{7, 5, 0, 0xFFFFFFFF, false}, Case{37, 21, 16, 0, false}, Case{32, 16, 16, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tile " << c.tileSize << " rps "
                                    << c.rowsPerStrip);
    const Bytes file = MakeTiff({c.width, c.height, RandomBytes(std::size_t{4} * c.width * c.height),
                                 c.tileSize, c.rowsPerStrip, c.bigEndian});
    const std::vector<std::uint32_t> reference = LibtiffDecodeArgb(file, c.width, c.height);
    OwnedImage image;
    ASSERT_EQ(DecodeWith(BaseImage_LoadTiff, file, image.get()), 0);
    EXPECT_EQ(image->pitch, c.width * 4);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        ASSERT_EQ(StoredPixel(image.get(), x, y), reference[static_cast<std::size_t>(y) * c.width + x])
            << x << "," << y;
      }
    }
  }
}

// A TIFF starts with II or MM; this change makes it IM.
TEST(TiffDecoder, OtherByteOrderMarksAreNotTiff) {
  OwnedImage image;
  Bytes file = MakeTiff({2, 2, RandomBytes(16), 0, 1, false});
  file[1] = 'M';
  EXPECT_EQ(DecodeWith(BaseImage_LoadTiff, file, image.get()), -1);
}

// Twelve bytes keep the 8-byte header intact but leave too little for a directory, so the file is
// recognised as TIFF and then logged as damaged.
TEST(TiffDecoder, ABrokenDirectoryIsRefused) {
  Bytes file = MakeTiff({2, 2, RandomBytes(16), 0, 1, false});
  file.resize(12);
  const std::size_t before = Log_GetMemoryText().size();
  OwnedImage image;
  EXPECT_EQ(DecodeWith(BaseImage_LoadTiff, file, image.get()), -1);
  EXPECT_TRUE(LoggedDamage(before, "TIFF"));
}

}  // namespace
}  // namespace image_test
