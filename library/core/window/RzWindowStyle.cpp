// The main window's style, size and position, and the change of window
// mode.

#include "library/core/log/RzLog.h"
#include "library/core/system/RzLayerHooks.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/winapi/RzWinApiWindowWrappers.h"
#include "library/core/window/RzWindowGeometry.h"
#include "library/core/window/RzWindow_Internal.h"

namespace RuZiv {
namespace {

// The window class of the Windows taskbar.
constexpr char16_t kTaskbarClass[] = u"Shell_TrayWnd";

// Without a hook no change counts as under way. Window_ApplyPlacement passes null for both
// outputs, so a hook has to accept that.
bool ScreenModeChanging(int* clientWidthBefore, int* clientHeightBefore) {
  return g_LayerHooks.screenModeChange != nullptr &&
         g_LayerHooks.screenModeChange(clientWidthBefore, clientHeightBefore) != 0;
}

int Width(const win32::RECT& r) { return r.right - r.left; }
int Height(const win32::RECT& r) { return r.bottom - r.top; }

// The window size for the windowed style: the current size while the scale
// is natural (and the change comes from neither the scale nor a mode
// change), else client plus frame.
void WindowedSize(const win32::RECT& current, int clientWidth, int clientHeight, const WindowFrame& frame,
                  bool natural, int* width, int* height) {
  const WindowState& s = g_WindowState;
  // Keeping the current outer size avoids recomputing the frame when nothing about the scale has
  // changed.
  if (s.insideSetScale == 0 && s.changingMode == 0 && natural) {
    *width = Width(current);
    *height = Height(current);
    int widthBefore = 0;
    int heightBefore = 0;
    // While the screen mode changes, the window grows by the difference between the clients: from
    // 640 to 800 wide, a 656 window becomes 816.
    if (ScreenModeChanging(&widthBefore, &heightBefore)) {
      *width += clientWidth - widthBefore;
      *height += clientHeight - heightBefore;
    }
    return;
  }
  *width = clientWidth + frame.left + frame.right;
  *height = clientHeight + frame.top + frame.bottom;
}

win32::POINT CentredPosition(const win32::RECT& current, int width, int height, const win32::RECT& display,
                             const WindowFrame& frame, bool natural) {
  WindowCentring centring{};
  centring.width = width;
  centring.height = height;
  centring.display = display;
  const win32::HWND taskbar = WinApi_FindWindow(kTaskbarClass, nullptr);
  // If the taskbar is missing or its rectangle cannot be read, the window is centred on the whole
  // display.
  centring.hasTaskbar = taskbar != nullptr && g_WinApi.GetWindowRect(taskbar, &centring.taskbar) != 0;
  centring.naturalScale = natural;
  centring.current = {current.left, current.top};
  // With a frame of 8 at the left and 31 at the top, the window goes to (-8, -31), which puts the
  // client's corner at (0, 0).
  centring.clientAtOrigin = {-frame.left, -frame.top};
  return WindowGeometry_CentredPosition(centring);
}

void ApplyWindowedStyle(int centre, const win32::RECT& current, int imageWidth, int imageHeight) {
  WindowState& s = g_WindowState;
  Log_Add(u"ウインドウスタイルをウインドウモード用に変更します... ");
  // Both style words are set before the window is sized, so that the new size is applied to the
  // new frame.
  g_WinApi.SetWindowLongA(s.mainWindow, win32::GWL_EXSTYLE,
                          static_cast<win32::LONG>(Window_CurrentStyleEntry().exStyle));
  g_WinApi.SetWindowLongA(s.mainWindow, win32::GWL_STYLE, static_cast<win32::LONG>(Window_WindowedStyle()));

  int dpiX = 96;
  int dpiY = 96;
  Window_GetDisplayDpi(&dpiX, &dpiY);
  double scaleX = 1.0;
  double scaleY = 1.0;
  Window_GetSizeScale(&scaleX, &scaleY);
  const bool natural = WindowGeometry_IsNaturalScale(scaleX, scaleY, dpiX, dpiY);
  const int clientWidth = WindowGeometry_ScaledLength(imageWidth, scaleX);
  const int clientHeight = WindowGeometry_ScaledLength(imageHeight, scaleY);
  win32::RECT display{};
  Window_GetDisplayRect(&display);
  const WindowFrame frame = Window_MeasureFrame(clientWidth, clientHeight);
  int width = 0;
  int height = 0;
  WindowedSize(current, clientWidth, clientHeight, frame, natural, &width, &height);

  // Three sources in rising priority: the present corner, the centred position, and a position the
  // program asked for.
  win32::POINT position{current.left, current.top};
  if (centre != 0) position = CentredPosition(current, width, height, display, frame, natural);
  if (s.positionRequested != 0) position = {s.positionX, s.positionY};

  // The first call takes the window out of the topmost group, where full screen puts it; the
  // second raises it to the front of the ordinary windows.
  g_WinApi.SetWindowPos(s.mainWindow, win32::HWND_NOTOPMOST, position.x, position.y, width, height, 0);
  g_WinApi.SetWindowPos(s.mainWindow, win32::HWND_TOP, position.x, position.y, width, height, 0);
  // The shift below is measured from this rectangle, so it has to be read after the window has
  // moved.
  Window_StoreClientRect();
  if (s.positionRequested == 0) {
    // Keep the client area on the display: a window centred on a display
    // smaller than itself would put its client area off the display's edge.
    // (The shift is measured from the display's own left and top, so that a
    // display that is not the primary one keeps the window.)
    int dx = 0;
    int dy = 0;
    // Example: a 1400-wide window centred on a 1366-wide display starts at -17. With a left frame
    // of 8 its client starts at -9, so dx is 9 and the window moves to -8, leaving just the frame
    // outside.
    if (s.clientRect.left < display.left) dx = display.left - s.clientRect.left;
    if (s.clientRect.top < display.top) dy = display.top - s.clientRect.top;
    if (dx != 0 || dy != 0) {
      g_WinApi.SetWindowPos(s.mainWindow, win32::HWND_TOP, position.x + dx, position.y + dy, width, height,
                            0);
      Window_StoreClientRect();
    }
  }
  // The client area may now lie elsewhere under the pointer, so the cursor setting is applied
  // again without being changed.
  Window_SetCursorVisible(-1);
}

void ApplyFullScreenStyle(int imageWidth, int imageHeight) {
  WindowState& s = g_WindowState;
  Log_Add(u"ウインドウスタイルをフルスクリーンモード用に変更します... ");
  g_WinApi.SetWindowLongA(s.mainWindow, win32::GWL_EXSTYLE, static_cast<win32::LONG>(win32::WS_EX_TOPMOST));
  g_WinApi.SetWindowLongA(s.mainWindow, win32::GWL_STYLE, static_cast<win32::LONG>(win32::WS_POPUP));
  // The window covers the selected display from its top-left corner (the
  // primary display's is the screen origin).
  win32::RECT display{};
  Window_GetDisplayRect(&display);
  // Set directly from the display's corner and the image size rather than read back from the
  // window.
  s.clientRect = {display.left, display.top, display.left + imageWidth, display.top + imageHeight};
  g_WinApi.ShowWindow(s.mainWindow, win32::SW_SHOW);
  g_WinApi.UpdateWindow(s.mainWindow);
  g_WinApi.SetWindowPos(s.mainWindow, win32::HWND_TOPMOST, display.left, display.top, imageWidth, imageHeight,
                        win32::SWP_NOREDRAW);
  // Changes the setting alone; cursorApplied keeps the state last applied. The setting outlives
  // full screen: the re-apply in ApplyWindowedStyle will use it unless it is changed first.
  s.cursorSetting = 0;
}

}  // namespace

// Asks Windows for the outer rectangle around a client at (0, 0); its negative left and top are
// the frame's thickness there. If 640 x 480 becomes (-8, -31, 648, 488), the frame is 8, 31, 8, 8
// and the caption height 31 - 8 = 23. The result is also stored in the shared state.
WindowFrame Window_MeasureFrame(int clientWidth, int clientHeight) {
  WindowState& s = g_WindowState;
  win32::RECT rect{0, 0, clientWidth, clientHeight};
  g_WinApi.AdjustWindowRectEx(&rect, Window_WindowedStyle() & ~win32::WS_VISIBLE, win32::FALSE,
                              Window_CurrentStyleEntry().exStyle);
  s.frameLeft = -rect.left;
  s.frameTop = -rect.top;
  s.frameRight = rect.right - clientWidth;
  s.frameBottom = rect.bottom - clientHeight;
  s.captionHeight = s.frameTop - s.frameBottom;
  return {s.frameLeft, s.frameTop, s.frameRight, s.frameBottom};
}

void Window_StoreClientRect() {
  WindowState& s = g_WindowState;
  win32::RECT client{};
  // On failure the previous rectangle stays in place.
  if (!g_WinApi.GetClientRect(s.mainWindow, &client)) return;
  win32::POINT origin{0, 0};
  // GetClientRect reports its corner as (0, 0), so the screen position has to come from converting
  // that origin.
  g_WinApi.ClientToScreen(s.mainWindow, &origin);
  s.clientRect = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

int Window_ApplyStyle(int centre) {
  WindowState& s = g_WindowState;
  // Before creation there is nothing to change; the settings wait in the shared state.
  if (s.mainWindow == nullptr) return 0;
  WinApi_EnsureBound();
  win32::RECT current{};
  // Taken before any style change, since the windowed branch may keep this size and corner.
  g_WinApi.GetWindowRect(s.mainWindow, &current);
  int imageWidth = 0;
  int imageHeight = 0;
  Window_GetClientImageSize(&imageWidth, &imageHeight);
  if (s.windowMode != 0) {
    ApplyWindowedStyle(centre, current, imageWidth, imageHeight);
  } else {
    ApplyFullScreenStyle(imageWidth, imageHeight);
  }
  Log_Add(u"完了\n");
  g_WinApi.SetActiveWindow(s.mainWindow);
  Window_ApplyDragAcceptFiles();
  g_WinApi.PostMessageA(s.mainWindow, win32::WM_SETCURSOR, reinterpret_cast<win32::WPARAM>(s.mainWindow), 0);
  return 0;
}

// Resizes the window to the scaled image plus its frame. Window_OnSize ends here, so it runs on
// size messages as well as on direct calls.
int Window_ApplyPlacement() {
  WindowState& s = g_WindowState;
  if (s.mainWindow == nullptr) return 0;
  WinApi_EnsureBound();
  int imageWidth = 0;
  int imageHeight = 0;
  Window_GetClientImageSize(&imageWidth, &imageHeight);
  double scaleX = 1.0;
  double scaleY = 1.0;
  Window_GetSizeScale(&scaleX, &scaleY);
  const int clientWidth = WindowGeometry_ScaledLength(imageWidth, scaleX);
  const int clientHeight = WindowGeometry_ScaledLength(imageHeight, scaleY);

  win32::RECT window{};
  win32::RECT client{};
  g_WinApi.GetWindowRect(s.mainWindow, &window);
  if (!g_WinApi.GetClientRect(s.mainWindow, &client)) return 0;
  // Only the far edges are renewed, relative to the stored left and top.
  s.clientRect.right = s.clientRect.left + client.right;
  s.clientRect.bottom = s.clientRect.top + client.bottom;

  // The frame is measured from the live window, so it reflects the styles actually in force.
  const int frameWidth = Width(window) - client.right;
  const int frameHeight = Height(window) - client.bottom;
  win32::RECT target{window.left, window.top, window.left + clientWidth + frameWidth,
                     window.top + clientHeight + frameHeight};
  if (s.positionRequested != 0) {
    // The braces build the new rectangle from the old target's size before the assignment, so the
    // size survives the change of corner.
    target = {s.positionX, s.positionY, s.positionX + Width(target), s.positionY + Height(target)};
    // A requested position is used up once start-up is over and no screen mode change is under
    // way; until then it holds for later placements too.
    if (g_SystemWin.startupUnderway == 0 && !ScreenModeChanging(nullptr, nullptr)) s.positionRequested = 0;
  } else if (s.maximised != 0) {
    target = s.maximisedWindowRect;
    // Remembered so that RecordMaximisedLayout can tell how far a later maximise has shifted.
    s.lastMaximisedWindowRect = target;
  }
  g_WinApi.MoveWindow(s.mainWindow, target.left, target.top, Width(target), Height(target), win32::TRUE);

  if (s.windowMode != 0 && s.shown == 0) {
    // Set before the style is applied, because the windowed style carries WS_VISIBLE from this
    // point on. It also stops a size message sent during that call from entering this branch
    // again.
    s.shown = 1;
    Window_ApplyStyle(1);
  }
  return 0;
}

}  // namespace RuZiv
