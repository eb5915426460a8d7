/*
 * Checks what the win32 layer tells a program about its machine: processors and page size, Windows
 * version, timer limits and DPI awareness. The version has two answers, one from GetVersionExA and
 * one from RtlGetVersion, and VerifyVersionInfoA is expected to judge by the second. DPI awareness
 * belongs to the whole process, so its test clears it at the start and again at the end.
 */
#include "platform/win32/system/system_info.h"

#include <gtest/gtest.h>

#include "platform/win32/windows/dpi.h"
#include "platform/win32/system/mm_timer.h"

namespace {

TEST(SystemInfo, ReportsTheProcessorsThisProcessMayUse) {
  win32::SYSTEM_INFO info{};
  win32::GetSystemInfo(&info);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  EXPECT_GE(info.dwPageSize, 4096u);
  EXPECT_EQ(info.wProcessorArchitecture, win32::PROCESSOR_ARCHITECTURE_AMD64);
}

// As for a program without a compatibility manifest: the reported version
// is 6.2, and the real one (10.0) is behind it.
TEST(SystemInfo, ReportedVersionHidesTheRealOne) {
  win32::OSVERSIONINFOEXA reported{};
  // The size field tells the call which structure it was given; the cast below hides that this is
  // the longer one.
  reported.dwOSVersionInfoSize = sizeof(reported);
  ASSERT_TRUE(win32::GetVersionExA(reinterpret_cast<win32::OSVERSIONINFOA*>(&reported)));
  EXPECT_EQ(reported.dwMajorVersion, 6u);
  EXPECT_EQ(reported.dwMinorVersion, 2u);
  EXPECT_EQ(reported.dwBuildNumber, 9200u);
  EXPECT_EQ(reported.dwPlatformId, win32::VER_PLATFORM_WIN32_NT);
  EXPECT_STREQ(reported.szCSDVersion, "");

  win32::OSVERSIONINFOA wrongSize{};
  // 12 is the size of neither version structure, so the call must refuse it.
  wrongSize.dwOSVersionInfoSize = 12;
  EXPECT_FALSE(win32::GetVersionExA(&wrongSize));

  win32::OSVERSIONINFOW real{};
  real.dwOSVersionInfoSize = sizeof(real);
  ASSERT_EQ(win32::RtlGetVersion(&real), win32::STATUS_SUCCESS);
  EXPECT_EQ(real.dwMajorVersion, 10u);
  EXPECT_EQ(real.dwMinorVersion, 0u);
  EXPECT_EQ(real.dwBuildNumber, 19045u);
}

// Asks whether the system's version meets major.minor under one condition. The mask starts at 0
// and each VerSetConditionMask call adds the condition for one field, so both fields must pass
// through it before the check. On false, GetLastError still holds the reason.
bool Verify(win32::DWORD major, win32::DWORD minor, win32::BYTE condition) {
  win32::OSVERSIONINFOEXA wanted{};
  wanted.dwOSVersionInfoSize = sizeof(wanted);
  wanted.dwMajorVersion = major;
  wanted.dwMinorVersion = minor;
  win32::ULONGLONG mask = win32::VerSetConditionMask(0, win32::VER_MAJORVERSION, condition);
  mask = win32::VerSetConditionMask(mask, win32::VER_MINORVERSION, condition);
  return win32::VerifyVersionInfoA(&wanted, win32::VER_MAJORVERSION | win32::VER_MINORVERSION, mask) != 0;
}

TEST(SystemInfo, VerifyVersionInfoComparesMajorAndMinorTogether) {
  EXPECT_TRUE(Verify(10, 0, win32::VER_GREATER_EQUAL));
  EXPECT_TRUE(Verify(6, 3, win32::VER_GREATER_EQUAL));
  EXPECT_TRUE(Verify(6, 9, win32::VER_GREATER_EQUAL));  // 10.0 is above 6.9 though 0 < 9
  // The majors tie at 10, so the minors decide, and 0 is below 1.
  EXPECT_FALSE(Verify(10, 1, win32::VER_GREATER_EQUAL));
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_OLD_WIN_VERSION);
  EXPECT_TRUE(Verify(10, 0, win32::VER_EQUAL));
  EXPECT_FALSE(Verify(6, 4, win32::VER_EQUAL));
}

TEST(SystemInfo, TimerPeriodsWithinTheCapsAreAccepted) {
  win32::TIMECAPS caps{};
  ASSERT_EQ(win32::timeGetDevCaps(&caps, sizeof(caps)), win32::TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(win32::timeBeginPeriod(caps.wPeriodMin), win32::TIMERR_NOERROR);
  EXPECT_EQ(win32::timeEndPeriod(caps.wPeriodMin), win32::TIMERR_NOERROR);
  // 0 lies below the minimum of 1 checked above, so the request is refused and needs no matching
  // timeEndPeriod.
  EXPECT_EQ(win32::timeBeginPeriod(0), win32::TIMERR_NOCANDO);
}

TEST(SystemInfo, FirstDpiAwarenessCallWins) {
  // Every run of the test (--gtest_repeat) starts as a process that never
  // set its awareness, and leaves it so.
  win32::ForgetProcessDpiAwareness();
  win32::PROCESS_DPI_AWARENESS awareness{};
  ASSERT_EQ(win32::GetProcessDpiAwareness(nullptr, &awareness), win32::S_OK);
  EXPECT_EQ(awareness, win32::PROCESS_DPI_UNAWARE);
  EXPECT_EQ(win32::SetProcessDpiAwareness(win32::PROCESS_SYSTEM_DPI_AWARE), win32::S_OK);
  EXPECT_EQ(win32::SetProcessDpiAwareness(win32::PROCESS_PER_MONITOR_DPI_AWARE), win32::E_ACCESSDENIED);
  // Read back to show that the refused call left the first setting in place.
  win32::GetProcessDpiAwareness(nullptr, &awareness);
  EXPECT_EQ(awareness, win32::PROCESS_SYSTEM_DPI_AWARE);
  win32::ForgetProcessDpiAwareness();
}

}  // namespace
