// Blended shapes drawn on the back screen by the same front-end calls on the
// software path and on Direct3D 11 (the OpenGL device, llvmpipe), each
// compared with a per-pixel model of that path's own arithmetic: the
// software rasteriser weighs with p / 256 and rounds down, tints with
// (c * t) >> 8 and adds through its packed carry-guard sum; the device
// blends in floats with the blend table's factors, tints with c * t / 255,
// and its back buffer keeps an alpha channel that the blends write too.
// Text goes through a glyph cache of 64 coverage levels in a texture on the
// device and of 16 in memory on the software path. These rules are why a
// frame of a game differs between the two paths by a little everywhere
// something is blended, and by more where an additive pass follows an
// alpha pass or where text is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "library/core/system/RzSystem.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsDrawState.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsGraph.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/prim/RzGraphicsPrimitives.h"
#include "library/graphics/screen/RzGraphicsCapture.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/formats/RzColorFormat.h"
#include "tests/library/graphics/d3d11/d3d11_start_fixture.h"
#include "tests/library/graphics/float_rgba.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

constexpr int kBlendWidth = 96;
constexpr int kBlendHeight = 40;

struct ChannelRgba {
  int c[4];  // red, green, blue, alpha (-1 when the image has none)
};
using ChannelPicture = std::vector<ChannelRgba>;

// What a path left on the screen: the read-back pixels and the colour type
// of the PNG file the screen save writes (2 RGB, 6 RGB and alpha).
struct ScreenResult {
  ChannelPicture pixels;
  int pngColourType = -1;
};

class ScreenBlendPathsTest : public D3D11StartTest {
 protected:
  ScreenResult Draw(bool hardware, const std::function<void()>& draw) {
    ScreenResult out;
    directx::SetAvailable(directx::Interface::Direct3D11, hardware);
    BaseImage_Initialize();
    Graphics_Screen_SetSize(256, 256);
    g_GraphicsScreen.colorBits = 32;
    g_GraphicsScreen.noVSyncWait = 1;
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_EQ(g_GraphicsHardware.activeApi, hardware ? kGraphicsApiD3D11 : kGraphicsApiSoftware);
    g_SystemWin.started = 1;
    EXPECT_EQ(Graphics_DrawTarget_Set(kDrawTargetBackScreen), 0);
    draw();
    Graphics_DrawState_SetBlend(kBlendNone, 255);
    Graphics_DrawState_SetTint(255, 255, 255);
    out.pixels = Pixels();
    out.pngColourType = SavedPngColourType();
    g_SystemWin.started = 0;
    Graphics_Terminate();
    BaseImage_Terminate();
    return out;
  }

 private:
  static ChannelPicture Pixels() {
    ChannelPicture out;
    const win32::RECT rect{0, 0, kBlendWidth, kBlendHeight};
    BaseImage image{};
    if (Graphics_DrawTarget_LockRead(&rect, &image, -1, -1, -1, 1, 0) < 0) return out;
    for (int y = 0; y < kBlendHeight; ++y)
      for (int x = 0; x < kBlendWidth; ++x) {
        ChannelRgba p{{0, 0, 0, -1}};
        BaseImage_GetPixel(&image, x, y, &p.c[0], &p.c[1], &p.c[2], &p.c[3]);
        if (image.format.alphaMask == 0) p.c[3] = -1;
        out.push_back(p);
      }
    Graphics_DrawTarget_Unlock();
    return out;
  }

  static int SavedPngColourType() {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "screen_blend_paths.png";
    if (Graphics_Screen_SaveRectCore(0, 0, kBlendWidth, kBlendHeight, file.string().c_str(), 2, 0, 0, -1) !=
        0)
      return -1;
    std::ifstream in(file, std::ios::binary);
    char header[26] = {};
    in.read(header, sizeof header);
    in.close();
    std::filesystem::remove(file);
    return in.gcount() == sizeof header ? static_cast<unsigned char>(header[25]) : -1;
  }
};

constexpr int kBlendBackground[3] = {33, 27, 64};

void FillBackground() {
  Graphics_DrawState_SetBlend(kBlendNone, 255);
  Graphics_Prim_FillBox(
      0, 0, kBlendWidth, kBlendHeight,
      ColorFormat_ScreenColor(kBlendBackground[0], kBlendBackground[1], kBlendBackground[2]));
}

// The software rasteriser's 32-bit alpha blend: weights p / 256, rounded down.
int SoftAlpha(int d, int c, int p) { return (d * (256 - p) + c * p) >> 8; }
// Its tint: (c * t) >> 8, so 255 under a tint of 255 becomes 254.
int SoftTint(int c, int t) { return (c * t) >> 8; }
// Its additive blend of one 0x00RRGGBB pixel: the colour scaled by
// floor(p * c / 255) per channel, then the packed sum with carry guards.
std::uint32_t SoftAddPixel(std::uint32_t d, const int colour[3], int p) {
  std::uint32_t s = 0;
  for (int k = 0; k < 3; ++k) s |= static_cast<std::uint32_t>(p * colour[k] / 255) << (16 - 8 * k);
  const std::uint32_t sum = (d & 0x00FEFEFFu) + (s & 0x00FEFEFFu);
  const std::uint32_t carry = sum & 0x01010100u;
  return ((carry - (carry >> 8)) | ((d | s) & 0x00010100u) | sum) & 0x00FFFFFFu;
}

double Level(int v) { return v / 255.0; }

int Worst(const ChannelRgba& a, const ChannelRgba& b, int channels = 3) {
  int worst = 0;
  for (int k = 0; k < channels; ++k) worst = std::max(worst, std::abs(a.c[k] - b.c[k]));
  return worst;
}

// Each strip one pixel wide in its own colour, all at alpha 150: a colour
// band as the game's gradient pictures draw it.
constexpr int kStripAlpha = 150;
int StripColour(int x, int k) {
  const int from[3] = {255, 87, 87};
  const int to[3] = {87, 87, 255};
  return from[k] + (to[k] - from[k]) * x / kBlendWidth;
}

TEST_F(ScreenBlendPathsTest, AlphaStripsFollowEachPathsOwnBlendAndTheDeviceKeepsTheBlendedAlpha) {
  const auto draw = [] {
    FillBackground();
    Graphics_DrawState_SetBlend(kBlendAlpha, kStripAlpha);
    for (int x = 0; x < kBlendWidth; ++x)
      Graphics_Prim_Box(x, 8, x + 1, 32, ColorFormat_ScreenColor(StripColour(x, 0), StripColour(x, 1), StripColour(x, 2)),
                        1);
  };
  const ScreenResult software = Draw(false, draw);
  const ScreenResult device = Draw(true, draw);
  ASSERT_EQ(software.pixels.size(), static_cast<std::size_t>(kBlendWidth * kBlendHeight));
  ASSERT_EQ(device.pixels.size(), software.pixels.size());
  const double a = kStripAlpha / 255.0;
  int softwareWrong = 0, deviceWrong = 0, beyondTwo = 0, differ = 0;
  for (int y = 0; y < kBlendHeight; ++y)
    for (int x = 0; x < kBlendWidth; ++x) {
      const bool inStrip = y >= 8 && y < 32;
      ChannelRgba soft{{0, 0, 0, -1}}, dev{{0, 0, 0, 255}};
      for (int k = 0; k < 3; ++k) {
        const int c = StripColour(x, k);
        soft.c[k] = inStrip ? SoftAlpha(kBlendBackground[k], c, kStripAlpha) : kBlendBackground[k];
        dev.c[k] = inStrip ? Unorm(Level(c) * a + Level(kBlendBackground[k]) * (1 - a)) : kBlendBackground[k];
      }
      // The blend table's alpha row of the alpha mode: SRC_ALPHA, INV_SRC_ALPHA.
      if (inStrip) dev.c[3] = Unorm(a * a + 1.0 * (1 - a));
      const ChannelRgba& s = software.pixels[static_cast<std::size_t>(y * kBlendWidth + x)];
      const ChannelRgba& d = device.pixels[static_cast<std::size_t>(y * kBlendWidth + x)];
      if (Worst(s, soft) != 0 || s.c[3] != -1) ++softwareWrong;
      if (Worst(d, dev, 4) > 1) ++deviceWrong;
      const int between = Worst(s, d);
      if (between > 0) ++differ;
      if (between > 2) ++beyondTwo;
    }
  EXPECT_EQ(softwareWrong, 0);
  EXPECT_EQ(deviceWrong, 0);
  // The paths part by a level here and there, never by more than two.
  EXPECT_GT(differ, 0);
  EXPECT_EQ(beyondTwo, 0);
  // The device's back buffer keeps the blended alpha (checked above), but
  // the window never shows it: both paths save the screen as opaque RGB.
  EXPECT_EQ(software.pngColourType, 2);
  EXPECT_EQ(device.pngColourType, 2);
}

// A filled oval tinted and blended at alpha 140, then drawn again additively
// under a second tint at the same parameter: the two passes a picture with
// a colour change makes. Every pixel inside the oval follows its path's
// model, and the paths part by more than two levels there.
TEST_F(ScreenBlendPathsTest, AnAdditivePassOverAnAlphaPassFollowsEachPathsOwnArithmetic) {
  constexpr int kP = 140;
  constexpr int kFirstTint[3] = {255, 255, 153};
  constexpr int kSecondTint[3] = {153, 76, 0};
  constexpr int kCx = 48, kCy = 20, kRx = 40, kRy = 16;
  const auto draw = [&] {
    FillBackground();
    Graphics_DrawState_SetBlend(kBlendAlpha, kP);
    Graphics_DrawState_SetTint(kFirstTint[0], kFirstTint[1], kFirstTint[2]);
    Graphics_Prim_Oval(kCx, kCy, kRx, kRy, ColorFormat_ScreenColor(255, 255, 255), 1, 1);
    Graphics_DrawState_SetTint(kSecondTint[0], kSecondTint[1], kSecondTint[2]);
    Graphics_DrawState_SetBlend(kBlendAdd, kP);
    Graphics_Prim_Oval(kCx, kCy, kRx, kRy, ColorFormat_ScreenColor(255, 255, 255), 1, 1);
  };
  const ScreenResult software = Draw(false, draw);
  const ScreenResult device = Draw(true, draw);
  ASSERT_EQ(software.pixels.size(), static_cast<std::size_t>(kBlendWidth * kBlendHeight));
  ASSERT_EQ(device.pixels.size(), software.pixels.size());

  ChannelRgba soft{{0, 0, 0, -1}}, dev{{0, 0, 0, 0}};
  {
    int once[3], added[3];
    std::uint32_t pixel = 0;
    for (int k = 0; k < 3; ++k) {
      once[k] = SoftAlpha(kBlendBackground[k], SoftTint(255, kFirstTint[k]), kP);
      added[k] = SoftTint(255, kSecondTint[k]);
      pixel |= static_cast<std::uint32_t>(once[k]) << (16 - 8 * k);
    }
    pixel = SoftAddPixel(pixel, added, kP);
    for (int k = 0; k < 3; ++k) soft.c[k] = static_cast<int>(pixel >> (16 - 8 * k) & 0xFF);
    const double a = kP / 255.0;
    for (int k = 0; k < 3; ++k) {
      // Shape colours are the draw colour times the tint / 255, truncated.
      const int first = 255 * kFirstTint[k] / 255;
      const int second = 255 * kSecondTint[k] / 255;
      const int stored = Unorm(Level(first) * a + Level(kBlendBackground[k]) * (1 - a));
      dev.c[k] = Unorm(Level(stored) + Level(second) * a);  // mode 2: SRC_ALPHA, ONE
    }
  }
  // The oval's inner box, well away from its stepped edge.
  int inside = 0, softwareWrong = 0, deviceWrong = 0, worstBetween = 0;
  for (int y = kCy - kRy / 2; y <= kCy + kRy / 2; ++y)
    for (int x = kCx - kRx / 2; x <= kCx + kRx / 2; ++x) {
      const ChannelRgba& s = software.pixels[static_cast<std::size_t>(y * kBlendWidth + x)];
      const ChannelRgba& d = device.pixels[static_cast<std::size_t>(y * kBlendWidth + x)];
      ++inside;
      if (Worst(s, soft) != 0) ++softwareWrong;
      if (Worst(d, dev) > 1) ++deviceWrong;
      worstBetween = std::max(worstBetween, Worst(s, d));
    }
  EXPECT_EQ(softwareWrong, 0) << "software model " << soft.c[0] << "," << soft.c[1] << "," << soft.c[2];
  EXPECT_EQ(deviceWrong, 0) << "device model " << dev.c[0] << "," << dev.c[1] << "," << dev.c[2];
  EXPECT_GT(inside, 500);
  // 254 for 255 under the software tint, the floor of p / 256 and the
  // packed sum's guard bits add up to more than two levels.
  EXPECT_GT(Worst(soft, dev), 2);
  EXPECT_EQ(worstBetween, Worst(soft, dev));
}

// White text of an 8 x 8 supersampled font over a dark ground. The device's
// texture cache holds alpha 4 (v - 1) for a coverage of v = 1 to 64 out of
// 64; the memory cache holds v / 4 - 1 (nothing below 4), drawn at alpha
// 16 times that. Each device pixel therefore names the coverage, from which
// the software pixel follows; full coverage gives alpha 252 against 240.
TEST_F(ScreenBlendPathsTest, TextCoverageIsSixtyFourLevelsOnTheDeviceAndSixteenInMemory) {
  const auto draw = [] {
    FillBackground();
    const FontCreateSettings settings{0, 0};
    const int font = Font_CreateHandleFromFace(&settings, u"IPAGothic", 24, 4, 34, 0, 0, 0, -1, 0);
    ASSERT_GE(font, 0);
    EXPECT_EQ(Font_DrawStringWide(4, 6, u"Sa\u25A0", -1, ColorFormat_ScreenColor(255, 255, 255), font, 0, 0), 0);
    Font_DeleteHandle(font);
  };
  const ScreenResult software = Draw(false, draw);
  const ScreenResult device = Draw(true, draw);
  ASSERT_EQ(software.pixels.size(), static_cast<std::size_t>(kBlendWidth * kBlendHeight));
  ASSERT_EQ(device.pixels.size(), software.pixels.size());
  // Red: 33 under white, a step of 3.48 per device level.
  const int d = kBlendBackground[0];
  int covered = 0, full = 0, beyondModel = 0, unexplained = 0;
  std::string first;
  for (std::size_t i = 0; i < device.pixels.size(); ++i) {
    const int hw = device.pixels[i].c[0];
    const int sw = software.pixels[i].c[0];
    if (hw == d) {
      if (sw != d) ++unexplained;
      continue;
    }
    const int level = static_cast<int>(std::lround((hw - d) * 255.0 / (4.0 * (255 - d)))) + 1;
    if (level < 1 || level > 64 || std::abs(Unorm(Level(d) + (1 - Level(d)) * 4 * (level - 1) / 255.0) - hw) > 1) {
      ++unexplained;
      continue;
    }
    ++covered;
    if (level == 64) ++full;
    const int stored = level / 4 - 1;
    const int expected = stored <= 0 ? d : SoftAlpha(d, 255, 16 * stored);
    if (std::abs(sw - expected) > 1 && ++beyondModel == 1)
      first = "pixel " + std::to_string(i) + ": level " + std::to_string(level) + ", software " + std::to_string(sw) +
              ", model " + std::to_string(expected);
  }
  EXPECT_GT(covered, 100);
  EXPECT_GT(full, 20);
  EXPECT_EQ(unexplained, 0);
  EXPECT_EQ(beyondModel, 0) << first;
  EXPECT_EQ(Unorm(Level(d) + (1 - Level(d)) * 252 / 255.0), 252);
  EXPECT_EQ(SoftAlpha(d, 255, 240), 241);
}

}  // namespace
}  // namespace graphics_test
