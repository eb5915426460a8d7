// The BMP decoder: every bit depth and compression, both row orders, the
// system conversion through the DIB stand-ins, and damaged files.

#include <gtest/gtest.h>

#include "tests/library/image/loading/decoder_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;
using image_files::Bmp;
using image_files::Bytes;
using image_files::EncodeRle4;
using image_files::EncodeRle8;
using image_files::MakeBmp;
using image_files::PackBmpRows;

using Rows = std::vector<std::vector<std::uint32_t>>;

// The entries are all different, so a wrong index shows up as a wrong colour. Their fourth bytes
// are zero, because the loader clears that byte and a direct comparison would otherwise fail.
const std::vector<std::uint32_t> kPalette16 = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080,
                                               0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203,
                                               0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F};

// Random stored values for a depth: indices below 2^bits (and below the
// palette's size), or whole pixel values.
Rows RandomRows(int width, int height, int bits) {
  Rows rows(height, std::vector<std::uint32_t>(width));
  for (auto& row : rows) {
    // The modulo matters only at 8 bits, where a draw of 200 becomes 8; one- and four-bit values
    // are below 16 already. The draws come from one shared generator with a fixed seed, so the
    // values a test sees depend on which tests drew before it.
    for (auto& v : row) v = bits <= 8 ? RandomBits(bits) % 16 : RandomBits(bits);
  }
  return rows;
}

// What a file depth should turn into once loaded. highestPaletteIndex is compared only for depths
// up to 8, so its 0 in the deeper cases is a filler.
struct DepthCase {
  int bits;
  int bytesPerPixel;
  int highestPaletteIndex;
};

// Indices of 1 and 4 bits are widened to a byte each, while deeper pixels keep their size. Seven
// pixels a row leave unused bits or padding at several depths, for example 21 bytes padded to 24
// at 24 bits, so a reader that ignores row padding drifts from the second row on.
TEST(BmpDecoder, EveryPlainDepthKeepsTheStoredValuesInBothRowOrders) {
  for (const DepthCase c : {DepthCase{1, 1, 15}, DepthCase{4, 1, 15}, DepthCase{8, 1, 255},
                            DepthCase{16, 2, 0}, DepthCase{24, 3, 0}, DepthCase{32, 4, 0}}) {
    SCOPED_TRACE(c.bits);
    const Rows rows = RandomRows(7, 5, c.bits);
    // An 8-bit file also gets only 16 colours, yet the loaded format is still expected to report
    // 255 as its highest index.
    const std::vector<std::uint32_t> palette(kPalette16.begin(), kPalette16.begin() + (c.bits == 1 ? 2 : 16));
    OwnedImage bottomUp, topDown;
    ASSERT_EQ(
        DecodeWith(BaseImage_LoadBmp,
                   MakeBmp({7, 5, c.bits, 0, palette, {}, PackBmpRows(rows, c.bits, false)}), bottomUp.get()),
        0);
    ASSERT_EQ(
        DecodeWith(BaseImage_LoadBmp,
                   MakeBmp({7, -5, c.bits, 0, palette, {}, PackBmpRows(rows, c.bits, true)}), topDown.get()),
        0);
    for (BaseImage* image : {bottomUp.get(), topDown.get()}) {
      EXPECT_EQ(image->width, 7);
      EXPECT_EQ(image->height, 5);
      EXPECT_EQ(image->format.bytesPerPixel, c.bytesPerPixel);
      if (c.bits <= 8) {
        EXPECT_EQ(image->format.highestPaletteIndex, c.highestPaletteIndex);
      }
      for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
          const std::uint32_t expected = c.bits == 16 ? rows[y][x] & 0xFFFF : rows[y][x];
          ASSERT_EQ(StoredPixel(image, x, y), expected) << x << "," << y;
        }
      }
    }
  }
}

TEST(BmpDecoder, TopDownAndBottomUpTwoByTwoLoadIdentically) {
  const Rows rows = {{0x112233, 0x445566}, {0x778899, 0xAABBCC}};
  OwnedImage a, b;
  ASSERT_EQ(
      DecodeWith(BaseImage_LoadBmp, MakeBmp({2, 2, 24, 0, {}, {}, PackBmpRows(rows, 24, false)}), a.get()),
      0);
  ASSERT_EQ(
      DecodeWith(BaseImage_LoadBmp, MakeBmp({2, -2, 24, 0, {}, {}, PackBmpRows(rows, 24, true)}), b.get()),
      0);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_EQ(Argb(a.get(), x, y), Argb(b.get(), x, y));
  }
  // Comparing the two images with each other would also pass if both were upside down, so one
  // pixel is checked against its known value. The mask leaves out the alpha byte.
  EXPECT_EQ(Argb(a.get(), 1, 0) & 0xFFFFFF, 0x445566u);
}

TEST(BmpDecoder, PaletteImagesTakeTheColourTableWithTheFourthByteCleared) {
  const Rows rows = {{0, 1}, {1, 0}};
  Bmp bmp{2, 2, 1, 0, {0xFF123456, 0x00ABCDEF}, {}, PackBmpRows(rows, 1, false)};
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadBmp, MakeBmp(bmp), image.get()), 0);
  EXPECT_EQ(ColorFormat_PaletteEntry(&image->format, 0), 0x00123456u);
  EXPECT_EQ(ColorFormat_PaletteEntry(&image->format, 1), 0x00ABCDEFu);
  // The file supplies two colours, and an entry past them must read as zero.
  EXPECT_EQ(ColorFormat_PaletteEntry(&image->format, 2), 0u);
  // Two one-byte pixels take 2 bytes, and the row is padded to 4.
  EXPECT_EQ(image->pitch, 4);
}

TEST(BmpDecoder, ThirtyTwoBitsKeepTheFourthByteAsAlpha) {
  const Rows rows = {{0x00FF0000, 0x0000FF00}};
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadBmp, MakeBmp({2, 1, 32, 0, {}, {}, PackBmpRows(rows, 32, false)}),
                       image.get()),
            0);
  EXPECT_EQ(image->format.alphaMask, 0xFF000000u);
  // The stored fourth byte is 0 and stays 0: the decoder must not turn such pixels opaque.
  EXPECT_EQ(Argb(image.get(), 0, 0), 0x00FF0000u);
}

struct FieldCase {
  int bits;
  std::uint32_t red, green, blue;
  // The pixel bits that no colour field covers. For 0x7C00, 0x3E0 and 0x1F together that is
  // 0x8000, and 5-6-5 leaves none.
  std::uint32_t unusedMask;
};

TEST(BmpDecoder, KnownBitFieldsKeepTheirLayout) {
  for (const FieldCase c :
       {FieldCase{32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF}, FieldCase{32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        FieldCase{16, 0xF800, 0x7E0, 0x1F, 0}, FieldCase{16, 0x7C00, 0x3E0, 0x1F, 0x8000}}) {
    SCOPED_TRACE(c.red);
    const Rows rows = RandomRows(3, 2, c.bits);
    OwnedImage image;
    ASSERT_EQ(
        DecodeWith(BaseImage_LoadBmp,
                   MakeBmp({3, 2, c.bits, 3, {}, {c.red, c.green, c.blue}, PackBmpRows(rows, c.bits, false)}),
                   image.get()),
        0);
    EXPECT_EQ(image->format.redMask, c.red);
    EXPECT_EQ(image->format.greenMask, c.green);
    EXPECT_EQ(image->format.blueMask, c.blue);
    EXPECT_EQ(image->format.unusedMask, c.unusedMask);
    // The last pixel of the last row, compared as a raw value: these layouts are kept as stored,
    // with no conversion.
    EXPECT_EQ(StoredPixel(image.get(), 2, 1), rows[1][2]);
  }
}

// A bit field scaled to 8 bits as the system conversion does.
std::uint32_t Field(std::uint32_t pixel, int shift, int width) {
  // The full field value maps to 255 and the division truncates: a 5-bit 16 gives 16 x 255 / 31 =
  // 131, and 31 gives 255.
  return ((pixel >> shift) & ((1u << width) - 1)) * 255 / ((1u << width) - 1);
}

TEST(BmpDecoder, OtherBitFieldsGoThroughTheSystemIntoTwentyFourBits) {
  // Red and green swapped: red is bits 5-9, green bits 10-14.
  const Rows rows = RandomRows(5, 3, 16);
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadBmp,
                       MakeBmp({5, 3, 16, 3, {}, {0x3E0, 0x7C00, 0x1F}, PackBmpRows(rows, 16, false)}),
                       image.get()),
            0);
  EXPECT_EQ(image->format.bytesPerPixel, 3);
  EXPECT_EQ(image->format.redMask, 0xFF0000u);
  // Five pixels of three bytes make 15, padded to the next multiple of four.
  EXPECT_EQ(image->pitch, 16);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const std::uint32_t p = rows[y][x];
      // The shifts are the file's, red from bit 5 and green from bit 10, while the result is in
      // the usual red, green, blue order of the 24-bit format.
      const std::uint32_t expected = Field(p, 5, 5) << 16 | Field(p, 10, 5) << 8 | Field(p, 0, 5);
      ASSERT_EQ(StoredPixel(image.get(), x, y), expected) << x << "," << y;
    }
  }
}

TEST(BmpDecoder, RunLengthRowsEndingEarlyLeaveIndexZero) {
  // Stored bottom row first: the bottom row ends after two pixels.
  Bmp bmp{4, 2, 8, 1, kPalette16, {}, EncodeRle8({{3, 3}, {1, 2, 2, 1}})};
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadBmp, MakeBmp(bmp), image.get()), 0);
  EXPECT_EQ(image->format.bytesPerPixel, 1);
  const std::uint32_t top[] = {1, 2, 2, 1};
  // No run ever writes the last two pixels, so they read as 0 only if the pixel buffer is cleared
  // before the runs are decoded.
  const std::uint32_t bottom[] = {3, 3, 0, 0};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(StoredPixel(image.get(), x, 0), top[x]);
    EXPECT_EQ(StoredPixel(image.get(), x, 1), bottom[x]);
  }
}

TEST(BmpDecoder, RunLengthFourBitsUsesSixteenEntriesAndNibbles) {
  // A run of 3 alternating nibbles 5 and 6, a literal of 3, end of row.
  const Bytes data = {3, 0x56, 0, 3, 0x12, 0x30, 0, 0, 0, 1};
  // Traced: 3, 0x56 gives 5, 6, 5; then 0, 3 announces three literal nibbles, and 0x12, 0x30 give
  // 1, 2, 3 with the last nibble unused. The literal fills two whole bytes, so no padding byte
  // follows it before the end-of-row pair 0, 0 and the end-of-picture pair 0, 1.
  Bmp bmp{6, -1, 4, 2, kPalette16, {}, data};
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadBmp, MakeBmp(bmp), image.get()), 0);
  const std::uint32_t expected[] = {5, 6, 5, 1, 2, 3};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(StoredPixel(image.get(), x, 0), expected[x]);
  EXPECT_EQ(ColorFormat_PaletteEntry(&image->format, 15), kPalette16[15]);
  // Differs from a plain 4-bit file, whose highest index is 15.
  EXPECT_EQ(image->format.highestPaletteIndex, 255);
}

TEST(BmpDecoder, RunLengthRunsAndMovesStayInsideThePicture) {
  // A run longer than the row, a move far past the picture, a literal past
  // the row's end: everything outside is dropped.
  const Bytes data = {200, 7, 0, 0, 0, 2, 250, 250, 0, 4, 1, 2, 3, 4, 3, 9};
  // The run of 200 sevens fills row 0 and drops 197 pixels. After the end of row, the move goes
  // 250 right and 250 down, so the literal and the final run of nines both land outside. The
  // stream then simply stops without an end-of-picture pair, and the load must still succeed.
  Bmp bmp{3, -2, 8, 1, kPalette16, {}, data};
  OwnedImage image;
  ASSERT_EQ(DecodeWith(BaseImage_LoadBmp, MakeBmp(bmp), image.get()), 0);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(StoredPixel(image.get(), x, 0), 7u);
    EXPECT_EQ(StoredPixel(image.get(), x, 1), 0u);
  }
}

TEST(BmpDecoder, DamagedFilesAreRefusedWithALogLine) {
  const Rows rows = RandomRows(4, 4, 24);
  Bmp shortData{4, 4, 24, 0, {}, {}, PackBmpRows(rows, 24, false)};
  // Four pixels of three bytes make 12 bytes a row and 48 in all. With 47 the file is refused, not
  // loaded with a partial last row.
  shortData.data.resize(shortData.data.size() - 1);
  Bmp zeroBits{4, 4, 0, 0, {}, {}, Bytes(64)};
  Bmp zeroWidth{0, 4, 24, 0, {}, {}, Bytes(64)};
  // Compression 3 describes colour fields, which an indexed 8-bit picture cannot have.
  Bmp eightBitFields{4, 4, 8, 3, kPalette16, {1, 2, 4}, Bytes(16)};
  // Its size in bytes does not even fit 64 bits.
  Bmp hugeSize{0x7FFFFFFF, 0x7FFFFFFF, 32, 0, {}, {}, Bytes(64)};
  for (const Bmp& bmp : {shortData, zeroBits, zeroWidth, eightBitFields, hugeSize}) {
    SCOPED_TRACE(bmp.bitCount);
    // The log keeps growing, so its length is noted first; only text added by this decode may
    // count as the damage line.
    const std::size_t before = Log_GetMemoryText().size();
    OwnedImage image;
    EXPECT_EQ(DecodeWith(BaseImage_LoadBmp, MakeBmp(bmp), image.get()), -1);
    // A refusing decoder must leave no pixels behind, the same rule the fuzz target enforces.
    EXPECT_EQ(image->pixels, nullptr);
    EXPECT_TRUE(LoggedDamage(before, "BMP"));
  }
}

TEST(BmpDecoder, OtherDataIsNotItsFormat) {
  OwnedImage image;
  // First a wrong second letter, then a file shorter than the two-byte signature.
  EXPECT_EQ(DecodeWith(BaseImage_LoadBmp, Bytes{'B', 'N', 0, 0}, image.get()), -1);
  EXPECT_EQ(DecodeWith(BaseImage_LoadBmp, Bytes{'B'}, image.get()), -1);
}

TEST(BmpDecoder, HeaderOnlyGivesTheSizeWithoutPixels) {
  const Rows rows = RandomRows(3, 2, 24);
  OwnedImage image;
  // The trailing 1 asks for the header only. The call succeeds although pixels stays null, so a
  // null pointer alone does not mean failure.
  ASSERT_EQ(DecodeWith(BaseImage_LoadBmp, MakeBmp({3, 2, 24, 0, {}, {}, PackBmpRows(rows, 24, false)}),
                       image.get(), 1),
            0);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->pixels, nullptr);
}

}  // namespace
}  // namespace image_test
