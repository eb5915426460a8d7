#include "library/graphics/screen/RzGraphicsWindowBorders.h"

#include <algorithm>

#include "library/core/winapi/RzWinApi.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {

namespace {

struct BorderPaintState {
  // Presents of the current layout that still paint.
  int countdown;
  win32::RECT client;
  win32::RECT picture;
};

BorderPaintState g_WindowBorderPaint{};

bool SameRect(const win32::RECT& a, const win32::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The strips of `client` outside `picture`: above, below, left and right,
// each only where that edge lies inside the client area. The number made.
int BorderStrips(const win32::RECT& client, const win32::RECT& picture, win32::RECT strips[4]) {
  int count = 0;
  const int top = std::max(picture.top, client.top);
  const int bottom = std::min(picture.bottom, client.bottom);
  if (picture.top > client.top) strips[count++] = {client.left, client.top, client.right, top};
  if (picture.bottom < client.bottom) strips[count++] = {client.left, bottom, client.right, client.bottom};
  if (top < bottom && picture.left > client.left) strips[count++] = {client.left, top, picture.left, bottom};
  if (top < bottom && picture.right < client.right) strips[count++] = {picture.right, top, client.right, bottom};
  return count;
}

// A solid brush of the background colour when one is set (`own` then
// tells the caller to delete it), else the stock black brush.
win32::HBRUSH BorderBrush(bool* own) {
  const GraphicsScreenState& s = g_GraphicsScreen;
  *own = s.clearColorGiven != 0 && g_WinApi.CreateSolidBrush != nullptr;
  if (*own) {
    const auto channel = [](int value) { return static_cast<win32::DWORD>(std::clamp(value, 0, 255)); };
    // COLORREF: red in the low byte.
    return g_WinApi.CreateSolidBrush(channel(s.clearColor[0]) | channel(s.clearColor[1]) << 8 |
                                     channel(s.clearColor[2]) << 16);
  }
  return static_cast<win32::HBRUSH>(g_WinApi.GetStockObject(win32::BLACK_BRUSH));
}

}  // namespace

void Graphics_Window_PaintBorders(win32::HWND window, const win32::RECT& picture) {
  WinApi_EnsureBound();
  if (window == nullptr || g_WinApi.GetClientRect == nullptr || g_WinApi.GetDC == nullptr ||
      g_WinApi.FillRect == nullptr)
    return;
  win32::RECT client{};
  if (g_WinApi.GetClientRect(window, &client) == 0) return;
  BorderPaintState& state = g_WindowBorderPaint;
  if (!SameRect(client, state.client) || !SameRect(picture, state.picture)) {
    state = BorderPaintState{kWindowBorderPaints, client, picture};
  }
  if (state.countdown <= 0) return;
  --state.countdown;
  win32::RECT strips[4];
  const int count = BorderStrips(client, picture, strips);
  if (count == 0) return;
  win32::HDC dc = g_WinApi.GetDC(window);
  if (dc == nullptr) return;
  bool ownBrush = false;
  const win32::HBRUSH brush = BorderBrush(&ownBrush);
  for (int i = 0; i < count; ++i) g_WinApi.FillRect(dc, &strips[i], brush);
  if (ownBrush) g_WinApi.DeleteObject(brush);
  g_WinApi.ReleaseDC(window, dc);
}

void Graphics_Window_ForgetBorders() { g_WindowBorderPaint = BorderPaintState{}; }

}  // namespace RuZiv
