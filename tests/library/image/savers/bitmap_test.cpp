// Base images as bitmap headers and bits and back, DIB sections drawn from
// them, and files loaded straight into DIB sections.

#include "library/image/savers/RzImageBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/core/memory/RzMemory.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/image/base/RzBaseImage_Internal.h"
#include "library/image/loading/RzImageLoad.h"
#include "tests/library/image/image_test_support.h"
#include "tests/library/image/files/image_files.h"
#include "tests/support/temp_dir.h"

namespace image_test {
namespace {

using namespace RuZiv;

// A BITMAPINFO with room for 256 colours.
struct HeaderBlock {
  // BITMAPINFO itself declares a single colour entry, so the storage is sized by hand: 40 header
  // bytes plus 256 entries of 4, 1064 in all. The alignment suits the cast in get(), and the zero
  // fill gives the header fields that Header() leaves alone a value of 0.
  alignas(gdi::BITMAPINFO) std::uint8_t bytes[sizeof(gdi::BITMAPINFOHEADER) + 256 * 4] = {};
  gdi::BITMAPINFO* get() { return reinterpret_cast<gdi::BITMAPINFO*>(bytes); }
  // What follows the header depends on the picture: palette entries of 4 bytes, or the three
  // channel masks of a bit-field header.
  std::uint8_t* colors() { return bytes + sizeof(gdi::BITMAPINFOHEADER); }
};

// An image whose pitch is wider than its rows need.
void CreateWithPitch(int width, int height, int pitch, const ColorFormat& format, BaseImage* image) {
  // The image is created wide enough to fill the pitch and is then narrowed, so the buffer keeps
  // its full rows: for 1-byte pixels and a pitch of 64 it is made 64 pixels wide and then cut to
  // 5.
  BaseImage_CreateLike(pitch / format.bytesPerPixel, height, &format, image);
  image->width = width;
  image->pitch = pitch;
}

// Eight 1-byte pixels already end on the 4-byte boundary that DIB rows need, so no copy is made:
// the call returns 0 and hands out the image's own pixels, which the caller must not free.
TEST(BitmapTest, PaletteImageWithTheDibPitchSharesItsPixels) {
  OwnedImage image;
  ColorFormat palette = MakePaletteFormat({0x112233, 0x445566});
  ASSERT_EQ(BaseImage_CreateLike(8, 2, &palette, image.get()), 0);
  ASSERT_EQ(image->pitch, 8);
  HeaderBlock header;
  void* bits = nullptr;
  EXPECT_EQ(BaseImage_ToBitmapInfo(image.get(), header.get(), &bits, 0, 0), 0);
  EXPECT_EQ(bits, image->pixels);
  EXPECT_EQ(header.get()->bmiHeader.biBitCount, 8);
  // A negative height marks the rows as top-down, the order the image already keeps them in.
  EXPECT_EQ(header.get()->bmiHeader.biHeight, -2);
  // Entries take 4 bytes with blue first, so byte 4 is the blue of the second colour, 0x445566.
  EXPECT_EQ(header.colors()[4], 0x66);
  // forceCopy 1 always copies.
  EXPECT_EQ(BaseImage_ToBitmapInfo(image.get(), header.get(), &bits, 1, 0), 1);
  EXPECT_NE(bits, image->pixels);
  EXPECT_EQ(std::memcmp(bits, image->pixels, 16), 0);
  // A return of 1 means the bits are a separate block that the caller has to free.
  Memory_Free(bits);
}

TEST(BitmapTest, WideImagePitchesCopyOnlyTheRows) {
  struct Case {
    ColorFormat format;
    int rowBytes;
    int dibPitch;
  };
  ColorFormat rgb8{};
  ColorFormat_InitRGB8(&rgb8);
  // DIB rows round up to 4 bytes: 5 one-byte pixels take 8 bytes, and 5 three-byte pixels, 15
  // bytes, take 16. Neither matches the image's pitch of 64, so a copy comes back although
  // forceCopy is 0.
  const Case cases[] = {{MakePaletteFormat({}), 5, 8}, {rgb8, 15, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rowBytes);
    OwnedImage image;
    // 5 pixels in rows of 64 bytes: far wider than the DIB's rows.
    CreateWithPitch(5, 3, 64, c.format, image.get());
    for (int y = 0; y < 3; ++y) {
      // The 192 bytes all hold different values, 0 to 191, so a copy from a wrong row or offset
      // can't match by chance.
      for (int i = 0; i < 64; ++i) image->pixels[y * 64 + i] = static_cast<std::uint8_t>(y * 64 + i);
    }
    HeaderBlock header;
    void* bits = nullptr;
    ASSERT_EQ(BaseImage_ToBitmapInfo(image.get(), header.get(), &bits, 0, 0), 1);
    const auto* out = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(std::memcmp(out + y * c.dibPitch, image->pixels + y * 64, c.rowBytes), 0);
      // The padding must be zero and not the source bytes that follow the row: in row 0 of the
      // palette case those are 5, 6 and 7.
      for (int i = c.rowBytes; i < c.dibPitch; ++i) EXPECT_EQ(out[y * c.dibPitch + i], 0);
    }
    Memory_Free(bits);
  }
}

TEST(BitmapTest, OtherImagesAreConvertedTo24Bits) {
  OwnedImage image;
  ASSERT_EQ(BaseImage_CreateARGB8(3, 2, image.get()), 0);
  BaseImage_Fill(image.get(), 10, 20, 30, 40);
  HeaderBlock header;
  void* bits = nullptr;
  ASSERT_EQ(BaseImage_ToBitmapInfo(image.get(), header.get(), &bits, 0, 0), 1);
  EXPECT_EQ(header.get()->bmiHeader.biBitCount, 24);
  const auto* out = static_cast<const std::uint8_t*>(bits);
  // The fill's red 10, green 20 and blue 30 come out blue first, and the alpha of 40 is dropped.
  // Three pixels make 9 bytes, padded with zeros to 12.
  EXPECT_EQ(std::vector<int>(out, out + 12), (std::vector<int>{30, 20, 10, 30, 20, 10, 30, 20, 10, 0, 0, 0}));
  Memory_Free(bits);
}

// Only the fields named here are set, so masks stored behind the header survive a later call.
gdi::BITMAPINFO* Header(HeaderBlock* block, int width, int height, int bitCount, std::uint32_t compression) {
  gdi::BITMAPINFOHEADER& h = block->get()->bmiHeader;
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<gdi::WORD>(bitCount);
  h.biCompression = compression;
  return block->get();
}

TEST(BitmapTest, TopDownHeadersAreTakenDirectly) {
  HeaderBlock block;
  std::vector<std::uint8_t> bits(8 * 2, 0);
  bits[0] = 0x1F;  // blue in X1R5G5B5
  OwnedImage image;
  // With a last argument of 0 the image borrows the caller's bits and the call returns 0. With 1,
  // as further down, it gets its own copy, returns 1 and has to be released.
  EXPECT_EQ(BaseImage_FromBitmapInfo(Header(&block, 3, -2, 16, gdi::BI_RGB), bits.data(), image.get(), 0), 0);
  EXPECT_EQ(image->pixels, bits.data());
  EXPECT_EQ(image->pitch, 8);
  // A 16-bit header without masks means five bits per channel, which puts red at 0x7C00 and not at
  // the 0xF800 of the bit-field case.
  EXPECT_EQ(image->format.redMask, 0x7C00u);
  image->pixels = nullptr;  // the caller's bits

  // Bit fields: the masks behind the header.
  const std::uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
  std::memcpy(block.colors(), masks, sizeof masks);
  EXPECT_EQ(BaseImage_FromBitmapInfo(Header(&block, 3, -2, 16, gdi::BI_BITFIELDS), bits.data(), image.get(), 1), 1);
  EXPECT_NE(image->pixels, bits.data());
  EXPECT_EQ(image->format.greenWidth, 6);
  EXPECT_EQ(image->format.blueShift, 0);
  BaseImage_Release(image.get());

  // A top-down 32-bit header without masks is refused, while the bottom-up test below has the same
  // depth accepted.
  EXPECT_EQ(BaseImage_FromBitmapInfo(Header(&block, 3, -2, 32, gdi::BI_RGB), bits.data(), image.get(), 1), -1);
  EXPECT_EQ(image->pixels, nullptr);
}

TEST(BitmapTest, BottomUpHeadersGoThroughTheSystem) {
  HeaderBlock block;
  // Two rows of two 32-bit pixels, bottom row first.
  const std::vector<std::uint8_t> bits = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  OwnedImage image;
  ASSERT_EQ(BaseImage_FromBitmapInfo(Header(&block, 2, 2, 32, gdi::BI_RGB), bits.data(), image.get(), 1), 1);
  EXPECT_EQ(image->format.bytesPerPixel, 3);
  EXPECT_EQ(image->format.redMask, 0xFF0000u);
  // The result is 24-bit and top-down: two pixels take 6 bytes, rounded up to 8, so the bottom row
  // starts at byte 8.
  EXPECT_EQ(image->pitch, 8);
  const std::uint8_t* top = image->pixels;
  EXPECT_EQ(std::vector<int>(top, top + 6), (std::vector<int>{7, 8, 9, 10, 11, 12}));
  const std::uint8_t* bottom = image->pixels + 8;
  EXPECT_EQ(std::vector<int>(bottom, bottom + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(BitmapTest, DibSectionsHoldThePicture) {
  WinApi_EnsureBound();
  HeaderBlock block;
  const std::vector<std::uint8_t> bits = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  gdi::HBITMAP section = CreateDIBGraph(Header(&block, 2, 2, 24, gdi::BI_RGB), bits.data(), 0, nullptr);
  ASSERT_NE(section, nullptr);
  gdi::BITMAP described{};
  // GetObjectA returns 0 on failure. For a DIB section bmBits points into the section's own
  // memory, so the pixels have to be read before DeleteObject.
  ASSERT_NE(g_WinApi.GetObjectA(section, sizeof described, &described), 0);
  EXPECT_EQ(described.bmBitsPixel, 24);
  // Top-down: the stored bottom row comes second.
  const auto* out = static_cast<const std::uint8_t*>(described.bmBits);
  EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{7, 8, 9, 10, 11, 12}));
  g_WinApi.DeleteObject(section);
}

TEST(BitmapTest, FilesLoadIntoDibSections) {
  StartBaseImageModule();
  test_support::TempDir dir;
  dir.WriteFile("shape.bmp", image_files::MakeBmp({3, 2, 24, 0, {}, {},
                                                   image_files::PackBmpRows({{0x102030, 0xFF00FF, 0x405060},
                                                                             {0x708090, 0xA0B0C0, 0xFF00FF}},
                                                                            24, false)}));
  const std::string path = dir / "shape.bmp";
  // Widening char by char gives the right path only while it is plain ASCII.
  const std::u16string wide(path.begin(), path.end());
  gdi::HBITMAP section = BaseImage_LoadFileToDib(wide.c_str(), 0, nullptr);
  ASSERT_NE(section, nullptr);
  gdi::BITMAP described{};
  ASSERT_NE(g_WinApi.GetObjectA(section, sizeof described, &described), 0);
  EXPECT_EQ(described.bmWidth, 3);
  const auto* out = static_cast<const std::uint8_t*>(described.bmBits);
  // The top left pixel 0x102030, stored blue first.
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{0x30, 0x20, 0x10}));
  g_WinApi.DeleteObject(section);
  EXPECT_EQ(BaseImage_LoadFileToDib(u"/no/such/file.bmp", 0, nullptr), nullptr);
}

}  // namespace
}  // namespace image_test
