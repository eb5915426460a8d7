// Size changes of the main window: the maximised layout, and the screen
// image's proportions kept while the user drags the frame.

#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow_Internal.h"

namespace RuZiv {

namespace {

// Below this many pixels on either axis the client is held at this size on
// the image's shorter axis.
constexpr int kMinimumClientLength = 16;

int Width(const win32::RECT& r) { return r.right - r.left; }
int Height(const win32::RECT& r) { return r.bottom - r.top; }

// Counts the equal sides, 0 to 4, so that a caller can accept a near match.
int EqualSides(const win32::RECT& a, const win32::RECT& b) {
  return (a.left == b.left) + (a.top == b.top) + (a.right == b.right) + (a.bottom == b.bottom);
}

bool MovesLeftEdge(win32::WPARAM edge) {
  return edge == win32::WMSZ_LEFT || edge == win32::WMSZ_TOPLEFT || edge == win32::WMSZ_BOTTOMLEFT;
}

bool MovesTopEdge(win32::WPARAM edge) {
  return edge == win32::WMSZ_TOP || edge == win32::WMSZ_TOPLEFT || edge == win32::WMSZ_TOPRIGHT;
}

// Keeps the layout the user maximised to; a maximise that lands (nearly)
// where the last one did keeps the recorded rectangles.
void RecordMaximisedLayout() {
  WindowState& s = g_WindowState;
  // Copies are needed because the fields are overwritten below and may have to be restored.
  const win32::RECT previousClient = s.maximisedClientRect;
  const win32::RECT previousWindow = s.maximisedWindowRect;
  Window_StoreClientRect();
  s.maximisedClientRect = s.clientRect;
  // The shift is how far the recorded maximised window lay from the one last applied by
  // Window_ApplyPlacement. If the record had left -8 and the applied one 0, a new window at left 0
  // is recorded at -8.
  const int shiftX = previousWindow.left - s.lastMaximisedWindowRect.left;
  const int shiftY = previousWindow.top - s.lastMaximisedWindowRect.top;
  s.maximisedWindowRect = {s.windowRect.left + shiftX, s.windowRect.top + shiftY, s.windowRect.right + shiftX,
                           s.windowRect.bottom + shiftY};
  // Three equal sides are enough, so a difference on one side does not replace the recorded
  // layout.
  if (EqualSides(s.maximisedWindowRect, previousWindow) >= 3) {
    s.maximisedClientRect = previousClient;
    s.maximisedWindowRect = previousWindow;
  }
}

}  // namespace

// Works on the whole window rectangle: takes the frame off, fits the client to the image's
// proportions, and writes the result back with the frame added. The return value is the scale for
// both axes. The image lengths are divisors and must be above 0, which Window_OnSizing checks.
double Window_KeepProportions(win32::WPARAM edge, win32::RECT* proposed, int frameWidth, int frameHeight,
                              int displayWidth, int displayHeight, int imageWidth, int imageHeight) {
  int cw = Width(*proposed) - frameWidth;
  int ch = Height(*proposed) - frameHeight;
  if (cw + frameWidth > displayWidth) cw = displayWidth - frameWidth;
  if (ch + frameHeight > displayHeight) ch = displayHeight - frameHeight;

  bool byWidth = edge == win32::WMSZ_LEFT || edge == win32::WMSZ_RIGHT;
  if (edge != win32::WMSZ_LEFT && edge != win32::WMSZ_RIGHT && edge != win32::WMSZ_TOP &&
      edge != win32::WMSZ_BOTTOM) {
    // A corner: the axis stretched further drives (ch / H0 < cw / W0).
    byWidth = static_cast<long long>(ch) * imageWidth < static_cast<long long>(cw) * imageHeight;
  }
  double scale = 1.0;
  if (byWidth) {
    if (cw > displayWidth) cw = displayWidth;
    scale = static_cast<double>(cw) / imageWidth;
    // Multiplying before dividing keeps the precision that an integer ratio would lose: 800 * 480
    // / 640 is 600, while 480 / 640 alone would be 0.
    ch = cw * imageHeight / imageWidth;
  } else {
    if (ch > displayHeight) ch = displayHeight;
    scale = static_cast<double>(ch) / imageHeight;
    cw = ch * imageWidth / imageHeight;
  }
  if (cw < kMinimumClientLength || ch < kMinimumClientLength) {
    // The shorter image axis gets the minimum and the other follows: a 480 x 640 image ends as 16
    // x 21 (640 * 16 / 480, truncated).
    if (imageWidth > imageHeight) {
      ch = kMinimumClientLength;
      cw = imageWidth * kMinimumClientLength / imageHeight;
    } else {
      cw = kMinimumClientLength;
      ch = imageHeight * kMinimumClientLength / imageWidth;
    }
    scale = static_cast<double>(cw) / imageWidth;
  }

  // The side opposite the dragged one stays fixed, otherwise the window would creep while being
  // resized. With right at 900, a client of 640 and a frame of 16, left becomes 244.
  if (MovesLeftEdge(edge)) {
    proposed->left = proposed->right - cw - frameWidth;
  } else {
    proposed->right = proposed->left + cw + frameWidth;
  }
  if (MovesTopEdge(edge)) {
    proposed->top = proposed->bottom - ch - frameHeight;
  } else {
    proposed->bottom = proposed->top + ch + frameHeight;
  }
  return scale;
}

// Alters the drag rectangle in place, which is how a WM_SIZING handler tells Windows the size to
// use. Without stretch, or in full screen, the rectangle is left as proposed.
void Window_OnSizing(win32::WPARAM edge, win32::RECT* proposed) {
  WindowState& s = g_WindowState;
  if (s.windowMode == 0 || s.stretch == 0) return;
  win32::RECT window{};
  win32::RECT client{};
  g_WinApi.GetWindowRect(s.mainWindow, &window);
  g_WinApi.GetClientRect(s.mainWindow, &client);
  win32::RECT display{};
  Window_GetDisplayRect(&display);
  int imageWidth = 0;
  int imageHeight = 0;
  Window_GetClientImageSize(&imageWidth, &imageHeight);
  if (imageWidth <= 0 || imageHeight <= 0) return;
  const double scale =
      Window_KeepProportions(edge, proposed, Width(window) - Width(client), Height(window) - Height(client),
                             Width(display), Height(display), imageWidth, imageHeight);
  // The scale is stored on both axes because placement derives the client size from the scale, not
  // from the dragged rectangle.
  s.scaleX = scale;
  s.scaleY = scale;
}

void Window_OnSize(win32::WPARAM kind) {
  WindowState& s = g_WindowState;
  g_WinApi.GetWindowRect(s.mainWindow, &s.windowRect);
  // Read before the flag is overwritten. Minimising clears the maximised flag, so coming back to
  // maximised looks like a new maximise; this value keeps the recorded layout from being taken
  // again.
  const int wasMinimised = s.minimised;
  if (kind != win32::SIZE_MAXIMIZED) s.maximised = 0;
  s.minimised = kind == win32::SIZE_MINIMIZED ? 1 : 0;
  if (kind == win32::SIZE_MAXIMIZED && s.maximised == 0) {
    if (wasMinimised == 0) RecordMaximisedLayout();
    // Set after recording and before the placement, which picks the maximised rectangle by this
    // flag. A further SIZE_MAXIMIZED message then finds it set and does not record again.
    s.maximised = 1;
  }
  Window_ApplyPlacement();
}

}  // namespace RuZiv
