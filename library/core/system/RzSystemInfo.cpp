/*
 * Reports the processor count and the Windows version to the log, keeps both in g_WindowState and
 * asks for the finest system timer period. Window_LogSystemInfo binds the API table first, because
 * the later steps call through g_WinApi. LogOs takes the version Windows reports and hands it to
 * ClassifyOs, which turns it into a name and a code. A reported version of 6.2 or higher is
 * checked through RtlGetVersion, then through VerifyVersionInfo, and is taken as it stands only
 * when neither can be used.
 */
#include "library/core/system/RzSystemInfo.h"

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiWrappers.h"
#include "library/core/window/RzWindow.h"

namespace RuZiv {
namespace {

constexpr char16_t kVersionText[] = u"1.00";
// Windows 11 still carries version number 10.0, so only the build tells the two apart: 19045 gives
// "10", 22000 and above give "11".
constexpr win32::DWORD kWindows11Build = 22000;

// The name is what follows "Windows" in the log. It points at a string literal, so the struct can
// be copied freely and nothing has to release it.
struct OsName {
  const char16_t* name;
  int code;
};

// NT versions by major and minor number (and, for 10.0, by build).
OsName ClassifyNt(win32::DWORD major, win32::DWORD minor, win32::DWORD build) {
  switch (major) {
    case 3:
      return {u"NT 3.51", kOsWinNT351};
    case 4:
      return {u"4.0", kOsWinNT4};
    case 5:
      return minor == 0 ? OsName{u"2000", kOsWin2000} : OsName{u"XP", kOsWinXP};
    case 6:
      switch (minor) {
        case 0:
          return {u"Vista", kOsWinVista};
        case 1:
          return {u"7", kOsWin7};
        case 2:
          return {u"8", kOsWin8};
        case 3:
          return {u"8.1", kOsWin81};
        // Minor numbers from 4 up count as Windows 10; ProbeWithVerify treats 6.4 the same way.
        default:
          return {u"10", kOsWin10};
      }
    default:
      // 10.0, and anything newer that the table does not know yet.
      return build >= kWindows11Build ? OsName{u"11", kOsWin11} : OsName{u"10", kOsWin10};
  }
}

// The service pack text has its letter at index 1, after a leading character. Testing index 0
// first keeps an empty text from matching. The letter changes only the name, not the code: "95"
// and "95 OSR2" both give kOsWin95.
OsName Classify9x(win32::DWORD minor, const char16_t* servicePack) {
  const bool letterC = servicePack[0] != 0 && servicePack[1] == u'C';
  const bool letterA = servicePack[0] != 0 && servicePack[1] == u'A';
  if (minor == 0) return {letterC ? u"95 OSR2" : u"95", kOsWin95};
  if (minor == 10) return {letterA ? u"98 SE" : u"98", kOsWin98};
  return {u"Me", kOsWinMe};
}

// The condition decides the question: VER_GREATER_EQUAL asks for this version or a later one,
// VER_EQUAL for exactly this one. It must be put into the mask once for each field that is
// compared, here major and minor.
bool AtLeast(win32::DWORD major, win32::DWORD minor, win32::BYTE condition) {
  win32::OSVERSIONINFOEXW wanted{};
  wanted.dwOSVersionInfoSize = sizeof(wanted);
  wanted.dwMajorVersion = major;
  wanted.dwMinorVersion = minor;
  win32::ULONGLONG mask = g_WinApi.VerSetConditionMask(0, win32::VER_MAJORVERSION, condition);
  mask = g_WinApi.VerSetConditionMask(mask, win32::VER_MINORVERSION, condition);
  return WinApi_VerifyVersionInfo(&wanted, win32::VER_MAJORVERSION | win32::VER_MINORVERSION, mask) != 0;
}

// Without RtlGetVersion: probe from the top down.
OsName ProbeWithVerify() {
  // No build number is looked at in this probe, so it has no result with kOsWin11.
  if (AtLeast(10, 0, win32::VER_GREATER_EQUAL)) return {u"10 After", kOsWin10};
  if (AtLeast(10, 0, win32::VER_EQUAL) || AtLeast(6, 4, win32::VER_EQUAL)) return {u"10", kOsWin10};
  if (AtLeast(6, 3, win32::VER_EQUAL)) return {u"8.1", kOsWin81};
  // ClassifyOs comes here only for a reported version of at least 6.2, so what matched nothing
  // above is taken as 8.
  return {u"8", kOsWin8};
}

// The OS name and code; the build number is revised when the real version
// is found behind the reported one.
OsName ClassifyOs(const win32::OSVERSIONINFOEXW& reported, win32::DWORD* build) {
  if (reported.dwPlatformId == win32::VER_PLATFORM_WIN32s) return {u"3.1", kOsWin32s};
  if (reported.dwPlatformId == win32::VER_PLATFORM_WIN32_WINDOWS) {
    return Classify9x(reported.dwMinorVersion, reported.szCSDVersion);
  }
  // From Windows 8.1 on, GetVersionEx answers 6.2 to a program whose manifest does not name the
  // newer system. A report of 6.2 or more may therefore stand for a later Windows, while a lower
  // one is used as it is.
  const bool reportedAtLeast62 =
      reported.dwMajorVersion > 6 || (reported.dwMajorVersion == 6 && reported.dwMinorVersion >= 2);
  if (reportedAtLeast62) {
    if (g_WinApi.RtlGetVersion != nullptr) {
      win32::OSVERSIONINFOEXW real{};
      real.dwOSVersionInfoSize = sizeof(real);
      // The extended structure begins with the fields of the plain one, and the size set above
      // tells the call which of them it got. *build is replaced only on success, so the reported
      // build stays otherwise.
      if (g_WinApi.RtlGetVersion(reinterpret_cast<win32::OSVERSIONINFOW*>(&real)) == win32::STATUS_SUCCESS) {
        *build = real.dwBuildNumber;
        return ClassifyNt(real.dwMajorVersion, real.dwMinorVersion, real.dwBuildNumber);
      }
    }
    if (g_WinApi.VerifyVersionInfoA != nullptr || g_WinApi.VerifyVersionInfoW != nullptr)
      return ProbeWithVerify();
  }
  return ClassifyNt(reported.dwMajorVersion, reported.dwMinorVersion, reported.dwBuildNumber);
}

void LogOs() {
  Log_Add(u"ＯＳ  ");
  win32::OSVERSIONINFOEXW reported{};
  reported.dwOSVersionInfoSize = sizeof(reported);
  WinApi_GetVersionEx(reinterpret_cast<win32::OSVERSIONINFOW*>(&reported));
  win32::DWORD build = reported.dwBuildNumber;
  const OsName os = ClassifyOs(reported, &build);
  g_WindowState.osVersionCode = os.code;

  const std::u16string name = std::u16string(u"Windows") + os.name;
  // A build of 0 means there is no number to show; the service pack text is then left out as well.
  if (build != 0) {
    Log_Printf(u"%s ( Build %d %s )", name.c_str(), static_cast<int>(build), reported.szCSDVersion);
  } else {
    Log_Printf(u"%s", name.c_str());
  }
}

}  // namespace

int Window_LogSystemInfo() {
  WinApi_EnsureBound();
  Log_Add(u"システムの情報を出力します\n");
  Log_IndentIn();
  Log_Printf(u"ＲｕＺｉｖ Ver%s", kVersionText);

  win32::SYSTEM_INFO system{};
  g_WinApi.GetSystemInfo(&system);
  g_WindowState.logicalProcessorCount = static_cast<int>(system.dwNumberOfProcessors);
  Log_Printf(u"論理プロセッサの数 : %d", g_WindowState.logicalProcessorCount);

  LogOs();

  win32::TIMECAPS caps{};
  if (g_WinApi.timeGetDevCaps != nullptr &&
      g_WinApi.timeGetDevCaps(&caps, sizeof(caps)) == win32::TIMERR_NOERROR) {
    // The period stays requested after this function returns. It lets short sleeps, such as the
    // Sleep(1) steps of Library_WaitMs, end close to their time instead of at the coarser default
    // tick.
    g_WinApi.timeBeginPeriod(caps.wPeriodMin);
  }
  Log_IndentOut();
  return 0;
}

}  // namespace RuZiv
