// A golden picture of the input method's drawing on the software path: an
// input string with a composition whose first clause is being converted,
// the composition cursor and an open candidate list, drawn into a small
// 32-bit screen with the default colours. The screen is checked against
// the hash of the picture kept beside this file (golden/composition.png)
// for review, and by pixel checks that follow the drawing rules on their
// own: the clause underlines, the cursor column, the candidate window's
// frame and its selected row. A change of the drawing that is meant shows
// as a hash mismatch: run the test with IME_GOLDEN_DIR set to a folder to
// get the new picture, look at it, and take it and its hash over.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/font/RzFont.h"
#include "library/font/RzFont_Internal.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/image/base/RzBaseImage.h"
#include "tests/library/input/text_input_fixture.h"
#include "tests/support/png_pixels.h"

namespace input_test {
namespace {

using namespace RuZiv;

constexpr int kWidth = 176;
constexpr int kHeight = 136;
constexpr std::uint64_t kCompositionHash = 0x201B0A8A7708008CULL;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kCyan = 0x00FFFF;

// The graphics system on the software path with a small 32-bit screen and
// the default font (IPAGothic) at 16 pixels; everything the start changes is restored.
class ImeGoldenTest : public TextInputTest {
 protected:
  ImeGoldenTest()
      : savedHardware_(g_GraphicsHardware), savedScreen_(g_GraphicsScreen), savedFont_(g_DefaultFontParams) {
    CharCode_InitDefaults();
    CharCode_SetNarrowCodePage(kCodePageShiftJis);
    g_GraphicsHardware = GraphicsHardwareState{1, 0, kGraphicsApiSoftware, 0, nullptr, 0};
    g_GraphicsState = GraphicsState{};
    g_GraphicsScreen = GraphicsScreenState{};
    g_GraphicsScreen.width = kWidth;
    g_GraphicsScreen.height = kHeight;
    g_GraphicsScreen.colorBits = 32;
    BaseImage_Initialize();
    MemImgSetBlend(kBlendNone, 255);
    MemImgSetTint(0xFFFFFF);
    EXPECT_EQ(Graphics_Initialize(), 0);
    EXPECT_FALSE(Graphics_DrawsOnHardware());
    // A face named, so the picture does not change with the fonts a
    // machine has besides it.
    Font_SetDefaultFaceWide(u"IPAGothic", -1);
    Font_SetDefaultSize(16);
    Font_UpdateDefaultFont();
    // The colours in the screen's format now that it has one.
    InputString_InitShared();
    MemImgClearRect(&Screen(), nullptr, 0);
    StartInput();
    Ime_SetEnabled(1);
  }
  ~ImeGoldenTest() override {
    InputString_DeleteAll();
    Graphics_Terminate();
    Graphics_Hardware_Terminate();
    BaseImage_Terminate();
    Font_TerminateSystem();
    g_GraphicsState = GraphicsState{};
    MemImgSetBlend(kBlendNone, 255);
    MemImgSetTint(0xFFFFFF);
    g_GraphicsHardware = savedHardware_;
    g_GraphicsScreen = savedScreen_;
    g_DefaultFontParams = savedFont_;
    CallTrace_Clear();
  }

  static MEMIMG& Screen() { return g_GraphicsState.softScreens[0]; }
  static std::uint32_t Pixel(int x, int y) {
    std::uint32_t value = 0;
    std::memcpy(&value, Screen().pixels + static_cast<std::size_t>(y) * Screen().shared->pitch + x * 4, 4);
    return value & 0xFFFFFFU;
  }
  static std::vector<std::uint32_t> Pixels() {
    std::vector<std::uint32_t> all;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) all.push_back(Pixel(x, y));
    return all;
  }
  // Every pixel of the rectangle [x1, x2) x [y1, y2) has the colour.
  static bool AllOf(int x1, int y1, int x2, int y2, std::uint32_t color) {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x)
        if (Pixel(x, y) != color) return false;
    return true;
  }
  static int CountOf(int x1, int y1, int x2, int y2, std::uint32_t color) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) n += Pixel(x, y) == color ? 1 : 0;
    return n;
  }
  static int Width(const char16_t* text) { return Font_MeasureStringWide(text, -1, -1, -2, 0); }

  // "AB" typed, then "漢字を" composed with its first clause "漢字" being
  // converted, the cursor after it, and four candidates with the second
  // selected.
  static std::int32_t Script() {
    Deliver(imm::SetOpenByUser(true));
    const std::int32_t handle = InputString_Make(20, 1, 0, 0, 0, 0);
    EXPECT_EQ(InputString_SetActive(handle), 0);
    EXPECT_EQ(InputString_SetTextWide(u"AB", handle), 0);
    imm::Composition c;
    c.text = u"\u6F22\u5B57\u3092";
    c.clauses = {0, 2, 3};
    c.attributes = {imm::ATTR_TARGET_CONVERTED, imm::ATTR_TARGET_CONVERTED, imm::ATTR_CONVERTED};
    c.cursor = 2;
    Deliver(imm::Compose(c));
    imm::Candidates candidates;
    candidates.texts = {u"\u6F22\u5B57", u"\u611F\u3058", u"\u5E79\u4E8B", u"\u76E3\u4E8B"};
    candidates.selection = 1;
    Deliver(imm::ShowCandidates(candidates));
    return handle;
  }

 private:
  GraphicsHardwareState savedHardware_;
  GraphicsScreenState savedScreen_;
  DefaultFontParams savedFont_;
};

TEST_F(ImeGoldenTest, ACompositionWithItsCandidatesMatchesThePictureKeptForReview) {
  const std::int32_t handle = Script();
  ASSERT_EQ(InputString_Draw(4, 4, handle, 1), 0);
  const std::vector<std::uint32_t> pixels = Pixels();
  const std::uint64_t hash = test_support::PixelHash(pixels);
  if (const char* folder = std::getenv("IME_GOLDEN_DIR"); folder != nullptr) {
    EXPECT_TRUE(test_support::WritePngPixels(std::string(folder) + "/composition.png", kWidth, kHeight, pixels));
    std::printf("composition 0x%016llXULL\n", static_cast<unsigned long long>(hash));
  }
  EXPECT_EQ(hash, kCompositionHash) << std::hex << "0x" << hash;
}

// The system's input method is told where the composition goes, so that
// its own windows open beside the text being typed: the cursor's line of
// the active input string, in the window's client area (the test's window
// shows the screen unscaled), and again when the cursor moves.
TEST_F(ImeGoldenTest, TheCursorsLineBecomesSdlsTextInputRectangle) {
  const std::int32_t handle = Script();
  EXPECT_FALSE(imm::TextInputRectangle().has_value());
  ASSERT_EQ(InputString_Draw(4, 4, handle, 1), 0);
  const int h = 16 + 16 / 10 * 3;
  struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
  };
  const auto area = [] {
    const std::optional<win32::RECT> r = imm::TextInputRectangle();
    return r ? Box{r->left, r->top, r->right, r->bottom} : Box{-1, -1, -1, -1};
  };
  const int x = 4 + Width(u"AB");
  EXPECT_EQ(area(), (Box{x, 4, x + 1, 4 + h}));
  ASSERT_EQ(InputString_SetTextWide(u"ABC", handle), 0);
  ASSERT_EQ(InputString_Draw(4, 4, handle, 1), 0);
  const int moved = 4 + Width(u"ABC");
  EXPECT_EQ(area(), (Box{moved, 4, moved + 1, 4 + h}));
}

TEST_F(ImeGoldenTest, UnderlinesCursorAndCandidateWindowLieWhereTheRulesPutThem) {
  const std::int32_t handle = Script();
  ASSERT_EQ(InputString_Draw(4, 4, handle, 1), 0);
  const int size = Font_GetHandleSize(-2);
  ASSERT_EQ(size, 16);
  const int h = size + size / 10 * 3;
  const int y = 4;
  // The composition starts at the input string's cursor, after "AB".
  const int x0 = 4 + Width(u"AB");
  const int x2 = x0 + Width(u"\u6F22\u5B57");
  const int x3 = x2 + Width(u"\u3092");
  ASSERT_GT(x2, x0);

  // The converting clause is underlined three pixels thick, the other one
  // two, each one pixel short of its ends; below the thinner line its
  // yellow background shows.
  EXPECT_TRUE(AllOf(x0 + 1, y + size, x2 - 1, y + size + 3, kWhite));
  EXPECT_TRUE(AllOf(x2 + 1, y + size, x3 - 1, y + size + 2, kWhite));
  EXPECT_TRUE(AllOf(x2 + 1, y + size + 2, x3 - 1, y + size + 3, kYellow));
  EXPECT_EQ(Pixel(x0, y + size), kRed);
  EXPECT_EQ(Pixel(x2 - 1, y + size), kRed);

  // The composition cursor: two cyan columns the font's height tall after
  // the converting clause, nothing cyan beside them.
  EXPECT_TRUE(AllOf(x2, y, x2 + 2, y + size, kCyan));
  EXPECT_EQ(CountOf(x0, y, x2, y + h, kCyan), 0);
  EXPECT_EQ(CountOf(x2 + 2, y, x3, y + h, kCyan), 0);

  // The candidate window under the cursor's line: a closed yellow frame one
  // pixel wide around a black inside.
  const int left = x2;
  const int top = y + h;
  ASSERT_EQ(Pixel(left, top), kYellow);
  int right = left;
  while (right + 1 < kWidth && Pixel(right + 1, top) == kYellow) ++right;
  int bottom = top;
  while (bottom + 1 < kHeight && Pixel(left, bottom + 1) == kYellow) ++bottom;
  // Four rows and the counter.
  EXPECT_GE(bottom - top + 1, 5 * h);
  EXPECT_GT(right - left + 1, Width(u"2:\u611F\u3058"));
  EXPECT_TRUE(AllOf(left, bottom, right + 1, bottom + 1, kYellow));
  EXPECT_TRUE(AllOf(right, top, right + 1, bottom + 1, kYellow));
  EXPECT_TRUE(AllOf(left + 1, top + 1, right, top + 2, kBlack));
  EXPECT_TRUE(AllOf(left + 1, bottom - 1, right, bottom, kBlack));
  EXPECT_TRUE(AllOf(left + 1, top + 1, left + 2, bottom, kBlack));
  EXPECT_TRUE(AllOf(right - 1, top + 1, right, bottom, kBlack));
  EXPECT_EQ(Pixel(left - 1, top + 1), kBlack);

  // Only the selected (second) row is written in red; the others in white.
  const int margin = size / 3;
  for (int row = 0; row < 4; ++row) {
    const int rowTop = top + margin + row * h;
    const int red = CountOf(left + 1, rowTop, right, rowTop + h, kRed);
    const int white = CountOf(left + 1, rowTop, right, rowTop + h, kWhite);
    if (row == 1) {
      EXPECT_GT(red, 20) << row;
      EXPECT_EQ(white, 0) << row;
    } else {
      EXPECT_EQ(red, 0) << row;
      EXPECT_GT(white, 20) << row;
    }
  }
}

}  // namespace
}  // namespace input_test
