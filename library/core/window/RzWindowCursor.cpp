// The mouse cursor's visibility and position, and the conversion between
// screen and screen-image coordinates.

#include "library/core/system/RzLayerHooks.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindowGeometry.h"
#include "library/core/window/RzWindow_Internal.h"

namespace RuZiv {
namespace {

// Windows shows the cursor while its display count is 0 or more, and each call raises the count by
// one and returns it. From -3 the loop makes three calls (-2, -1, 0). It runs at least once, so a
// cursor already shown at 0 ends at 1.
void ShowCursorUntilShown() {
  while (g_WinApi.ShowCursor(win32::TRUE) < 0) {
  }
}

// The mirror of the loop above: from a count of 2 it takes three calls (1, 0, -1) to hide the
// cursor. A single call would not do, because repeated show calls may have pushed the count well
// above 0.
void ShowCursorUntilHidden() {
  while (g_WinApi.ShowCursor(win32::FALSE) >= 0) {
  }
}

// Half of what the client area of a maximised, stretched window has beyond
// the image: the image is centred in it.
void CentringOffsets(double scaleX, double scaleY, int* offsetX, int* offsetY) {
  const WindowState& s = g_WindowState;
  *offsetX = 0;
  *offsetY = 0;
  // In any other state both offsets stay 0. Example for the maximised case: a client 1920 wide
  // with a 640 image at scale 2.0 gives (1920 - 1280) / 2 = 320.
  if (s.maximised == 0 || s.stretch == 0) return;
  int imageWidth = 0;
  int imageHeight = 0;
  Window_GetClientImageSize(&imageWidth, &imageHeight);
  *offsetX = (s.maximisedClientRect.right - s.maximisedClientRect.left -
              WindowGeometry_ScaledLength(imageWidth, scaleX)) /
             2;
  *offsetY = (s.maximisedClientRect.bottom - s.maximisedClientRect.top -
              WindowGeometry_ScaledLength(imageHeight, scaleY)) /
             2;
}

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

// Tests against the stored screen-coordinate client rectangle, so the answer is as current as the
// last update of clientRect. The right and bottom edges count as outside, and so does a cursor
// whose position cannot be read.
int Window_IsCursorInClient() {
  WinApi_EnsureBound();
  win32::POINT cursor{};
  if (!g_WinApi.GetCursorPos(&cursor)) return 0;
  const win32::RECT& r = g_WindowState.clientRect;
  return cursor.x >= r.left && cursor.x < r.right && cursor.y >= r.top && cursor.y < r.bottom ? 1 : 0;
}

int Window_SetCursorVisible(int visible) {
  WindowState& s = g_WindowState;
  WinApi_EnsureBound();
  if (visible != -1) s.cursorSetting = visible;
  // Any setting other than 1 means hidden, although the value is stored as given.
  const int wanted = s.cursorSetting == 1 ? 1 : 0;
  // The early return keeps the ShowCursor count from drifting when nothing changes. A call with -1
  // skips it, since the pointer may have crossed the client edge or the window may have moved.
  if (visible != -1 && wanted == s.cursorApplied) return 0;
  // A windowed cursor is hidden only over the client area.
  if (wanted == 0 && (s.windowMode == 0 || Window_IsCursorInClient() != 0)) {
    ShowCursorUntilHidden();
  } else {
    ShowCursorUntilShown();
  }
  if (s.mainWindow != nullptr)
    g_WinApi.PostMessageA(s.mainWindow, win32::WM_SETCURSOR, reinterpret_cast<win32::WPARAM>(s.mainWindow),
                          0);
  // Records the wanted state even when a windowed cursor was left visible outside the client area.
  // Window_ApplyCursorRule reads it later and hides the cursor once the pointer is inside.
  s.cursorApplied = wanted;
  return 0;
}

// Decides again from the state last applied and the pointer's present place, so a cursor hidden in
// windowed mode comes back over the frame and vanishes again over the client area. It changes no
// setting.
void Window_ApplyCursorRule() {
  const WindowState& s = g_WindowState;
  if (s.cursorApplied == 0 && (s.windowMode == 0 || Window_IsCursorInClient() != 0)) {
    g_WinApi.SetCursor(nullptr);
    ShowCursorUntilHidden();
  } else {
    ShowCursorUntilShown();
  }
}

// Takes off the client origin and the centring offset, then divides by the scale. With the client
// at 100, scale 2.0 and no offset, screen x 740 becomes (740 - 100) / 2 = 320. Nothing is clamped:
// a point left of the image can come out negative.
int Window_ScreenToImagePos(int x, int y, int* imageX, int* imageY) {
  const WindowState& s = g_WindowState;
  if (s.windowMode == 0) {
    // Full screen leaves the mapping to the display hook; without one, or when it reports a
    // negative result, the coordinates pass through unchanged.
    if (g_LayerHooks.displayToImage == nullptr || g_LayerHooks.displayToImage(x, y, imageX, imageY) < 0) {
      *imageX = x;
      *imageY = y;
    }
    return 0;
  }
  double scaleX = 1.0;
  double scaleY = 1.0;
  Window_GetSizeScale(&scaleX, &scaleY);
  int offsetX = 0;
  int offsetY = 0;
  CentringOffsets(scaleX, scaleY, &offsetX, &offsetY);
  *imageX = static_cast<int>((x - s.clientRect.left - offsetX) / scaleX);
  *imageY = static_cast<int>((y - s.clientRect.top - offsetY) / scaleY);
  return 0;
}

int Window_GetMousePosition(int* x, int* y) {
  WinApi_EnsureBound();
  win32::POINT cursor{};
  g_WinApi.GetCursorPos(&cursor);
  // The conversion writes through its pointers unchecked, so it goes into locals first, which lets
  // the caller pass null for either output.
  int imageX = 0;
  int imageY = 0;
  Window_ScreenToImagePos(cursor.x, cursor.y, &imageX, &imageY);
  if (x != nullptr) *x = imageX;
  if (y != nullptr) *y = imageY;
  return 0;
}

// The forward direction of Window_ScreenToImagePos, but relative to the client area. The scaled
// point is clamped before the offset is added, with the far edge included: in a 640-wide image at
// scale 1.5, x 700 gives 1050 and is held at 960. Both outputs must be valid pointers.
void Window_ClientPositionOf(int x, int y, int* clientX, int* clientY) {
  const WindowState& s = g_WindowState;
  WinApi_EnsureBound();
  *clientX = x;
  *clientY = y;
  if (s.windowMode != 0) {
    double scaleX = 1.0;
    double scaleY = 1.0;
    Window_GetSizeScale(&scaleX, &scaleY);
    int imageWidth = 0;
    int imageHeight = 0;
    Window_GetClientImageSize(&imageWidth, &imageHeight);
    int offsetX = 0;
    int offsetY = 0;
    CentringOffsets(scaleX, scaleY, &offsetX, &offsetY);
    *clientX =
        Clamp(static_cast<int>(x * scaleX), 0, WindowGeometry_ScaledLength(imageWidth, scaleX)) + offsetX;
    *clientY =
        Clamp(static_cast<int>(y * scaleY), 0, WindowGeometry_ScaledLength(imageHeight, scaleY)) + offsetY;
  } else if (g_LayerHooks.imageToDisplay == nullptr ||
             g_LayerHooks.imageToDisplay(x, y, clientX, clientY) < 0) {
    *clientX = x;
    *clientY = y;
  }
}

int Window_SetMousePosition(int x, int y) {
  const WindowState& s = g_WindowState;
  int screenX = 0;
  int screenY = 0;
  // This call also binds the API table, so it has to come before SetCursorPos below.
  Window_ClientPositionOf(x, y, &screenX, &screenY);
  // A window's client area starts where the window is; the full screen's
  // at the screen's origin.
  if (s.windowMode != 0) {
    screenX += s.clientRect.left;
    screenY += s.clientRect.top;
  }
  g_WinApi.SetCursorPos(screenX, screenY);
  return 0;
}

}  // namespace RuZiv
