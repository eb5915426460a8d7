// The display table: monitors, their device contexts' values and their
// display modes, read once through the Windows display functions.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/windows/display_settings.h"
#include "platform/win32/windows/monitors.h"
#include "tests/library/graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace RuZiv;

// Runs Graphics_Display_Setup and checks what it leaves in g_DisplayTable and in the log, first on
// SDL's dummy display and then on invented ones. For the invented ones, plain functions stand in
// for user32.dll exports: a test registers them, calls Rebind and only then runs the setup, so
// that the table is filled from them. Expected values come from SDL itself or from the constants
// these functions hand out. Widen turns ASCII text into UTF-16, so that an expected log line can
// be put together from numbers.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

using DisplayTableTest = GraphicsTest;

TEST_F(DisplayTableTest, DummyDriverGivesTheDummyDisplay) {
  ASSERT_EQ(Graphics_Display_Setup(), 0);
  ASSERT_EQ(SDL_GetNumVideoDisplays(), g_DisplayTable.count);
  ASSERT_EQ(g_DisplayTable.count, 1);
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  const DisplayRecord& display = g_DisplayTable.displays[0];
  EXPECT_EQ(display.primary, 1);
  EXPECT_EQ(g_DisplayTable.defaultIndex, 0);
  EXPECT_EQ(display.width, desktop.w);
  EXPECT_EQ(display.height, desktop.h);
  EXPECT_EQ(display.desktopWidth, desktop.w);
  EXPECT_EQ(display.desktopHeight, desktop.h);
  // Depth is counted from the bytes a pixel occupies, so a format that keeps 24 bits of colour in
  // 4 bytes is expected as 32.
  EXPECT_EQ(display.colorBits, static_cast<int>(SDL_BYTESPERPIXEL(desktop.format)) * 8);
  EXPECT_EQ(display.monitorRect.right - display.monitorRect.left, desktop.w);
  EXPECT_EQ(std::u16string(display.deviceName), u"\\\\.\\DISPLAY1");
  EXPECT_EQ(display.dpiX, 96);
  // Every SDL mode of 16 bits or more, once.
  std::vector<DisplayModeRecord> expected;
  // The expected list keeps SDL's order, because the records are compared index by index below.
  // SDL gives a rate of 0 when it knows none, and such a mode is expected at 60.
  for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
    SDL_DisplayMode mode{};
    SDL_GetDisplayMode(0, i, &mode);
    const DisplayModeRecord record = {mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8,
                                      mode.refresh_rate > 0 ? mode.refresh_rate : 60};
    // Starting from true for depths under 16 drops those modes through the same test as the
    // duplicates. The rate is part of the comparison, so two modes that differ in nothing else are
    // both kept.
    bool seen = record.colorBits < 16;
    for (const DisplayModeRecord& kept : expected)
      seen = seen || std::memcmp(&kept, &record, sizeof record) == 0;
    if (!seen) expected.push_back(record);
  }
  // Has to stop the test on a mismatch: the loop below indexes display.modes by the expected
  // count.
  ASSERT_EQ(display.modeCount, static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(std::memcmp(&display.modes[i], &expected[i], sizeof expected[i]), 0) << i;

  const std::u16string log = Log();
  const std::u16string line = u"No.0  モニター名：\\\\.\\DISPLAY1　" + Widen(std::to_string(desktop.w)) + u"x" +
                              Widen(std::to_string(desktop.h)) + u"　" + Widen(std::to_string(display.colorBits)) +
                              u"bit　" + Widen(std::to_string(display.refreshRate)) + u"Hz";
  const std::size_t start = log.find(u"ディスプレイ情報のセットアップ開始");
  const std::size_t counts = log.find(u"モニターの数：1  ディスプレイデバイスの数：1");
  const std::size_t monitor = log.find(line);
  const std::size_t done = log.find(u"ディスプレイ情報のセットアップ完了");
  // find gives npos, the largest value, for a missing line. A missing line in the middle therefore
  // fails the comparison with the line after it, but a missing last line would still compare as
  // later, which is why `done` needs its own check.
  EXPECT_NE(start, std::u16string::npos);
  EXPECT_LT(start, counts);
  EXPECT_LT(counts, monitor);
  EXPECT_LT(monitor, done);
  EXPECT_NE(done, std::u16string::npos);
}

// A display that lists a mode twice, one at another rate, and an 8-bit one.
const win32::DEVMODEA kListedModes[] = {
    [] {
      win32::DEVMODEA m{};
      m.dmBitsPerPel = 32, m.dmPelsWidth = 800, m.dmPelsHeight = 600, m.dmDisplayFrequency = 60;
      return m;
    }(),
    [] {
      win32::DEVMODEA m{};
      m.dmBitsPerPel = 8, m.dmPelsWidth = 640, m.dmPelsHeight = 480, m.dmDisplayFrequency = 60;
      return m;
    }(),
    [] {
      win32::DEVMODEA m{};
      m.dmBitsPerPel = 16, m.dmPelsWidth = 640, m.dmPelsHeight = 480, m.dmDisplayFrequency = 60;
      return m;
    }(),
    [] {
      win32::DEVMODEA m{};
      m.dmBitsPerPel = 32, m.dmPelsWidth = 800, m.dmPelsHeight = 600, m.dmDisplayFrequency = 60;
      return m;
    }(),
    [] {
      win32::DEVMODEA m{};
      m.dmBitsPerPel = 32, m.dmPelsWidth = 800, m.dmPelsHeight = 600, m.dmDisplayFrequency = 75;
      return m;
    }(),
};

win32::BOOL ListedModes(const char*, win32::DWORD index, win32::DEVMODEA* mode) {
  // The index past the fifth entry ends the enumeration. ENUM_CURRENT_SETTINGS, the largest DWORD,
  // is refused by the same test, so this function has no current mode to offer. The device name is
  // ignored: whichever display asks gets the same list.
  if (index >= std::size(kListedModes)) return win32::FALSE;
  *mode = kListedModes[index];
  return win32::TRUE;
}

TEST_F(DisplayTableTest, DuplicateAndLowDepthModesAreLeftOut) {
  win32::SetModuleExport("user32.dll", "EnumDisplaySettingsA", win32::ToFarProc(&ListedModes));
  Rebind();
  ASSERT_EQ(Graphics_Display_Setup(), 0);
  const DisplayRecord& display = g_DisplayTable.displays[0];
  // Of the five listed modes, the 8-bit one and the second 800 x 600 at 60 are gone. The 75 Hz one
  // stays although its size and depth are already listed, and the order is that of first
  // appearance.
  const DisplayModeRecord expected[] = {{800, 600, 32, 60}, {640, 480, 16, 60}, {800, 600, 32, 75}};
  ASSERT_EQ(display.modeCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&display.modes[i], &expected[i], sizeof expected[i]), 0) << i;
}

// Two monitors, the second the primary one, and a third display device
// that belongs to no monitor.
win32::BOOL TwoMonitors(win32::HDC, const win32::RECT*, win32::MONITORENUMPROC callback, win32::LPARAM data) {
  win32::RECT rect{};
  // The handles are just the numbers 1 and 2, which TwoMonitorsInfo turns back into a position and
  // a name. The rectangle passed here is empty, so the real one has to come from there.
  for (std::uintptr_t i = 1; i <= 2; ++i)
    if (!callback(reinterpret_cast<win32::HMONITOR>(i), nullptr, &rect, data)) break;
  return win32::TRUE;
}

win32::BOOL TwoMonitorsInfo(win32::HMONITOR monitor, win32::MONITORINFO* info) {
  // Monitor 1 covers x from 0 to 800 and monitor 2 from 800 to 1600. The cast requires the caller
  // to pass the extended structure, since szDevice lies beyond the end of a plain MONITORINFO.
  const auto number = reinterpret_cast<std::uintptr_t>(monitor);
  auto* extended = reinterpret_cast<win32::MONITORINFOEXA*>(info);
  extended->rcMonitor = {static_cast<win32::LONG>(number - 1) * 800, 0, static_cast<win32::LONG>(number) * 800, 600};
  extended->dwFlags = number == 2 ? win32::MONITORINFOF_PRIMARY : 0;
  std::snprintf(extended->szDevice, sizeof extended->szDevice, "\\\\.\\DISPLAY%u", static_cast<unsigned>(number));
  return win32::TRUE;
}

win32::BOOL ThreeDevices(const char*, win32::DWORD index, win32::DISPLAY_DEVICEA* device, win32::DWORD) {
  if (index >= 3) return win32::FALSE;
  // Indices 0 and 1 give the names of the two monitors; index 2 gives DISPLAY9, which neither
  // monitor carries.
  std::snprintf(device->DeviceName, sizeof device->DeviceName, "\\\\.\\DISPLAY%u",
                index == 2 ? 9u : static_cast<unsigned>(index + 1));
  return win32::TRUE;
}

TEST_F(DisplayTableTest, TwoMonitorsAreLoggedInEnumerationOrderWithThePrimaryFound) {
  win32::SetModuleExport("user32.dll", "EnumDisplayMonitors", win32::ToFarProc(&TwoMonitors));
  win32::SetModuleExport("user32.dll", "GetMonitorInfoA", win32::ToFarProc(&TwoMonitorsInfo));
  win32::SetModuleExport("user32.dll", "EnumDisplayDevicesA", win32::ToFarProc(&ThreeDevices));
  Rebind();
  ASSERT_EQ(Graphics_Display_Setup(), 0);
  ASSERT_EQ(g_DisplayTable.count, 2);
  // The primary monitor comes second on purpose: an index left at 0 would pass with one display
  // but fails here.
  EXPECT_EQ(g_DisplayTable.defaultIndex, 1);
  EXPECT_EQ(g_DisplayTable.displays[0].primary, 0);
  EXPECT_EQ(g_DisplayTable.displays[1].primary, 1);
  EXPECT_EQ(g_DisplayTable.displays[1].monitorRect.left, 800);
  const std::u16string log = Log();
  // The device without a monitor is counted in the log but gets no record in the table.
  EXPECT_NE(log.find(u"モニターの数：2  ディスプレイデバイスの数：3"), std::u16string::npos);
  const std::size_t first = log.find(u"No.0  モニター名：\\\\.\\DISPLAY1　");
  const std::size_t second = log.find(u"No.1  モニター名：\\\\.\\DISPLAY2　");
  EXPECT_NE(first, std::u16string::npos);
  EXPECT_NE(second, std::u16string::npos);
  EXPECT_LT(first, second);
  EXPECT_EQ(Graphics_Display_GetSelected(), &g_DisplayTable.displays[1]);
}

}  // namespace
}  // namespace graphics_test
