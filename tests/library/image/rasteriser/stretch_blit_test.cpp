// The stretched blit: which source pixel each destination pixel takes,
// mirroring, the fall-back to the image blit, clipping that never changes
// the samples, and rectangles and sources beyond the 16.16 range.

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "library/image/rasteriser/RzMemImgBlit.h"
#include "tests/library/image/rasteriser/blit_reference.h"
#include "tests/library/image/rasteriser/blit_test_support.h"

namespace blit_test {
namespace {

using namespace RuZiv;

// A 32-bit source whose pixel (x, y) holds y x 65536 + x.
void CreateNumbered(OwnedMemImg* image, int width, int height) {
  // Packing the row above bit 16 and the column below it lets a test read one destination pixel
  // and know which source pixel it came from. That holds while the width stays at or below 65536,
  // where columns still fit the low half.
  Create(image, kMemImgKind32, Form::Direct, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) StorePixel32(PixelAt(image->get(), x, y), std::uint32_t(y) << 16 | x);
  }
}

TEST(StretchBlitTest, ColumnsFollowTheFixedPointStepping) {
  DrawStateScope state;
  struct Case {
    int sourceWidth, width;
    bool mirrored;
    std::vector<int> columns;  // of the first destination pixels
  };
  const Case cases[] = {
      {3, 7, false, {0, 0, 0, 1, 1, 2, 2}},
      {10, 4, false, {0, 2, 5, 7}},
      {3, 7, true, {2, 2, 2, 1, 1, 0, 0}},
      {5, 1, false, {0}},
      {5, 1, true, {4}},
      {5, 5, true, {4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    OwnedMemImg source, destination;
    CreateNumbered(&source, c.sourceWidth, 1);
    Create(&destination, kMemImgKind32, Form::Direct, c.width, 1);
    SetClip(0, 0, c.width, 1);
    // A mirrored draw is requested by swapping the corners, so x1 is the width and x2 is 0. The
    // larger corner is exclusive in both orders: a width of 7 covers columns 0 to 6.
    MemImgStretchBlit(destination.get(), source.get(), c.mirrored ? c.width : 0, 0, c.mirrored ? 0 : c.width, 1, 0,
                      nullptr);
    for (int x = 0; x < c.width; ++x) {
      EXPECT_EQ(LoadPixel32(PixelAt(destination.get(), x, 0)), static_cast<std::uint32_t>(c.columns[x]))
          << c.sourceWidth << " drawn " << c.width << (c.mirrored ? " mirrored" : "") << ", column " << x;
    }
  }
}

TEST(StretchBlitTest, LastOf256ColumnsTakesSourceColumn256Of257) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  CreateNumbered(&source, 257, 1);
  Create(&destination, kMemImgKind32, Form::Direct, 256, 1);
  SetClip(0, 0, 256, 1);
  MemImgStretchBlit(destination.get(), source.get(), 0, 0, 256, 1, 0, nullptr);
  // Stepping by the exact ratio from zero would give 255 x 257 / 256 = 255.996 and so column 255.
  // The expected 256 pins the blit's own stepping at this size, and a change to how the step is
  // rounded shows up here first.
  EXPECT_EQ(LoadPixel32(PixelAt(destination.get(), 255, 0)), 256u);
}

TEST(StretchBlitTest, BothAxesMirroredTurnTheImageHalfway) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  CreateNumbered(&source, 4, 3);
  Create(&destination, kMemImgKind32, Form::Direct, 4, 3);
  SetClip(0, 0, 4, 3);
  // The size equals the source's, yet the reversed corners must keep this from being treated as a
  // plain image blit. Destination (0, 0) has to receive source (3, 2), stored as 2 x 65536 + 3.
  MemImgStretchBlit(destination.get(), source.get(), 4, 3, 0, 0, 0, nullptr);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(LoadPixel32(PixelAt(destination.get(), x, y)), std::uint32_t(2 - y) << 16 | (3 - x));
    }
  }
}

// The exact size, corners in order: the image blit's result, with its
// transparency runs and blend-weight image.
TEST(StretchBlitTest, ExactSizeDrawsAsTheImageBlit) {
  DrawStateScope state;
  OwnedMemImg source, weight, stretched, blitted;
  Create(&source, kMemImgKind32, Form::Alpha, 9, 5, true);
  Create(&weight, kMemImgKindByte, Form::Direct, 9, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 9; ++x) {
      // The multiplier spreads differing values over the four bytes, so colour and alpha both vary
      // from pixel to pixel. The weights wrap at 256 on the right: x = 8, y = 4 gives 324, stored
      // as 68.
      StorePixel32(PixelAt(source.get(), x, y), 0x01020304u * static_cast<std::uint32_t>(x * 9 + y * 31));
      *PixelAt(weight.get(), x, y) = static_cast<std::uint8_t>(x * 40 + y);
    }
  }
  // The runs are built after the last pixel is stored, so that they describe the final alpha
  // values.
  BuildRuns(source.get());
  // Both destinations start from the same byte ramp. Blending reads what lies beneath, so
  // different starting bytes would make the final comparison meaningless.
  for (OwnedMemImg* d : {&stretched, &blitted}) {
    Create(d, kMemImgKind32, Form::Direct, 12, 8);
    for (int i = 0; i < (*d)->shared->pitch * 8; ++i) (*d)->pixels[i] = static_cast<std::uint8_t>(i);
  }
  SetClip(0, 0, 12, 8);
  MemImgSetBlend(2, 180);
  // The rectangle is 11 - 2 = 9 by 6 - 1 = 5, exactly the source's size with its corners in order.
  // Changing the source's size means changing these corners too, or the fall-back is no longer
  // what is tested.
  MemImgStretchBlit(stretched.get(), source.get(), 2, 1, 11, 6, 1, weight.get());
  MemImgBlit(blitted.get(), source.get(), 2, 1, 1, weight.get());
  EXPECT_EQ(Bytes(stretched.get()), Bytes(blitted.get()));
}

TEST(StretchBlitTest, EnlargedTransparentPixelLeavesItsWholeAreaUnchanged) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 2, 1, false, -1, 0x00FF00FF);
  StorePixel32(PixelAt(source.get(), 0, 0), 0x00FF00FF);
  StorePixel32(PixelAt(source.get(), 1, 0), 0x00123456);
  Create(&destination, kMemImgKind32, Form::Direct, 8, 2);
  SetClip(0, 0, 8, 2);
  // Two source pixels over eight columns give four columns each. The keyed left pixel must
  // therefore leave columns 0 to 3 at their starting value, which the check takes to be 0, in both
  // rows.
  MemImgStretchBlit(destination.get(), source.get(), 0, 0, 8, 2, 1, nullptr);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(LoadPixel32(PixelAt(destination.get(), x, y)), x < 4 ? 0u : 0x00123456u) << x << "," << y;
    }
  }
}

TEST(StretchBlitTest, EmptyRectanglesAndModesWithoutRuleDrawNothing) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  CreateNumbered(&source, 3, 3);
  Create(&destination, kMemImgKind32, Form::Direct, 8, 8);
  const std::vector<std::uint8_t> before = Bytes(destination.get());
  SetClip(2, 2, 6, 6);
  struct Case {
    int x1, y1, x2, y2, mode, parameter;
  };
  // The first two rectangles have no width or no height. The next two touch the clip (2, 2)-(6, 6)
  // from outside: one ends where it begins, the other starts at its exclusive edge. The last four
  // cover the whole clip, so just the blend settings can stop them: mode 7, which is expected to
  // draw nothing, and modes 1, 2 and 3 with parameter 0.
  const Case cases[] = {
      {1, 1, 1, 7, 0, 255}, {1, 4, 7, 4, 0, 255},  {0, 0, 2, 2, 0, 255},  {6, 6, 8, 8, 0, 255},
      {1, 1, 7, 7, 7, 255}, {1, 1, 7, 7, 1, 0},    {1, 1, 7, 7, 2, 0},    {1, 1, 7, 7, 3, 0},
  };
  for (const Case& c : cases) {
    MemImgSetBlend(c.mode, c.parameter);
    MemImgStretchBlit(destination.get(), source.get(), c.x1, c.y1, c.x2, c.y2, 0, nullptr);
    EXPECT_EQ(Bytes(destination.get()), before)
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " mode " << c.mode << " parameter " << c.parameter;
  }
}

// Drawing with a clip rectangle equals drawing whole and cutting.
TEST(StretchBlitTest, ClippingNeverChangesTheSamples) {
  DrawStateScope state;
  std::mt19937 random(7);
  // Both ends are included, so high must not be below low. The generator's seed is fixed, which
  // makes a reported round number enough to reproduce a failure. Adding or removing a draw shifts
  // the cases that follow.
  auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
  for (int round = 0; round < 3000; ++round) {
    // Kind follows the round modulo 2 and form modulo 3, so six consecutive rounds cover the four
    // pairings of kind and form.
    const int kind = round % 2 == 0 ? kMemImgKind32 : kMemImgKind16;
    const Form form = round % 3 == 0 ? Form::Alpha : Form::Direct;
    OwnedMemImg source, whole, clipped;
    Create(&source, kind, form, between(1, 11), between(1, 11), false, -1, 0);
    for (int i = 0; i < source->shared->pitch * source->height; ++i) {
      // About one byte in three is forced to zero because the key given to Create is 0. Purely
      // random bytes would seldom form a wholly zero pixel or a zero alpha.
      source->pixels[i] = static_cast<std::uint8_t>(random() % 3 == 0 ? 0 : random());
    }
    const int width = between(1, 24), height = between(1, 24);
    for (OwnedMemImg* d : {&whole, &clipped}) {
      Create(d, kind, Form::Direct, width, height);
      for (int i = 0; i < (*d)->shared->pitch * height; ++i) (*d)->pixels[i] = static_cast<std::uint8_t>(i * 7);
    }
    const std::vector<std::uint8_t> before = Bytes(whole.get());
    MemImgSetBlend(between(0, 4), between(1, 255));
    // The corners are drawn independently, so mirrored, empty and partly outside rectangles occur
    // along with ordinary ones.
    const int x1 = between(-12, width + 12), y1 = between(-12, height + 12);
    const int x2 = between(-12, width + 12), y2 = between(-12, height + 12);
    const int flag = between(0, 1);
    SetClip(0, 0, width, height);
    MemImgStretchBlit(whole.get(), source.get(), x1, y1, x2, y2, flag, nullptr);
    const int cl = between(0, width), ct = between(0, height);
    // The far edges are drawn from the near ones upward, so the clip is never inverted, though it
    // may be empty. An empty clip must leave the destination as it was.
    const int cr = between(cl, width), cb = between(ct, height);
    SetClip(cl, ct, cr, cb);
    MemImgStretchBlit(clipped.get(), source.get(), x1, y1, x2, y2, flag, nullptr);

    const int bytes = BytesPerPixel(whole.get());
    // The expected image starts as the untouched destination and takes over the unclipped result
    // inside the clip alone, so a write outside the clip fails as well as a wrong sample.
    std::vector<std::uint8_t> expected = before;
    const std::vector<std::uint8_t> drawn = Bytes(whole.get());
    for (int y = ct; y < cb; ++y) {
      for (int x = cl; x < cr; ++x) {
        for (int b = 0; b < bytes; ++b) {
          // Offsets assume that Bytes packs rows without padding. With width 10 and two bytes per
          // pixel, (3, 2) begins at (2 x 10 + 3) x 2 = 46.
          const std::size_t at = (static_cast<std::size_t>(y) * width + x) * bytes + b;
          expected[at] = drawn[at];
        }
      }
    }
    ASSERT_EQ(Bytes(clipped.get()), expected) << "round " << round;
  }
}

// Plain copies enlarged exactly twice, cut by clip rectangles at even and
// odd columns and rows, against the plain model; then the same enlargement
// of a view onto another view of the same image, where the rows it writes
// are rows it reads.
TEST(StretchBlitTest, TwiceTheSizeCopiesAsTheModelAlsoWithinOneImage) {
  DrawStateScope state;
  OwnedMemImg source, fast, model;
  CreateNumbered(&source, 13, 7);
  Create(&fast, kMemImgKind32, Form::Direct, 30, 18);
  Create(&model, kMemImgKind32, Form::Direct, 30, 18);
  // Destination columns 2 and 3 both show source column 0, so a clip starting at column 3 cuts a
  // doubled pair in half. The last two clips narrow the drawing to a single row and a single
  // column.
  const int clips[][4] = {{0, 0, 30, 18}, {1, 1, 30, 18}, {3, 2, 26, 17}, {2, 3, 9, 4}, {5, 0, 6, 18}};
  for (const auto& c : clips) {
    SetClip(c[0], c[1], c[2], c[3]);
    // The fill cannot be mistaken for a source number, since its upper half is 0xAB and the source
    // has no row beyond 6.
    for (OwnedMemImg* d : {&fast, &model}) MemImgClearRect(d->get(), nullptr, 0x00ABCDEF);
    MemImgStretchBlit(fast.get(), source.get(), 2, 1, 28, 15, 0, nullptr);
    blit_reference::StretchBlit(model.get(), source.get(), 2, 1, 28, 15, 0, nullptr);
    EXPECT_EQ(Bytes(fast.get()), Bytes(model.get())) << c[0] << "," << c[1] << "," << c[2] << "," << c[3];
  }

  // The top-left 8x8 of a numbered 20x20 image enlarged onto its own
  // pixels from (2, 2): each row is drawn from the source as it stands
  // when the row is reached.
  OwnedMemImg block, reference;
  CreateNumbered(&block, 20, 20);
  CreateNumbered(&reference, 20, 20);
  SetClip(0, 0, 20, 20);
  for (OwnedMemImg* image : {&block, &reference}) {
    MEMIMG from{}, onto{};
    MemImgDerive(&from, image->get(), 0, 0, 8, 8);
    MemImgDerive(&onto, image->get(), 0, 0, 20, 20);
    if (image == &block) {
      // Row 6 shows what overlap does: it reads source row 2, whose columns from 2 on were already
      // overwritten with row 0's pixels when destination row 2 was drawn. Taking a copy of the
      // source beforehand would give a different picture.
      MemImgStretchBlit(&onto, &from, 2, 2, 18, 18, 0, nullptr);
    } else {
      blit_reference::StretchBlit(&onto, &from, 2, 2, 18, 18, 0, nullptr);
    }
    MemImgRelease(&from);
    MemImgRelease(&onto);
  }
  EXPECT_EQ(Bytes(block.get()), Bytes(reference.get()));
}

// Rectangles past 32768 pixels keep the stepping rule (in 64 bits), however
// far they reach.
TEST(StretchBlitTest, RectanglesBeyondThe16BitRangeSampleByTheSameRule) {
  DrawStateScope state;
  OwnedMemImg source;
  CreateNumbered(&source, 37, 23);
  struct Case {
    int x1, y1, x2, y2;
  };
  // In the first case destination column 0 is pixel 40000 of 80000 and shows source column 18 of
  // 37. Its offset in 16.16 is already 2621440000, past a signed 32-bit value. The INT_MIN to
  // INT_MAX cases make even the width, 4294967295, overflow an int.
  const Case cases[] = {
      {-40000, -3, 40000, 9},
      {50000, -70000, -50001, 70001},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX, 0, INT_MIN, 5},
      {-100000, -5, 7, 100000},
  };
  for (const Case& c : cases) {
    OwnedMemImg fast, model;
    Create(&fast, kMemImgKind32, Form::Direct, 16, 16);
    Create(&model, kMemImgKind32, Form::Direct, 16, 16);
    SetClip(0, 0, 16, 16);
    MemImgStretchBlit(fast.get(), source.get(), c.x1, c.y1, c.x2, c.y2, 0, nullptr);
    blit_reference::StretchBlit(model.get(), source.get(), c.x1, c.y1, c.x2, c.y2, 0, nullptr);
    EXPECT_EQ(Bytes(fast.get()), Bytes(model.get())) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

// Above 65536 pixels the step can fall short of one source pixel per
// destination pixel and sample past the source's edge.
TEST(StretchBlitTest, SourcesWiderThan65536PixelsAreRefused) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  // 65537 is the first width above the limit, and one row keeps the allocation small.
  Create(&source, kMemImgKind32, Form::Direct, 65537, 1);
  Create(&destination, kMemImgKind32, Form::Direct, 8, 2);
  const std::vector<std::uint8_t> before = Bytes(destination.get());
  SetClip(0, 0, 8, 2);
  MemImgStretchBlit(destination.get(), source.get(), 0, 0, 8, 2, 0, nullptr);
  EXPECT_EQ(Bytes(destination.get()), before);
}

}  // namespace
}  // namespace blit_test
