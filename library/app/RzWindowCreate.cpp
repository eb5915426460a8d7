// Creating and ending the main window.

#include <cstring>

#include "library/app/RzWindowApp.h"
#include "library/core/log/RzLog.h"
#include "library/core/system/RzClock.h"
#include "library/core/system/RzSystemInfo.h"
#include "library/core/text/RzText.h"
#include "library/core/text/RzTextFormat.h"
#include "library/core/threads/RzASyncLoad.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiWindowWrappers.h"
#include "library/core/window/RzWindowGeometry.h"
#include "library/core/window/RzWindow_Internal.h"
#include "library/file/files/RzFileSystem.h"
#include "library/image/soft/RzMt19937.h"
#include "library/input/RzInput.h"
#include "platform/win32/modules/modules.h"

namespace RuZiv {
namespace {

constexpr char16_t kDefaultTitle[] = u"RuZiv";
constexpr int kBaseDpi = 96;
constexpr int kTimerTestMilliseconds = 1000;
constexpr int kTimerTestChanges = 60;
// A clock that never moves (a stopped or replaced clock) ends the test here.
constexpr int kTimerTestPolls = 1'000'000;
constexpr double kMegabyte = 1048576.0;

// Everything back to zero but what the game may set before the start.
void ResetState() {
  // The copy has to be taken first: s refers to g_WindowState itself, so the assignment below
  // wipes the values that are then put back from kept.
  const WindowState kept = g_WindowState;
  WindowState& s = g_WindowState;
  s = WindowState{};
  s.windowMode = kept.windowMode;
  s.runInBackground = kept.runInBackground;
  s.styleIndex = kept.styleIndex;
  s.iconId = kept.iconId;
  std::memcpy(s.title, kept.title, sizeof s.title);
  s.titleSet = kept.titleSet;
  std::memcpy(s.className, kept.className, sizeof s.className);
  s.messageHook = kept.messageHook;
  s.resizable = kept.resizable;
  s.stretch = kept.stretch;
  s.scaleX = kept.scaleX;
  s.scaleY = kept.scaleY;
  s.scaleSet = kept.scaleSet;
  s.positionX = kept.positionX;
  s.positionY = kept.positionY;
  s.positionRequested = kept.positionRequested;
  s.logicalProcessorCount = kept.logicalProcessorCount;
  s.osVersionCode = kept.osVersionCode;
  // COM was started just before the window; clearing its flag would keep
  // the library end from closing it.
  s.comInitialized = kept.comInitialized;
}

// Only flags the end; it neither logs nor unwinds, so each caller still has to return by itself.
// Window_Create turns the failure into -1.
void Fail() {
  g_WindowState.quit = 1;
  Library_SetEndRequest();
}

// Tries GlobalMemoryStatusEx first, looked up by name at run time so that a system without it can
// still load the program. Its 64-bit totals also hold for memory beyond 4 GB. The older call is
// used only when nothing has been reported by then.
void LogMemory() {
  using GlobalMemoryStatusExFunction = win32::BOOL (*)(win32::MEMORYSTATUSEX*);
  bool reported = false;
  if (g_WindowState.osVersionCode >= kOsWin2000) {
    const win32::HMODULE kernel = win32::LoadLibraryA("Kernel32.dll");
    const auto statusEx = kernel != nullptr ? reinterpret_cast<GlobalMemoryStatusExFunction>(
                                                  win32::GetProcAddress(kernel, "GlobalMemoryStatusEx"))
                                            : nullptr;
    win32::MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (statusEx != nullptr && statusEx(&status)) {
      Log_Printf(u"メモリ総量:%.2fMB  空きメモリ領域:%.2fMB ", status.ullTotalPhys / kMegabyte,
                 status.ullAvailPhys / kMegabyte);
      reported = true;
    }
    // Released only after the last call through statusEx, since the pointer leads into this
    // library.
    if (kernel != nullptr) win32::FreeLibrary(kernel);
  }
  if (reported || g_WinApi.GlobalMemoryStatus == nullptr) return;
  win32::MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  g_WinApi.GlobalMemoryStatus(&status);
  Log_Printf(u"メモリ総量:%.2fMB  空きメモリ領域:%.2fMB ", status.dwTotalPhys / kMegabyte,
             status.dwAvailPhys / kMegabyte);
  char line[64];
  NarrowText_Format(line, sizeof line, "%.2fMB\n", status.dwTotalPhys / kMegabyte);
  if (g_WinApi.OutputDebugStringA != nullptr) g_WinApi.OutputDebugStringA(line);
}

// Which of the two clocks moves more often; the clocks run on the finer one.
void TestTimers() {
  WindowState& s = g_WindowState;
  Clock_Setup();
  // The 1 ms given here stands as the period if timeGetDevCaps does not fill the structure.
  win32::TIMECAPS caps{1, 1};
  g_WinApi.timeGetDevCaps(&caps, sizeof caps);
  s.timerPeriod = caps.wPeriodMin;
  // Raises the timer resolution for the whole run; Window_Destroy passes the same stored period to
  // timeEndPeriod, which must match it.
  g_WinApi.timeBeginPeriod(s.timerPeriod);
  if (Clock_IsCounterInUse() == 0) return;

  Log_Add(u"タイマーの精度を検査します\n");
  const win32::DWORD start = g_WinApi.timeGetTime();
  win32::DWORD lastTime = start;
  win32::LARGE_INTEGER lastCount{};
  g_WinApi.QueryPerformanceCounter(&lastCount);
  int timeChanges = 0;
  int countChanges = 0;
  for (int poll = 0; poll < kTimerTestPolls; ++poll) {
    const win32::DWORD time = g_WinApi.timeGetTime();
    // The unsigned difference survives the wrap of timeGetTime: from 0xFFFFFFF0 to 0x10 it gives
    // 32 ms.
    if (time - start >= kTimerTestMilliseconds) break;
    win32::LARGE_INTEGER count{};
    g_WinApi.QueryPerformanceCounter(&count);
    if (time != lastTime) ++timeChanges;
    if (count.QuadPart != lastCount.QuadPart) ++countChanges;
    lastTime = time;
    lastCount = count;
    if (timeChanges >= kTimerTestChanges || countChanges >= kTimerTestChanges) break;
  }
  Log_Printf(u"精度結果 更新回数 マルチメディアタイマー：%d  パフォーマンスカウンター：%d", timeChanges,
             countChanges);
  Log_AddNarrow(" ");
  if (timeChanges > countChanges) {
    Log_Printf(u"Multi Media Timer を使用します Timer 精度 : %d.00 ms ", static_cast<int>(s.timerPeriod));
    Clock_UseMillisecondTimer();
  } else {
    win32::LARGE_INTEGER frequency{};
    g_WinApi.QueryPerformanceFrequency(&frequency);
    Log_Printf(u"パフォーマンスカウンターを使用します タイマー精度 : %lf KHz ", frequency.QuadPart / 1000.0);
  }
  Log_AddNarrow(" ");
}

// 0, or -1 when a window of the same class exists (in this process, or for
// the same game in another one).
int CheckSecondInstance() {
  Log_Add(u"ソフトの二重起動検査... ");
  // Needs the class name from Window_MakeClassName and must run before this process creates its
  // own window, which it would otherwise find. The null title lets a window with any caption
  // match.
  if (WinApi_FindWindow(g_WindowState.className, nullptr) != nullptr) {
    Log_AddErrorRecord(kErrorSecondInstance, u"二重起動されています、ソフトを終了します\n");
    Fail();
    return -1;
  }
  Log_Add(u"二重起動はされていませんでした\n");
  return 0;
}

void RegisterWindowClass() {
  WindowState& s = g_WindowState;
  win32::WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // A change of width or height invalidates the whole client area, not just the uncovered strip.
  windowClass.style = win32::CS_HREDRAW | win32::CS_VREDRAW;
  windowClass.lpfnWndProc = &Window_Procedure;
  windowClass.hInstance = s.instance;
  windowClass.hIcon = s.iconId == 0 ? g_WinApi.LoadIconA(nullptr, win32::IDI_APPLICATION)
                                    : g_WinApi.LoadIconA(s.instance, win32::MAKEINTRESOURCEA(s.iconId));
  windowClass.hCursor = g_WinApi.LoadCursorA(nullptr, win32::IDC_ARROW);
  // With the null brush the system's default erase paints nothing, so the old picture stays until
  // painting replaces it and does not flicker.
  windowClass.hbrBackground = static_cast<win32::HBRUSH>(g_WinApi.GetStockObject(win32::NULL_BRUSH));
  Log_Add(u"ウインドウクラスを登録します... ");
  // The class name is passed beside the structure, whose own name field stays null.
  if (WinApi_RegisterClassEx(&windowClass, s.className) == 0) {
    Fail();  // the window creation fails next
    return;
  }
  Log_Add(u"登録に成功しました\n");
}

// On a display that is not at 96 DPI, a scale the game never set grows with
// the DPI.
void ScaleForDisplayDpi() {
  const WindowState& s = g_WindowState;
  int dpiX = kBaseDpi;
  int dpiY = kBaseDpi;
  Window_GetDisplayDpi(&dpiX, &dpiY);
  if (s.scaleSet != 0 || (dpiX == kBaseDpi && dpiY == kBaseDpi)) return;
  Window_SetSizeScale(WindowGeometry_EffectiveScale(s.scaleX) * dpiX / 96.0,
                      WindowGeometry_EffectiveScale(s.scaleY) * dpiY / 96.0);
}

win32::HWND CreateWindowed(int imageWidth, int imageHeight) {
  WindowState& s = g_WindowState;
  Log_Add(u"ウインドウモード起動用のウインドウを作成します\n");
  s.cursorSetting = 1;
  win32::RECT display{};
  Window_GetDisplayRect(&display);
  // Comes before the client size is worked out, so that a scale raised for the display counts in
  // the two lengths below.
  ScaleForDisplayDpi();
  const int clientWidth = WindowGeometry_ScaledLength(imageWidth, s.scaleX);
  const int clientHeight = WindowGeometry_ScaledLength(imageHeight, s.scaleY);
  const WindowFrame frame = Window_MeasureFrame(clientWidth, clientHeight);
  const int width = clientWidth + frame.left + frame.right;
  const int height = clientHeight + frame.top + frame.bottom;
  // Half of the free space is counted from the display's own left and top, which are not 0 on
  // every monitor.
  const int x = display.left + (display.right - display.left - width) / 2 - frame.left;
  const int y = display.top + (display.bottom - display.top - height) / 2 - frame.top;
  // WS_VISIBLE is masked out so that the window stays hidden until ShowCreatedWindow shows it with
  // the command of the current style.
  return WinApi_CreateWindowEx(Window_CurrentStyleEntry().exStyle, s.className, s.title,
                               Window_WindowedStyle() & ~win32::WS_VISIBLE, x, y, width, height, nullptr,
                               nullptr, s.instance, nullptr);
}

// A popup window has no frame, so the image size serves directly as the window size. Unlike in
// windowed mode it is not multiplied by the scale.
win32::HWND CreateFullScreen(int imageWidth, int imageHeight) {
  WindowState& s = g_WindowState;
  Log_Add(u"フルスクリーンモード用のウインドウを作成します\n");
  ScaleForDisplayDpi();
  s.cursorSetting = 0;
  win32::RECT display{};
  Window_GetDisplayRect(&display);
  return WinApi_CreateWindowEx(win32::WS_EX_TOPMOST, s.className, s.title, win32::WS_POPUP, display.left,
                               display.top, imageWidth, imageHeight, nullptr, nullptr, s.instance, nullptr);
}

void ShowCreatedWindow() {
  WindowState& s = g_WindowState;
  Log_Add(u"ウインドウを表示します\n");
  g_WinApi.ShowWindow(s.mainWindow,
                      s.windowMode != 0 ? Window_CurrentStyleEntry().showCommand : win32::SW_SHOW);
  // Sends a pending WM_PAINT straight to the window procedure, so painting can already happen
  // inside this call.
  g_WinApi.UpdateWindow(s.mainWindow);
  // The pointer is null where the system lacks touch support. Without the registration a window
  // gets gesture messages in place of WM_TOUCH.
  if (g_WinApi.RegisterTouchWindow != nullptr) g_WinApi.RegisterTouchWindow(s.mainWindow, 0);
  // Window_Destroy depends on both flags starting at 0: the first lets it post WM_CLOSE, the
  // second ends its wait once the window is gone.
  s.closePosted = 0;
  s.windowDestroyed = 0;
  s.active = 1;
  if (s.windowMode == 0) {
    Log_Add(u"カーソルを不可視にしました\n");
    g_WinApi.SetCursor(nullptr);
  }
  Log_Add(u"ＩＭＥを無効にしました\n");
  // The flag decides whether input method editing works in this window; Window_Destroy switches it
  // on again.
  if (g_WinApi.WINNLSEnableIME != nullptr)
    g_WinApi.WINNLSEnableIME(s.mainWindow, g_ImeFlags.enabledForWindow != 0 ? win32::TRUE : win32::FALSE);
}

}  // namespace

// Returns -1 for a second instance, a null window or loader threads that do not start, each time
// after Fail has requested the end. In the last case the window already exists and mainWindow is
// set, so Window_Destroy has work to do.
int Window_Create() {
  // Must come before everything below: the instance, the thread id and the timer period are stored
  // in the same state and would be cleared again.
  ResetState();
  WindowState& s = g_WindowState;
  // Fills the g_WinApi pointers, which the next lines call without a null check.
  WinApi_EnsureBound();
  s.instance = g_WinApi.GetModuleHandleA(nullptr);
  s.mainThreadId = g_WinApi.GetCurrentThreadId();
  AsyncJob_Start(s.mainThreadId);
  FileSystem_Start();
  Window_MakeClassName();
  LogMemory();

  int imageWidth = 0;
  int imageHeight = 0;
  Window_GetClientImageSize(&imageWidth, &imageHeight);
  // Sets up the clock, so it has to precede the seed below, which reads the milliseconds.
  TestTimers();
  Mt19937_Seed(static_cast<std::uint32_t>(Clock_GetMilliseconds()));
  // Keeps the screen saver off while the game runs; Window_Destroy turns it on again.
  // SPIF_SENDCHANGE alone announces the change without writing it to the user's profile.
  g_WinApi.SystemParametersInfoA(win32::SPI_SETSCREENSAVEACTIVE, win32::FALSE, nullptr,
                                 win32::SPIF_SENDCHANGE);

  if (CheckSecondInstance() != 0) return -1;
  // Stays 1 until the placement is applied, because creating and showing the window already send
  // messages to Window_Procedure.
  s.creating = 1;
  RegisterWindowClass();
  if (s.titleSet == 0) WideText_CopyBounded(s.title, static_cast<int>(sizeof s.title), kDefaultTitle);

  s.mainWindow =
      s.windowMode != 0 ? CreateWindowed(imageWidth, imageHeight) : CreateFullScreen(imageWidth, imageHeight);
  if (s.mainWindow == nullptr) {
    Fail();
    Log_AddErrorRecord(kErrorWindowCreation, u"ウインドウの作成に失敗しました\n");
    return -1;
  }
  Log_Add(u"ウインドウの作成に成功しました\n");
  ShowCreatedWindow();

  // The stored rectangle is what Window_OnMouseMessage adds to client positions in windowed mode,
  // and what Window_OnMove takes the client size from.
  if (s.windowMode != 0) Window_StoreClientRect();
  Window_SetCursorVisible(-1);
  s.endingState = 0;
  g_WinApi.BringWindowToTop(s.mainWindow);
  Window_ApplyPlacement();
  s.creating = 0;
  Window_ApplyDragAcceptFiles();

  // Started last, so no loader thread runs if an earlier step fails.
  if (AsyncJob_StartThreads(s.logicalProcessorCount) != 0) {
    Log_AddErrorRecord(kErrorLoaderThreads, u"非同期読み込み処理を行うスレッドの立ち上げに失敗しました\n");
    Fail();
    return -1;
  }
  return 0;
}

// Without a window it returns 0 and does nothing. Otherwise it gives back the system settings,
// closes the window and waits for its end, then stops the parts that Window_Create started.
int Window_Destroy() {
  WindowState& s = g_WindowState;
  if (s.mainWindow == nullptr) return 0;
  WinApi_EnsureBound();
  Log_Add(u"ウィンドウ関連の終了処理... ");
  g_WinApi.SystemParametersInfoA(win32::SPI_SETSCREENSAVEACTIVE, win32::TRUE, nullptr,
                                 win32::SPIF_SENDCHANGE);
  if (g_WinApi.WINNLSEnableIME != nullptr) g_WinApi.WINNLSEnableIME(s.mainWindow, win32::TRUE);

  s.cursorSetting = 1;
  if (s.cursorApplied == 0) {
    // ShowCursor changes a counter and the cursor shows from 0 upward. At -3 the calls return -2,
    // -1 and 0, and the loop ends after the third.
    while (g_WinApi.ShowCursor(win32::TRUE) < 0) {
    }
    // Queued ahead of WM_CLOSE, so the window still applies the cursor rule before it goes.
    g_WinApi.PostMessageA(s.mainWindow, win32::WM_SETCURSOR, reinterpret_cast<win32::WPARAM>(s.mainWindow),
                          0);
    s.cursorApplied = 1;
  }

  // OnDisplayChange sets the same flag when it posts WM_CLOSE, which keeps a second one from being
  // posted here.
  if (s.closePosted == 0) {
    s.closePosted = 1;
    g_WinApi.PostMessageA(s.mainWindow, win32::WM_CLOSE, 0, 0);
    // WM_CLOSE is only posted, so messages must be pumped until OnDestroy sets windowDestroyed. A
    // nonzero result from the pump ends the wait as well.
    while (SystemWin_ProcessMessages() == 0 && s.windowDestroyed == 0) {
    }
    // A class can be unregistered only once no window of it is left, hence after the wait.
    WinApi_UnregisterClass(s.className, s.instance);
  }

  InputString_DeleteAll();
  Window_FreeDroppedFiles();
  // Undoes the start in reverse: threads first, then the file system, then the job part that was
  // started before it.
  AsyncJob_StopThreads();
  FileSystem_End();
  AsyncJob_Stop();
  g_WinApi.timeEndPeriod(s.timerPeriod);
  Log_Add(u"完了\n");
  return 0;
}

}  // namespace RuZiv
