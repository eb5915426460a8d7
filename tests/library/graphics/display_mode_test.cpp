// The software path's full-screen display-mode change: the refresh-rate
// fallback, the 32-bit retry, the failures and their log lines.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/windows/display_settings.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

struct Request {
  win32::DWORD bits;
  win32::DWORD width;
  win32::DWORD height;
  // 0 when the request names no rate.
  win32::DWORD rate;
  win32::DWORD flags;
  bool operator==(const Request&) const = default;
};

// What the display accepts: no rate other than 60, and 16 bits only when
// `accept16` is set.
std::vector<Request> g_requests;
bool g_accept16 = true;

win32::LONG FakeChangeDisplaySettings(win32::DEVMODEA* mode, win32::DWORD flags) {
  const win32::DWORD rate = (mode->dmFields & win32::DM_DISPLAYFREQUENCY) != 0 ? mode->dmDisplayFrequency : 0;
  g_requests.push_back({mode->dmBitsPerPel, mode->dmPelsWidth, mode->dmPelsHeight, rate, flags});
  EXPECT_EQ(mode->dmSize, 156);
  if (rate != 0 && rate != 60) return win32::DISP_CHANGE_BADMODE;
  if (mode->dmBitsPerPel == 16 && !g_accept16) return win32::DISP_CHANGE_BADMODE;
  return win32::DISP_CHANGE_SUCCESSFUL;
}

struct DisplayModeCase {
  const char* name;
  // The display's own depth, and the screen's.
  int displayBits;
  int bits;
  int rate;
  bool accept16;
  bool hardwareAllowed;
  int result;
  std::vector<Request> requests;
  int rateAfter;
  std::u16string logged;
  std::int32_t errorCode;
};

constexpr win32::DWORD kFull = win32::CDS_FULLSCREEN;

// Parameters print as their names (so test names hold no raw bytes).
void PrintTo(const DisplayModeCase& c, std::ostream* os) { *os << c.name; }

const DisplayModeCase kModeCases[] = {
    {"accepted at once",
     32,
     32,
     60,
     true,
     true,
     0,
     {{32, 800, 600, 60, kFull}},
     60,
     u"画面解像度を変更します... 成功しました",
     0},
    {"refused rate falls back to none",
     32,
     32,
     75,
     true,
     true,
     0,
     {{32, 800, 600, 75, kFull}, {32, 800, 600, 0, 0}},
     0,
     u"成功しました",
     0},
    {"refused 16 bits retried at 32 in software",
     32,
     16,
     0,
     false,
     false,
     0,
     {{16, 800, 600, 0, kFull}, {16, 800, 600, 0, 0}, {32, 800, 600, 0, 0}},
     0,
     u"成功しました",
     0},
    {"refused 16 bits with hardware allowed fails",
     32,
     16,
     0,
     false,
     true,
     -1,
     {{16, 800, 600, 0, kFull}, {16, 800, 600, 0, 0}},
     0,
     u"画面モードの変更に失敗しました",
     0x1020004},
    {"a 24 bit display mode is not a mode",
     24,
     32,
     0,
     true,
     false,
     -1,
     {},
     0,
     u"失敗しましたＲｕＺｉｖが対応していない画面カラーモードが指定されました",
     0x1020003},
};

class DisplayModeTest : public GraphicsTest, public ::testing::WithParamInterface<DisplayModeCase> {
 protected:
  DisplayModeTest() {
    g_requests.clear();
    win32::SetModuleExport("user32.dll", "ChangeDisplaySettingsA", win32::ToFarProc(&FakeChangeDisplaySettings));
    Rebind();
  }
};

TEST_P(DisplayModeTest, ChangesOrReportsWhyNot) {
  const DisplayModeCase& c = GetParam();
  g_accept16 = c.accept16;
  g_GraphicsHardware.hardwareAllowed = c.hardwareAllowed ? 1 : 0;
  // In scale mode 0 the display's own mode is chosen: an 800 x 600 display.
  Graphics_Display_Setup();
  DisplayRecord& display = g_DisplayTable.displays[Graphics_Display_CurrentIndex()];
  display.width = 800;
  display.height = 600;
  display.colorBits = c.displayBits;
  Graphics_Screen_SetMode(800, 600, c.bits, c.rate);
  // A success records no error: the last one stays what it was.
  const std::int32_t errorBefore = Log_GetLastErrorCode();
  EXPECT_EQ(Graphics_Hardware_ChangeDisplayMode(), c.result);
  EXPECT_EQ(g_requests, c.requests);
  EXPECT_EQ(g_GraphicsScreen.refreshRate, c.rateAfter);
  EXPECT_TRUE(LogHas(c.logged)) << ::testing::PrintToString(Log());
  EXPECT_EQ(Log_GetLastErrorCode(), c.errorCode != 0 ? c.errorCode : errorBefore);
  EXPECT_EQ(g_GraphicsScreen.displayModeChanged, c.result == 0 ? 1 : 0);
  EXPECT_EQ(g_GraphicsScreen.softwareBlackClearCountdown, c.result == 0 ? 10 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayModeTest, ::testing::ValuesIn(kModeCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

using SoftwareFullScreenTest = GraphicsTest;

TEST_F(SoftwareFullScreenTest, StartFailsWhenTheDisplayModeCannotBeSet) {
  g_requests.clear();
  g_accept16 = false;
  win32::SetModuleExport("user32.dll", "ChangeDisplaySettingsA", win32::ToFarProc(&FakeChangeDisplaySettings));
  Rebind();
  g_WindowState.windowMode = 0;
  Graphics_ForbidHardware(1);
  Graphics_Screen_SetMode(800, 600, 16, 0);
  EXPECT_EQ(Graphics_Hardware_Start(), -1);
  EXPECT_EQ(g_GraphicsHardware.activeApi, kGraphicsApiSoftware);
  EXPECT_EQ(Graphics_Hardware_GetDirectDrawObject(), nullptr);
}

TEST_F(SoftwareFullScreenTest, TheDummyDisplayAcceptsItsOwnModeOnly) {
  Rebind();
  win32::DEVMODEA desktop{};
  desktop.dmSize = sizeof desktop;
  ASSERT_TRUE(win32::EnumDisplaySettingsA(nullptr, win32::ENUM_CURRENT_SETTINGS, &desktop));
  Graphics_Screen_SetMode(static_cast<int>(desktop.dmPelsWidth), static_cast<int>(desktop.dmPelsHeight),
                          static_cast<int>(desktop.dmBitsPerPel), 0);
  EXPECT_EQ(Graphics_Hardware_ChangeDisplayMode(), 0);
  // A display record that claims one pixel more is asked for a mode the
  // display does not have.
  g_DisplayTable.displays[Graphics_Display_CurrentIndex()].width += 1;
  Graphics_Screen_SetMode(static_cast<int>(desktop.dmPelsWidth) + 1, static_cast<int>(desktop.dmPelsHeight), 32, 0);
  EXPECT_EQ(Graphics_Hardware_ChangeDisplayMode(), -1);
}

}  // namespace
}  // namespace graphics_test
