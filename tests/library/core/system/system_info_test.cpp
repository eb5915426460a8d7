/*
 * Checks the system report: its log text, and the version code and processor count it stores in
 * g_WindowState. One test runs against the platform as it is. The other replaces the version
 * functions with fakes that answer from a shared record, and goes through a table of Windows
 * versions. After every change of exports the functions are bound again before the report is
 * written.
 */
#include "library/core/system/RzSystemInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/core/log/RzLog.h"
#include "library/core/window/RzWindow.h"
#include "platform/win32/system/system_info.h"
#include "tests/library/core/winapi/binding_fixture.h"

namespace {

using namespace RuZiv;

// The versions the fake system functions below report.
struct FakeSystem {
  // What GetVersionExA answers; it can be older than the real version, as with 6.2 in front of
  // 10.0.
  win32::DWORD reportedMajor, reportedMinor, reportedBuild;
  const char* servicePack;
  // What RtlGetVersion answers.
  win32::DWORD realMajor, realMinor, realBuild;
};

// Global because the fakes have the signatures of the system functions and can be handed no
// context; it must be set before the report runs.
FakeSystem g_system;

win32::BOOL FakeGetVersionExA(win32::OSVERSIONINFOA* info) {
  info->dwMajorVersion = g_system.reportedMajor;
  info->dwMinorVersion = g_system.reportedMinor;
  info->dwBuildNumber = g_system.reportedBuild;
  info->dwPlatformId = win32::VER_PLATFORM_WIN32_NT;
  // The text with its terminator has to fit the fixed array in the structure.
  std::strcpy(info->szCSDVersion, g_system.servicePack);
  return win32::TRUE;
}

win32::NTSTATUS FakeRtlGetVersion(win32::OSVERSIONINFOW* info) {
  info->dwMajorVersion = g_system.realMajor;
  info->dwMinorVersion = g_system.realMinor;
  info->dwBuildNumber = g_system.realBuild;
  info->dwPlatformId = win32::VER_PLATFORM_WIN32_NT;
  // Left empty, so a service pack name in the log can come only from the reported version.
  info->szCSDVersion[0] = 0;
  return win32::STATUS_SUCCESS;
}

class SystemReportTest : public core_test::BindingTest {
 protected:
  SystemReportTest() { Log_ClearMemoryText(); }

  // The processor count depends on the machine running the test, so the expected line is built
  // from the same system call. Its digits are ASCII, so widening them one by one is enough.
  static std::u16string ProcessorLine() {
    win32::SYSTEM_INFO info{};
    win32::GetSystemInfo(&info);
    std::string count = std::to_string(info.dwNumberOfProcessors);
    return u"\t論理プロセッサの数 : " + std::u16string(count.begin(), count.end()) + u"\n";
  }
};

// On this platform: version 6.2 reported, 10.0 build 19045 behind it.
TEST_F(SystemReportTest, WritesTheReportAndKeepsItsFindings) {
  EXPECT_EQ(Window_LogSystemInfo(), 0);
  EXPECT_EQ(Log_GetMemoryText(),
            u"システムの情報を出力します\n"
            u"\tＲｕＺｉｖ Ver1.00\n" +
                ProcessorLine() + u"\tＯＳ  Windows10 ( Build 19045  )\n");
  EXPECT_EQ(g_WindowState.osVersionCode, kOsWin10);
  win32::SYSTEM_INFO info{};
  win32::GetSystemInfo(&info);
  EXPECT_EQ(g_WindowState.logicalProcessorCount, static_cast<int>(info.dwNumberOfProcessors));
}

// One row of the table: what the fakes answer, which version functions exist, and the text and
// code expected.
struct OsCase {
  FakeSystem system;
  bool hasRtlGetVersion;
  bool hasVerifyVersionInfo;
  const char16_t* line;
  int code;
};

TEST_F(SystemReportTest, ClassifiesTheWindowsVersion) {
  // Build 22000 is the first taken as Windows 11; 21999 with the same 10.0 is still Windows 10. An
  // empty service pack leaves two spaces before the bracket. In the probed case the build shown is
  // the reported 9200, and with neither function the reported 6.2 stands. Version 4.0 is written
  // without a build.
  const OsCase cases[] = {
      {{6, 2, 9200, "", 10, 0, 22000}, true, true, u"Windows11 ( Build 22000  )", kOsWin11},
      {{6, 2, 9200, "", 10, 0, 21999}, true, true, u"Windows10 ( Build 21999  )", kOsWin10},
      {{6, 2, 9200, "", 6, 3, 9600}, true, true, u"Windows8.1 ( Build 9600  )", kOsWin81},
      {{6, 2, 9200, "", 6, 2, 9200}, true, true, u"Windows8 ( Build 9200  )", kOsWin8},
      // Without RtlGetVersion the version is probed; the platform's is 10.0.
      {{6, 2, 9200, "", 0, 0, 0}, false, true, u"Windows10 After ( Build 9200  )", kOsWin10},
      {{6, 2, 9200, "", 0, 0, 0}, false, false, u"Windows8 ( Build 9200  )", kOsWin8},
      // Below 6.2 the reported version decides.
      {{6, 1, 7601, "Service Pack 1", 0, 0, 0},
       true,
       true,
       u"Windows7 ( Build 7601 Service Pack 1 )",
       kOsWin7},
      {{6, 0, 6002, "Service Pack 2", 0, 0, 0},
       true,
       true,
       u"WindowsVista ( Build 6002 Service Pack 2 )",
       kOsWinVista},
      {{5, 1, 2600, "Service Pack 3", 0, 0, 0},
       true,
       true,
       u"WindowsXP ( Build 2600 Service Pack 3 )",
       kOsWinXP},
      {{5, 0, 2195, "", 0, 0, 0}, true, true, u"Windows2000 ( Build 2195  )", kOsWin2000},
      {{4, 0, 0, "", 0, 0, 0}, true, true, u"Windows4.0", kOsWinNT4},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const OsCase& c = cases[i];
    // Exports taken away for one row must be back for the next, otherwise the row after the two
    // without RtlGetVersion would depend on them.
    win32::RestoreModuleExports();
    win32::SetModuleExport("kernel32.dll", "GetVersionExA", win32::ToFarProc(&FakeGetVersionExA));
    // A null export makes the function missing, which leads to the probing path.
    win32::SetModuleExport("ntdll.dll", "RtlGetVersion",
                           c.hasRtlGetVersion ? win32::ToFarProc(&FakeRtlGetVersion) : nullptr);
    if (!c.hasVerifyVersionInfo) win32::SetModuleExport("kernel32.dll", "VerifyVersionInfoA", nullptr);
    Rebind();
    g_system = c.system;
    // Without this a line from an earlier row could satisfy the search below.
    Log_ClearMemoryText();
    Window_LogSystemInfo();
    const std::u16string log = Log_GetMemoryText();
    // The tab in front and the newline behind make this a match of the whole line, not of a part.
    EXPECT_NE(log.find(u"\tＯＳ  " + std::u16string(c.line) + u"\n"), std::u16string::npos) << "case " << i;
    EXPECT_EQ(g_WindowState.osVersionCode, c.code) << "case " << i;
  }
}

}  // namespace
