// The rotated blit's geometry, its refusals, tall images, concurrent use,
// and the copy drawing's worked values; the random comparison with the
// plain model is in rotate_blit_random_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "library/image/rasteriser/RzMemImgQuad.h"
#include "library/image/rasteriser/RzMemImgRotateBlit.h"
#include "library/image/rasteriser/RzMemImgTriangle.h"
#include "tests/library/image/rasteriser/blit_reference.h"
#include "tests/library/image/rasteriser/blit_test_support.h"

namespace blit_test {
namespace {

using namespace RuZiv;

// Its top byte is 0xAA while a texel colour has 0x01 there, so the background is not mistaken for
// a drawn texel.
constexpr std::uint32_t kBackground = 0xAAAAAAAA;
constexpr float kQuarterTurn = 1.5707964f;

// Texel (i, j) of a 32-bit test source: a colour unique to it.
std::uint32_t TexelColour(int i, int j) { return 0x01000000u | static_cast<std::uint32_t>(j) << 8 | i; }

// Stores four bytes per pixel, so the image must be of the 32-bit kind.
void FillTexels(MEMIMG* image) {
  for (int j = 0; j < image->height; ++j) {
    for (int i = 0; i < image->width; ++i) StorePixel32(PixelAt(image, i, j), TexelColour(i, j));
  }
}

void FillWith(MEMIMG* image, std::uint32_t value) { MemImgClearRect(image, nullptr, value); }

// Chooses the load by the image's own pixel size, which lets the tables mix 16-bit and 32-bit
// cases.
std::uint32_t At(MEMIMG* image, int x, int y) {
  return BytesPerPixel(image) == 4 ? LoadPixel32(PixelAt(image, x, y)) : LoadPixel16(PixelAt(image, x, y));
}

// Passes 0 for both mirroring flags, which keeps these drawings off the quadrilateral's path.
void Rotate(MEMIMG* destination, const MEMIMG* source, int x, int y, float angle, float scaleX = 1.0f,
            float scaleY = 1.0f, int flag = 0, const MEMIMG* weight = nullptr) {
  MemImgRotateBlit(destination, source, x, y, angle, scaleX, scaleY, flag, 0, 0, weight);
}

TEST(RotateBlitTest, AngleZeroDrawsTheSourceAroundTheCentre) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 5, 3);
  Create(&destination, kMemImgKind32, Form::Direct, 16, 16);
  FillTexels(source.get());
  FillWith(destination.get(), kBackground);
  SetClip(0, 0, 16, 16);
  Rotate(destination.get(), source.get(), 8, 8, 0.0f);
  for (int py = 0; py < 16; ++py) {
    for (int px = 0; px < 16; ++px) {
      // Halving in whole numbers sets the source's corner: 5 / 2 is 2 and 3 / 2 is 1, so texel (0,
      // 0) lands on (6, 7) and the drawing fills columns 6 to 10 and rows 7 to 9. Every other
      // pixel must still be background.
      const int i = px - (8 - 5 / 2), j = py - (8 - 3 / 2);
      const bool inside = i >= 0 && i < 5 && j >= 0 && j < 3;
      EXPECT_EQ(At(destination.get(), px, py), inside ? TexelColour(i, j) : kBackground) << px << "," << py;
    }
  }
}

TEST(RotateBlitTest, QuarterTurnDrawsTheTopRowAsAColumnRightOfTheCentre) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 6, 4);
  Create(&destination, kMemImgKind32, Form::Direct, 20, 20);
  FillTexels(source.get());
  FillWith(destination.get(), kBackground);
  SetClip(0, 0, 20, 20);
  const int x = 10, y = 10;
  Rotate(destination.get(), source.get(), x, y, kQuarterTurn);
  for (int i = 0; i < 6; ++i) {
    int found = 0;
    for (int py = 0; py < 20; ++py) {
      for (int px = 0; px < 20; ++px) {
        // Finds each top-row texel by its colour instead of by a computed position, so the checks
        // do not depend on how the turned edges round.
        if (At(destination.get(), px, py) != TexelColour(i, 0)) continue;
        ++found;
        EXPECT_GT(px, x) << "texel " << i;
        if (i == 5) {
          // The row's last texel should end near (12, 13): half the source's height right of the
          // centre and half its width below it. One pixel of slack allows for rounding. This also
          // fixes the direction of the turn, since the opposite one would put the row left of the
          // centre.
          EXPECT_LE(std::abs(px - (x + 4 / 2)), 1);
          EXPECT_LE(std::abs(py - (y + 6 / 2)), 1);
        }
      }
    }
    // Exactly one pixel per texel: an unscaled quarter turn may neither lose a texel nor repeat
    // it.
    EXPECT_EQ(found, 1) << "texel " << i;
  }
}

TEST(RotateBlitTest, DoubleWidthDrawsEachColumnTwice) {
  DrawStateScope state;
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 4, 2);
  Create(&destination, kMemImgKind32, Form::Direct, 16, 8);
  FillTexels(source.get());
  FillWith(destination.get(), kBackground);
  SetClip(0, 0, 16, 8);
  Rotate(destination.get(), source.get(), 8, 4, 0.0f, 2.0f, 1.0f);
  for (int j = 0; j < 2; ++j) {
    // Four columns at double width cover eight pixels, from 8 - 4 = 4 to 11. Pixels 4 and 5 show
    // source column 0, pixels 6 and 7 column 1, and so on. The height is unscaled, so the two rows
    // are 3 and 4.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(At(destination.get(), 8 - 4 + k, 4 - 1 + j), TexelColour(k / 2, j)) << k;
    // Columns 3 and 12 are the neighbours just outside the drawing; checking them catches one that
    // is a pixel too wide or shifted.
    EXPECT_EQ(At(destination.get(), 3, 4 - 1 + j), kBackground);
    EXPECT_EQ(At(destination.get(), 12, 4 - 1 + j), kBackground);
  }
}

// Large drawings: the start positions of the walk come from brackets of
// more than 24 bits, so they must be divided by the scale before they are
// rounded to single precision, once. Every pixel of a 300-pixel source
// drawn scaled up and turned onto a screen-sized image, its centre far
// from the screen's top-left corner, equals the plain model's.
TEST(RotateBlitTest, LargeScaledDrawingsFollowTheModelInEveryPixel) {
  struct Case {
    int x, y;
    float angle, scaleX, scaleY;
  };
  // The last case has its centre left of the image. At scale 1.3 the source is 390 pixels wide, so
  // its right part still reaches in and the walk has to start well inside the source.
  const Case cases[] = {{600, 420, 0.3f, 1.7f, 1.7f},
                        {520, 300, -2.2f, 2.35f, 1.15f},
                        {700, 560, 1.1f, 3.1f, 2.9f},
                        {-150, 460, 0.05f, 1.3f, 1.9f}};
  DrawStateScope state;
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 300, 300);
  Create(&destination, kMemImgKind32, Form::Direct, 640, 480);
  FillTexels(source.get());
  SetClip(0, 0, 640, 480);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "centre " << c.x << "," << c.y << " angle " << c.angle);
    FillWith(destination.get(), kBackground);
    const std::vector<std::uint8_t> before = Bytes(destination.get());
    Rotate(destination.get(), source.get(), c.x, c.y, c.angle, c.scaleX, c.scaleY);
    const std::vector<std::uint8_t> fast = Bytes(destination.get());
    // Puts the background back, so that pixels left over from the fast drawing cannot make the
    // model's result agree.
    SetBytes(destination.get(), before);
    blit_reference::RotateBlit(destination.get(), source.get(), c.x, c.y, c.angle, c.scaleX, c.scaleY, 0, 0,
                               0, nullptr);
    const std::vector<std::uint8_t> model = Bytes(destination.get());
    // Guards against an empty comparison: if the model drew nothing, two untouched images would
    // count as equal.
    ASSERT_NE(model, before);
    int differing = 0;
    // Steps four bytes at a time, so `differing` counts pixels, and a failure prints one number
    // instead of two buffers of over a million bytes.
    for (std::size_t i = 0; i < fast.size(); i += 4) {
      if (std::memcmp(&fast[i], &model[i], 4) != 0) ++differing;
    }
    EXPECT_EQ(differing, 0);
  }
}

// Mirrored drawings go to the quadrilateral as the four corners in whole
// pixels: a 4x3 source about (8, 8) has corners (6, 6), (6, 9), (10, 9)
// and (10, 6) for its source corners (0, 0), (0, H), (W, H), (W, 0).
TEST(RotateBlitTest, MirroredDrawingsGoToTheQuadrilateral) {
  DrawStateScope state;
  SetClip(0, 0, 16, 16);
  // The points follow the quadrilateral's corner order, not a walk around the outline. With flipX
  // alone, source corner (0, 0) moves from (6, 6) to (10, 6) and (W, 0) takes its place; with both
  // flags it goes to the opposite corner, (10, 9).
  const struct {
    int flipX, flipY;
    std::int32_t points[8];  // taking source (0, 0), (W, 0), (0, H), (W, H)
  } cases[] = {
      {1, 1, {10, 9, 6, 9, 10, 6, 6, 6}},
      {1, 0, {10, 6, 6, 6, 10, 9, 6, 9}},
      {0, 1, {6, 9, 10, 9, 6, 6, 10, 6}},
  };
  OwnedMemImg source, rotated, quad;
  Create(&source, kMemImgKind32, Form::Direct, 4, 3);
  Create(&rotated, kMemImgKind32, Form::Direct, 16, 16);
  Create(&quad, kMemImgKind32, Form::Direct, 16, 16);
  FillTexels(source.get());
  for (const auto& c : cases) {
    FillWith(rotated.get(), kBackground);
    FillWith(quad.get(), kBackground);
    const std::vector<std::uint8_t> before = Bytes(rotated.get());
    MemImgRotateBlit(rotated.get(), source.get(), 8, 8, 0.0f, 1.0f, 1.0f, 0, c.flipX, c.flipY, nullptr);
    MemImgDrawQuad(quad.get(), source.get(), c.points, 0, nullptr);
    // Without this check two blank images would pass the comparison below.
    EXPECT_NE(Bytes(rotated.get()), before) << c.flipX << c.flipY;
    EXPECT_EQ(Bytes(rotated.get()), Bytes(quad.get())) << c.flipX << c.flipY;
  }
}

// flipX at angle 0: along each row the source columns run from right to
// left, the source's right column at the left and its left column at the
// right.
TEST(RotateBlitTest, FlipXDrawsTheLeftColumnAtTheRight) {
  DrawStateScope state;
  SetClip(0, 0, 16, 16);
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 4, 3);
  Create(&destination, kMemImgKind32, Form::Direct, 16, 16);
  FillTexels(source.get());
  FillWith(destination.get(), kBackground);
  MemImgRotateBlit(destination.get(), source.get(), 8, 8, 0.0f, 1.0f, 1.0f, 0, 1, 0, nullptr);
  int rowsDrawn = 0;
  for (int py = 0; py < 16; ++py) {
    std::vector<int> columns;
    for (int px = 0; px < 16; ++px) {
      const std::uint32_t v = At(destination.get(), px, py);
      // For this small source the low byte of a texel colour is its column, so each row turns into
      // a list of source columns from left to right.
      if (v != kBackground) columns.push_back(static_cast<int>(v & 0xFF));
    }
    if (columns.empty()) continue;
    ++rowsDrawn;
    // Sorted when read backwards means the columns never rise from left to right. Repeats such as
    // 3, 2, 2, 0 are allowed here; the two checks below fix the ends.
    EXPECT_TRUE(std::is_sorted(columns.rbegin(), columns.rend())) << "row " << py;
    EXPECT_EQ(columns.front(), 3) << "row " << py;
    EXPECT_EQ(columns.back(), 0) << "row " << py;
  }
  // Rows without drawn pixels are skipped above, so this lower bound is what makes an empty
  // drawing fail.
  EXPECT_GE(rowsDrawn, 3);
}

// A source without transparent colour draws its key-coloured pixels on
// both paths, whatever the transparency flag.
TEST(RotateBlitTest, SourceWithoutTransparentColourIgnoresTheFlagOnBothPaths) {
  DrawStateScope state;
  SetClip(0, 0, 16, 16);
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 4, 4, false, -1, 0x00123456);
  Create(&destination, kMemImgKind32, Form::Direct, 16, 16);
  // Every source pixel equals the key, so the keyed drawing must leave the background and the
  // unkeyed one must show the colour.
  FillWith(source.get(), 0x00123456);
  for (const int keyFlag : {1, 0}) {
    // Changes the image's own setting while the call below keeps passing transparency flag 1. A
    // key-coloured pixel is left out only when both are set.
    source->shared->colorKeyFlag = keyFlag;
    // flipX 0 takes the rotated walk and 1 the quadrilateral, so one loop covers both paths.
    for (const int flipX : {0, 1}) {
      FillWith(destination.get(), kBackground);
      MemImgRotateBlit(destination.get(), source.get(), 8, 8, 0.3f, 1.0f, 1.0f, 1, flipX, 0, nullptr);
      EXPECT_EQ(At(destination.get(), 8, 8), keyFlag != 0 ? kBackground : 0x00123456u)
          << "key flag " << keyFlag << " flipX " << flipX;
    }
  }
}

// Draws a 4x4 32-bit source at the destination's centre and tells whether
// any pixel changed.
bool DrawsAnything(float angle, float scaleX, float scaleY, int x = 8, int y = 8) {
  // New images on each call keep one result from affecting the next. Clip, tint and blend mode are
  // not set here: they come from the draw state the calling test prepared.
  OwnedMemImg source, destination;
  Create(&source, kMemImgKind32, Form::Direct, 4, 4);
  Create(&destination, kMemImgKind32, Form::Direct, 16, 16);
  FillTexels(source.get());
  FillWith(destination.get(), kBackground);
  const std::vector<std::uint8_t> before = Bytes(destination.get());
  Rotate(destination.get(), source.get(), x, y, angle, scaleX, scaleY);
  return Bytes(destination.get()) != before;
}

TEST(RotateBlitTest, ZeroOrNonFiniteScalesAndAnglesDrawNothing) {
  DrawStateScope state;
  SetClip(0, 0, 16, 16);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The same source does draw with ordinary values, so each refusal below comes from the one value
  // or pair that was changed.
  ASSERT_TRUE(DrawsAnything(0.5f, 1.0f, 1.0f));
  const struct {
    float angle, scaleX, scaleY;
  } cases[] = {{0.5f, 0.0f, 1.0f}, {0.5f, 1.0f, 0.0f}, {0.5f, -0.0f, -0.0f}, {0.5f, nan, 1.0f},
               {0.5f, 1.0f, inf},  {0.5f, -inf, 1.0f}, {nan, 1.0f, 1.0f},    {inf, 1.0f, 1.0f}};
  for (const auto& c : cases) {
    EXPECT_FALSE(DrawsAnything(c.angle, c.scaleX, c.scaleY)) << c.angle << " " << c.scaleX << " " << c.scaleY;
  }
}

TEST(RotateBlitTest, GeometryBeyondTheFixedPointDrawsNothing) {
  DrawStateScope state;
  SetClip(0, 0, 16, 16);
  // These scales are finite and not zero, so the checks for such values do not cover them. 1e30
  // makes the drawing itself enormous, and 1e-30 makes the step through the source enormous, since
  // its reciprocal is about 1e30.
  EXPECT_FALSE(DrawsAnything(0.5f, 1e30f, 1.0f));
  EXPECT_FALSE(DrawsAnything(0.5f, 1e-30f, 1e-30f));
  // With the centre at the largest int, adding even half of the source's width no longer fits in
  // 32 bits; the next line tries the other end of the range.
  EXPECT_FALSE(DrawsAnything(0.5f, 1.0f, 1.0f, std::numeric_limits<int>::max(), 8));
  EXPECT_FALSE(DrawsAnything(0.5f, 1.0f, 1.0f, 8, std::numeric_limits<int>::min()));
}

TEST(RotateBlitTest, BoxOutsideTheClipDrawsNothing) {
  DrawStateScope state;
  SetClip(0, 0, 4, 4);
  // Half the diagonal of a 4x4 source is under 3 pixels, so around (13, 13) it stays beyond column
  // and row 10. That is inside the 16x16 image but outside the clip, so the clip alone must stop
  // it. Around (4, 4) a part falls inside and is drawn.
  EXPECT_FALSE(DrawsAnything(0.3f, 1.0f, 1.0f, 13, 13));
  EXPECT_TRUE(DrawsAnything(0.3f, 1.0f, 1.0f, 4, 4));
}

TEST(RotateBlitTest, ModesWithoutRuleAndUnmatchedImagesDrawNothing) {
  DrawStateScope state;
  SetClip(0, 0, 16, 16);
  for (const int mode : {5, 6, 7, 8, 9, 12, -1}) {
    MemImgSetBlend(mode, 128);
    EXPECT_FALSE(DrawsAnything(0.3f, 1.0f, 1.0f)) << mode;
  }
  // Returns to the copy mode, so that the refusals below are due to the images and not to a mode
  // left by the loop.
  MemImgSetBlend(0, 255);
  OwnedMemImg source, wrongKind, paletteDestination;
  Create(&source, kMemImgKind32, Form::Direct, 4, 4);
  Create(&wrongKind, kMemImgKind16, Form::Direct, 16, 16);
  Create(&paletteDestination, kMemImgKind32, Form::Palette, 16, 16);
  // The first destination differs from the source in kind; the second has the same kind but holds
  // palette indices. Neither may change.
  for (MEMIMG* destination : {wrongKind.get(), paletteDestination.get()}) {
    const std::vector<std::uint8_t> before = Bytes(destination);
    Rotate(destination, source.get(), 8, 8, 0.3f);
    EXPECT_EQ(Bytes(destination), before);
  }
}

TEST(RotateBlitTest, SourceOf4097RowsIsDrawnWhole) {
  DrawStateScope state;
  constexpr int kRows = 4097;
  OwnedMemImg source, weight, destination;
  Create(&source, kMemImgKind32, Form::Direct, 2, kRows);
  Create(&weight, kMemImgKindByte, Form::Direct, 2, kRows);
  Create(&destination, kMemImgKind32, Form::Direct, 4, kRows + 4);
  FillTexels(source.get());
  // The draw state scope fills the ramp with its own indices, so a weight byte of 255 stays a
  // weight of 255.
  MemImgClearRect(weight.get(), nullptr, 255);
  SetClip(0, 0, 4, kRows + 4);
  for (const MEMIMG* w : {static_cast<const MEMIMG*>(nullptr), static_cast<const MEMIMG*>(weight.get())}) {
    FillWith(destination.get(), 0);
    // Centre texel (1, 2048) at destination (2, 2050).
    Rotate(destination.get(), source.get(), 2, 2050, 0.0f, 1.0f, 1.0f, 0, w);
    // The middle row, 4097 / 2 = 2048, is drawn at 2050, so row 0 lands on 2 and the last row,
    // 4096, on 4098. Checking that one shows that the walk does not stop after 4096 rows.
    const std::uint32_t last = At(destination.get(), 2, 2 + kRows - 1);
    const std::uint32_t expected = w == nullptr ? TexelColour(1, kRows - 1) : 0;
    // With a weight of 255 the texel is drawn at 255/256 over black.
    if (w == nullptr) {
      EXPECT_EQ(last, expected);
    } else {
      EXPECT_NE(last, 0u);
    }
    // Texel (0, 0) is 0x01000000, black with a fourth byte of 1. The plain copy writes that byte
    // too, while the weighted drawing over a zeroed destination must leave 0.
    EXPECT_EQ(At(destination.get(), 1, 2), w == nullptr ? TexelColour(0, 0) : 0u);
  }
}

TEST(RotateBlitTest, BlendGraphSmallerThanTheSourceIsRefused) {
  DrawStateScope state;
  SetClip(0, 0, 16, 16);
  OwnedMemImg source, weight, destination;
  Create(&source, kMemImgKind32, Form::Direct, 4, 4);
  // Only the last row lacks weights, yet the whole drawing is refused, not just that row.
  Create(&weight, kMemImgKindByte, Form::Direct, 4, 3);
  Create(&destination, kMemImgKind32, Form::Direct, 16, 16);
  FillTexels(source.get());
  MemImgClearRect(weight.get(), nullptr, 200);
  FillWith(destination.get(), kBackground);
  const std::vector<std::uint8_t> before = Bytes(destination.get());
  Rotate(destination.get(), source.get(), 8, 8, 0.2f, 1.0f, 1.0f, 0, weight.get());
  EXPECT_EQ(Bytes(destination.get()), before);
}

// Two threads drawing sources of different heights at the same time give
// what each gives alone (run under ThreadSanitizer to see the tables
// unshared).
TEST(RotateBlitTest, ConcurrentBlitsOnTwoThreadsDrawAsAlone) {
  DrawStateScope state;
  SetClip(0, 0, 64, 64);
  // Each thread has its own images, so what the two share is the rasteriser's draw state, which
  // nothing changes while they run.
  struct Job {
    OwnedMemImg source, destination;
    std::vector<std::uint8_t> alone;
  };
  Job jobs[2];
  // Different heights matter: a table filled for 40 rows by one drawing and for 9 by the other
  // would give wrong pixels if they shared it.
  const int heights[2] = {40, 9};
  for (int k = 0; k < 2; ++k) {
    Create(&jobs[k].source, kMemImgKind32, Form::Direct, 30, heights[k]);
    Create(&jobs[k].destination, kMemImgKind32, Form::Direct, 64, 64);
    FillTexels(jobs[k].source.get());
    FillWith(jobs[k].destination.get(), kBackground);
    // The reference drawings are finished before a thread starts, one after the other, with the
    // same arguments the threads use.
    Rotate(jobs[k].destination.get(), jobs[k].source.get(), 32, 32, 0.7f + k, 1.3f, 1.3f);
    jobs[k].alone = Bytes(jobs[k].destination.get());
  }
  bool same[2] = {true, true};
  auto work = [&](int k) {
    // Repeating the drawing gives the two threads many chances to overlap, since a single blit may
    // be over before the other begins.
    for (int round = 0; round < 200; ++round) {
      FillWith(jobs[k].destination.get(), kBackground);
      Rotate(jobs[k].destination.get(), jobs[k].source.get(), 32, 32, 0.7f + k, 1.3f, 1.3f);
      // Each thread writes only its own element of `same`, and the test reads them after both
      // joins, so the results need no lock. The expectations stay on the main thread.
      if (Bytes(jobs[k].destination.get()) != jobs[k].alone) same[k] = false;
    }
  };
  std::thread first(work, 0), second(work, 1);
  first.join();
  second.join();
  EXPECT_TRUE(same[0]);
  EXPECT_TRUE(same[1]);
}

// ---- Copy drawing: the worked values ---------------------------------------

struct CopyCase {
  const char* what;
  int kind;
  Form form;
  std::uint32_t source;  // raw source bytes (palette: the index)
  std::uint32_t paletteEntry;
  // Goes into the source's colorKeyFlag, while `flag` below is the argument of the call. The table
  // sets them separately because the key is honoured only when both are on.
  int keyFlag;
  std::uint32_t key;
  int flag;
  std::uint32_t tint;
  int mode, parameter;
  // The weight that the ramp gives, not the byte stored in the weight image.
  int rampWeight;  // -1: no blend graph
  std::uint32_t destination;
  std::uint32_t expected;
};

// One 1x1 source drawn unturned onto a 1x1 destination.
std::uint32_t DrawCopyCase(const CopyCase& c) {
  OwnedMemImg source, weight, destination;
  Create(&source, c.kind, c.form, 1, 1, false, -1, c.key);
  source->shared->colorKeyFlag = c.keyFlag;
  const int bytes = BytesPerPixel(source.get());
  // Writes the lowest byte first and as many bytes as the pixel has. The 16-bit alpha value
  // 0x00FFF800 begins 00 F8 FF: the colour word 0xF800, then alpha 255.
  for (int b = 0; b < bytes; ++b) source->pixels[b] = static_cast<std::uint8_t>(c.source >> (8 * b));
  if (c.form == Form::Palette) {
    // Palette entries are four bytes for the 32-bit kind and two for the 16-bit kind, so index 5
    // of a 16-bit palette starts at byte 10.
    const int entryBytes = c.kind == kMemImgKind32 ? 4 : 2;
    for (int b = 0; b < entryBytes; ++b) {
      source->shared->palette[entryBytes * (c.source & 0xFF) + b] = static_cast<std::uint8_t>(c.paletteEntry >> (8 * b));
    }
  }
  Create(&destination, c.kind, Form::Direct, 1, 1);
  MemImgClearRect(destination.get(), nullptr, c.destination);
  SetClip(0, 0, 1, 1);
  MemImgSetTint(c.tint);
  MemImgSetBlend(c.mode, c.parameter);
  if (c.rampWeight >= 0) {
    Create(&weight, kMemImgKindByte, Form::Direct, 1, 1);
    // The weight image holds a position in the ramp, not the weight itself. Any index would do as
    // long as the same ramp entry is set on the next line.
    weight->pixels[0] = 9;
    g_MemImgDrawState.blendRamp[9] = static_cast<std::uint8_t>(c.rampWeight);
  }
  // Half of a 1x1 source is 0 in whole numbers, so centre (0, 0) puts its only texel on the
  // destination's only pixel.
  Rotate(destination.get(), source.get(), 0, 0, 0.0f, 1.0f, 1.0f, c.flag, c.rampWeight >= 0 ? weight.get() : nullptr);
  return At(destination.get(), 0, 0);
}

// The expected values come from whole-number arithmetic that rounds down. Weight 255 puts 200 over
// 100 as (200 * 255 + 100 * 1) / 256 = 199. Two weights of 255 act like 255 * 255 / 256 = 254, so
// 255 over 0 gives 253 and 0 over 255 gives 1. The tinted values fit channel * (tint + 1) / 256:
// 255 under 128 gives 128, and 31 gives 15.
const CopyCase kCopyCases[] = {
    {"no tint whatever the top byte", k32, Form::Direct, 0x00FFFFFF, 0, 0, 0, 0, 0x12FFFFFF, 0, 0, -1, 0,
     0x00FFFFFF},
    {"tint blue 254 turns blue 255 into 254", k32, Form::Direct, 0x00FFFFFF, 0, 0, 0, 0, 0xFFFFFE, 0, 0, -1,
     0x77000000, 0x77FFFFFE},
    {"palette key 300 matches nothing", k32, Form::Palette, 7, 0x00102030, 1, 300, 1, kNoTint, 0, 0, -1,
     0x55555555, 0x00102030},
    {"palette key 7 leaves index 7 out", k32, Form::Palette, 7, 0x00102030, 1, 7, 1, kNoTint, 0, 0, -1, 0x55555555,
     0x55555555},
    {"32-bit key differing in the fourth byte is drawn", k32, Form::Direct, 0x01102030, 0, 1, 0x00102030, 1,
     kNoTint, 0, 0, -1, 0x55555555, 0x01102030},
    {"32-bit key equal is left out", k32, Form::Direct, 0x00102030, 0, 1, 0x00102030, 1, kNoTint, 0, 0, -1,
     0x55555555, 0x55555555},
    {"16-bit key above 0xFFFF matches nothing", k16, Form::Direct, 0x1234, 0, 1, 0x11234, 1, kNoTint, 0, 0, -1,
     0x5555, 0x1234},
    {"16-bit key equal is left out", k16, Form::Direct, 0x1234, 0, 1, 0x1234, 1, kNoTint, 0, 0, -1, 0x5555, 0x5555},
    {"plain palette copy writes the entry's fourth byte", k32, Form::Palette, 3, 0x00102030, 0, 0, 0, kNoTint, 0, 0,
     -1, 0x77000000, 0x00102030},
    {"tinted palette copy keeps the destination's fourth byte", k32, Form::Palette, 3, 0x00FFFFFF, 0, 0, 0, 0x808080,
     0, 0, -1, 0x77000000, 0x77808080},
    {"alpha 255 with the flag gives the source pixel whole", k32, Form::Alpha, 0xFF102030, 0, 1, 0, 1, kNoTint, 0, 0,
     -1, 0x00555555, 0xFF102030},
    {"alpha 0 with the flag leaves the destination", k32, Form::Alpha, 0x00102030, 0, 1, 0, 1, kNoTint, 0, 0, -1,
     0x00555555, 0x00555555},
    {"alpha 255 without the flag: 200 over 100 gives 199", k32, Form::Alpha, 0xFFC8C8C8, 0, 1, 0, 0, kNoTint, 0, 0,
     -1, 0x33646464, 0x33C7C7C7},
    {"alpha 0 without the flag leaves the destination", k32, Form::Alpha, 0x00C8C8C8, 0, 1, 0, 0, kNoTint, 0, 0, -1,
     0x33646464, 0x33646464},
    {"no transparency data: alpha 255 weighted as without the flag", k32, Form::Alpha, 0xFFC8C8C8, 0, 0, 0, 1,
     kNoTint, 0, 0, -1, 0x33646464, 0x33C7C7C7},
    {"blend weight 0 leaves the destination", k32, Form::Direct, 0x00FFFFFF, 0, 0, 0, 0, kNoTint, 0, 0, 0,
     0x00000000, 0x00000000},
    {"blend weight 255: 255 over 0 gives 254", k32, Form::Direct, 0x00FFFFFF, 0, 0, 0, 0, kNoTint, 0, 0, 255,
     0x00000000, 0x00FEFEFE},
    {"blend weight 255: 0 over 255 gives 0", k32, Form::Direct, 0x00000000, 0, 0, 0, 0, kNoTint, 0, 0, 255,
     0x00FFFFFF, 0x00000000},
    {"both weights 255: 255 over 0 gives 253", k32, Form::Alpha, 0xFFFFFFFF, 0, 0, 0, 0, kNoTint, 0, 0, 255,
     0x00000000, 0x00FDFDFD},
    {"both weights 255: 0 over 255 gives 1", k32, Form::Alpha, 0xFF000000, 0, 0, 0, 0, kNoTint, 0, 0, 255,
     0x00FFFFFF, 0x00010101},
    {"16-bit tint: red 31 and green 63 under 128 give 15 and 31", k16, Form::Direct, 0xFFFF, 0, 0, 0, 0, 0x808080, 0,
     0, -1, 0, (15u << 11) | (31u << 5) | 15u},
    {"16-bit palette entry is one word", k16, Form::Palette, 5, 0x07E0, 0, 0, 0, kNoTint, 0, 0, -1, 0x001F, 0x07E0},
    {"16-bit alpha 255 with the flag gives the colour word", k16, Form::Alpha, 0x00FFF800, 0, 1, 0, 1, kNoTint, 0, 0,
     -1, 0x001F, 0xF800},
    {"16-bit alpha 128 weights red 31 over 0 to 15", k16, Form::Alpha, 0x0080F800, 0, 0, 0, 0, kNoTint, 0, 0, -1,
     0x0000, 15u << 11},
    {"copy ignores the parameter", k32, Form::Direct, 0x00102030, 0, 0, 0, 0, kNoTint, 0, 3, -1, 0x55555555,
     0x00102030},
    {"alpha mode at 255 is the copy", k32, Form::Direct, 0x00102030, 0, 0, 0, 0, kNoTint, 1, 255, -1, 0x55555555,
     0x00102030},
};

TEST(RotateBlitTest, CopyDrawingGivesTheWorkedValues) {
  DrawStateScope state;
  // Each case sets its own key, clip, tint and blend, and its ramp entry when it uses one, so the
  // order of the table does not matter.
  for (const CopyCase& c : kCopyCases) EXPECT_EQ(DrawCopyCase(c), c.expected) << c.what;
}

// Where the triangle's modes part from the image blits', the rotated blit
// draws as the triangle: subtracting a palette source at parameter 0 still
// rewrites the pixel (the packed subtraction drops the fourth byte and
// sets the low bits of green and red), and multiplying by a texel of alpha
// 0 blackens it, with the transparency flag too.
const CopyCase kTriangleRuleCases[] = {
    {"subtract palette at parameter 0 still rewrites", k32, Form::Palette, 3, 0x00FFFFFF, 0, 0, 0, kNoTint, 3, 0,
     -1, 0x80808080, 0x00818180},
    {"subtract palette at parameter 0, black", k32, Form::Palette, 3, 0x00FFFFFF, 0, 0, 0, kNoTint, 3, 0, -1,
     0x00000000, 0x00010100},
    {"subtract direct at parameter 0 draws nothing", k32, Form::Direct, 0x00FFFFFF, 0, 0, 0, 0, kNoTint, 3, 0, -1,
     0x80808080, 0x80808080},
    {"multiply blackens alpha 0 with the flag", k32, Form::Alpha, 0x00FFFFFF, 0, 1, 0, 1, kNoTint, 4, 128, -1,
     0x55808080, 0x55000000},
    {"multiply blackens alpha 0 without the flag", k32, Form::Alpha, 0x00FFFFFF, 0, 1, 0, 0, kNoTint, 4, 128, -1,
     0x55808080, 0x55000000},
    {"16-bit multiply blackens alpha 0 with the flag", k16, Form::Alpha, 0x0000FFFF, 0, 1, 0, 1, kNoTint, 4, 128, -1,
     0xFFFF, 0x0000},
    {"alpha blend still skips alpha 0 with the flag", k32, Form::Alpha, 0x00FFFFFF, 0, 1, 0, 1, kNoTint, 1, 128, -1,
     0x55808080, 0x55808080},
};

TEST(RotateBlitTest, SubtractAndMultiplyDrawAsTheTriangle) {
  DrawStateScope state;
  // Runs through the same DrawCopyCase as the copy table; only the modes differ, 3 for
  // subtracting, 4 for multiplying and 1 for the alpha blend that serves as contrast.
  for (const CopyCase& c : kTriangleRuleCases) EXPECT_EQ(DrawCopyCase(c), c.expected) << c.what;
}

// A white 256x1 source over black through a blend graph holding 0..255:
// the ramp of a border parameter over the whole range moves the visible
// edge along the graph.
TEST(RotateBlitTest, BlendGraphWeightsFollowTheRamp) {
  DrawStateScope state;
  OwnedMemImg source, weight, destination, model;
  Create(&source, kMemImgKind32, Form::Direct, 256, 1);
  Create(&weight, kMemImgKindByte, Form::Direct, 256, 1);
  Create(&destination, kMemImgKind32, Form::Direct, 256, 1);
  Create(&model, kMemImgKind32, Form::Direct, 256, 1);
  MemImgClearRect(source.get(), nullptr, 0x00FFFFFF);
  // Column i holds weight i, so each ramp entry can be read back from one destination pixel.
  for (int i = 0; i < 256; ++i) weight->pixels[i] = static_cast<std::uint8_t>(i);
  SetClip(0, 0, 256, 1);
  for (const int parameter : {0, 128, 255}) {
    MemImgSetBlendGraphRamp(parameter, 255);
    // Gives 0, 256 and 510 for the three parameters.
    const int shift = parameter * 512 / 256;  // the ramp's offset over a range of 256
    MemImgClearRect(destination.get(), nullptr, 0);
    // 128 is half the source's width, so source column i falls on destination column i.
    Rotate(destination.get(), source.get(), 128, 0, 0.0f, 1.0f, 1.0f, 0, weight.get());
    for (int i = 0; i < 256; ++i) {
      // At parameter 0 every column clamps to 255 and the source shows everywhere. At 128 the
      // weight is i itself. At 255 it is i - 254, which leaves only column 255 with a weight, of
      // 1.
      const int w = std::clamp(i + 256 - shift, 0, 255);
      // White over black leaves just the source's share: weight 255 gives 254, and weight 1 gives
      // 0 after rounding down.
      const std::uint32_t channel = static_cast<std::uint32_t>(255 * w / 256);
      ASSERT_EQ(At(destination.get(), i, 0), channel * 0x010101u) << parameter << " at " << i;
    }
  }
  // A narrow ramp, against the plain model.
  MemImgSetBlendGraphRamp(100, 15);
  // Three different channel values make a mix-up of red, green and blue visible, which white over
  // black could not show.
  MemImgClearRect(destination.get(), nullptr, 0x00204060);
  MemImgClearRect(model.get(), nullptr, 0x00204060);
  Rotate(destination.get(), source.get(), 128, 0, 0.0f, 1.0f, 1.0f, 0, weight.get());
  blit_reference::RotateBlit(model.get(), source.get(), 128, 0, 0.0f, 1.0f, 1.0f, 0, 0, 0, weight.get());
  EXPECT_EQ(Bytes(destination.get()), Bytes(model.get()));
}

// ---- Flat colour -------------------------------------------------------------

// A one-pixel flat triangle in copy mode.
std::uint32_t FlatPixel(int kind, std::uint32_t colour) {
  // The null source makes this a flat drawing, so the pixel comes from `colour`. The background
  // 0x5555 is none of the expected values, so a triangle that draws nothing fails too.
  OwnedMemImg destination;
  Create(&destination, kind, Form::Direct, 1, 1);
  MemImgClearRect(destination.get(), nullptr, 0x5555);
  SetClip(0, 0, 1, 1);
  const MemImgTriangleVertex v[3] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}};
  MemImgDrawTriangle(destination.get(), nullptr, v, 0, nullptr, colour);
  return At(destination.get(), 0, 0);
}

TEST(FlatColourTest, TintIsAppliedOnceAndA16BitColourIsMasked) {
  DrawStateScope state;
  // Under tint 0x808080 the channels 0x34, 0x56 and 0x78 become 0x1A, 0x2B and 0x3C while the top
  // byte 0x12 stays. A second tinting would take 0x1A down to 0x0D, so the table also shows that
  // it is applied once.
  const struct {
    int kind;
    std::uint32_t tint, colour, expected;
  } cases[] = {
      {k32, kNoTint, 0x12345678, 0x12345678},
      {k32, 0x808080, 0x12345678, 0x121A2B3C},
      {k16, kNoTint, 0xF81F, 0xF81F},
      {k16, 0x808080, 0xFFFF, (15u << 11) | (31u << 5) | 15u},
      // Bits 16-31 of a 16-bit colour are not part of it.
      {k16, 0x808080, 0xFFFFF800, 15u << 11},
      {k16, kNoTint, 0xABCD1234, 0x1234},
  };
  for (const auto& c : cases) {
    // Set anew for each case because the tint stays in the global draw state between drawings.
    MemImgSetTint(c.tint);
    EXPECT_EQ(FlatPixel(c.kind, c.colour), c.expected) << std::hex << c.colour << " tint " << c.tint;
  }
}

}  // namespace
}  // namespace blit_test
