#pragma once
// The main window: the one top-level window the layer shows everything in.
//
// The game's picture (the screen image) has a fixed size; in windowed mode
// it is shown in the client area multiplied by the size scale, and mouse
// positions are converted back into screen-image coordinates. The game sets
// title, icon, style, resizability, scale, run-in-background, cursor
// visibility, window mode and a message hook before the layer starts, and
// may change mode, style, scale and cursor while it runs: each change is
// applied at once when the window exists, else kept for its creation.
//
// All window work runs on the main thread (the thread that created the
// window).

#include <cstdint>

#include "library/core/system/RzSystem.h"
#include "platform/win32/windows/window_types.h"

namespace RuZiv {

inline constexpr int kWindowStyleCount = 12;
inline constexpr int kWindowTitleUnits = 256;
inline constexpr int kActivationQueueSize = 512;
// The style the game selects.
inline constexpr int kGameWindowStyle = 7;

// A window-procedure-shaped function that sees every message first.
using WindowMessageHook = win32::LRESULT (*)(win32::HWND window, win32::UINT message, win32::WPARAM parameter,
                                             win32::LPARAM secondParameter);

struct ActivationEvent {
  win32::WPARAM parameter;
  win32::LPARAM secondParameter;
  int isApplication;
};

struct WindowState {
  win32::HINSTANCE instance;
  // Null before creation.
  win32::HWND mainWindow;
  // The thread that created the window (and started the loader).
  std::uint32_t mainThreadId;

  // 1 windowed, 0 full screen (0 until the game sets it); 1 while
  // ChangeWindowMode re-applies the screen mode.
  int windowMode;
  int changingMode;

  int active;
  int minimised;
  int maximised;
  // Set while an activation change is handled.
  int activating;

  int closePosted;
  int windowDestroyed;
  // Set once the program must end; every later pump returns -1.
  int quit;
  // 0 normal, 1 the library is ending, 4 the user closed the window.
  int endingState;

  // 1 from the class registration until the first placement is applied.
  int creating;

  // 0-11; the shown flag is set by the first placement (and by
  // ChangeWindowMode), from when on the style carries WS_VISIBLE.
  int styleIndex;
  int shown;

  int resizable;
  // The screen image follows the client size.
  int stretch;

  // A scale that is not positive counts as 1.0.
  double scaleX;
  double scaleY;
  int scaleSet;
  int insideSetScale;

  int positionX;
  int positionY;
  int positionRequested;

  // From AdjustWindowRectEx.
  int captionHeight;
  int frameLeft;
  int frameRight;
  int frameTop;
  int frameBottom;

  // Screen coordinates.
  win32::RECT windowRect;
  win32::RECT clientRect;
  win32::RECT maximisedClientRect;
  win32::RECT maximisedWindowRect;
  win32::RECT lastMaximisedWindowRect;

  // Wide code page; a longer title is cut.
  char16_t title[kWindowTitleUnits];
  int titleSet;
  char16_t className[kWindowTitleUnits];
  // 0: the system's application icon.
  int iconId;

  int runInBackground;
  // 1 shown, 0 hidden: the setting, and the state last applied.
  int cursorSetting;
  int cursorApplied;
  WindowMessageHook messageHook;
  int hookHandled;
  // A window whose messages the pump routes to it (the debug window).
  win32::HWND dialogWindow;

  // Set while the window is being painted; `painted` once any paint
  // happened (the hardware back end reads it when it makes its device).
  int painting;
  int painted;
  int repaintPending;
  std::int32_t lastRepaintTime;
  ActivationEvent activationQueue[kActivationQueueSize];
  int activationRead;
  int activationWrite;
  int activationCount;
  int pumpRunning;

  // Written by the system report at start-up.
  int logicalProcessorCount;
  int osVersionCode;

  // Set when the layer made itself inactive because a modal move, size or
  // menu loop starts; cleared when it reactivates itself.
  int pendingReactivation;
  // The repeat guard: the last unit put into the character ring and when.
  int lastCharacter;
  std::int32_t lastCharacterTime;

  int wheelVertical;
  int wheelHorizontal;
  // 1 once the layer has switched desktop composition off.
  int compositionDisabled;
  // 1 while the layer has COM initialised on the main thread.
  int comInitialized;

  // The multimedia-timer period set at creation, given back at the end.
  unsigned timerPeriod;
  // Full screen: the mouse was in the top 60 pixels at the last upkeep.
  int mouseInTopArea;
  // Never switched on in this system.
  int acceptDroppedFiles;
};

extern WindowState g_WindowState;

// ---- Settings and queries (0 unless said otherwise) -----------------------

// Narrow code page; -1 when the conversion buffer cannot be had.
int Window_SetTitle(const char* title);
int Window_SetTitleForward(const char* title);
// -1 for an index outside 0-11.
int Window_SelectStyle(int index);
int Window_SetResizable(int resizable, int stretch);
int Window_SetSizeScale(double x, double y);
// Returns x; either output may be null.
double Window_GetSizeScale(double* x, double* y);
int Window_SetRunInBackground(int flag);
// 0: the system's application icon; the game passes 101.
int Window_SetIconResource(int resourceId);
int Window_SetMessageHook(WindowMessageHook hook);
int Window_SetHookHandled(int flag);
int Window_SetDialogWindow(win32::HWND window);
// 1 show, 0 hide, -1 apply the setting again.
int Window_SetCursorVisible(int visible);
// The window's top-left screen position.
int Window_SetPosition(int x, int y);
win32::HWND Window_GetHwnd();
int Window_IsWindowed();
int Window_IsActive();
int Window_IsCursorShown();
int Window_GetRunInBackground();
int Window_IsClosePosted();
win32::HWND Window_GetPresentWindow();
int Window_GetToolbarHeight();
// The screen image's size: windowed, the screen size in use (640 x 480
// while a 320 x 240 screen is emulated); full screen, the chosen mode's.
int Window_GetClientImageSize(int* width, int* height);
// The cursor in screen-image coordinates.
int Window_GetMousePosition(int* x, int* y);
int Window_SetMousePosition(int x, int y);
// Where a point of the game's screen is in the window's client area: scaled
// and centred in a window, mapped onto the display in full screen.
void Window_ClientPositionOf(int x, int y, int* clientX, int* clientY);
int Window_SetDesktopComposition(int enabled);
// Local calendar fields of a file time; -1 when it cannot be converted.
int System_FileTimeToCalendar(const win32::FILETIME* fileTime, CalendarTime* calendar);

// ---- Life cycle and placement ------------------------------------------

// Style, size and position again; `centre` 1 centres the window.
int Window_ApplyStyle(int centre);
// Size and position again.
int Window_ApplyPlacement();
int Window_BringToForeground(win32::HWND window, int topmost);
int Window_ApplyDragAcceptFiles();
int Window_UpdateLayered();

// ---- Waiting for the foreground ----------------------------------------

// 1 while drawing, sound and input must wait for the window to be active.
int Window_MustWaitWhileInactive();
// Pumps until the window is active: 0, the pump's -1 at the end, or 1 at
// once when there is no window or the program quits.
int Window_WaitWhileInactive();

// ---- Inside the window module -------------------------------------------

int Window_SetWindowModeFlag(int mode);
int Window_StoreTitle(const char16_t* title);
int Window_MakeClassName();
// The selected display's rectangle and DPI.
int Window_GetDisplayRect(win32::RECT* rect);
int Window_GetDisplayDpi(int* dpiX, int* dpiY);
int Window_IsCursorInClient();
int Window_ScreenToImagePos(int x, int y, int* imageX, int* imageY);
int Window_FreeDroppedFiles();

}  // namespace RuZiv
