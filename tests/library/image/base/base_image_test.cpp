// Base images: creation, views, fills, pixel access, mirroring, sizes,
// mip levels, circles, copies and premultiplication.

#include "library/image/base/RzBaseImage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "library/image/formats/RzHalfFloat.h"
#include "tests/library/image/image_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;

// Checks the image functions against values worked out by hand, on images mostly a few pixels
// wide. A test makes an image, writes raw bytes or fills it, calls the function and reads the
// stored value back through PixelOf, which steps by pitch and bytes per pixel and so skips row
// padding. PixelOf checks no bounds, so its coordinates must lie inside the image. Functions that
// report success return 0, and -1 when they refuse. The premultiply and table tests start the
// module themselves, because the table test ends by shutting it down.
std::uint32_t PixelOf(BaseImage* image, int x, int y) {
  return Read(image->pixels + y * image->pitch + x * image->format.bytesPerPixel,
              image->format.bytesPerPixel);
}

// Row bytes are rounded up to a multiple of four: 5 x 1 gives 8, 5 x 3 = 15 gives 16, while 3 x 4
// = 12 and 2 x 16 = 32 already fit.
TEST(BaseImageCreate, PitchIsRoundedUpToFourBytes) {
  OwnedImage palette, argb, rgb;
  ASSERT_EQ(BaseImage_CreateRgb332(5, 2, palette.get(), 0), 0);
  EXPECT_EQ(palette->pitch, 8);
  ASSERT_EQ(BaseImage_CreateARGB8(3, 2, argb.get()), 0);
  EXPECT_EQ(argb->pitch, 12);
  const ColorFormat rgb8 = MakeFormat(kR8G8B8);
  ASSERT_EQ(BaseImage_CreateLike(5, 2, &rgb8, rgb.get()), 0);
  EXPECT_EQ(rgb->pitch, 16);
  EXPECT_EQ(rgb->mipCount, 0);
  EXPECT_EQ(rgb->cubeFlag, 0);
  OwnedImage floats;
  ASSERT_EQ(BaseImage_CreateFloat4x32(2, 2, floats.get()), 0);
  EXPECT_EQ(floats->format.bytesPerPixel, 16);
  EXPECT_EQ(floats->pitch, 32);
}

TEST(BaseImageCreate, RefusesSizesThatDoNotFit) {
  struct Case {
    int width, height;
  };
  // Each size is negative or too large once multiplied out at four bytes a pixel: 70000 x 70000
  // needs 19.6 billion bytes, and a row of 1 << 29 pixels alone is 2^31 bytes, one more than a
  // signed 32-bit integer holds.
  for (const Case c : {Case{-1, 4}, Case{4, -1}, Case{70000, 70000}, Case{0x7FFFFFFF, 1}, Case{1 << 29, 4}}) {
    SCOPED_TRACE(c.width);
    OwnedImage image;
    EXPECT_EQ(BaseImage_CreateARGB8(c.width, c.height, image.get()), -1);
    // A refused creation must leave no buffer behind in the image.
    EXPECT_EQ(image->pixels, nullptr);
  }
}

TEST(BaseImageView, NeedsAPlainSingleLevelImageAndARectangleInside) {
  OwnedImage image;
  ASSERT_EQ(BaseImage_CreateXRGB8(8, 8, image.get()), 0);
  BaseImage view;
  // A freshly made image has mip count 0, which views refuse.
  EXPECT_EQ(BaseImage_SubView(image.get(), 0, 0, 4, 4, &view), -1);
  image->mipCount = 1;
  // The numbers are left, top, right and bottom, with right and bottom outside the view: 6 - 2 = 4
  // wide and 8 - 3 = 5 high. A bottom of 8 is still allowed in an image 8 high.
  EXPECT_EQ(BaseImage_SubView(image.get(), 2, 3, 6, 8, &view), 0);
  EXPECT_EQ(view.width, 4);
  EXPECT_EQ(view.height, 5);
  EXPECT_EQ(view.pitch, image->pitch);
  // The view has no pixels of its own. It points into the image, 2 pixels of 4 bytes along and 3
  // rows down, and keeps the image's pitch, so it is usable only while the image's buffer exists.
  EXPECT_EQ(view.pixels, image->pixels + 2 * 4 + 3 * image->pitch);
  // Views are not clipped: a right edge of 9, an empty width from 4 to 4 and a left of -1 are each
  // refused.
  EXPECT_EQ(BaseImage_SubView(image.get(), 2, 3, 9, 8, &view), -1);
  EXPECT_EQ(BaseImage_SubView(image.get(), 4, 3, 4, 8, &view), -1);
  EXPECT_EQ(BaseImage_SubView(image.get(), -1, 0, 4, 8, &view), -1);
}

TEST(BaseImageFill, FillRectClipsAndRefuses) {
  OwnedImage image;
  const ColorFormat r5g6b5 = MakeFormat(kR5G6B5);
  ASSERT_EQ(BaseImage_CreateLike(5, 3, &r5g6b5, image.get()), 0);
  ASSERT_EQ(BaseImage_ClearRect(image.get(), 0, 0, 5, 3), 0);
  // Here the numbers are x, y, width and height. Columns -3 to 6 are cut to 0 to 4, so row 1 is
  // filled completely and its neighbours stay 0.
  EXPECT_EQ(BaseImage_FillRect(image.get(), -3, 1, 10, 1, 255, 255, 255, 0), 0);
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(PixelOf(image.get(), x, 0), 0u);
    EXPECT_EQ(PixelOf(image.get(), x, 1), 0xFFFFu);
    EXPECT_EQ(PixelOf(image.get(), x, 2), 0u);
  }
  // A rectangle wholly to the left, columns -10 to -6, counts as success and draws nothing,
  // whereas one that begins at the right edge, x 5 in a width of 5, is refused below.
  EXPECT_EQ(BaseImage_FillRect(image.get(), -10, 0, 5, 3, 255, 0, 0, 0), 0);
  EXPECT_EQ(PixelOf(image.get(), 0, 0), 0u);
  EXPECT_EQ(BaseImage_FillRect(image.get(), 5, 0, 5, 3, 255, 0, 0, 0), -1);
  EXPECT_EQ(BaseImage_FillRect(image.get(), 0, 0, 0, 3, 255, 0, 0, 0), -1);
  EXPECT_EQ(BaseImage_ClearRect(image.get(), 0, 3, 1, 1), -1);
}

TEST(BaseImageFill, FillWritesEveryPixelOfEverySize) {
  const Masks formats[] = {kR5G6B5, kR8G8B8, kA8R8G8B8};
  for (const Masks& m : formats) {
    SCOPED_TRACE(m.colorBits);
    OwnedImage image;
    const ColorFormat f = MakeFormat(m);
    ASSERT_EQ(BaseImage_CreateLike(3, 2, &f, image.get()), 0);
    // The marker value shows up both pixels the fill misses and padding it overwrites.
    std::memset(image->pixels, 0xEE, static_cast<std::size_t>(image->pitch) * 2);
    ASSERT_EQ(BaseImage_Fill(image.get(), 16, 32, 64, 128), 0);
    const std::uint32_t expected = ColorFormat_PackColor(&f, 16, 32, 64, 128);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(image.get(), x, y), expected);
    }
    // The padding after the row is not touched.
    if (image->pitch > 3 * f.bytesPerPixel) {
      // Three pixels take 6 bytes of 8 at 16 bits and 9 of 12 at 24 bits, so those rows have
      // padding; at 32 bits the 12 bytes fill the row and there is nothing to look at.
      EXPECT_EQ(image->pixels[3 * f.bytesPerPixel], 0xEE);
    }
  }
}

TEST(BaseImageFill, PaletteFillTakesTheIndexButSetPixelTheNearestEntry) {
  OwnedImage image;
  ASSERT_EQ(BaseImage_CreateRgb332(2, 1, image.get(), 0), 0);
  // On a palette image the red argument is stored as the index itself, and green and blue have no
  // effect on the bytes.
  ASSERT_EQ(BaseImage_Fill(image.get(), 7, 200, 200, 0), 0);
  EXPECT_EQ(image->pixels[0], 7);
  EXPECT_EQ(image->pixels[1], 7);
  // The same three numbers are taken as a colour here and matched against the palette, so the
  // stored index is not 7.
  ASSERT_EQ(BaseImage_SetPixel(image.get(), 1, 0, 7, 200, 200, 0), 0);
  EXPECT_EQ(image->pixels[1], ColorFormat_PackColor(&image->format, 7, 200, 200, 0));
  EXPECT_NE(image->pixels[1], 7);
}

TEST(BaseImagePixel, GetAndSetAcrossFormats) {
  OwnedImage image;
  const ColorFormat r5g6b5 = MakeFormat(kR5G6B5);
  ASSERT_EQ(BaseImage_CreateLike(2, 2, &r5g6b5, image.get()), 0);
  // All five red bits are set. Reading widens the full field to 255, and alpha comes back as 0
  // because the format has none.
  Write(image->pixels, 2, 0xF800);
  int r = -1, g = -1, b = -1, a = -1;
  ASSERT_EQ(BaseImage_GetPixel(image.get(), 0, 0, &r, &g, &b, &a), 0);
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 0, 0, 0}));
  // Red and blue lose three bits and green two, so 8, 4, 8 becomes 1, 1, 1, which packs to 0x0800
  // + 0x0020 + 0x0001 = 0x0821.
  EXPECT_EQ(BaseImage_SetPixel(image.get(), 1, 1, 8, 4, 8, 0), 0);
  EXPECT_EQ(PixelOf(image.get(), 1, 1), 0x0821u);
  // Single pixels outside the image are refused, not silently dropped.
  EXPECT_EQ(BaseImage_SetPixel(image.get(), 2, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(BaseImage_SetPixel(image.get(), -1, 0, 0, 0, 0, 0), -1);
  EXPECT_EQ(BaseImage_GetPixel(image.get(), 0, 2, &r, &g, &b, &a), -1);

  OwnedImage palette;
  ASSERT_EQ(BaseImage_CreateRgb332(1, 1, palette.get(), 1), 0);
  palette->pixels[0] = 0xFF;
  ASSERT_EQ(BaseImage_GetPixel(palette.get(), 0, 0, &r, &g, &b, &a), 0);
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 255, 255, 0}));
}

TEST(BaseImagePixel, HalfAndFloatChannels) {
  OwnedImage halves;
  const ColorFormat half4 = MakeChannelFormat(4, 16, 1);
  ASSERT_EQ(BaseImage_CreateLike(1, 1, &half4, halves.get()), 0);
  for (int c = 0; c < 4; ++c) Write(halves->pixels + 2 * c, 2, FloatToHalf(FloatBits(0.5f)));
  int r = -1, g = -1, b = -1, a = -1;
  ASSERT_EQ(BaseImage_GetPixel(halves.get(), 0, 0, &r, &g, &b, &a), 0);
  // 0.5 x 255 is 127.5, and the fraction is cut off, not rounded.
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{127, 127, 127, 127}));

  OwnedImage floats;
  const ColorFormat float2 = MakeChannelFormat(2, 32, 1);
  ASSERT_EQ(BaseImage_CreateLike(1, 1, &float2, floats.get()), 0);
  // The format has two channels, so red and green are stored as fractions of 255 and the two 7s
  // have nowhere to go.
  ASSERT_EQ(BaseImage_SetPixel(floats.get(), 0, 0, 51, 255, 7, 7), 0);
  float stored[2];
  std::memcpy(stored, floats->pixels, sizeof stored);
  EXPECT_EQ(stored[0], static_cast<float>(51 / 255.0));
  EXPECT_EQ(stored[1], 1.0f);
  // The read of the half-float image left 127 here; the reset makes an unwanted write to blue
  // visible.
  b = -1;
  ASSERT_EQ(BaseImage_GetPixel(floats.get(), 0, 0, &r, &g, &b, nullptr), 0);
  EXPECT_EQ(r, 51);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, -1);  // absent channels are not written
  // A damaged float far outside any channel range is limited, not undefined.
  const float huge = 3e38f;
  std::memcpy(floats->pixels, &huge, sizeof huge);
  ASSERT_EQ(BaseImage_GetPixel(floats.get(), 0, 0, &r, nullptr, nullptr, nullptr), 0);
  // The limit is the largest int, not 255, so a caller can still get values beyond the byte range.
  EXPECT_EQ(r, 0x7FFFFFFF);
}

TEST(BaseImagePixel, PackedPutsFieldsAtTheTopOfTheirBytes) {
  OwnedImage image;
  const ColorFormat r5g6b5 = MakeFormat(kR5G6B5);
  ASSERT_EQ(BaseImage_CreateLike(1, 1, &r5g6b5, image.get()), 0);
  Write(image->pixels, 2, 0xFFFF);
  // The fields are moved up without being widened: five set bits give F8 and six give FC, where
  // BaseImage_GetPixel would give 255. In the same way 0x9ABC below becomes 90, A0, B0, C0.
  EXPECT_EQ(BaseImage_GetPixelPacked(image.get(), 0, 0), 0x00F8FCF8u);
  OwnedImage argb4;
  const ColorFormat a4 = MakeFormat(kA4R4G4B4);
  ASSERT_EQ(BaseImage_CreateLike(1, 1, &a4, argb4.get()), 0);
  Write(argb4->pixels, 2, 0x9ABC);
  EXPECT_EQ(BaseImage_GetPixelPacked(argb4.get(), 0, 0), 0x90A0B0C0u);
  BaseImage empty{};
  // An image without pixels gives 0, since the return value is the colour itself.
  EXPECT_EQ(BaseImage_GetPixelPacked(&empty, 0, 0), 0u);
}

TEST(BaseImageFlip, MirrorsRowsAndColumns) {
  OwnedImage image;
  const ColorFormat rgb8 = MakeFormat(kR8G8B8);
  ASSERT_EQ(BaseImage_CreateLike(3, 3, &rgb8, image.get()), 0);
  for (int y = 0; y < 3; ++y) {
    // Each pixel stores its row in the top byte and its column in the low one, so after both flips
    // the value names the place it came from: (0, 0) must hold row 2, column 2.
    for (int x = 0; x < 3; ++x) Write(image->pixels + y * image->pitch + 3 * x, 3, 0x010000u * y + x);
  }
  ASSERT_EQ(BaseImage_FlipHorizontal(image.get()), 0);
  ASSERT_EQ(BaseImage_FlipVertical(image.get()), 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(image.get(), x, y), 0x010000u * (2 - y) + (2 - x));
  }
  BaseImage empty{};
  EXPECT_EQ(BaseImage_FlipHorizontal(&empty), -1);
}

TEST(BaseImagePalette, HighestIndexInUse) {
  OwnedImage image;
  ASSERT_EQ(BaseImage_CreateRgb332(3, 2, image.get(), 0), 0);
  std::memset(image->pixels, 0, static_cast<std::size_t>(image->pitch) * 2);
  EXPECT_EQ(BaseImage_PaletteMaxIndex(image.get()), 0);
  // The last pixel of the last row, at column 2 of row 1, so a scan that stops early would miss
  // the highest index.
  image->pixels[image->pitch + 2] = 17;
  image->pixels[1] = 4;
  // Padding bytes do not count.
  image->pixels[3] = 200;
  EXPECT_EQ(BaseImage_PaletteMaxIndex(image.get()), 17);
  OwnedImage xrgb;
  ASSERT_EQ(BaseImage_CreateXRGB8(1, 1, xrgb.get()), 0);
  // -1 means the image has no palette; 0 is a valid answer, for an image that uses index 0 alone.
  EXPECT_EQ(BaseImage_PaletteMaxIndex(xrgb.get()), -1);
}

TEST(BaseImageSize, DataSizeOfLevelsAndFaces) {
  struct Case {
    int kind, width, height, pitch, mips, cube;
    std::int64_t bytes;
  };
  // Kinds 1 and 5 count whole blocks of 4 x 4 pixels, at 8 and 16 bytes: 256 x 256 is 4096 blocks,
  // and the 2 x 2 and 1 x 1 levels still cost a full block each. Kind 0 counts pitch times height,
  // a quarter as much at each level. A mip count of 0 counts as one level, and a cube has six
  // faces.
  const Case cases[] = {
      {1, 256, 256, 0, 9, 0, 32768 + 8192 + 2048 + 512 + 128 + 32 + 8 + 8 + 8},
      {5, 256, 256, 0, 9, 0, 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 16 + 16},
      {1, 16, 4, 0, 3, 0, 32 + 16 + 8},
      {1, 8, 8, 0, 1, 1, 6 * 32},
      {1, 6, 6, 0, 0, 0, 4 * 8},
      {7, 5, 1, 0, 1, 0, 2 * 16},
      {0, 16, 16, 64, 5, 0, 1024 + 256 + 64 + 16 + 4},
      {0, 16, 16, 64, 0, 1, 6 * 1024},
      {8, 4, 4, 0, 1, 0, -1},
      // Sizes from a damaged file that do not fit are refused.
      {5, 0x40000000, 0x40000000, 0, 1, 0, -1},
      {1, 1, 1, 0, 0x7FFFFFFF, 0, -1},
      {0, 100000, 100000, 400000, 1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    BaseImage image{};
    // A complete format comes first and just its kind is replaced. No pixels are attached, as the
    // size is worked out from the header fields alone.
    ColorFormat_InitARGB8(&image.format);
    image.format.kind = static_cast<std::uint8_t>(c.kind);
    image.width = c.width;
    image.height = c.height;
    image.pitch = c.pitch;
    image.mipCount = c.mips;
    image.cubeFlag = c.cube;
    EXPECT_EQ(BaseImage_DataSize(&image), c.bytes);
  }
}

TEST(BaseImageMip, AveragesEachChannelOnItsOwn) {
  const ColorFormat xrgb = MakeFormat(kX8R8G8B8);
  // Red 0, 1, 1, 1 and a top byte that must not survive.
  const std::uint32_t block[4] = {0xFF000000, 0xFF010000, 0xFF010000, 0xFF010000};
  std::uint8_t source[16];
  for (int i = 0; i < 4; ++i) Write(source + 4 * i, 4, block[i]);
  // Filled beforehand, so that the expected zeros must really have been written.
  std::uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  ASSERT_EQ(BaseImage_MakeMipLevel(&xrgb, out, 4, source, 8, 0, 0, 0, 0, 2, 2), 0);
  EXPECT_EQ(Read(out, 4), 0u);

  // A4R4G4B4: 2 x 1 pairs and a 1 x 2 column, against per-channel sums.
  const ColorFormat argb4 = MakeFormat(kA4R4G4B4);
  std::uint8_t row[4];
  Write(row, 2, 0xF0F3);
  Write(row + 2, 2, 0x1F18);
  std::uint8_t reduced[2];
  ASSERT_EQ(BaseImage_MakeMipLevel(&argb4, reduced, 2, row, 4, 0, 0, 0, 0, 2, 1), 0);
  EXPECT_EQ(Read(reduced, 2), 0x8785u);  // (F+1)/2, (0+F)/2, (F+1)/2, (3+8)/2
  // With a pitch of 2 the same four bytes are a column of two pixels, so the result must equal
  // that of the pair side by side.
  ASSERT_EQ(BaseImage_MakeMipLevel(&argb4, reduced, 2, row, 2, 0, 0, 0, 0, 1, 2), 0);
  EXPECT_EQ(Read(reduced, 2), 0x8785u);

  // An odd width above 1 cannot be halved and is refused.
  EXPECT_EQ(BaseImage_MakeMipLevel(&argb4, reduced, 2, row, 4, 0, 0, 0, 0, 3, 1), -1);
  const ColorFormat rgb8 = MakeFormat(kR8G8B8);
  EXPECT_EQ(BaseImage_MakeMipLevel(&rgb8, reduced, 2, row, 4, 0, 0, 0, 0, 2, 1), -1);
  // A single pixel is accepted even in the format that was refused for 2 x 1 just above.
  EXPECT_EQ(BaseImage_MakeMipLevel(&rgb8, reduced, 2, row, 4, 0, 0, 0, 0, 1, 1), 0);
}

// The widths of the filled rows from top to bottom.
std::vector<int> FilledRowWidths(BaseImage* image) {
  std::vector<int> widths;
  for (int y = 0; y < image->height; ++y) {
    int count = 0;
    for (int x = 0; x < image->width; ++x) count += image->pixels[y * image->pitch + x] != 0;
    if (count) widths.push_back(count);
  }
  return widths;
}

TEST(BaseImageCircle, FilledCirclesOfSmallRadii) {
  struct Case {
    int radius;
    std::vector<int> rows;
  };
  // Radius 0 is a single pixel. A negative radius draws nothing, yet still returns 0.
  const Case cases[] = {{0, {1}}, {1, {1, 3, 1}}, {2, {3, 5, 5, 5, 3}}, {-1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    OwnedImage image;
    ASSERT_EQ(BaseImage_CreateRgb332(9, 9, image.get(), 0), 0);
    BaseImage_ClearRect(image.get(), 0, 0, 9, 9);
    ASSERT_EQ(BaseImage_DrawCircle(image.get(), 4, 4, c.radius, 255, 255, 255, 0, 1), 0);
    EXPECT_EQ(FilledRowWidths(image.get()), c.rows);
  }
}

TEST(BaseImageCircle, ClipsAtTheEdgesAndDrawsOutlines) {
  OwnedImage image;
  ASSERT_EQ(BaseImage_CreateRgb332(4, 3, image.get(), 0), 0);
  BaseImage_ClearRect(image.get(), 0, 0, 4, 3);
  ASSERT_EQ(BaseImage_DrawCircle(image.get(), 0, 0, 3, 255, 255, 255, 0, 1), 0);
  // With the centre in the corner, the right half of rows 0 to 2 is left: the centre column plus
  // three more gives 4, and row 2 is one narrower. Row 3 lies below the image.
  EXPECT_EQ(FilledRowWidths(image.get()), (std::vector<int>{4, 4, 3}));

  OwnedImage outline;
  ASSERT_EQ(BaseImage_CreateRgb332(7, 7, outline.get(), 0), 0);
  BaseImage_ClearRect(outline.get(), 0, 0, 7, 7);
  ASSERT_EQ(BaseImage_DrawCircle(outline.get(), 3, 3, 2, 255, 255, 255, 0, 0), 0);
  // The top and bottom rows keep their full 3 pixels, and each row between has one pixel on either
  // side.
  EXPECT_EQ(FilledRowWidths(outline.get()), (std::vector<int>{3, 2, 2, 2, 3}));
  EXPECT_EQ(outline->pixels[3 * outline->pitch + 3], 0);  // hollow
}

TEST(BaseImageCopy, ClipsBothSidesAndConverts) {
  OwnedImage source, destination;
  const ColorFormat r5g6b5 = MakeFormat(kR5G6B5);
  ASSERT_EQ(BaseImage_CreateLike(4, 4, &r5g6b5, source.get()), 0);
  // The value puts the same number, 1 to 16, into red, green and blue. The fields hold at least
  // five bits, so none carries into the next, and each pixel can be told from the others.
  for (int i = 0; i < 16; ++i)
    Write(source->pixels + source->pitch * (i / 4) + 2 * (i % 4), 2, 0x0821 * (i + 1));
  ASSERT_EQ(BaseImage_CreateARGB8(3, 3, destination.get()), 0);
  BaseImage_ClearRect(destination.get(), 0, 0, 3, 3);
  // Source x -1 moves the destination right by one; the rest is cut to
  // both images.
  ASSERT_EQ(BaseImage_CopyRect(-1, 1, 4, 9, 0, -1, source.get(), destination.get()), 0);
  // No source pixel lands here after the shift, so the cleared value stays. The destination row of
  // -1 likewise moves the first source row from 1 to 2.
  EXPECT_EQ(PixelOf(destination.get(), 0, 0), 0u);
  int r, g, b;
  // Destination (1, 0) came from source (0, 2).
  ColorFormat_UnpackColor(&r5g6b5, 0x0821 * 9, &r, &g, &b, nullptr);
  // The source has no alpha, and the copy makes its pixels opaque.
  EXPECT_EQ(PixelOf(destination.get(), 1, 0), ColorFormat_PackColor(&destination->format, r, g, b, 255));
  // A copy that is clipped away completely is a success, here at x 3 in a width of 3 and below far
  // off the top left.
  EXPECT_EQ(BaseImage_CopyRect(0, 0, 4, 4, 3, 0, source.get(), destination.get()), 0);
  EXPECT_EQ(BaseImage_CopyAll(-10, -10, source.get(), destination.get()), 0);
}

TEST(BaseImageCopy, PaletteCopiesRemapBetweenPalettes) {
  OwnedImage source, destination;
  ASSERT_EQ(BaseImage_CreateRgb332(2, 1, source.get(), 0), 0);
  ASSERT_EQ(BaseImage_CreateLike(2, 1, &source->format, destination.get()), 0);
  // The destination was created with the source's format, so its palette is replaced afterwards to
  // make the two differ.
  ColorFormat_InitGreyPalette8(&destination->format);
  source->pixels[0] = 0xFF;  // white
  source->pixels[1] = 0x00;  // black
  ASSERT_EQ(BaseImage_CopyAll(0, 0, source.get(), destination.get()), 0);
  EXPECT_EQ(destination->pixels[0], 255);
  EXPECT_EQ(destination->pixels[1], 0);
}

TEST(BaseImagePremultiply, ToArgb8) {
  StartBaseImageModule();
  OwnedImage image;
  ASSERT_EQ(BaseImage_CreateARGB8(1, 1, image.get()), 0);
  Write(image->pixels, 4, 0x80FF4020);
  ASSERT_EQ(BaseImage_ToARGB8(image.get()), 0);
  // With alpha 128, each colour is multiplied by 128 / 255: 255 becomes 128, 64 becomes 32 and 32
  // becomes 16.
  EXPECT_EQ(PixelOf(image.get(), 0, 0), 0x80802010u);

  // A4R4G4B4 is first made A8R8G8B8: 0x8F00 -> alpha 136, red 255.
  OwnedImage argb4;
  const ColorFormat a4 = MakeFormat(kA4R4G4B4);
  ASSERT_EQ(BaseImage_CreateLike(1, 1, &a4, argb4.get()), 0);
  Write(argb4->pixels, 2, 0x8F00);
  ASSERT_EQ(BaseImage_ToARGB8(argb4.get()), 0);
  // The image is converted in place, so its format changes and anything read from it earlier no
  // longer describes it. Red ends as 255 x 136 / 255 = 136, or 0x88.
  EXPECT_EQ(argb4->format.bytesPerPixel, 4);
  EXPECT_EQ(PixelOf(argb4.get(), 0, 0), 0x88880000u);

  // Without alpha nothing changes.
  OwnedImage xrgb;
  ASSERT_EQ(BaseImage_CreateXRGB8(1, 1, xrgb.get()), 0);
  Write(xrgb->pixels, 4, 0x12345678);
  ASSERT_EQ(BaseImage_ToARGB8(xrgb.get()), 0);
  // The top byte 0x12 is not taken for alpha, and the call still returns 0.
  EXPECT_EQ(PixelOf(xrgb.get(), 0, 0), 0x12345678u);
}

TEST(BaseImageTables, EntriesFromTheirFormulas) {
  StartBaseImageModule();
  // Starting a module that already runs is refused.
  EXPECT_EQ(BaseImage_Initialize(), -1);
  EXPECT_EQ(ByteClamp(-512), 0);
  EXPECT_EQ(ByteClamp(300), 255);
  EXPECT_EQ(ByteClamp(77), 77);
  // The index is used less an offset: 255 - 128 = 127 in this table, and 0 - 16 = -16 in the next
  // one.
  EXPECT_EQ(g_YuvToRgbTables[0][255], 26148 * 127);
  EXPECT_EQ(g_YuvToRgbTables[4][0], 19070 * -16);
  EXPECT_EQ(g_AlphaMulTable[128][255], 128);
  // The first index is the colour and the second the alpha. 200 x 255 / 128 is about 398 and is
  // held at 255, 64 gives 127.5 cut to 127, and alpha 0 gives 0 instead of a division by zero.
  EXPECT_EQ(g_AlphaDivTable[200][128], 255);
  EXPECT_EQ(g_AlphaDivTable[64][128], 127);
  EXPECT_EQ(g_AlphaDivTable[64][0], 0);
  EXPECT_EQ(BaseImage_Terminate(), 0);
  EXPECT_EQ(BaseImage_Terminate(), -1);
}

}  // namespace
}  // namespace image_test
