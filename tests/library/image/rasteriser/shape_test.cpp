// The one-colour shapes' conventions (what a covered pixel becomes under
// each mode, the tint, refused destinations), the filled rectangle and the
// line, with their coverage drawn as text pictures.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/image/rasteriser/RzMemImgShapes.h"
#include "library/image/rasteriser/RzMemImgTriangle.h"
#include "tests/library/image/rasteriser/blit_test_support.h"
#include "tests/library/image/rasteriser/shape_test_support.h"

namespace blit_test {
namespace {

using namespace RuZiv;
using Rows = std::vector<std::string>;

// Each shape routine drawing exactly the pixel (0, 0) of the image.
const struct OnePixelShape {
  const char* name;
  void (*draw)(MEMIMG*, std::uint32_t);
} kOnePixelShapes[] = {
    {"fill", [](MEMIMG* d, std::uint32_t c) { MemImgFillRect(d, nullptr, c); }},
    {"line", [](MEMIMG* d, std::uint32_t c) { MemImgDrawLine(d, 0, 0, 1, 0, c); }},
    {"filled circle", [](MEMIMG* d, std::uint32_t c) { MemImgDrawCircle(d, 0, 0, 0, c, 1, 0, 0); }},
    {"outline oval", [](MEMIMG* d, std::uint32_t c) { MemImgDrawOval(d, 1, 0, 1, 1, c, 0, 0, 0); }},
};

struct ShapePixelCase {
  const char* name;
  int kind, mode, parameter;
  std::uint32_t tint, destination, colour, expected;
};

// What one covered pixel becomes, worked out by hand from the modes'
// formulas; every shape routine gives the same.
TEST(MemImgShapes, ApplyTheModesOncePerPixel) {
  DrawStateScope scope;
  constexpr int k32 = kMemImgKind32, k16 = kMemImgKind16;
  constexpr std::uint32_t none = 0xFFFFFF;
  const ShapePixelCase cases[] = {
      {"copy writes the fourth byte", k32, 0, 0, none, 0x11223344, 0xAABBCCDD, 0xAABBCCDD},
      {"alpha 255 is a copy", k32, 1, 255, none, 0x11223344, 0xAABBCCDD, 0xAABBCCDD},
      {"alpha 0 draws nothing", k32, 1, 0, none, 0x11223344, 0xAABBCCDD, 0x11223344},
      {"alpha 128 keeps the fourth byte", k32, 1, 128, none, 0xFF000000, 0x00FF8040, 0xFF7F4020},
      {"add saturates blue into green's low bit", k32, 2, 255, none, 0x000000FF, 0x00000001, 0x000001FF},
      {"add at 0 draws nothing", k32, 2, 0, none, 0x11223344, 0x00FFFFFF, 0x11223344},
      {"subtract keeps the guard bits", k32, 3, 255, none, 0x00808080, 0x00808080, 0x00010100},
      {"subtract at 0 draws nothing", k32, 3, 0, none, 0x11223344, 0x00FFFFFF, 0x11223344},
      {"multiply divides by 256", k32, 4, 255, none, 0x00FFFFFF, 0x00FFFFFF, 0x00FEFEFE},
      {"multiply at 0 still multiplies", k32, 4, 0, none, 0x00FFFFFF, 0x00FFFFFF, 0x00FEFEFE},
      {"mode 5 draws nothing", k32, 5, 255, none, 0x11223344, 0, 0x11223344},
      {"mode 9 draws nothing", k32, 9, 255, none, 0x11223344, 0, 0x11223344},
      {"mode 12 draws nothing", k32, 12, 255, none, 0x11223344, 0, 0x11223344},
      {"mode -1 draws nothing", k32, -1, 255, none, 0x11223344, 0, 0x11223344},
      {"inverse", k32, 10, 128, none, 0x00000000, 0x000000FF, 0x007F7F00},
      {"inverse at 0 leaves the pixel", k32, 10, 0, none, 0x11223344, 0x000000FF, 0x11223344},
      {"multiply with alpha", k32, 11, 128, none, 0x00FFFFFF, 0x00808080, 0x00BFBFBF},
      {"tint halves the colour in copy mode", k32, 0, 255, 0x808080, 0, 0x12FFFFFF, 0x127F7F7F},
      {"white tint with any fourth byte", k32, 0, 255, 0xAAFFFFFF, 0, 0x00123456, 0x00123456},
      {"5-6-5 subtract", k16, 3, 255, none, 0x8410, 0x8410, 0x0800},
      {"5-6-5 alpha 128 towards 31", k16, 1, 128, none, 0x0000, 0x001F, 0x000F},
      {"5-6-5 alpha 128 towards 0", k16, 1, 128, none, 0x001F, 0x0000, 0x0010},
      {"5-6-5 multiply divides by the field's size", k16, 4, 255, none, 0xFFFF, 0xFFFF, 0xF7DE},
      {"5-6-5 copy takes the low 16 bits", k16, 0, 255, none, 0, 0xABCD1234, 0x1234},
      {"5-6-5 tint", k16, 0, 255, 0x808080, 0, 0xFFFF, 0x7BEF},
  };
  for (const auto& shape : kOnePixelShapes) {
    for (const ShapePixelCase& c : cases) {
      OwnedMemImg image;
      Create(&image, c.kind, Form::Direct, 2, 1);
      MemImgClearRect(image.get(), nullptr, c.destination);
      SetClip(0, 0, 1, 1);
      MemImgSetBlend(c.mode, c.parameter);
      MemImgSetTint(c.tint);
      shape.draw(image.get(), c.colour);
      const std::uint32_t got = c.kind == kMemImgKind32 ? LoadPixel32(PixelAt(image.get(), 0, 0))
                                                        : LoadPixel16(PixelAt(image.get(), 0, 0));
      EXPECT_EQ(got, c.expected) << shape.name << ": " << c.name;
    }
  }
}

// Each one-colour drawing tints by its own rule: the shapes by (c x t) >> 8
// per channel, the flat triangle as a tinted source pixel of a blit is, by
// c x t / 255 rounded down. Both rules are worked out here channel by
// channel; the cases are chosen where the two differ (a tint channel of 255
// keeps the triangle's channel whole and takes a level off the shapes').
TEST(MemImgShapes, TintByTheirOwnRuleBesideTheFlatTriangle) {
  DrawStateScope scope;
  const struct {
    const char* name;
    int kind;
    std::uint32_t tint, colour;
  } cases[] = {
      {"the halving tint", kMemImgKind32, 0x808080, 0x12FFFFFF},
      {"red whole beside a halved green", kMemImgKind32, 0xFF8040, 0xAAFFFFFF},
      {"one channel a step short of whole", kMemImgKind32, 0xFFFFFE, 0x00FFFFFF},
      {"uneven channels", kMemImgKind32, 0x7F01C8, 0x0064C8FA},
      {"5-6-5 red whole", kMemImgKind16, 0xFF8040, 0xFFFF},
      {"5-6-5 uneven", kMemImgKind16, 0x33CCFE, 0xA5D3},
  };
  // The colour with each channel (5-6-5: each field as it is) replaced by
  // rule(channel, tint channel); the fourth byte of a 32-bit colour stays.
  const auto tinted = [](int kind, std::uint32_t colour, std::uint32_t tint,
                         std::uint32_t (*rule)(std::uint32_t, std::uint32_t)) {
    const bool wide = kind == kMemImgKind32;
    const int shifts[3] = {0, wide ? 8 : 5, wide ? 16 : 11};
    const std::uint32_t masks[3] = {wide ? 0xFFu : 0x1Fu, wide ? 0xFFu : 0x3Fu, wide ? 0xFFu : 0x1Fu};
    std::uint32_t out = wide ? colour & 0xFF000000 : 0;
    for (int c = 0; c < 3; ++c)
      out |= rule(colour >> shifts[c] & masks[c], tint >> (8 * c) & 0xFF) << shifts[c];
    return out;
  };
  const auto shifted = [](std::uint32_t c, std::uint32_t t) { return c * t >> 8; };
  const auto divided = [](std::uint32_t c, std::uint32_t t) { return c * t / 255; };
  const auto drawn = [](int kind, std::uint32_t tint, const std::function<void(MEMIMG*)>& draw) {
    OwnedMemImg image;
    Create(&image, kind, Form::Direct, 2, 1);
    MemImgClearRect(image.get(), nullptr, 0);
    SetClip(0, 0, 1, 1);
    MemImgSetBlend(0, 255);
    MemImgSetTint(tint);
    draw(image.get());
    return kind == kMemImgKind32 ? LoadPixel32(PixelAt(image.get(), 0, 0))
                                 : LoadPixel16(PixelAt(image.get(), 0, 0));
  };
  for (const auto& c : cases) {
    const std::uint32_t byShift = tinted(c.kind, c.colour, c.tint, shifted);
    const std::uint32_t byTable = tinted(c.kind, c.colour, c.tint, divided);
    ASSERT_NE(byShift, byTable) << c.name << ": the rules agree here";
    for (const auto& shape : kOnePixelShapes) {
      EXPECT_EQ(drawn(c.kind, c.tint, [&](MEMIMG* d) { shape.draw(d, c.colour); }), byShift)
          << shape.name << ": " << c.name;
    }
    const MemImgTriangleVertex pixel[3] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}};
    EXPECT_EQ(drawn(c.kind, c.tint,
                    [&](MEMIMG* d) { MemImgDrawTriangle(d, nullptr, pixel, 0, nullptr, c.colour); }),
              byTable)
        << "flat triangle: " << c.name;
  }
}

// 8- and 16-bit single-channel images and palette images are left alone
// by every shape; the fill leaves alpha images alone too.
TEST(MemImgShapes, LeaveImagesTheyDoNotDraw) {
  DrawStateScope scope;
  struct Refused {
    int kind;
    Form form;
  };
  for (const Refused r : {Refused{kMemImgKindByte, Form::Direct}, Refused{kMemImgKindWord, Form::Direct},
                          Refused{kMemImgKind32, Form::Palette}, Refused{kMemImgKind16, Form::Palette}}) {
    for (const auto& shape : kOnePixelShapes) {
      OwnedMemImg image;
      Create(&image, r.kind, r.form, 4, 4);
      MemImgClearRect(image.get(), nullptr, 0x5A);
      const std::vector<std::uint8_t> before = Bytes(image.get());
      SetClip(0, 0, 4, 4);
      shape.draw(image.get(), 0xFFFFFFFF);
      EXPECT_EQ(Bytes(image.get()), before) << shape.name << " kind " << r.kind;
    }
  }
  OwnedMemImg alpha;
  Create(&alpha, kMemImgKind32, Form::Alpha, 4, 4);
  MemImgClearRect(alpha.get(), nullptr, 0x5A);
  const std::vector<std::uint8_t> before = Bytes(alpha.get());
  SetClip(0, 0, 4, 4);
  MemImgFillRect(alpha.get(), nullptr, 0xFFFFFFFF);
  EXPECT_EQ(Bytes(alpha.get()), before);
}

struct FillCase {
  const char* name;
  win32::RECT clip;
  bool whole;
  win32::RECT rect;
  Rows picture;
};

TEST(MemImgFillRect, FillsTheRectangleInsideTheClip) {
  DrawStateScope scope;
  const FillCase cases[] = {
      {"whole image, cut to the clip", {1, 1, 5, 3}, true, {}, {"......", ".1111.", ".1111.", "......"}},
      {"zero width", {0, 0, 6, 4}, false, {2, 0, 2, 4}, {"......", "......", "......", "......"}},
      {"one pixel", {0, 0, 6, 4}, false, {2, 1, 3, 2}, {"......", "..1...", "......", "......"}},
      {"corners swapped", {0, 0, 6, 4}, false, {5, 3, 1, 1}, {"......", ".1111.", ".1111.", "......"}},
      {"reaching past the clip",
       {0, 0, 4, 3},
       false,
       {-9, 1, 99, 99},
       {"......", "1111..", "1111..", "......"}},
      {"wholly outside the clip",
       {0, 0, 3, 2},
       false,
       {3, 2, 6, 4},
       {"......", "......", "......", "......"}},
  };
  for (const FillCase& c : cases) {
    const Rows got = Picture(
        6, 4, [&](MEMIMG* d) { MemImgFillRect(d, c.whole ? nullptr : &c.rect, 1); }, &c.clip);
    EXPECT_EQ(got, c.picture) << c.name;
  }
}

// Copy mode writes the colour's fourth byte; alpha 128 leaves it.
TEST(MemImgFillRect, CopyWritesTheFourthByteAndAlphaKeepsIt) {
  DrawStateScope scope;
  OwnedMemImg image;
  Create(&image, kMemImgKind32, Form::Direct, 3, 2);
  SetClip(0, 0, 3, 2);
  MemImgClearRect(image.get(), nullptr, 0x77000000);
  MemImgFillRect(image.get(), nullptr, 0x12345678);
  EXPECT_EQ(LoadPixel32(PixelAt(image.get(), 2, 1)), 0x12345678u);
  MemImgClearRect(image.get(), nullptr, 0x77102030);
  MemImgSetBlend(1, 128);
  MemImgFillRect(image.get(), nullptr, 0x12FFFFFF);
  EXPECT_EQ(LoadPixel32(PixelAt(image.get(), 2, 1)), 0x77000000u | ((0x10 * 128 + 255 * 128) >> 8) << 16 |
                                                         ((0x20 * 128 + 255 * 128) >> 8) << 8 |
                                                         ((0x30 * 128 + 255 * 128) >> 8));
}

struct LineCase {
  const char* name;
  std::vector<MemImgLineRecord> lines;
  Rows picture;
};

// Lines in every octant, level and upright, of one pixel and none; the
// start is drawn, the end is not.
TEST(MemImgDrawLine, CoversThePixelsTheErrorTermGives) {
  DrawStateScope scope;
  const LineCase cases[] = {
      {"end equals start", {{3, 2, 3, 2, 1, 0}}, {".......", ".......", ".......", ".......", "......."}},
      {"single pixel", {{3, 2, 4, 2, 1, 0}}, {".......", ".......", "...1...", ".......", "......."}},
      {"level", {{0, 1, 7, 1, 1, 0}}, {".......", "1111111", ".......", ".......", "......."}},
      {"upright, upwards", {{5, 4, 5, 0, 1, 0}}, {".......", ".....1.", ".....1.", ".....1.", ".....1."}},
      {"x-major, error from half",
       {{0, 0, 4, 2, 1, 0}},
       {"1......", ".11....", "...1...", ".......", "......."}},
      {"diagonal takes the x-major branch",
       {{0, 0, 3, 3, 1, 0}},
       {"1......", ".1.....", "..1....", ".......", "......."}},
      // From the centre (3, 2) into all eight octants: each line starts
      // there, so the centre is blended eight times, and the pixels next to
      // it by the two lines of a quadrant.
      {"octants",
       {{3, 2, 7, 3, 1, 0},
        {3, 2, 4, 5, 1, 0},
        {3, 2, 2, 5, 1, 0},
        {3, 2, -1, 3, 1, 0},
        {3, 2, -1, 1, 1, 0},
        {3, 2, 2, -1, 1, 0},
        {3, 2, 4, -1, 1, 0},
        {3, 2, 7, 1, 1, 0}},
       {"..1.1..", "11.2.11", "..282..", "11.2.11", "..1.1.."}},
  };
  for (const LineCase& c : cases) {
    const Rows got = Picture(7, 5, [&](MEMIMG* d) {
      MemImgDrawLines(d, c.lines.data(), static_cast<std::int32_t>(c.lines.size()));
    });
    EXPECT_EQ(got, c.picture) << c.name;
  }
}

// A triangle's outline as a list of three lines, each starting where the
// last ended: every corner is drawn once, by the line that starts there;
// the sixth field changes nothing.
TEST(MemImgDrawLine, ListDrawsTheRecordsInOrderSharingTheirEnds) {
  DrawStateScope scope;
  const MemImgLineRecord outline[3] = {{0, 0, 6, 0, 1, 77}, {6, 0, 0, 4, 1, -5}, {0, 4, 0, 0, 1, 0}};
  const Rows expected = {"1111111", "1...11.", "1..1...", "111....", "1......"};
  EXPECT_EQ(Picture(7, 5, [&](MEMIMG* d) { MemImgDrawLines(d, outline, 3); }), expected);
  EXPECT_EQ(Picture(7, 5, [&](MEMIMG* d) { MemImgDrawLines(d, outline, 0); }), Picture(7, 5, [](MEMIMG*) {}));
}

// Clipping by the line's equation: the visible part only, never a pixel
// outside the clip rectangle (an image larger than the clip shows any).
TEST(MemImgDrawLine, DrawsOnlyInsideTheClip) {
  DrawStateScope scope;
  const win32::RECT clip{0, 0, 100, 100};
  auto count = [](const Rows& rows, int row) {
    int n = 0;
    for (char ch : rows[row]) n += ch == '.' ? 0 : 1;
    return n;
  };
  const Rows level = Picture(
      110, 110, [](MEMIMG* d) { MemImgDrawLine(d, -50, 10, 150, 10, 1); }, &clip);
  EXPECT_EQ(level[10], std::string(100, '1') + std::string(10, '.'));
  const Rows upright = Picture(
      110, 110, [](MEMIMG* d) { MemImgDrawLine(d, 10, 120, 10, -20, 1); }, &clip);
  for (int y = 0; y < 110; ++y) EXPECT_EQ(upright[y][10], y < 100 ? '1' : '.') << y;
  // The end moved to (100, 100): the error term reaches row 100 first.
  const Rows slanted = Picture(
      110, 110, [](MEMIMG* d) { MemImgDrawLine(d, 0, 95, 200, 105, 1); }, &clip);
  EXPECT_EQ(count(slanted, 100), 0);
  int drawn = 0;
  for (int y = 0; y < 110; ++y) drawn += count(slanted, y);
  EXPECT_EQ(drawn, 90);
  for (const MemImgLineRecord& outside :
       {MemImgLineRecord{-9, 5, -1, 50, 1, 0}, MemImgLineRecord{100, 5, 140, 9, 1, 0},
        MemImgLineRecord{5, -9, 50, -1, 1, 0}, MemImgLineRecord{5, 100, 9, 300, 1, 0}}) {
    const Rows none = Picture(
        110, 110, [&](MEMIMG* d) { MemImgDrawLines(d, &outside, 1); }, &clip);
    EXPECT_EQ(none, Picture(110, 110, [](MEMIMG*) {})) << outside.x1 << "," << outside.y1;
  }
  // A span handed over as (left, y) to (right + 1, y) covers left to right.
  const Rows span = Picture(8, 2, [](MEMIMG* d) { MemImgDrawLine(d, 2, 1, 6, 1, 1); });
  EXPECT_EQ(span[1], "..1111..");
}

// Far ends (beyond what 32-bit products of the coordinates hold) clip
// without overflow.
TEST(MemImgDrawLine, ClipsFarEndsWithoutOverflow) {
  DrawStateScope scope;
  const Rows got = Picture(6, 3, [](MEMIMG* d) { MemImgDrawLine(d, INT32_MIN, 1, INT32_MAX, 1, 1); });
  EXPECT_EQ(got, (Rows{"......", "111111", "......"}));
  const Rows steep = Picture(6, 3, [](MEMIMG* d) { MemImgDrawLine(d, 2, INT32_MIN, 3, INT32_MAX, 1); });
  EXPECT_EQ(steep, Picture(6, 3, [](MEMIMG* d) { MemImgDrawLine(d, 2, 0, 2, 3, 1); }));
}

}  // namespace
}  // namespace blit_test
