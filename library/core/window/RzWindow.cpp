// The window state, and the settings and queries of the main window.

#include "library/core/window/RzWindow.h"

#include "library/core/log/RzLog.h"
#include "library/core/system/RzLayerHooks.h"
#include "library/core/text/RzChar.h"
#include "library/core/text/RzText.h"
#include "library/core/text/RzTextConverted.h"
#include "library/core/winapi/RzWinApiWindowWrappers.h"
#include "library/core/window/RzWindow_Internal.h"

namespace RuZiv {

// One state record is shared by the functions below. A null mainWindow means there is no window
// yet: storing a title, selecting a style or setting an icon then only records the value, and each
// of them tests mainWindow before calling Windows.
WindowState g_WindowState = {};

namespace {

constexpr char16_t kDefaultClassName[] = u"D123987X";

// A narrow title in the wide code page; -1 when the memory for a long one
// cannot be had.
int SetTitleFromNarrow(const char* title) {
  CharCode_InitDefaults();
  // A null title counts as an empty one; the replacement comes before the length is taken from the
  // pointer.
  if (title == nullptr) title = "";
  const ConvertedText converted(title, NarrowText_Length(title), g_NarrowCodePage, g_WideCodePage);
  if (converted.get() == nullptr) return -1;
  // Window_StoreTitle copies the text into g_WindowState.title, so the converted buffer may go
  // away when this function returns. If the conversion failed above, the previous title stays in
  // place.
  Window_StoreTitle(converted.get());
  return 0;
}

}  // namespace

// An index outside the table falls back to entry 0, so the returned reference always names a real
// entry.
const WindowStyleEntry& Window_CurrentStyleEntry() {
  const int index = g_WindowState.styleIndex;
  return kWindowStyles[index >= 0 && index < kWindowStyleCount ? index : 0];
}

// Starts from the selected table entry and only adds bits: visibility and the sizing border come
// from the state, and a bit the entry already has is never removed.
win32::DWORD Window_WindowedStyle() {
  win32::DWORD style = Window_CurrentStyleEntry().style;
  if (g_WindowState.shown != 0) style |= win32::WS_VISIBLE;
  if (g_WindowState.resizable != 0) style |= win32::WS_THICKFRAME;
  return style;
}

// Records and logs the mode only; no style or placement is applied here, so an existing window
// does not change through this call alone.
int Window_SetWindowModeFlag(int mode) {
  g_WindowState.windowMode = mode;
  Log_Add(mode != 0 ? u"ウインドウモードフラグが立てられました\n"
                    : u"ウインドウモードフラグが倒されました\n");
  return 0;
}

int Window_StoreTitle(const char16_t* title) {
  // The bound is the array's size in bytes, not in units. The stored copy, not the argument, is
  // then given to the window, so both hold the same text and a null title becomes empty.
  WideText_CopyBounded(g_WindowState.title, static_cast<int>(sizeof g_WindowState.title),
                       title != nullptr ? title : u"");
  g_WindowState.titleSet = 1;
  if (g_WindowState.mainWindow != nullptr)
    WinApi_SetWindowText(g_WindowState.mainWindow, g_WindowState.title);
  return 0;
}

int Window_SetTitle(const char* title) { return SetTitleFromNarrow(title); }

int Window_SetTitleForward(const char* title) { return Window_SetTitle(title); }

int Window_MakeClassName() {
  WindowState& s = g_WindowState;
  // A class name that is already set is kept, so changing the title later does not change it.
  // Otherwise the stored title is used if one was set, else the default name.
  if (s.className[0] != 0) return 0;
  WideText_CopyBounded(s.className, static_cast<int>(sizeof s.className),
                       s.titleSet != 0 ? s.title : kDefaultClassName);
  return 0;
}

int Window_SelectStyle(int index) {
  // A bad index is refused before anything is stored, leaving the current style in force.
  if (index < 0 || index >= kWindowStyleCount) return -1;
  WindowState& s = g_WindowState;
  s.styleIndex = index;
  if (s.mainWindow == nullptr) return 0;
  if (s.windowMode != 0) Window_ApplyStyle(0);
  // Windows keeps frame data cached, and a style change may not show until SetWindowPos is called
  // with SWP_FRAMECHANGED. The other flags keep size, position and stacking order, which is why
  // the zeros passed for them have no effect.
  g_WinApi.SetWindowPos(
      s.mainWindow, nullptr, 0, 0, 0, 0,
      win32::SWP_NOSIZE | win32::SWP_NOMOVE | win32::SWP_NOZORDER | win32::SWP_FRAMECHANGED);
  g_WinApi.UpdateWindow(s.mainWindow);
  return 0;
}

int Window_SetResizable(int resizable, int stretch) {
  WindowState& s = g_WindowState;
  // Returns early only if both values are unchanged, since a change in either one calls for the
  // style to be applied again. In full screen mode the values are just stored.
  if (s.resizable == resizable && s.stretch == stretch) return 0;
  s.resizable = resizable;
  s.stretch = stretch;
  if (s.windowMode != 0) Window_ApplyStyle(0);
  return 0;
}

int Window_SetSizeScale(double x, double y) {
  WindowState& s = g_WindowState;
  // A y of zero or less means the same scale as x, so (2.0, 0) gives 2.0 for both. An x of zero or
  // less becomes 1.0 when stored: (0, 3.0) gives 1.0 and 3.0.
  if (y <= 0.0) y = x;
  if (x == s.scaleX && y == s.scaleY) return 0;
  s.scaleX = x > 0.0 ? x : 1.0;
  s.scaleY = y > 0.0 ? y : 1.0;
  s.scaleSet = 1;
  if (s.windowMode != 0) {
    // The flag is up only while Window_ApplyStyle runs, so code reached from that call can tell
    // that a scale change is the cause. It must be lowered again afterwards.
    s.insideSetScale = 1;
    Window_ApplyStyle(1);
    s.insideSetScale = 0;
  }
  return 0;
}

double Window_GetSizeScale(double* x, double* y) {
  WindowState& s = g_WindowState;
  // A scale that was never set is repaired to 1.0 in the state itself, so this query can write to
  // g_WindowState.
  if (s.scaleX <= 0.0) s.scaleX = 1.0;
  if (s.scaleY <= 0.0) s.scaleY = 1.0;
  double outX = s.scaleX;
  double outY = s.scaleY;
  // The stored scale applies only in window mode; full screen reports 1.0 for both axes without
  // losing the stored values.
  if (s.windowMode == 0) {
    outX = outY = 1.0;
  } else if (s.maximised != 0 && s.stretch != 0) {
    int imageWidth = 0;
    int imageHeight = 0;
    Window_GetClientImageSize(&imageWidth, &imageHeight);
    const double fitX =
        static_cast<double>(s.maximisedClientRect.right - s.maximisedClientRect.left - 1) / imageWidth;
    const double fitY =
        static_cast<double>(s.maximisedClientRect.bottom - s.maximisedClientRect.top - 1) / imageHeight;
    // The smaller ratio is used for both axes, so the whole image fits and keeps its shape. A 640
    // by 480 image in a client area of 1921 by 1081 gives 1920/640 = 3.0 and 1080/480 = 2.25, so
    // 2.25 is reported.
    outX = outY = fitX < fitY ? fitX : fitY;
  }
  if (x != nullptr) *x = outX;
  if (y != nullptr) *y = outY;
  return outX;
}

int Window_SetRunInBackground(int flag) {
  g_WindowState.runInBackground = flag;
  return 0;
}

int Window_SetIconResource(int resourceId) {
  WindowState& s = g_WindowState;
  // The id is stored even without a window. With one, the icon is replaced at once; id 0 selects
  // the system's application icon, which has to be loaded with a null instance.
  s.iconId = resourceId;
  if (s.mainWindow == nullptr) return 0;
  const win32::HICON icon = resourceId == 0
                                ? g_WinApi.LoadIconA(nullptr, win32::IDI_APPLICATION)
                                : g_WinApi.LoadIconA(s.instance, win32::MAKEINTRESOURCEA(resourceId));
  // GCLP_HICON belongs to the window class, so the new icon applies to every window of that class.
  g_WinApi.SetClassLongPtrA(s.mainWindow, win32::GCLP_HICON, reinterpret_cast<win32::LONG_PTR>(icon));
  return 0;
}

int Window_SetMessageHook(WindowMessageHook hook) {
  g_WindowState.messageHook = hook;
  return 0;
}

int Window_SetHookHandled(int flag) {
  g_WindowState.hookHandled = flag;
  return 0;
}

int Window_SetDialogWindow(win32::HWND window) {
  g_WindowState.dialogWindow = window;
  return 0;
}

int Window_SetPosition(int x, int y) {
  WindowState& s = g_WindowState;
  s.positionX = x;
  s.positionY = y;
  // The request is marked before Window_ApplyPlacement runs, so that the call sees the new
  // coordinates together with the flag.
  s.positionRequested = 1;
  Window_ApplyPlacement();
  return 0;
}

win32::HWND Window_GetHwnd() { return g_WindowState.mainWindow; }

int Window_IsWindowed() { return g_WindowState.windowMode; }

int Window_IsActive() { return g_WindowState.active; }

int Window_IsCursorShown() { return g_WindowState.cursorSetting; }

int Window_GetRunInBackground() { return g_WindowState.runInBackground; }

int Window_IsClosePosted() { return g_WindowState.closePosted; }

win32::HWND Window_GetPresentWindow() { return g_WindowState.mainWindow; }

int Window_GetToolbarHeight() { return 0; }

int Window_GetClientImageSize(int* width, int* height) {
  int w = 0;
  int h = 0;
  // The hook is optional: without it both sizes are reported as 0. It receives local variables, so
  // it gets valid pointers even when the caller passes null for a value it does not want.
  if (g_LayerHooks.screenImageSize != nullptr)
    g_LayerHooks.screenImageSize(g_WindowState.windowMode != 0 ? 1 : 0, &w, &h);
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  return 0;
}

namespace {

void SelectedDisplay(win32::RECT* rect, int* dpiX, int* dpiY) {
  // Without a hook the outputs keep the zeros the two callers put in them, so an empty rectangle
  // or a DPI of 0 means that no display information was available.
  if (g_LayerHooks.selectedDisplay != nullptr) g_LayerHooks.selectedDisplay(rect, dpiX, dpiY);
}

}  // namespace

int Window_GetDisplayRect(win32::RECT* rect) {
  win32::RECT monitor{};
  int dpiX = 0;
  int dpiY = 0;
  SelectedDisplay(&monitor, &dpiX, &dpiY);
  if (rect != nullptr) *rect = monitor;
  return 0;
}

int Window_GetDisplayDpi(int* dpiX, int* dpiY) {
  win32::RECT monitor{};
  int x = 0;
  int y = 0;
  SelectedDisplay(&monitor, &x, &y);
  if (dpiX != nullptr) *dpiX = x;
  if (dpiY != nullptr) *dpiY = y;
  return 0;
}

int Window_ApplyDragAcceptFiles() {
  // DragAcceptFiles is tested because its entry in the function table can be null. The setting
  // stays in the state, so this can be called again once a window exists.
  if (g_WindowState.mainWindow != nullptr && g_WinApi.DragAcceptFiles != nullptr)
    g_WinApi.DragAcceptFiles(g_WindowState.mainWindow, g_WindowState.acceptDroppedFiles != 0 ? 1 : 0);
  return 0;
}

int Window_UpdateLayered() { return 0; }

int Window_FreeDroppedFiles() { return 0; }

}  // namespace RuZiv
