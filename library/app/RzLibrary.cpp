// Start-up and shutdown of the layer, in the fixed order in which its
// modules depend on each other, and the public entry points around them.

#include "library/app/RzLibrary.h"

#include "library/app/RzScreenLog.h"
#include "library/app/RzWindowApp.h"
#include "library/core/handles/RzNetwork.h"
#include "library/core/log/RzLog.h"
#include "library/core/memory/RzMemory.h"
#include "library/core/system/RzClock.h"
#include "library/core/system/RzCom.h"
#include "library/core/system/RzSystem.h"
#include "library/core/system/RzSystemInfo.h"
#include "library/core/text/RzChar.h"
#include "library/core/threads/RzApiLock.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiWindowWrappers.h"
#include "library/core/window/RzWindow.h"
#include "library/file/archive/RzArchive_Access.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsDrawTarget.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsLife.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/screen/RzGraphicsFlip.h"
#include "library/image/base/RzBaseImage.h"
#include "library/image/soft/RzSoftImage.h"
#include "library/input/RzInputLife.h"
#include "library/model/RzModel.h"
#include "library/movie/RzMovie.h"
#include "library/sound/system/RzSound.h"
#include "platform/win32/windows/gdi.h"

namespace RuZiv {

namespace {

constexpr int kUnsupportedColorBits = 24;
constexpr win32::DWORD kClassWindowWaitMs = 100;

// Shared exit for a module that fails in StartModules. It takes back the indentation
// SystemWin_Startup added and ends the underway state. The started flag is still 0 at this point,
// so a later start call runs the whole sequence again.
int FailStartup() {
  Log_IndentOut();
  Log_Add(u"ＲｕＺｉｖの初期化処理失敗\n");
  g_SystemWin.startupUnderway = 0;
  return -1;
}

bool DisplayHasMode(int width, int height, int colorBits) {
  // With the fallback on, a 16-bit request is met by a 16-bit or a 32-bit mode of the same size.
  // With it off, both comparisons below use the requested depth.
  const int wantedBits = g_GraphicsScreen.use32BitFallback != 0 ? 32 : colorBits;
  const int display = Graphics_Display_CurrentIndex();
  DisplayModeRecord mode{};
  for (int i = 0; i < Graphics_Display_ModeCount(display); ++i) {
    // An entry that cannot be read is passed over, so the search goes on with the rest of the
    // list.
    if (Graphics_Display_GetMode(&mode, i, display) != 0) continue;
    if (mode.width == width && mode.height == height &&
        (mode.colorBits == colorBits || mode.colorBits == wantedBits))
      return true;
  }
  return false;
}

// Full screen: the requested mode must exist on the display. The default
// request (640 x 480 at 16 bits) falls back on 32 bits; any other request
// goes on regardless.
void CheckFullScreenMode() {
  // Each pass reads the settings again, because the fallback below may have changed them. For 640
  // x 480 at 16 bits the first miss turns a fallback on and the second pass looks for 32 bits. A
  // second miss returns through one of the two tests below, so the loop cannot run on.
  for (;;) {
    int width = 0;
    int height = 0;
    Graphics_Screen_GetEffectiveSize(&width, &height);
    const int colorBits = Graphics_Screen_GetColorBits();
    Log_Printf(u"設定されている画面設定 %dx%d %dbit color", width, height, colorBits);
    // The mode list has to be filled before DisplayHasMode can search it.
    if (g_DisplayTable.setUp == 0) Graphics_Display_Setup();
    if (DisplayHasMode(width, height, colorBits)) return;
    Log_Add(u"対応している画面モードなし\n");
    if (width != 640 || height != 480 || colorBits != 16) return;
    // With the fallback already on nothing more can be tried.
    if (g_GraphicsScreen.use32BitFallback != 0) return;
    // Where hardware is allowed the request stays at 16 bits and only the flag widens what is
    // accepted. Otherwise the request itself becomes 32 bits, which the test for 16 above stops
    // from being replaced again.
    if (g_GraphicsHardware.hardwareAllowed != 0) {
      g_GraphicsScreen.use32BitFallback = 1;
    } else {
      Graphics_Screen_SetMode(640, 480, 32, g_GraphicsScreen.refreshRate);
    }
  }
}

int DesktopColorBits() {
  win32::HDC desktop = g_WinApi.GetDC(nullptr);
  // The depth is bits per pixel times planes, so 24 x 1 and 8 x 3 both count as 24 bits.
  const int bits =
      g_WinApi.GetDeviceCaps(desktop, win32::BITSPIXEL) * g_WinApi.GetDeviceCaps(desktop, win32::PLANES);
  g_WinApi.ReleaseDC(nullptr, desktop);
  return bits;
}

bool IsColorModeUnsupported() {
  // The desktop's depth matters only for a window, which shares the desktop's mode. The depth set
  // for the screen itself is tested in both modes.
  return (g_WindowState.windowMode != 0 && DesktopColorBits() == kUnsupportedColorBits) ||
         Graphics_Screen_GetColorBits() == kUnsupportedColorBits;
}

// Modules that must be up before the started flag is set; -1 when one of
// them fails.
int StartModules() {
  // The window comes before input and graphics. Only the window, input and graphics steps can stop
  // the start; the other results are not looked at here.
  Window_LogSystemInfo();
  Graphics_Restore_SetHandler(nullptr);
  Com_Initialize();
  if (Window_Create() == -1) return -1;
  if (Input_Start() == -1) return -1;
  SoundConvert_InitializeSystem();
  Sound_InitializeSystem();
  BaseImage_Initialize();
  SoftImage_Initialize();
  Movie_InitializeSystem();
  if (Graphics_Initialize() < 0) return -1;
  CharBuffer_Init();
  return 0;
}

void EndModules() {
  SoftImage_DeleteAll();
  // The screen log deletes its font handle here, so this has to come before the graphics are
  // terminated.
  ScreenLog_End();
  Network_Terminate();
  Live2D_TerminateSystem();
  Sound_EndMusicFilePlayback();
  Model_TerminateSystem();
  Graphics_Terminate();
  BaseImage_Terminate();
  SoftImage_Terminate();
  Movie_TerminateSystem();
  Input_End();
  Ime_End();
  Sound_TerminateSystem();
  SoundConvert_TerminateSystem();
}

// Windows of the class that outlived the end are destroyed here.
void RemoveWindowClass() {
  WindowState& s = g_WindowState;
  WinApi_UnregisterClass(s.className, s.instance);
  // The handle is compared as well as the class name, so a different window of the same class ends
  // the loop and is not destroyed. After each attempt the system gets 100 ms before the next look.
  while (s.mainWindow != nullptr && WinApi_FindWindow(s.className, nullptr) == s.mainWindow) {
    g_WinApi.DestroyWindow(s.mainWindow);
    g_WinApi.Sleep(kClassWindowWaitMs);
  }
  // The window is gone: nothing may end it a second time.
  s.mainWindow = nullptr;
}

}  // namespace

int SystemWin_Startup() {
  if (g_SystemWin.started != 0) return 0;
  Log_Add(u"ＲｕＺｉｖの初期化処理開始\n");
  Log_IndentIn();
  // Later steps call the system through g_WinApi, for instance DesktopColorBits, so the table must
  // be bound first.
  WinApi_EnsureBound();
  g_SystemWin.startupUnderway = 1;
  // A quit flag left from an earlier run would make the message pump drop the first message it
  // takes and leave its passes.
  g_WindowState.quit = 0;
  g_SystemWin.endRequested = 0;

  CharCode_InitDefaults();
  FileAccess_SetUserTable(nullptr);
  // Kept so that SystemWin_Shutdown can return to this directory, whatever the program changes in
  // between.
  FileAccess_GetCurrentDirectory(g_SystemWin.startupDirectory,
                                 static_cast<int>(sizeof g_SystemWin.startupDirectory));
  Archive_Start();
  Log_OpenFile();
  if (g_WindowState.windowMode == 0) CheckFullScreenMode();

  if (IsColorModeUnsupported()) {
    Log_Add(u"ＲｕＺｉｖは２４ビットカラーモードに対応していません\n");
    Log_IndentOut();
    Log_AddErrorRecord(kErrorLibraryStart, u"ＲｕＺｉｖの初期化処理失敗\n");
    return -1;
  }
  Clock_Setup();
  if (StartModules() != 0) return FailStartup();

  // Set before the window is brought forward, because the activation handler restores the
  // full-screen display only when this flag is on.
  g_SystemWin.started = 1;
  if (g_WindowState.windowMode == 0) Window_BringToForeground(g_WindowState.mainWindow, 1);
  ScreenLog_Start();
  Graphics_DrawTarget_Set(kDrawTargetBackScreen);
  Graphics_DrawTarget_Set(kDrawTargetDefault);
  Model_InitializeSystem();
  Live2D_InitializeSystem();
  g_SystemWin.startupUnderway = 0;
  Log_IndentOut();
  Log_Add(u"ＲｕＺｉｖの初期化処理終了\n");
  return 0;
}

// Runs once per start: a second call finds the started flag at 0 and returns. Modules end first,
// then the window, then the log, heaps and system bindings they may still need.
int SystemWin_Shutdown() {
  if (g_SystemWin.started == 0) return 0;
  WindowState& s = g_WindowState;
  WinApi_EnsureBound();
  // Makes the pump leave after ten passes. Without it an inactive window that does not run in the
  // background would hold the shutdown in the pump until it became active again.
  s.endingState = 1;
  EndModules();
  Window_Destroy();
  Com_Uninitialize();
  // Cleared before the messages below are handled, so a repaint arriving now does not flip a
  // screen whose graphics have already ended.
  g_SystemWin.started = 0;
  // Pumps until the window reports its destruction; a failing pump or a quit request ends the wait
  // too.
  while (SystemWin_ProcessMessages() == 0 && s.quit == 0 && s.windowDestroyed == 0) {
  }
  RemoveWindowClass();
  FileAccess_SetCurrentDirectory(g_SystemWin.startupDirectory);
  Archive_End();
  Memory_DumpAll();
  Log_Close();
  Memory_EndHeaps();
  // Must stay behind RemoveWindowClass, which still calls through the bound functions.
  WinApi_UnbindAll();
  return 0;
}

int Library_Start() {
  if (g_SystemWin.started != 0) return 0;
  ApiLock_Enter();
  // SystemWin_Startup tests the started flag again, so a caller that waited at the lock while
  // another finished the start gets 0 and starts nothing twice.
  const int result = SystemWin_Startup();
  ApiLock_Leave();
  return result;
}

int Library_Shutdown() {
  if (g_SystemWin.started == 0) return 0;
  ApiLock_Enter();
  SystemWin_Shutdown();
  ApiLock_Leave();
  // The table goes only after the lock has been left, since leaving still belongs to the lock's
  // use.
  ApiLock_DeleteTable();
  return 0;
}

}  // namespace RuZiv
