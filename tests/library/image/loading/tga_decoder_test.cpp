// The TGA decoder: every type and depth, the four orientations, the
// footer, and the refusals.

#include <gtest/gtest.h>

#include "tests/library/image/loading/decoder_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;
using image_files::Bytes;
using image_files::MakeTga;
using image_files::Tga;

// A picture stored bottom-up (descriptor 0), its pixels' expected values
// from the stored bytes: row r of the file is image row height-1-r.
TEST(TgaDecoder, EveryTypeAndDepthGivesTheStoredPixels) {
  // Types 1 and 9 carry a colour map and indices, 2 and 10 the colours themselves; 9 and 10 are
  // the run-length forms. The expected pixels are built the same way for packed and unpacked
  // types, since packing must not change the picture.
  for (int type : {1, 2, 9, 10}) {
    for (int bits : {16, 24, 32}) {
      SCOPED_TRACE(testing::Message() << type << " " << bits);
      const int bytes = bits / 8;
      Tga tga;
      tga.imageType = type;
      tga.width = 5;
      tga.height = 3;
      tga.bits = bits;
      tga.id = "id";
      Bytes stored;  // the pixels as the image should hold them, in stored order
      if (type == 1 || type == 9) {
        // Six entries starting at 2 cover indices 2 to 7, and the pixels below use only 2, 3 and
        // 5. The sequence starts 2, 3, 3, 5, 3, 3, so neighbouring equal indices occur for the
        // run-length type.
        tga.firstEntry = 2;
        tga.colorMap = RandomBytes(6 * bytes);
        for (int i = 0; i < 15; ++i)
          tga.pixels.push_back(static_cast<std::uint8_t>(i % 3 == 0 ? 2 + i % 6 : 3));
        // The expected palette is laid out by absolute index: the first stored entry goes to slot
        // 2, and an index can be multiplied by the entry size without subtracting firstEntry.
        Bytes palette(256 * bytes, 0);
        std::copy(tga.colorMap.begin(), tga.colorMap.end(), palette.begin() + 2 * bytes);
        for (std::uint8_t index : tga.pixels) {
          stored.insert(stored.end(), palette.begin() + index * bytes, palette.begin() + (index + 1) * bytes);
        }
      } else {
        tga.pixels = RandomBytes(15 * bytes);
        // Repeats, so that run-length packets appear.
        std::copy(tga.pixels.begin(), tga.pixels.begin() + bytes, tga.pixels.begin() + bytes);
        stored = tga.pixels;
      }
      OwnedImage image;
      ASSERT_EQ(DecodeWith(BaseImage_LoadTga, MakeTga(tga), image.get()), 0);
      EXPECT_EQ(image->format.bytesPerPixel, bytes);
      EXPECT_EQ(image->pitch, 5 * bytes);
      // Only 32-bit pixels have an alpha mask. The top bit of a 16-bit pixel is reported as unused
      // instead.
      EXPECT_EQ(image->format.alphaMask, bits == 32 ? 0xFF000000u : 0u);
      if (bits == 16) {
        EXPECT_EQ(image->format.unusedMask, 0x8000u);
      }
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
          // Image row 0 is the last stored row, so pixel (0, 0) is stored pixel 10 and (4, 2) is
          // stored pixel 4.
          const std::size_t at = ((2 - y) * 5 + x) * bytes;
          ASSERT_EQ(StoredPixel(image.get(), x, y), Read(&stored[at], bytes)) << x << "," << y;
        }
      }
    }
  }
}

// What a descriptor means for the stored order: flipRows says that the file's first row is the
// bottom one, flipColumns that a row's first pixel is the rightmost one.
struct Orientation {
  int descriptor;
  bool flipRows;
  bool flipColumns;
};

TEST(TgaDecoder, OrientationsComeOutTopDownLeftToRight) {
  Tga tga;
  tga.width = 3;
  tga.height = 2;
  tga.pixels = RandomBytes(18);
  // Bit 0x20 clear flips the rows and bit 0x10 set flips the columns, independently of each other,
  // so the four values cover each combination.
  for (const Orientation o : {Orientation{0x00, true, false}, Orientation{0x20, false, false},
                              Orientation{0x30, false, true}, Orientation{0x10, true, true}}) {
    SCOPED_TRACE(o.descriptor);
    tga.descriptor = o.descriptor;
    OwnedImage image;
    ASSERT_EQ(DecodeWith(BaseImage_LoadTga, MakeTga(tga), image.get()), 0);
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 3; ++c) {
        // With 0x10 both flips apply, and the first stored pixel belongs at (2, 1). With 0x20 it
        // stays at (0, 0).
        const int x = o.flipColumns ? 2 - c : c;
        const int y = o.flipRows ? 1 - r : r;
        EXPECT_EQ(StoredPixel(image.get(), x, y), Read(&tga.pixels[(r * 3 + c) * 3], 3));
      }
    }
  }
}

TEST(TgaDecoder, RunLengthDataEndsAtAFooterWithoutExtensionArea) {
  Tga tga;
  tga.imageType = 10;
  tga.width = 4;
  tga.height = 1;
  tga.descriptor = 0x20;
  tga.pixels = RandomBytes(12);
  tga.footer = true;
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadTga, MakeTga(tga), image.get()), 0);
  EXPECT_EQ(StoredPixel(image.get(), 3, 0), Read(&tga.pixels[9], 3));
  // Without the last pixel the packets would have to read the footer.
  Bytes cut = MakeTga(tga);
  // Removes the three bytes of colour just ahead of the 26-byte footer. The footer stays whole at
  // the end of the file, so the decoder can still find it and must not take its bytes as pixels.
  cut.erase(cut.end() - 26 - 3, cut.end() - 26);
  const std::size_t before = Log_GetMemoryText().size();
  EXPECT_EQ(DecodeWith(BaseImage_LoadTga, cut, image.get()), -1);
  EXPECT_TRUE(LoggedDamage(before, "TGA"));
}

TEST(TgaDecoder, RunLengthPacketsStopAtTheEndOfThePicture) {
  Tga tga;
  tga.imageType = 10;
  tga.width = 2;
  tga.height = 1;
  tga.descriptor = 0x20;
  // No pixels are set, so the packet can be appended by hand.
  Bytes file = MakeTga(tga);
  // One repeat packet of 128 pixels for a two-pixel picture.
  for (std::uint8_t b : {0xFF, 1, 2, 3}) file.push_back(b);
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadTga, file, image.get()), 0);
  // In 0xFF the high bit marks a repeat and the low seven bits give 127 + 1 = 128 pixels. Decoding
  // succeeds with the two that fit; the colour bytes 1, 2, 3 read low byte first as 0x030201.
  EXPECT_EQ(StoredPixel(image.get(), 1, 0), 0x030201u);
}

TEST(TgaDecoder, HeadersItDoesNotTakeAreRefused) {
  Tga grey;
  grey.imageType = 3;
  Tga moved;
  moved.xOrigin = 1;
  Tga wide;
  wide.width = 32769;
  Tga deep;
  deep.bits = 8;
  for (Tga tga : {grey, moved, wide, deep}) {
    // Fills in a width only where the case set none, so the wide case keeps its 32769. Four bytes
    // per pixel are enough for any depth used here, which rules out short data as the reason for
    // the refusal.
    if (tga.width == 0) tga.width = 2;
    tga.height = 1;
    tga.pixels = RandomBytes(static_cast<std::size_t>(tga.width) * 4);
    OwnedImage image;
    EXPECT_EQ(DecodeWith(BaseImage_LoadTga, MakeTga(tga), image.get()), -1);
  }
}

TEST(TgaDecoder, APaletteOutsideItsEntriesIsDamage) {
  Tga tga;
  tga.imageType = 1;
  tga.width = 1;
  tga.height = 1;
  // Ten entries from 250 would run to 259, past the last index of 255, although the pixel's own
  // index 255 lies within them.
  tga.firstEntry = 250;
  tga.colorMap = RandomBytes(10 * 3);
  tga.pixels = {255};
  OwnedImage image;
  const std::size_t before = Log_GetMemoryText().size();
  EXPECT_EQ(DecodeWith(BaseImage_LoadTga, MakeTga(tga), image.get()), -1);
  EXPECT_TRUE(LoggedDamage(before, "TGA"));
  // Ten entries from 246 end exactly at 255. Index 255 is then entry 9, whose three bytes start at
  // 9 x 3 = 27.
  tga.firstEntry = 246;
  ASSERT_EQ(DecodeWith(BaseImage_LoadTga, MakeTga(tga), image.get()), 0);
  EXPECT_EQ(StoredPixel(image.get(), 0, 0), Read(&tga.colorMap[27], 3));
  BaseImage_Release(image.get());
}

}  // namespace
}  // namespace image_test
