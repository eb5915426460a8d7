#include "library/graphics/d3d11/present/RzGraphicsD3D11_PresentRects.h"

#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDeviceCaps.h"
#include "library/core/numeric/RzGraphicsRect.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {

namespace {

win32::RECT WindowedDestination(int screenWidth, int screenHeight, int clientWidth, int clientHeight,
                                win32::RECT* source) {
  const WindowState& w = g_WindowState;
  // The window's size scale as it stands: a maximised window that
  // stretches the screen fits it into the client area.
  double scaleX = 1.0;
  double scaleY = 1.0;
  Window_GetSizeScale(&scaleX, &scaleY);
  if (g_GraphicsScreen.emulate320x240 != 0) {
    *source = {0, 0, 320, 240};
    return {0, 0, static_cast<int>(scaleX * 640), static_cast<int>(scaleY * 480)};
  }
  const int width = static_cast<int>(screenWidth * scaleX);
  const int height = static_cast<int>(screenHeight * scaleY);
  // A window stretching with its frame shows the screen centred.
  const int x0 = w.stretch != 0 ? (clientWidth - width) / 2 : 0;
  const int y0 = w.stretch != 0 ? (clientHeight - height) / 2 : 0;
  win32::RECT destination{x0, y0, x0 + width, y0 + height};
  if (Window_GetToolbarHeight() > 0) {
    // Below the toolbar: the picture sits at the client area's bottom.
    destination.top = clientHeight - height;
    destination.bottom = clientHeight;
  }
  return destination;
}

win32::RECT FullScreenDestination(int screenWidth, int screenHeight) {
  switch (g_GraphicsScreen.scaleModeActive) {
    case kScaleModeDisplayResolution:
    case kScaleModeLargestMode:
      Graphics_Window_UpdateMapping();
      return g_GraphicsScreen.mapping;
    case kScaleModeIntegerMultiple:
      return {0, 0, screenWidth, screenHeight};
    default:
      return {0, 0, 0, 0};
  }
}

// An edge past the buffer is pulled in, and the source's edge with it in
// proportion.
void CutToBuffer(int bufferSize, win32::LONG* destinationEnd, win32::LONG* sourceEnd) {
  if (*destinationEnd <= bufferSize) return;
  const int excess = *destinationEnd - bufferSize;
  *sourceEnd -= excess * *sourceEnd / *destinationEnd;
  *destinationEnd = bufferSize;
}

}  // namespace

bool Graphics_D3D11_PresentRects(int bufferWidth, int bufferHeight, int clientWidth, int clientHeight,
                                 D3D11PresentRects* rects) {
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  win32::RECT source{0, 0, screenWidth, screenHeight};
  const GraphicsDeviceCaps& caps = g_GraphicsDeviceCaps;
  if (caps.presentAreaSet != 0) {
    const win32::RECT screen = source;
    source = caps.presentArea;
    Rect_ClipToRect(&source, &screen);
    if (source.right <= source.left || source.bottom <= source.top) return false;
  }
  win32::RECT destination = Window_IsWindowed() != 0
                                ? WindowedDestination(screenWidth, screenHeight, clientWidth, clientHeight, &source)
                                : FullScreenDestination(screenWidth, screenHeight);
  CutToBuffer(bufferWidth, &destination.right, &source.right);
  CutToBuffer(bufferHeight, &destination.bottom, &source.bottom);
  rects->source = source;
  rects->destination = destination;
  return true;
}

}  // namespace RuZiv
