// The software present: the main software screen copied into the window
// with GDI's DIB stretch; windowed, the client area around it painted.

#include <cstring>

#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/graphics/dxcalls/RzGraphicsApi_DirectDraw.h"
#include "library/graphics/screen/RzGraphicsPresent.h"
#include "library/graphics/screen/RzGraphicsWindowBorders.h"
#include "library/image/memimg/RzMemImg.h"

namespace RuZiv {

namespace {

// A bitmap header followed by the three colour masks (compression 3).
struct ScreenDibHeader {
  gdi::BITMAPINFOHEADER header;
  std::uint32_t masks[3];
};

// The full-screen display mode in effect: the display's own size when the
// scale mode keeps the display's resolution, else the chosen mode's.
void DisplaySize(int* width, int* height) {
  const GraphicsScreenState& s = g_GraphicsScreen;
  *width = s.chosenModeWidth;
  *height = s.chosenModeHeight;
  if (s.scaleModeActive != kScaleModeDisplayResolution) return;
  if (const DisplayRecord* display = Graphics_Display_Current(); display != nullptr) {
    *width = display->width;
    *height = display->height;
  }
}

win32::RECT Rect(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

ScreenDibHeader DescribeScreen(const MEMIMG& screen, int screenHeight) {
  const ColorFormat& format = *screen.shared->format;
  ScreenDibHeader dib{};
  dib.header.biSize = sizeof(gdi::BITMAPINFOHEADER);
  // Rows are as long as the image's pitch (padded to whole groups of pixels).
  dib.header.biWidth = screen.shared->pitch / format.bytesPerPixel;
  dib.header.biHeight = -screenHeight;
  dib.header.biPlanes = 1;
  dib.header.biBitCount = static_cast<std::uint16_t>(format.bytesPerPixel * 8);
  dib.header.biCompression = gdi::BI_BITFIELDS;
  dib.masks[0] = format.redMask;
  dib.masks[1] = format.greenMask;
  dib.masks[2] = format.blueMask;
  return dib;
}

}  // namespace

SoftPresentPlan Graphics_Soft_PlanPresent() {
  const GraphicsScreenState& s = g_GraphicsScreen;
  const WindowState& w = g_WindowState;
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  SoftPresentPlan plan{};
  plan.copy = 1;
  plan.source = Rect(0, 0, screenWidth, screenHeight);
  plan.destination = plan.source;
  plan.nearest = s.scaleFilter != 0 ? 1 : 0;

  if (w.windowMode == 0) {
    plan.clearBlack = s.softwareBlackClearCountdown > 0 ? 1 : 0;
    DisplaySize(&plan.displayWidth, &plan.displayHeight);
    switch (s.scaleModeActive) {
      case kScaleModeDisplayResolution:
      case kScaleModeLargestMode:
        Graphics_Window_UpdateMapping();
        plan.destination = s.mapping;
        break;
      case kScaleModeIntegerMultiple:
        break;
      default:
        plan.copy = 0;
        break;
    }
    return plan;
  }
  if (s.emulate320x240 != 0) {
    plan.source = Rect(0, 0, 320, 240);
    plan.destination = Rect(0, 0, 640, 480);
    plan.nearest = 1;
    return plan;
  }
  double scaleX = 1.0;
  double scaleY = 1.0;
  Window_GetSizeScale(&scaleX, &scaleY);
  const int width = static_cast<int>(screenWidth * scaleX);
  const int height = static_cast<int>(screenHeight * scaleY);
  if (width == screenWidth && height == screenHeight) return plan;
  // Centred in the client area; odd remainders are halved toward zero.
  const int clientWidth = w.clientRect.right - w.clientRect.left;
  const int clientHeight = w.clientRect.bottom - w.clientRect.top;
  plan.destination = Rect((clientWidth - width) / 2, (clientHeight - height) / 2, width, height);
  return plan;
}

int Graphics_Soft_Present() {
  GraphicsState& g = g_GraphicsState;
  GraphicsScreenState& s = g_GraphicsScreen;
  const MEMIMG& screen = g.softScreens[0];
  if (MemImgIsValid(&screen) == 0 || MemImgIsValid(&g.softScreens[1]) == 0) return 0;
  if (s.noVSyncWait == 0) GraphicsApi_DirectDraw_WaitVSync();
  if (g_WinApi.GetDC == nullptr || g_WinApi.StretchDIBits == nullptr) return 0;

  const SoftPresentPlan plan = Graphics_Soft_PlanPresent();
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  const ScreenDibHeader dib = DescribeScreen(screen, screenHeight);
  const win32::HWND window = Window_GetPresentWindow();
  const win32::HDC dc = g_WinApi.GetDC(window);
  if (dc == nullptr) return 0;

  if (plan.clearBlack != 0) {
    --s.softwareBlackClearCountdown;
    const win32::RECT display{0, 0, plan.displayWidth, plan.displayHeight};
    g_WinApi.FillRect(dc, &display, static_cast<win32::HBRUSH>(g_WinApi.GetStockObject(win32::BLACK_BRUSH)));
  }
  if (plan.copy != 0) {
    const win32::RECT& from = plan.source;
    const win32::RECT& to = plan.destination;
    g_WinApi.SetStretchBltMode(dc, plan.nearest != 0 ? win32::COLORONCOLOR : win32::HALFTONE);
    g_WinApi.StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, from.left, from.top,
                           from.right - from.left, from.bottom - from.top, screen.pixels,
                           reinterpret_cast<const gdi::BITMAPINFO*>(&dib), gdi::DIB_RGB_COLORS, win32::SRCCOPY);
  }
  g_WinApi.ReleaseDC(window, dc);
  // Windowed, the picture may leave part of the client area (a maximised
  // window centres it); full screen, the black clears see to the display.
  if (g_WindowState.windowMode != 0) {
    Graphics_Window_PaintBorders(window, plan.destination);
  } else {
    Graphics_Window_ForgetBorders();
  }
  return 0;
}

}  // namespace RuZiv
