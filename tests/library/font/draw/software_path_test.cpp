// The software drawing paths behind the public drawing calls: direct
// writing against drawing through a work image, the key colour, scaling
// against a nearest-pixel reference worked out from the path's rule,
// rotation about the centre, the state put back afterwards, and -1 when a
// path cannot draw.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "library/font/RzFont_Internal.h"
#include "library/font/draw/RzFontSoftwarePath.h"
#include "tests/library/font/draw/software_fixture.h"

namespace {

using namespace RuZiv;
using font_test::kScreenHeight;
using font_test::kScreenWidth;

using font_test::kWhite;
constexpr std::uint32_t kRed = 0xFF0000;

class SoftwarePathTest : public font_test::SoftwareTextTest {
 protected:
  // The screen after drawing `text` at (x, y) with the given blend on a
  // black screen.
  std::vector<std::uint32_t> DrawnWith(int blendMode, int blendParam, int handle, const char16_t* text, int x,
                                       int y, std::uint32_t colour, std::uint32_t edge, int vertical) {
    ClearScreen();
    SetBlend(blendMode, blendParam);
    EXPECT_EQ(Font_DrawStringWide(x, y, text, -1, colour, handle, edge, vertical), 0);
    SetBlend(kBlendNone, 255);
    return Pixels();
  }
};

// Adding onto black gives the text's own colours, so a draw through the
// work image must leave exactly the pixels a direct write leaves.
TEST_F(SoftwarePathTest, TheWorkImageDrawsWhatDirectWritingDraws) {
  struct Case {
    const char* name;
    FontType type;
    const char16_t* text;
    int vertical;
    int tint;
    int italic;
  };
  const Case cases[] = {
      {"horizontal", 0, u"Ag日本", 0, 255, 0},
      {"two vertical columns", 0, u"日本\n語x", 1, 255, 0},
      {"edged", 1, u"Ag日", 0, 255, 0},
      {"tinted", 0, u"Ag日", 0, 128, 0},
      // The slant of the last glyph reaches beyond its advance.
      {"italic", 0, u"AfW", 0, 255, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int handle = MakeFont(c.type, 16, 2, c.italic);
    SetTint(c.tint, c.tint, c.tint);
    const auto direct = DrawnWith(kBlendNone, 255, handle, c.text, 40, 20, kWhite, 0x00FF00, c.vertical);
    const auto throughImage = DrawnWith(kBlendAdd, 255, handle, c.text, 40, 20, kWhite, 0x00FF00, c.vertical);
    EXPECT_GT(CountNonZero(direct), 20);
    EXPECT_EQ(direct, throughImage);
    // The tint is the caller's again.
    EXPECT_EQ(g_GraphicsState.tint[0], c.tint);
    EXPECT_EQ(g_MemImgDrawState.tint & 0xFF, static_cast<std::uint32_t>(c.tint));
    SetTint(255, 255, 255);
    Font_DeleteHandle(handle);
  }
}

TEST_F(SoftwarePathTest, AlphaAt255WritesDirectlyAndAt254UsesTheWorkImage) {
  const int handle = MakeFont(0);
  MEMIMG& work = g_GraphicsState.softScreens[2];
  constexpr std::uint32_t kSentinel = 0x123456;
  MemImgClearRect(&work, nullptr, kSentinel);
  const auto direct = DrawnWith(kBlendAlpha, 255, handle, u"AB", 10, 10, kWhite, 0, 0);
  std::uint32_t corner = 0;
  std::memcpy(&corner, work.pixels, 4);
  EXPECT_EQ(corner & 0xFFFFFF, kSentinel);

  const auto blended = DrawnWith(kBlendAlpha, 254, handle, u"AB", 10, 10, kWhite, 0, 0);
  std::memcpy(&corner, work.pixels, 4);
  EXPECT_NE(corner & 0xFFFFFF, kSentinel);
  // The same pixels, each a shade darker.
  ASSERT_EQ(direct.size(), blended.size());
  for (std::size_t i = 0; i < direct.size(); ++i) {
    ASSERT_EQ(direct[i] != 0, blended[i] != 0) << i;
    if (direct[i] != 0) {
      ASSERT_LT(blended[i] & 0xFF, direct[i] & 0xFF) << i;
    }
  }
}

TEST_F(SoftwarePathTest, APlainFontInRedWithARedEdgeFindsAnotherKeyColour) {
  const int handle = MakeFont(1, 16, 2);
  MEMIMG& work = g_GraphicsState.softScreens[2];
  work.shared->transparentValue = kRed;
  const auto drawn = DrawnWith(kBlendAdd, 255, handle, u"AB", 10, 10, kRed, kRed, 0);
  EXPECT_NE(work.shared->transparentValue, kRed);
  EXPECT_GT(CountNonZero(drawn), 20);
}

TEST_F(SoftwarePathTest, AnAntialiasedFontBlendsItsCoverageThroughTheAlphaWorkImage) {
  const int handle = MakeFont(2);
  const auto drawn = DrawnWith(kBlendNone, 255, handle, u"AgW", 10, 10, kWhite, 0, 0);
  int partial = 0;
  for (std::uint32_t p : drawn) partial += (p != 0 && p != kWhite) ? 1 : 0;
  EXPECT_GT(partial, 5);
  EXPECT_EQ(g_GraphicsState.softScreens[3].shared->transparentValue, 0u);
}

// The scaled path stretches the whole screen-sized work image into
// trunc(size x rate) + 3 pixels, so destination pixel i of the stretch
// takes source pixel i x 65536 / step, step = stretched size x 65536 /
// size.
TEST_F(SoftwarePathTest, ScaledTextIsTheNearestPixelStretchOfTheWorkImage) {
  const int handle = MakeFont(0);
  const double rateX = 2.0;
  const double rateY = 1.5;
  const auto unscaled = DrawnWith(kBlendNone, 255, handle, u"Ag日", 0, 0, kWhite, 0, 0);
  const int width = Font_MeasureStringWide(u"Ag日", -1, -1, handle, 0);
  const int height = Font_GetHandleRecord(handle)->metrics.height;

  ClearScreen();
  const int x = 7;
  const int y = 5;
  ASSERT_EQ(Font_DrawStringScaledWide(x + 0.75f, y + 0.5f, rateX, rateY, u"Ag日", -1, kWhite, handle, 0, 0), 0);
  const std::int64_t stepX = (static_cast<std::int64_t>(kScreenWidth * rateX) + 3) * 65536 / kScreenWidth;
  const std::int64_t stepY = (static_cast<std::int64_t>(kScreenHeight * rateY) + 3) * 65536 / kScreenHeight;
  const int right = x + static_cast<int>(width * rateX) + 3;
  const int bottom = y + static_cast<int>(height * rateY) + 3;
  int lit = 0;
  for (int py = 0; py < kScreenHeight; ++py) {
    for (int px = 0; px < kScreenWidth; ++px) {
      std::uint32_t expected = 0;
      if (px >= x && px < right && py >= y && py < bottom) {
        const auto sx = static_cast<int>((px - x) * std::int64_t{65536} / stepX);
        const auto sy = static_cast<int>((py - y) * std::int64_t{65536} / stepY);
        expected = unscaled[static_cast<std::size_t>(sy) * kScreenWidth + sx];
      }
      lit += expected != 0 ? 1 : 0;
      ASSERT_EQ(Pixel(px, py), expected) << px << "," << py;
    }
  }
  EXPECT_GT(lit, 100);
}

TEST_F(SoftwarePathTest, RotationByNothingPutsTheCentreOnThePosition) {
  const int handle = MakeFont(0);
  const auto placed = DrawnWith(kBlendNone, 255, handle, u"Ag日", 47, 35, kWhite, 0, 0);
  ClearScreen();
  ASSERT_EQ(Font_DrawStringRotatedWide(50, 40, 1.0, 1.0, 3.0, 5.0, 0.0, kWhite, handle, 0, 0, u"Ag日", -1), 0);
  EXPECT_EQ(Pixels(), placed);
}

TEST_F(SoftwarePathTest, AHalfTurnTurnsTheTextAboutItsCentre) {
  const int handle = MakeFont(0);
  const int width = Font_MeasureStringWide(u"AB", -1, -1, handle, 0);
  const int height = Font_GetHandleRecord(handle)->metrics.height;
  const auto upright = DrawnWith(kBlendNone, 255, handle, u"AB", 60, 30, kWhite, 0, 0);
  ClearScreen();
  // The text's middle lands on (60 + w/2, 30 + h/2) in both drawings.
  ASSERT_EQ(Font_DrawStringRotatedWide(60 + width / 2, 30 + height / 2, 1.0, 1.0, width / 2.0, height / 2.0,
                                       std::numbers::pi, kWhite, handle, 0, 0, u"AB", -1),
            0);
  const auto turned = Pixels();
  EXPECT_EQ(CountNonZero(turned), CountNonZero(upright));
  // Every lit pixel has its mirror image through the middle lit (one pixel
  // of slack for the middle's rounding).
  int matched = 0;
  const int cx2 = 2 * 60 + width;
  const int cy2 = 2 * 30 + height;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      if (upright[static_cast<std::size_t>(y) * kScreenWidth + x] == 0) continue;
      for (int d = 0; d <= 1 && cx2 - x - d >= 0 && cy2 - y - d >= 0; ++d)
        if (Pixel(cx2 - x - d, cy2 - y - d) != 0) {
          ++matched;
          break;
        }
    }
  EXPECT_EQ(matched, CountNonZero(upright));
}

TEST_F(SoftwarePathTest, DrawAreaClipAndBlendAreTheCallersAfterwards) {
  const int handle = MakeFont(0);
  ASSERT_EQ(Graphics_DrawArea_Apply(5, 6, 150, 90), 0);
  SetBlend(kBlendAdd, 200);
  const win32::RECT area{5, 6, 150, 90};
  ASSERT_EQ(Font_DrawStringWide(10, 10, u"AB", -1, kWhite, handle, 0, 0), 0);
  ASSERT_EQ(Font_DrawStringScaledWide(10, 10, 2.0, 2.0, u"AB", -1, kWhite, handle, 0, 0), 0);
  ASSERT_EQ(Font_DrawStringRotatedWide(50, 50, 1.0, 1.0, 0, 0, 0.5, kWhite, handle, 0, 0, u"AB", -1), 0);
  EXPECT_EQ(g_GraphicsState.drawArea.left, area.left);
  EXPECT_EQ(g_GraphicsState.drawArea.bottom, area.bottom);
  EXPECT_EQ(g_MemImgDrawState.clipRect.top, area.top);
  EXPECT_EQ(g_MemImgDrawState.clipRect.right, area.right);
  EXPECT_EQ(g_MemImgDrawState.blendMode, kBlendAdd);
  EXPECT_EQ(g_MemImgDrawState.blendParameter, 200);
  EXPECT_EQ(g_MemImgDrawState.tint, 0xFFFFFFu);
  // Nothing outside the draw area.
  for (int x = 0; x < kScreenWidth; ++x) EXPECT_EQ(Pixel(x, 5), 0u) << x;
}

// A path that cannot draw says so: without its work image the text is not
// drawn, and the call reports -1 rather than 0.
TEST_F(SoftwarePathTest, APathWithoutItsWorkImageReportsFailure) {
  const int handle = MakeFont(0);
  MemImgRelease(&g_GraphicsState.softScreens[2]);
  SetBlend(kBlendAdd, 255);
  EXPECT_EQ(Font_DrawStringWide(10, 10, u"AB", -1, kWhite, handle, 0, 0), -1);
  EXPECT_EQ(Font_DrawStringScaledWide(10, 10, 2.0, 2.0, u"AB", -1, kWhite, handle, 0, 0), -1);
  EXPECT_EQ(Font_DrawStringRotatedWide(50, 50, 1.0, 1.0, 0, 0, 0.5, kWhite, handle, 0, 0, u"AB", -1), -1);
  EXPECT_EQ(CountNonZero(Pixels()), 0);
  // Direct writing needs no work image.
  SetBlend(kBlendNone, 255);
  EXPECT_EQ(Font_DrawStringWide(10, 10, u"AB", -1, kWhite, handle, 0, 0), 0);
  EXPECT_GT(CountNonZero(Pixels()), 0);
}

}  // namespace
