// The image blit: clipping, the refusals, the walk through the
// transparency runs against the pixel-by-pixel walk, and the guards that
// keep reads inside the images and writes inside the clip rectangle and
// the destination.

#include <gtest/gtest.h>

#include <climits>

#include "library/image/rasteriser/RzMemImgBlit.h"
#include "tests/library/image/rasteriser/blit_reference.h"
#include "tests/library/image/rasteriser/blit_test_support.h"

namespace blit_test {
namespace {

using namespace RuZiv;

// Pixel x of a 32-bit image's row y.
std::uint32_t Pixel32(MEMIMG* image, int x, int y) { return LoadPixel32(PixelAt(image, x, y)); }

// Each pixel's value tells where it came from: column in the low byte, row in the next, for images
// up to 256 wide. Different bases keep source and destination pixels apart in the expectations.
void FillCounting(MEMIMG* image, std::uint32_t base) {
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      StorePixel32(PixelAt(image, x, y), base + static_cast<std::uint32_t>(y * 256 + x));
    }
  }
}

// A source whose rows hold transparent, opaque and (for alpha sources)
// translucent stretches, some longer than one run, with its runs built.
void FillWithRuns(MEMIMG* image, int kind, Form form, std::uint32_t key) {
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // Stretches are 23 pixels long and shift by one kind per row. In a 70-pixel row 0, columns 0
      // to 22 are transparent, 23 to 45 the second kind, 46 to 68 the third, and column 69 is
      // transparent again.
      const int stretch = (x / 23 + y) % 3;
      std::uint8_t* p = PixelAt(image, x, y);
      const std::uint32_t colour = 0x9E3779B9u * static_cast<std::uint32_t>(x + 7 * y + 1);
      if (form == Form::Palette) {
        p[0] = stretch == 0 ? static_cast<std::uint8_t>(key) : static_cast<std::uint8_t>(colour >> 24 | 1);
      } else if (form == Form::Alpha) {
        // The third stretch takes the colour's low byte as alpha, so its values vary from pixel to
        // pixel.
        const std::uint8_t alpha = stretch == 0 ? 0 : (stretch == 1 ? 255 : static_cast<std::uint8_t>(colour));
        StorePixel16(p, colour >> 8);
        // This is the 16-bit layout, colour in two bytes and then alpha; for 32-bit images the
        // next store overwrites all four bytes.
        p[2] = p[3] = 0;
        if (kind == kMemImgKind32) StorePixel32(p, (colour & 0xFFFFFF) | std::uint32_t{alpha} << 24);
        else p[2] = alpha;
      } else if (kind == kMemImgKind32) {
        StorePixel32(p, stretch == 0 ? key : colour);
      } else {
        // A colour that happens to equal the key is replaced by 1, so the visible stretches do not
        // gain transparent pixels by chance.
        StorePixel16(p, stretch == 0 ? key : (colour >> 16 == key ? 1 : colour >> 16));
      }
    }
  }
  if (form == Form::Palette) {
    // 1024 bytes fill 256 entries of four bytes; a 16-bit palette uses only the first half.
    for (int i = 0; i < 1024; ++i) image->shared->palette[i] = static_cast<std::uint8_t>(i * 37 + 11);
  }
  // Runs are built last because they have to describe the finished pixels.
  BuildRuns(image);
}

TEST(BlitTest, SourceLeftOfTheClipDrawsFromItsFourthColumn) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 6, 1);
  Create(&destination, kMemImgKind32, Form::Direct, 8, 1);
  FillCounting(source.get(), 0x100);
  FillCounting(destination.get(), 0x900);
  SetClip(0, 0, 8, 1);
  MemImgBlit(destination.get(), source.get(), -3, 0, 0, nullptr);
  // Three source columns remain, 3 to 5, and land in columns 0 to 2. The other five keep the
  // destination's own values.
  const std::uint32_t expected[8] = {0x103, 0x104, 0x105, 0x903, 0x904, 0x905, 0x906, 0x907};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel32(destination.get(), x, 0), expected[x]) << "column " << x;
}

TEST(BlitTest, SourceLargerThanTheClipIsCutOnEverySide) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 12, 12);
  Create(&destination, kMemImgKind32, Form::Direct, 10, 10);
  FillCounting(source.get(), 0x10000);
  FillCounting(destination.get(), 0x90000);
  SetClip(2, 3, 7, 8);
  MemImgBlit(destination.get(), source.get(), -1, -1, 0, nullptr);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 7 && y >= 3 && y < 8;
      // With the source at (-1, -1), destination (2, 3) shows source (3, 4), that is 0x10000 + 4 *
      // 256 + 3 = 0x10403. Pixels outside the clip must keep their old value.
      const std::uint32_t expected = inside ? 0x10000 + (y + 1) * 256 + (x + 1) : 0x90000 + y * 256 + x;
      EXPECT_EQ(Pixel32(destination.get(), x, y), expected) << x << "," << y;
    }
  }
}

// Every kind, form and mode, with and without weight and tint: the walk
// through the runs (flag 1, wholly visible) gives what the pixel test
// (flag 2) gives, and both what the plain model gives.
TEST(BlitTest, RunsGiveThePerPixelResultInEveryMode) {
  DrawStateScope state;
  // Counts the draws that changed something, so that the comparisons cannot pass merely because
  // nothing was drawn.
  int drawn = 0;
  for (int kind : {kMemImgKind16, kMemImgKind32}) {
    for (Form form : {Form::Direct, Form::Alpha, Form::Palette}) {
      // The key is cut to 0xCDEF for 16-bit images: the model compares all 32 bits of the key with
      // the pixel, so a longer key would match nothing.
      const std::uint32_t key = form == Form::Palette ? 5 : 0x00ABCDEF & (kind == kMemImgKind16 ? 0xFFFF : ~0u);
      OwnedMemImg source, weight, viaRuns, perPixel, model;
      Create(&source, kind, form, 70, 4, true, -1, key);
      FillWithRuns(source.get(), kind, form, key);
      Create(&weight, kMemImgKindByte, Form::Direct, 70, 4);
      for (int i = 0; i < weight->shared->pitch * 4; ++i) weight->pixels[i] = static_cast<std::uint8_t>(i * 29);
      for (int mode : {0, 1, 2, 3, 4, 10, 11}) {
        // Bit 0 of the variant turns the weight image on and bit 1 the tint.
        for (int variant = 0; variant < 4; ++variant) {
          const bool weighted = (variant & 1) != 0;
          // Parameters 160 and 200 avoid the special values: 0 would refuse modes 1 to 3, and 255
          // would turn mode 1 into a plain copy.
          MemImgSetBlend(mode, mode == 1 ? 160 : 200);
          MemImgSetTint((variant & 2) != 0 ? 0x80C0F0 : 0xFFFFFF);
          for (OwnedMemImg* d : {&viaRuns, &perPixel, &model}) {
            MemImgRelease(d->get());
            Create(d, kind, Form::Direct, 72, 6);
            // All three destinations start with the same bytes, row padding included, since whole
            // blocks are compared afterwards.
            for (int i = 0; i < (*d)->shared->pitch * 6; ++i) (*d)->pixels[i] = static_cast<std::uint8_t>(i * 13);
          }
          SetClip(0, 0, 72, 6);
          const std::vector<std::uint8_t> before = Bytes(model.get());
          const MEMIMG* w = weighted ? weight.get() : nullptr;
          // At (1, 1) the 70 x 4 source leaves a one-pixel border inside 72 x 6, so it is wholly
          // visible and the run walk applies. Stray writes into the border would show up in the
          // comparison.
          MemImgBlit(viaRuns.get(), source.get(), 1, 1, 1, w);
          MemImgBlit(perPixel.get(), source.get(), 1, 1, 2, w);
          blit_reference::Blit(model.get(), source.get(), 1, 1, 1, w);
          SCOPED_TRACE(testing::Message() << "kind " << kind << " form " << static_cast<int>(form) << " mode "
                                          << mode << " variant " << variant);
          EXPECT_EQ(Bytes(viaRuns.get()), Bytes(perPixel.get()));
          EXPECT_EQ(Bytes(viaRuns.get()), Bytes(model.get()));
          if (Bytes(model.get()) != before) ++drawn;
        }
      }
    }
  }
  // Kinds, forms, modes and variants multiply to 168, so each combination has to alter its
  // destination.
  EXPECT_EQ(drawn, 2 * 3 * 7 * 4);
}

// The runs are what the wholly visible draw follows: with every run
// marked transparent it draws nothing, while the pixel test still draws.
TEST(BlitTest, WhollyVisibleKeyedDrawFollowsTheRuns) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  // The key is a value that FillCounting does not produce here, so the pixel test finds no
  // transparent pixel at all.
  Create(&source, kMemImgKind32, Form::Direct, 8, 2, true, -1, 0xFFFFFFFF);
  FillCounting(source.get(), 0x1000);
  BuildRuns(source.get());
  // Each row's run takes two bytes, and its length is stored less one: 7 stands for all 8 pixels.
  // Runs and pixels now disagree on purpose.
  for (int y = 0; y < 2; ++y) source->shared->transparencyRuns[2 * y] = 8 - 1;  // kind 0, 8 pixels
  Create(&destination, kMemImgKind32, Form::Direct, 8, 2);
  SetClip(0, 0, 8, 2);
  FillCounting(destination.get(), 0x9000);
  const std::vector<std::uint8_t> before = Bytes(destination.get());
  MemImgBlit(destination.get(), source.get(), 0, 0, 1, nullptr);
  EXPECT_EQ(Bytes(destination.get()), before);
  MemImgBlit(destination.get(), source.get(), 0, 0, 2, nullptr);
  // The last source pixel, row 1 and column 7, is 0x1000 + 256 + 7.
  EXPECT_EQ(Pixel32(destination.get(), 7, 1), 0x1107u);
}

TEST(BlitTest, SourceWithoutTransparencyDrawsEveryPixel) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 2, 1, false, -1, 0x0);
  StorePixel32(PixelAt(source.get(), 0, 0), 0);
  StorePixel32(PixelAt(source.get(), 1, 0), 7);
  // Pixel 0 equals the key and the draw asks for transparency, so this cleared flag alone must
  // make it draw.
  source->shared->colorKeyFlag = 0;
  Create(&destination, kMemImgKind32, Form::Direct, 2, 1);
  FillCounting(destination.get(), 0x500);
  SetClip(0, 0, 2, 1);
  MemImgBlit(destination.get(), source.get(), 0, 0, 1, nullptr);
  EXPECT_EQ(Pixel32(destination.get(), 0, 0), 0u);
  EXPECT_EQ(Pixel32(destination.get(), 1, 0), 7u);
}

TEST(BlitTest, UnmatchedDestinationsDrawNothing) {
  DrawStateScope state;
  struct Pair {
    int sourceKind;
    Form sourceForm;
    int destinationKind;
    Form destinationForm;
  };
  // The first two pairs differ in kind, the next two have a palette or alpha destination, and the
  // last has matching kinds that are not drawable.
  const Pair pairs[] = {
      {kMemImgKind16, Form::Direct, kMemImgKind32, Form::Direct},
      {kMemImgKind32, Form::Direct, kMemImgKind16, Form::Direct},
      {kMemImgKind32, Form::Direct, kMemImgKind32, Form::Palette},
      {kMemImgKind32, Form::Direct, kMemImgKind32, Form::Alpha},
      {kMemImgKindByte, Form::Direct, kMemImgKindByte, Form::Direct},
  };
  for (const Pair& p : pairs) {
    OwnedMemImg source, destination;
    Create(&source, p.sourceKind, p.sourceForm, 4, 4);
    Create(&destination, p.destinationKind, p.destinationForm, 4, 4);
    for (int i = 0; i < source->shared->pitch * 4; ++i) source->pixels[i] = 0x5A;
    for (int i = 0; i < destination->shared->pitch * 4; ++i) destination->pixels[i] = 0x33;
    const std::vector<std::uint8_t> before = Bytes(destination.get());
    SetClip(0, 0, 4, 4);
    MemImgBlit(destination.get(), source.get(), 0, 0, 0, nullptr);
    // 3 x 3 differs from the 4 x 4 source, so this is a real stretch and not the same-size case
    // that amounts to a plain blit.
    MemImgStretchBlit(destination.get(), source.get(), 0, 0, 3, 3, 0, nullptr);
    EXPECT_EQ(Bytes(destination.get()), before) << "source kind " << p.sourceKind << " destination kind "
                                                << p.destinationKind;
  }
}

TEST(BlitTest, PaletteSourceDrawsThroughItsPalette) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  // For a palette source the key is an index, here 9, and not a colour.
  Create(&source, kMemImgKind16, Form::Palette, 2, 1, false, -1, 9);
  source->pixels[0] = 3;
  source->pixels[1] = 9;
  // Entries are two bytes wide in a 16-bit image, so index 3 sits at byte 6.
  StorePixel16(source->shared->palette + 2 * 3, 0xBEEF);
  Create(&destination, kMemImgKind16, Form::Direct, 2, 1);
  StorePixel16(destination->pixels, 0x1111);
  StorePixel16(destination->pixels + 2, 0x2222);
  SetClip(0, 0, 2, 1);
  MemImgBlit(destination.get(), source.get(), 0, 0, 1, nullptr);
  EXPECT_EQ(LoadPixel16(destination->pixels), 0xBEEFu);
  EXPECT_EQ(LoadPixel16(destination->pixels + 2), 0x2222u);
}

// Blend-weight bytes are read at every source position: a smaller image
// would be read past its rows.
TEST(BlitTest, BlendWeightImageSmallerThanTheSourceIsRefused) {
  DrawStateScope state;
  OwnedMemImg source, destination, weight;
  Create(&source, kMemImgKind32, Form::Direct, 16, 16);
  Create(&destination, kMemImgKind32, Form::Direct, 16, 16);
  FillCounting(source.get(), 0x100);
  const std::vector<std::uint8_t> before = Bytes(destination.get());
  SetClip(0, 0, 16, 16);
  // Each size is one short in a single direction, so both the width and the height test have to
  // refuse on their own.
  for (const auto& size : {std::pair{15, 16}, std::pair{16, 15}}) {
    MemImgRelease(weight.get());
    Create(&weight, kMemImgKindByte, Form::Direct, size.first, size.second);
    MemImgBlit(destination.get(), source.get(), 0, 0, 0, weight.get());
    MemImgStretchBlit(destination.get(), source.get(), 0, 0, 32, 32, 0, weight.get());
    EXPECT_EQ(Bytes(destination.get()), before) << size.first << " x " << size.second;
  }
}

// Positions whose far edge lies past the 32-bit range: nothing wraps
// around into the destination.
TEST(BlitTest, PositionsNearTheIntegerLimitsDrawNothing) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 64, 64);
  Create(&destination, kMemImgKind32, Form::Direct, 8, 8);
  FillCounting(source.get(), 0x100);
  FillCounting(destination.get(), 0x900);
  const std::vector<std::uint8_t> before = Bytes(destination.get());
  SetClip(0, 0, 8, 8);
  // INT_MAX - 10 plus the width of 64 would wrap to a large negative edge in 32 bits, and the
  // source would seem to reach across the destination. The INT_MIN positions put it far to the
  // left or above.
  for (const auto& at : {std::pair{INT_MAX - 10, 0}, std::pair{0, INT_MAX - 1}, std::pair{INT_MIN, 0},
                         std::pair{INT_MIN + 5, INT_MIN + 5}}) {
    MemImgBlit(destination.get(), source.get(), at.first, at.second, 0, nullptr);
    EXPECT_EQ(Bytes(destination.get()), before) << at.first << "," << at.second;
  }
}

// A clip rectangle reaching past the destination (here a view inside a
// larger image) is cut to it.
TEST(BlitTest, ClipReachingPastTheDestinationWritesOnlyInsideIt) {
  DrawStateScope state;
  OwnedMemImg source, block, expected;
  Create(&source, kMemImgKind32, Form::Direct, 20, 20);
  FillCounting(source.get(), 0x100);
  Create(&block, kMemImgKind32, Form::Direct, 12, 12);
  FillCounting(block.get(), 0x900);
  Create(&expected, kMemImgKind32, Form::Direct, 12, 12);
  FillCounting(expected.get(), 0x900);
  for (int y = 3; y < 8; ++y) {
    // The view covers block columns 2 to 7 and rows 3 to 7. Its pixel (0, 0) shows source (3, 4),
    // so in block coordinates the source position is one more in both directions.
    for (int x = 2; x < 8; ++x) StorePixel32(PixelAt(expected.get(), x, y), 0x100 + (y + 1) * 256 + (x + 1));
  }
  MEMIMG view{};
  MemImgDerive(&view, block.get(), 2, 3, 6, 5);
  SetClip(-100, -100, 100, 100);
  MemImgBlit(&view, source.get(), -3, -4, 0, nullptr);
  MemImgRelease(&view);
  // The whole block is compared, so a write beside the view fails the test as well.
  EXPECT_EQ(Bytes(block.get()), Bytes(expected.get()));
}

// A view of part of an image shares the image's runs, which describe the
// whole image: the view is drawn pixel by pixel.
TEST(BlitTest, ViewOfPartOfAnImageDoesNotFollowTheImagesRuns) {
  DrawStateScope state;
  OwnedMemImg block, destination, model;
  Create(&block, kMemImgKind32, Form::Direct, 70, 4, true, -1, 0x00ABCDEF);
  FillWithRuns(block.get(), kMemImgKind32, Form::Direct, 0x00ABCDEF);
  MEMIMG view{};
  // The view starts at column 20 of row 1, while the image's first run describes column 0 of row
  // 0. In the view's first row the transparent pixels are columns 26 to 29, which the shared runs
  // would put elsewhere.
  MemImgDerive(&view, block.get(), 20, 1, 30, 2);
  Create(&destination, kMemImgKind32, Form::Direct, 40, 4);
  Create(&model, kMemImgKind32, Form::Direct, 40, 4);
  SetClip(0, 0, 40, 4);
  // At (3, 1) the 30 x 2 view lies wholly inside 40 x 4, so clipping is not what keeps this draw
  // off the runs.
  MemImgBlit(destination.get(), &view, 3, 1, 1, nullptr);
  blit_reference::Blit(model.get(), &view, 3, 1, 1, nullptr);
  MemImgRelease(&view);
  EXPECT_EQ(Bytes(destination.get()), Bytes(model.get()));
}

}  // namespace
}  // namespace blit_test
