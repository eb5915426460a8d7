// Monitors and the screen's device capabilities on SDL's dummy driver, the
// cursor, desktop settings, message queues, file times, memory status,
// debugger output and the program's module handle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/files/file_time.h"
#include "platform/win32/modules/modules.h"
#include "platform/win32/system/debug_output.h"
#include "platform/win32/system/memory_status.h"
#include "platform/win32/system/process_memory.h"
#include "platform/win32/threads/threads.h"
#include "platform/win32/windows/cursor.h"
#include "platform/win32/windows/desktop.h"
#include "platform/win32/windows/gdi.h"
#include "platform/win32/windows/messages.h"
#include "platform/win32/windows/monitors.h"
#include "platform/win32/windows/window.h"

namespace {

class DummyVideoTest : public ::testing::Test {
 protected:
  // The constructor runs before each test's body, so the driver is chosen before the test's first
  // call can start SDL's video; an already set driver is kept.
  DummyVideoTest() { setenv("SDL_VIDEODRIVER", "dummy", 0); }
};

// The LPARAM carries the address of the caller's int. Returning TRUE asks for the next monitor;
// FALSE would end the enumeration after the first and hide any further ones from the count.
win32::BOOL CountMonitor(win32::HMONITOR, win32::HDC, win32::RECT*, win32::LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return win32::TRUE;
}

TEST_F(DummyVideoTest, TheDummyDisplayIsOneMonitorAt96Dpi) {
  int count = 0;
  ASSERT_TRUE(
      win32::EnumDisplayMonitors(nullptr, nullptr, &CountMonitor, reinterpret_cast<win32::LPARAM>(&count)));
  EXPECT_EQ(count, 1);

  // With MONITOR_DEFAULTTONULL a handle comes back only if the point really lies on a monitor, so
  // this also places (5, 5) on the display.
  const win32::HMONITOR monitor = win32::MonitorFromPoint({5, 5}, win32::MONITOR_DEFAULTTONULL);
  ASSERT_NE(monitor, nullptr);
  win32::MONITORINFOEXA info{};
  // The size tells the call that this is the longer record with szDevice at its end; the cast
  // works because MONITORINFOEXA starts with the members of MONITORINFO.
  info.cbSize = sizeof info;
  ASSERT_TRUE(win32::GetMonitorInfoA(monitor, reinterpret_cast<win32::MONITORINFO*>(&info)));
  EXPECT_EQ(info.rcMonitor.right, 1024);
  EXPECT_EQ(info.rcMonitor.bottom, 768);
  EXPECT_EQ(info.rcWork.right, 1024);
  EXPECT_EQ(info.dwFlags, win32::MONITORINFOF_PRIMARY);
  EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY1");
  win32::UINT dpiX = 0;
  win32::UINT dpiY = 0;
  EXPECT_EQ(win32::GetDpiForMonitor(monitor, win32::MDT_EFFECTIVE_DPI, &dpiX, &dpiY), win32::S_OK);
  EXPECT_EQ(dpiX, 96u);
  EXPECT_EQ(dpiY, 96u);

  // Far outside: no monitor, or the nearest (the only) one.
  EXPECT_EQ(win32::MonitorFromPoint({5000, 5000}, win32::MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(win32::MonitorFromPoint({5000, 5000}, win32::MONITOR_DEFAULTTONEAREST), monitor);
  // A size that fits neither form of the record must be refused, even though the monitor is valid.
  info.cbSize = 3;
  EXPECT_FALSE(win32::GetMonitorInfoA(monitor, reinterpret_cast<win32::MONITORINFO*>(&info)));
  EXPECT_NE(win32::GetDpiForMonitor(reinterpret_cast<win32::HMONITOR>(std::uintptr_t{9}),
                                    win32::MDT_EFFECTIVE_DPI, &dpiX, &dpiY),
            win32::S_OK);
}

TEST_F(DummyVideoTest, AFullScreenWindowsClientIsTheWorkAreaLessTheCaption) {
  win32::MONITORINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(
      win32::GetMonitorInfoA(win32::MonitorFromPoint({0, 0}, win32::MONITOR_DEFAULTTOPRIMARY), &info));
  // The caption: what a caption adds to the frame of a dialog frame.
  win32::RECT withCaption{0, 0, 0, 0};
  // Both rectangles start empty, so after the calls their heights are those of the frames alone.
  // WS_CAPTION includes the WS_DLGFRAME bit, so the difference is the caption: heights of 26 and 6
  // would give 20.
  win32::RECT withoutCaption{0, 0, 0, 0};
  ASSERT_TRUE(win32::AdjustWindowRectEx(&withCaption, win32::WS_CAPTION, win32::FALSE, 0));
  ASSERT_TRUE(win32::AdjustWindowRectEx(&withoutCaption, win32::WS_DLGFRAME, win32::FALSE, 0));
  const win32::LONG caption =
      (withCaption.bottom - withCaption.top) - (withoutCaption.bottom - withoutCaption.top);
  EXPECT_GT(caption, 0);
  EXPECT_EQ(win32::GetSystemMetrics(win32::SM_CXFULLSCREEN), info.rcWork.right - info.rcWork.left);
  EXPECT_EQ(win32::GetSystemMetrics(win32::SM_CYFULLSCREEN), info.rcWork.bottom - info.rcWork.top - caption);
  EXPECT_EQ(win32::GetSystemMetrics(0), 0);
}

// SDL calls the dummy desktop's 32-bit pixels (8 bits unused) 24 bits
// deep, as X11 does; the screen's depth comes from the bytes per pixel.
TEST_F(DummyVideoTest, AScreenOfFourBytesAPixelIs32BitsDeep) {
  // A null window stands for the whole screen, and ReleaseDC below is given the same null window.
  const win32::HDC screen = win32::GetDC(nullptr);
  EXPECT_EQ(win32::GetDeviceCaps(screen, win32::BITSPIXEL), 32);
  EXPECT_EQ(win32::GetDeviceCaps(screen, win32::PLANES), 1);
  EXPECT_EQ(win32::GetDeviceCaps(screen, win32::HORZRES), 1024);
  EXPECT_EQ(win32::GetDeviceCaps(screen, win32::VERTRES), 768);
  EXPECT_EQ(win32::GetDeviceCaps(screen, win32::LOGPIXELSX), 96);
  EXPECT_EQ(win32::ReleaseDC(nullptr, screen), 1);
  EXPECT_NE(win32::GetStockObject(win32::NULL_BRUSH), nullptr);
  EXPECT_EQ(win32::GetStockObject(3), nullptr);
}

TEST_F(DummyVideoTest, TheCursorIsDrawnWhileItsCountIsNotNegativeAndOneIsSet) {
  // The show count and the current cursor outlive a test, so they are reset here and again at the
  // end.
  win32::ResetCursorState();
  EXPECT_TRUE(win32::IsCursorDrawn());
  // ShowCursor returns the new count: hiding takes it from 0 to -1, showing brings it back to 0,
  // and the cursor is drawn from 0 upwards.
  EXPECT_EQ(win32::ShowCursor(win32::FALSE), -1);
  EXPECT_FALSE(win32::IsCursorDrawn());
  EXPECT_EQ(win32::ShowCursor(win32::TRUE), 0);
  EXPECT_TRUE(win32::IsCursorDrawn());
  // SetCursor returns the cursor it replaces, which is how the test learns that the arrow was the
  // default. With none set nothing is drawn, although the count is still 0.
  const win32::HCURSOR arrow = win32::SetCursor(nullptr);
  EXPECT_EQ(arrow, win32::LoadCursorA(nullptr, win32::IDC_ARROW));
  EXPECT_FALSE(win32::IsCursorDrawn());
  win32::SetCursor(arrow);

  // The dummy driver cannot move a pointer: the position is kept.
  ASSERT_TRUE(win32::SetCursorPos(123, -45));
  win32::POINT point{};
  ASSERT_TRUE(win32::GetCursorPos(&point));
  EXPECT_EQ(point.x, 123);
  EXPECT_EQ(point.y, -45);
  EXPECT_EQ(win32::LoadCursorA(win32::GetModuleHandleA(nullptr), "NAMED"), nullptr);
  win32::ResetCursorState();
}

TEST(DesktopSettings, ScreenSaverAndForegroundTimeOutAreKept) {
  win32::BOOL active = win32::FALSE;
  // The new state travels in the second argument, while the matching GET call writes its answer
  // through the pointer.
  ASSERT_TRUE(win32::SystemParametersInfoA(win32::SPI_SETSCREENSAVEACTIVE, win32::FALSE, nullptr,
                                           win32::SPIF_SENDCHANGE));
  ASSERT_TRUE(win32::SystemParametersInfoA(win32::SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
  EXPECT_EQ(active, win32::FALSE);
  // Turned on again so that later tests do not inherit the disabled screen saver.
  win32::SystemParametersInfoA(win32::SPI_SETSCREENSAVEACTIVE, win32::TRUE, nullptr, win32::SPIF_SENDCHANGE);

  win32::DWORD timeout = 0;
  // This action takes the value itself in the pointer argument: 7 is the timeout, not an address.
  // The GET call below does take a real address.
  win32::SystemParametersInfoA(win32::SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                               reinterpret_cast<void*>(std::uintptr_t{7}), 0);
  ASSERT_TRUE(win32::SystemParametersInfoA(win32::SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0));
  EXPECT_EQ(timeout, 7u);
  EXPECT_FALSE(win32::SystemParametersInfoA(0x9999, 0, nullptr, 0));

  EXPECT_EQ(win32::DwmEnableComposition(win32::DWM_EC_DISABLECOMPOSITION), win32::S_OK);
  EXPECT_EQ(win32::DesktopCompositionRequest(), win32::DWM_EC_DISABLECOMPOSITION);
  win32::DwmEnableComposition(win32::DWM_EC_ENABLECOMPOSITION);
}

TEST(MessageQueues, PostedMessagesComeInOrderAndTheQuitMessageLast) {
  win32::MSG message{};
  // Empties the queue of whatever earlier tests left on this thread; a leftover message would
  // upset the order checked below.
  while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
  }
  // Posted before the other two messages but expected after them: the quit message is held back
  // until no posted message is left.
  win32::PostQuitMessage(3);
  win32::PostMessageA(nullptr, win32::WM_USER + 1, 1, 0);
  win32::PostMessageA(nullptr, win32::WM_USER + 2, 2, 0);

  // A filter takes the second one first; PM_NOREMOVE leaves it.
  ASSERT_TRUE(
      win32::PeekMessageA(&message, nullptr, win32::WM_USER + 2, win32::WM_USER + 2, win32::PM_NOREMOVE));
  EXPECT_EQ(message.wParam, 2u);
  ASSERT_TRUE(win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE));
  // The filtered look with PM_NOREMOVE has not changed the order, so the first message posted
  // still comes first.
  EXPECT_EQ(message.message, win32::WM_USER + 1);
  ASSERT_TRUE(win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE));
  EXPECT_EQ(message.message, win32::WM_USER + 2);
  ASSERT_TRUE(win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE));
  EXPECT_EQ(message.message, win32::WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
  // The quit message is delivered once; taking it leaves the queue empty.
  EXPECT_FALSE(win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE));

  // Each thread has its own queue.
  win32::PostMessageA(nullptr, win32::WM_USER, 0, 0);
  // Starts as true, so the check passes only if the thread ran and found nothing. The join comes
  // before the read, so the thread's write is complete by then.
  bool otherSees = true;
  std::thread([&otherSees] {
    win32::MSG other{};
    otherSees = win32::PeekMessageA(&other, nullptr, 0, 0, win32::PM_REMOVE) != win32::FALSE;
  }).join();
  EXPECT_FALSE(otherSees);
  // The message is still in this thread's queue, and taking it leaves nothing behind for later
  // tests.
  EXPECT_TRUE(win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE));
  EXPECT_FALSE(
      win32::PostMessageA(reinterpret_cast<win32::HWND>(std::uintptr_t{0x44}), win32::WM_USER, 0, 0));
}

// Sets the process's time zone for the length of a scope and puts the former one back at its end.
// The environment belongs to the whole process, so no other thread should read or change TZ
// meanwhile.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    if (old != nullptr) {
      // Copied, because the setenv below may invalidate the string that getenv returned.
      saved_ = old;
      hadOne_ = true;
    }
    setenv("TZ", zone, 1);
    // Makes the C library read TZ again; the destructor does the same after restoring it.
    tzset();
  }
  ~TimeZone() {
    if (hadOne_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  // Tells a TZ that was not set from one that was set but empty, so the destructor knows whether
  // to remove it or write it back.
  bool hadOne_ = false;
};

TEST(FileTimes, BecomeCalendarFieldsAndTakeTheZonesOffset) {
  // 2024-01-01 12:34:56.789 UTC, a Monday.
  const std::uint64_t ticks = 133485860967890000ull;
  // The low 32 bits come first, then the high ones. The ticks are 100 ns each since 1601: midnight
  // of that day is 133485408000000000, and the remaining 452967890000 ticks are 45296.789 seconds,
  // or 12:34:56.789.
  const win32::FILETIME utc{static_cast<win32::DWORD>(ticks), static_cast<win32::DWORD>(ticks >> 32)};
  win32::SYSTEMTIME time{};
  ASSERT_TRUE(win32::FileTimeToSystemTime(&utc, &time));
  EXPECT_EQ(time.wYear, 2024);
  EXPECT_EQ(time.wMonth, 1);
  EXPECT_EQ(time.wDay, 1);
  EXPECT_EQ(time.wDayOfWeek, 1);
  EXPECT_EQ(time.wHour, 12);
  EXPECT_EQ(time.wMinute, 34);
  EXPECT_EQ(time.wSecond, 56);
  EXPECT_EQ(time.wMilliseconds, 789);

  {
    // POSIX zones give what must be added to local time to reach UTC, so "JST-9" is nine hours
    // ahead and 12 o'clock becomes 21. The enclosing block restores the old zone at its end.
    TimeZone japan("JST-9");
    win32::FILETIME local{};
    ASSERT_TRUE(win32::FileTimeToLocalFileTime(&utc, &local));
    ASSERT_TRUE(win32::FileTimeToSystemTime(&local, &time));
    EXPECT_EQ(time.wHour, 21);
  }
  // The high word's top bit makes this 2^63 ticks, a value too large for a signed 64-bit count,
  // which the conversion refuses.
  const win32::FILETIME tooLate{0, 0x80000000u};
  EXPECT_FALSE(win32::FileTimeToSystemTime(&tooLate, &time));
  const win32::FILETIME first{0, 0};  // 1601-01-01, a Monday
  ASSERT_TRUE(win32::FileTimeToSystemTime(&first, &time));
  EXPECT_EQ(time.wYear, 1601);
  EXPECT_EQ(time.wDayOfWeek, 1);
}

TEST(MemoryStatus, ReportsThisMachinesMemory) {
  win32::MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  ASSERT_TRUE(win32::GlobalMemoryStatusEx(&status));
  EXPECT_GT(status.ullTotalPhys, 0u);
  EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  // Too small for the record, so the call must fail instead of filling it.
  status.dwLength = 4;
  EXPECT_FALSE(win32::GlobalMemoryStatusEx(&status));
  win32::MEMORYSTATUS old{};
  win32::GlobalMemoryStatus(&old);
  // The older call takes no size from the caller: the record was zeroed, so dwLength was filled in
  // by the call.
  EXPECT_EQ(old.dwLength, sizeof old);
  EXPECT_GT(old.dwTotalPhys, 0u);
}

// Reads the kernel's figure independently of the code under test. Gives 0 if the file or the line
// is absent, which the test's first assertion catches.
std::uint64_t MemAvailableBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::uint64_t availableKb = 0;
  for (std::string line; std::getline(meminfo, line);) {
    // The label with its colon is 13 characters long; stoull skips the blanks after it and stops
    // before " kB". "MemAvailable: 2048 kB" gives 2048, returned as 2097152 bytes.
    if (line.rfind("MemAvailable:", 0) == 0) availableKb = std::stoull(line.substr(13));
  }
  return availableKb * 1024;
}

// The free memory is what the kernel can hand out without swapping, from
// /proc/meminfo; a test may fake it.
TEST(MemoryStatus, FreeMemoryIsMemAvailableOrTheFakedValue) {
  ASSERT_GT(MemAvailableBytes(), 0u);
  win32::MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  // Other processes change it meanwhile: it lies between a reading before
  // and one after, in one of a few tries however busy the machine.
  bool between = false;
  // Declared outside the loop so that the failure message can show the last attempt's readings.
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  for (int attempt = 0; attempt < 100 && !between; ++attempt) {
    before = MemAvailableBytes();
    ASSERT_TRUE(win32::GlobalMemoryStatusEx(&status));
    after = MemAvailableBytes();
    // The figure may rise or fall between the two readings, so the smaller one is the lower bound
    // whichever came first.
    between = std::min(before, after) <= status.ullAvailPhys && status.ullAvailPhys <= std::max(before, after);
  }
  EXPECT_TRUE(between) << status.ullAvailPhys << " not between " << before << " and " << after;

  win32::SetAvailablePhysicalMemoryForTesting(12345);
  ASSERT_TRUE(win32::GlobalMemoryStatusEx(&status));
  EXPECT_EQ(status.ullAvailPhys, 12345u);
  // The fake replaces the available memory; the total still has to be reported.
  EXPECT_GT(status.ullTotalPhys, 0u);
  // An empty optional brings the real reading back, for this test's last check and for later
  // tests.
  win32::SetAvailablePhysicalMemoryForTesting(std::nullopt);
  ASSERT_TRUE(win32::GlobalMemoryStatusEx(&status));
  EXPECT_NE(status.ullAvailPhys, 12345u);
}

TEST(ProcessMemory, TheWorkingSetGrowsWithTouchedMemory) {
  win32::PROCESS_MEMORY_COUNTERS before{};
  ASSERT_TRUE(win32::GetProcessMemoryInfo(win32::GetCurrentProcess(), &before, sizeof before));
  EXPECT_EQ(before.cb, sizeof before);
  EXPECT_GT(before.WorkingSetSize, 0u);
  EXPECT_LE(before.WorkingSetSize, before.PeakWorkingSetSize);
  EXPECT_LE(before.WorkingSetSize, before.PagefileUsage);

  constexpr std::size_t kTouched = 64u << 20;
  // Filling with 1 writes to every page, so the pages become resident; memory merely reserved
  // would not have to show up in the working set.
  std::vector<char> block(kTouched, 1);
  win32::PROCESS_MEMORY_COUNTERS after{};
  ASSERT_TRUE(win32::GetProcessMemoryInfo(win32::GetCurrentProcess(), &after, sizeof after));
  // Allows 8 MiB for other pages leaving the working set meanwhile: from 20 MiB before, at least
  // 76 MiB must be reported after. The allowance is added on the left so that no unsigned
  // subtraction can wrap.
  EXPECT_GE(after.WorkingSetSize + (8u << 20), before.WorkingSetSize + kTouched);
  // Uses the block after the measurement, so it has to stay allocated until then.
  EXPECT_EQ(block[kTouched - 1], 1);
}

TEST(ProcessMemory, OnlyTheOwnProcessWithAWholeRecord) {
  win32::PROCESS_MEMORY_COUNTERS counters{};
  EXPECT_FALSE(win32::GetProcessMemoryInfo(nullptr, &counters, sizeof counters));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_HANDLE);
  // The handle is valid this time, so the refusal comes from the 8 bytes, which are too few for
  // the record; the error code tells the two cases apart.
  EXPECT_FALSE(win32::GetProcessMemoryInfo(win32::GetCurrentProcess(), &counters, 8));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_INSUFFICIENT_BUFFER);
}

// The context is the std::string given when the handler is installed; each piece is appended, so
// the order of the calls can be checked.
void Collect(const char* text, void* context) { *static_cast<std::string*>(context) += text; }

TEST(DebugOutput, GoesToTheInstalledHandlerOnly) {
  win32::OutputDebugStringA("dropped");
  std::string seen;
  win32::SetDebugOutputHandler(&Collect, &seen);
  win32::OutputDebugStringA("one ");
  win32::OutputDebugStringA("two");
  // The handler holds the address of the local string, so it is removed before that goes out of
  // scope. Text sent before installing or after removing it must not appear in the result.
  win32::SetDebugOutputHandler(nullptr, nullptr);
  win32::OutputDebugStringA("dropped");
  EXPECT_EQ(seen, "one two");
}

TEST(ModuleHandles, TheProgramHasOneAndLoadedModulesAreFound) {
  EXPECT_NE(win32::GetModuleHandleA(nullptr), nullptr);
  EXPECT_EQ(win32::GetModuleHandleA(nullptr), win32::GetModuleHandleA(nullptr));
  const win32::HMODULE kernel = win32::LoadLibraryA("kernel32.dll");
  // The lookup ignores case and does without the ".dll" ending, and gives the same handle that
  // LoadLibraryA returned.
  EXPECT_EQ(win32::GetModuleHandleA("KERNEL32"), kernel);
  win32::FreeLibrary(kernel);
  // GetModuleHandleA finds loaded modules but does not load any, so a library that was not loaded
  // gives null.
  EXPECT_EQ(win32::GetModuleHandleA("msimg32.dll"), nullptr);
}

}  // namespace
