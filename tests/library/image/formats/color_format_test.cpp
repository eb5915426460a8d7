// Colour-format records, packing and unpacking, and the screen colour.

#include "library/image/formats/RzColorFormat.h"

#include <gtest/gtest.h>

#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "tests/library/image/image_test_support.h"

namespace image_test {
namespace {

using namespace RuZiv;

// Checks what is derived from bare masks. A zero mask gives width and shift 0, and the unused mask
// holds the pixel bits that no channel claims.
TEST(ColorFormatMasks, DerivesWidthsShiftsAndUnusedBits) {
  struct Case {
    Masks masks;
    int bytes;
    int widths[4];
    int shifts[4];
    std::uint32_t unused;
    int unusedShift;
    int unusedWidth;
  };
  // In the last row the masks join to 0x7FFF, so of 16 bits only 0x8000 is left: shift 15, width
  // 1. In the gap row 0xF0F0 is left over, and its shift and width likewise describe just the
  // lowest run.
  const Case cases[] = {
      {{16, 0xF800, 0x07E0, 0x001F, 0}, 2, {5, 6, 5, 0}, {11, 5, 0, 0}, 0, 0, 0},
      {{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0}, 4, {8, 8, 8, 0}, {16, 8, 0, 0}, 0xFF000000, 24, 8},
      {{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 4, {8, 8, 8, 8}, {16, 8, 0, 24}, 0, 0, 0},
      // A mask with a gap counts only its lowest run.
      {{16, 0x0F0F, 0, 0, 0}, 2, {4, 0, 0, 0}, {0, 0, 0, 0}, 0xF0F0, 4, 4},
      {{16, 0x7C00, 0x03E0, 0x001F, 0}, 2, {5, 5, 5, 0}, {10, 5, 0, 0}, 0x8000, 15, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.masks.red);
    const ColorFormat f = MakeFormat(c.masks);
    EXPECT_EQ(f.kind, 0);
    EXPECT_EQ(f.bytesPerPixel, c.bytes);
    EXPECT_EQ(f.colorBits, c.masks.colorBits);
    const int widths[4] = {f.redWidth, f.greenWidth, f.blueWidth, f.alphaWidth};
    const int shifts[4] = {f.redShift, f.greenShift, f.blueShift, f.alphaShift};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(widths[i], c.widths[i]) << i;
      EXPECT_EQ(shifts[i], c.shifts[i]) << i;
    }
    EXPECT_EQ(f.unusedMask, c.unused);
    EXPECT_EQ(f.unusedShift, c.unusedShift);
    EXPECT_EQ(f.unusedWidth, c.unusedWidth);
  }
}

TEST(ColorFormatMasks, ChannelFormatsHaveNoMasks) {
  // Four channels of 16 bits take 4 * 16 / 8 = 8 bytes.
  const ColorFormat half4 = MakeChannelFormat(4, 16, 1);
  EXPECT_EQ(half4.bytesPerPixel, 8);
  EXPECT_EQ(half4.isFloat, 1);
  EXPECT_EQ(half4.redMask | half4.greenMask | half4.blueMask | half4.alphaMask | half4.unusedMask, 0u);
  EXPECT_EQ(half4.colorBits, 0);
  EXPECT_EQ(MakeChannelFormat(1, 32, 1).bytesPerPixel, 4);
}

// Editing a mask does not by itself refresh unusedMask; the update call does. Dropping alpha hands
// its 8 bits to the unused mask, and restoring it takes them back.
TEST(ColorFormatMasks, UnusedMaskFollowsHandChangedMasks) {
  ColorFormat f = MakeFormat(kA8R8G8B8);
  f.alphaMask = 0;
  f.alphaWidth = 0;
  EXPECT_EQ(ColorFormat_UpdateUnusedMask(&f)->unusedMask, 0xFF000000u);
  f.alphaMask = 0xFF000000;
  f.alphaWidth = 8;
  EXPECT_EQ(ColorFormat_UpdateUnusedMask(&f)->unusedMask, 0u);
}

// One record passes through three initialisers, so the order matters. The values 77 and 9 are
// markers: X1R5G5B5 leaves unusedShift alone, while XRGB8 sets it to 24. An initialiser is thus no
// full reset of a reused record.
TEST(ColorFormatStandard, InitialisersKeepTheFieldsTheyDoNotList) {
  ColorFormat f{};
  f.palette[3][1] = 77;
  f.unusedShift = 9;
  ColorFormat_InitX1R5G5B5(&f);
  EXPECT_EQ(f.unusedMask, 0x8000u);
  EXPECT_EQ(f.unusedShift, 9);
  EXPECT_EQ(f.palette[3][1], 77);
  ColorFormat_InitXRGB8(&f);
  EXPECT_EQ(f.unusedShift, 24);
  EXPECT_EQ(f.unusedWidth, 8);
  EXPECT_EQ(f.palette[3][1], 77);
  ColorFormat_InitPalette8(&f);
  EXPECT_EQ(f.highestPaletteIndex, 255);
  EXPECT_EQ(f.bytesPerPixel, 1);
}

TEST(ColorFormatStandard, Rgb332PaletteRampsTruncate) {
  ColorFormat f{};
  ColorFormat_InitRgb332Palette8(&f, 1);
  EXPECT_EQ(f.alphaMask, 0xFF000000u);
  EXPECT_EQ(f.unusedMask, 0u);
  // Step i of the three-bit ramp is i * 255 / 7 rounded down: 2 * 255 / 7 = 72.9 gives 72.
  const int ramp[8] = {0, 36, 72, 109, 145, 182, 218, 255};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(f.palette[i][2], ramp[i]);       // red from bits 0-2
    EXPECT_EQ(f.palette[i << 3][1], ramp[i]);  // green from bits 3-5
  }
  // Blue has only the two top index bits, so its steps are 255 / 3 = 85 apart. Palette bytes run
  // blue, green, red.
  EXPECT_EQ(f.palette[3 << 6][0], 255);
  EXPECT_EQ(f.palette[1 << 6][0], 85);
  // Without alpha the same top byte counts as unused instead.
  ColorFormat_InitRgb332Palette8(&f, 0);
  EXPECT_EQ(f.alphaMask, 0u);
  EXPECT_EQ(f.unusedMask, 0xFF000000u);
  ColorFormat_InitGreyPalette8(&f);
  EXPECT_EQ(ColorFormat_PaletteEntry(&f, 200), 0x00C8C8C8u);
}

TEST(ColorFormatPack, WorkedValues) {
  struct Case {
    Masks masks;
    int r, g, b, a;
    std::uint32_t packed;
  };
  // Channels are cut to their top bits, not rounded: 8, 4, 8 becomes 1, 1, 1 in 5-6-5, which is
  // 0x0821, while 7, 3, 7 vanishes. Alpha 127 gives 0 in a single bit. Unused bits are set to
  // ones, so black in X8R8G8B8 is 0xFF000000.
  const Case cases[] = {
      {kR5G6B5, 255, 255, 255, 0, 0xFFFF}, {kR5G6B5, 8, 4, 8, 0, 0x0821},
      {kR5G6B5, 7, 3, 7, 0, 0x0000},       {kX8R8G8B8, 0, 0, 0, 0, 0xFF000000},
      {kX1R5G5B5, 0, 0, 0, 0, 0x8000},     {kA4R4G4B4, 0x1F, 0x2F, 0x3F, 0xFF, 0xF123},
      {kA1R5G5B5, 255, 0, 0, 127, 0x7C00}, {kA8B8G8R8, 1, 2, 3, 4, 0x04030201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packed);
    const ColorFormat f = MakeFormat(c.masks);
    EXPECT_EQ(ColorFormat_PackColor(&f, c.r, c.g, c.b, c.a), c.packed);
  }
  // Channel formats place red in the lowest byte and go up from there; with two channels blue and
  // alpha are dropped.
  const ColorFormat two = MakeChannelFormat(2, 8, 0);
  EXPECT_EQ(ColorFormat_PackColor(&two, 0x12, 0x34, 0x56, 0x78), 0x3412u);
  const ColorFormat four = MakeChannelFormat(4, 8, 0);
  EXPECT_EQ(ColorFormat_PackColor(&four, 0x12, 0x34, 0x56, 0x78), 0x78563412u);
  // Channels wider than 8 bits are not packed.
  const ColorFormat wide = MakeChannelFormat(4, 16, 0);
  EXPECT_EQ(ColorFormat_PackColor(&wide, 255, 255, 255, 255), 0u);
}

// Entries 0 and 5 are both white, and the lower index wins. The second colour differs from entry 9
// by only 10, 2 and 10, far less than from black or white.
TEST(ColorFormatPack, PaletteTakesTheFirstNearestEntry) {
  std::vector<std::uint32_t> entries(256, 0x00000000);
  entries[0] = 0x00FFFFFF;
  entries[5] = 0x00FFFFFF;
  entries[9] = 0x00C80A0A;
  ColorFormat f = MakePaletteFormat(entries);
  f.highestPaletteIndex = 3;  // all entries are searched anyway
  EXPECT_EQ(ColorFormat_PackColor(&f, 255, 255, 255, 0), 0u);
  EXPECT_EQ(ColorFormat_PackColor(&f, 190, 12, 0, 0), 9u);
}

// A field of n bits becomes value * 255 / (2^n - 1), rounded down: 16 * 255 / 31 = 131, where
// repeating the bits would give 132. Packing 8, 4, 8 and unpacking it returns the same values.
TEST(ColorFormatUnpack, ScalesNarrowFields) {
  const ColorFormat r5g6b5 = MakeFormat(kR5G6B5);
  int r = -1, g = -1, b = -1, a = -1;
  ColorFormat_UnpackColor(&r5g6b5, 0x0821, &r, &g, &b, &a);
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{8, 4, 8, 0}));
  // A null output pointer skips that channel.
  ColorFormat_UnpackColor(&r5g6b5, 0xFFFF, &r, &g, &b, nullptr);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255}));
  // 5-bit 16 -> 131, 6-bit 32 -> 129: scaling, not bit replication.
  ColorFormat_UnpackColor(&r5g6b5, (16u << 11) | (32u << 5) | 1u, &r, &g, &b, nullptr);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{131, 129, 8}));
  const ColorFormat argb4 = MakeFormat(kA4R4G4B4);
  // Alpha 8 of 15 gives 8 * 255 / 15 = 136.
  ColorFormat_UnpackColor(&argb4, 0x8F00, &r, nullptr, nullptr, &a);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(a, 136);
  const ColorFormat argb8 = MakeFormat(kA8R8G8B8);
  ColorFormat_UnpackColor(&argb8, 0x80102030, &r, &g, &b, &a);
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{0x10, 0x20, 0x30, 0x80}));
  // Without alpha the alpha output gets 0.
  const ColorFormat xrgb8 = MakeFormat(kX8R8G8B8);
  // Starting from -1 shows that the 0 is really written. The 0xFF on top of the pixel lies in
  // unused bits and is not taken for alpha.
  a = -1;
  ColorFormat_UnpackColor(&xrgb8, 0xFF102030, nullptr, nullptr, nullptr, &a);
  EXPECT_EQ(a, 0);
}

TEST(ColorFormatMisc, MakeArgb8AndVec4) {
  // Each argument keeps only its low byte, so 0x112 counts as 0x12 and 0x178 as 0x78. Alpha comes
  // last in the call but on top in the word.
  EXPECT_EQ(Color_MakeArgb8(0x112, 0x34, 0x56, 0x178), 0x78123456u);
  float v[4];
  EXPECT_EQ(Vec4F_Set(v, 1, 2, 3, 4), v);
  EXPECT_EQ(v[3], 4.0f);
}

// Sets the drawing mode and the screen depth for one test, restoring both.
class ScreenColorTest : public ::testing::Test {
 protected:
  // Runs after a failed test too, so the changed globals do not leak into later tests.
  ~ScreenColorTest() override {
    g_GraphicsHardware = savedHardware_;
    g_GraphicsScreen = savedScreen_;
  }
  void Use(bool hardware, int colorBits) {
    g_GraphicsHardware.hardwareUsed = hardware ? 1 : 0;
    g_GraphicsScreen.colorBits = colorBits;
  }
  // These initialisers copy the globals while the fixture is being built, before a test body can
  // call Use.
  GraphicsHardwareState savedHardware_ = g_GraphicsHardware;
  GraphicsScreenState savedScreen_ = g_GraphicsScreen;
};

// With hardware drawing the colour is a 32-bit word whatever the depth; otherwise the depth
// decides. At 16 bits 255, 128, 0 packs to 0xF800 | 0x0400 = 0xFC00, and green returns as 32 * 255
// / 63 = 129 instead of 128.
TEST_F(ScreenColorTest, DependsOnTheBackEndAndTheScreenDepth) {
  struct Case {
    bool hardware;
    int colorBits;
    std::uint32_t color;
    int r, g, b;  // split again
  };
  const Case cases[] = {
      {true, 16, 0xFFFF8000, 255, 128, 0},
      {false, 32, 0xFFFF8000, 255, 128, 0},
      {false, 16, 0xFC00, 255, 129, 0},
      // No depth requested yet: a 16-bit screen.
      {false, 0, 0xFC00, 255, 129, 0},
  };
  for (const Case& c : cases) {
    // The added 1000 tells the hardware cases apart in a failure message: 1016 is hardware at 16
    // bits.
    SCOPED_TRACE(c.colorBits + (c.hardware ? 1000 : 0));
    Use(c.hardware, c.colorBits);
    EXPECT_EQ(ColorFormat_ScreenColor(255, 128, 0), c.color);
    int r = -1, g = -1, b = -1;
    EXPECT_EQ(ColorFormat_ScreenColorToRGB(c.color, &r, &g, &b), 0);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{c.r, c.g, c.b}));
  }
  Use(true, 32);
  // A red above 255 still fills only its own byte.
  EXPECT_EQ(ColorFormat_ScreenColor(0x1FF, 0, 0), 0xFFFF0000u);
}

}  // namespace
}  // namespace image_test
