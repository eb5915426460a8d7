// The screen log's grid: when it can start, scrolling, wrapping at the
// screen's edge and at 254 units, tabs and control characters.

#include "library/app/RzScreenLog.h"

#include <gtest/gtest.h>

#include <string>

#include "library/core/text/RzChar.h"
#include "library/core/window/RzWindow.h"
#include "library/font/RzFont.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace {

using namespace RuZiv;

// Drives the screen log through its public calls and reads the resulting grid back row by row. The
// fixture fills the global window and graphics state with just enough for the log to start, and
// puts it back afterwards, so a test may change screen size or device flags freely. Apart from the
// start test, the tests print without calling ScreenLog_Start, so text has to appear without it.
class ScreenLogTest : public ::testing::Test {
 protected:
  // An active window, a drawing device and the fonts stand ready; the
  // screen is 640 x 480.
  ScreenLogTest() {
    savedWindow_ = g_WindowState.mainWindow;
    savedActive_ = g_WindowState.active;
    g_WindowState.active = 1;
    Font_InitializeSystem();
    // Saved before the device pointer and the 640 x 480 mode below overwrite parts of both
    // structures.
    savedScreen_ = g_GraphicsScreen;
    savedHardware_ = g_GraphicsHardware;
    // No real window exists; the address of a member serves as a non-null handle.
    g_WindowState.mainWindow = reinterpret_cast<win32::HWND>(&device_);
    g_GraphicsHardware.directDrawObject = &device_;
    Graphics_Screen_SetMode(640, 480, 32, 60);
  }
  ~ScreenLogTest() override {
    // The log ends while the font system and the faked device are still in place; the saved state
    // returns only after that.
    ScreenLog_Clear();
    ScreenLog_End();
    Font_TerminateSystem();
    g_WindowState.active = savedActive_;
    g_WindowState.mainWindow = savedWindow_;
    g_GraphicsScreen = savedScreen_;
    g_GraphicsHardware = savedHardware_;
  }

  static std::u16string Line(int line) { return ScreenLog_GetLine(line); }

 private:
  int device_ = 0;
  win32::HWND savedWindow_;
  int savedActive_;
  GraphicsScreenState savedScreen_;
  GraphicsHardwareState savedHardware_;
};

TEST_F(ScreenLogTest, StartsOnlyWhenTheDeviceCanDraw) {
  ScreenLog_End();
  g_WindowState.mainWindow = nullptr;
  EXPECT_EQ(ScreenLog_Start(), -1);
  EXPECT_EQ(ScreenLog_Printf("text"), -1);
  EXPECT_EQ(ScreenLog_HasText(), 0);

  g_WindowState.mainWindow = reinterpret_cast<win32::HWND>(&g_GraphicsHardware);
  g_GraphicsHardware.hardwareUsed = 1;
  g_GraphicsHardware.activeApi = kGraphicsApiD3D11;
  // The fixture's DirectDraw object is still set, yet the start must fail: with D3D11 active, its
  // own device flag decides.
  g_GraphicsHardware.d3d11DeviceValid = 0;
  EXPECT_EQ(ScreenLog_Start(), -1);
  g_GraphicsHardware.d3d11DeviceValid = 1;
  EXPECT_EQ(ScreenLog_Start(), 0);
  EXPECT_EQ(ScreenLog_Printf("%s %d", "ok", 1), 0);
  EXPECT_EQ(Line(0), u"ok 1");
  EXPECT_EQ(ScreenLog_HasText(), 1);
  EXPECT_EQ(ScreenLog_Draw(), 0);
}

TEST_F(ScreenLogTest, A480PixelScreenShows30LinesAndThe31stScrollsTheFirstAway) {
  // Rows are 16 pixels high, so 480 / 16 gives 30 rows, indexed 0 to 29.
  for (int i = 1; i <= 30; ++i) ScreenLog_Printf("line %d\n", i);
  ScreenLog_Printf("line 31");
  EXPECT_EQ(Line(0), u"line 2");
  EXPECT_EQ(Line(28), u"line 30");
  EXPECT_EQ(Line(29), u"line 31");
  EXPECT_EQ(Line(30), u"");
  EXPECT_EQ(ScreenLog_GetCurrentLine(), 29);
}

TEST_F(ScreenLogTest, LinesWrapAtTheScreensEdgeAndAt254Units) {
  // A unit that would reach x = 640 goes to the next line; the width of
  // one 'a' is that of a font made as the screen log makes its own (16
  // pixels, thickness 4, edged, the system's face).
  FontCreateSettings settings{};
  Font_GetCreateSettings(&settings);
  const int font = Font_CreateHandleFromFace(&settings, nullptr, 16, 4, 1, -1, -1, 0, -1, 0);
  ASSERT_GE(font, 0);
  const int unit = Font_MeasureStringWide(u"a", -1, -1, font, 0);
  Font_DeleteHandle(font);
  ASSERT_GT(unit, 0);
  int fits = 0;
  // The strict comparison sends a unit ending exactly at 640 to the next row. With 8 pixel units,
  // 79 fit (632) and the 80th wraps, leaving 21 of the 100. The two expectations below hold for
  // widths of 7 to 12 pixels.
  for (int x = 0; x + unit < 640; x += unit) ++fits;
  ScreenLog_Printf("%s", std::string(100, 'a').c_str());
  EXPECT_EQ(Line(0), std::u16string(static_cast<std::size_t>(fits), u'a'));
  EXPECT_EQ(Line(1), std::u16string(static_cast<std::size_t>(100 - fits), u'a'));

  ScreenLog_Clear();
  // Wide enough that the 254 unit limit is met before the edge.
  Graphics_Screen_SetMode(4096, 480, 32, 60);
  ScreenLog_Printf("%s", std::string(300, 'b').c_str());
  EXPECT_EQ(Line(0), std::u16string(254, u'b'));
  EXPECT_EQ(Line(1), std::u16string(46, u'b'));
}

TEST_F(ScreenLogTest, ASurrogatePairNeverSplitsAtTheLineEnd) {
  const int narrow = g_NarrowCodePage;
  CharCode_SetNarrowCodePage(kCodePageUtf8);
  Graphics_Screen_SetMode(4096, 480, 32, 60);
  // These four UTF-8 bytes become two UTF-16 units. After 253 units only one place is left, so the
  // whole pair moves down and row 0 stays one short.
  ScreenLog_Printf("%s\xF0\x9F\x98\x80", std::string(253, 'c').c_str());
  CharCode_SetNarrowCodePage(narrow);
  EXPECT_EQ(Line(0), std::u16string(253, u'c'));
  EXPECT_EQ(Line(1), u"\U0001F600");
}

TEST_F(ScreenLogTest, TabsBecomeFourSpacesAndSomeControlsAreSkipped) {
  ScreenLog_Printf(
      "a\tb\x07\x08\x0B\x0C\r"
      "c\nd");
  // A tab adds four spaces whatever the column; a stop at column 4 would give three here.
  // Backspace and carriage return neither erase nor move back, so c follows b.
  EXPECT_EQ(Line(0), u"a    bc");
  EXPECT_EQ(Line(1), u"d");
}

TEST_F(ScreenLogTest, ClearingEmptiesTheGridAndTheFlag) {
  ScreenLog_Printf("one\ntwo");
  EXPECT_EQ(ScreenLog_HasText(), 1);
  ScreenLog_Clear();
  EXPECT_EQ(ScreenLog_HasText(), 0);
  EXPECT_EQ(Line(0), u"");
  EXPECT_EQ(Line(1), u"");
  EXPECT_EQ(ScreenLog_GetCurrentLine(), 0);
}

}  // namespace
