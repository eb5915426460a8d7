#pragma once
// The arithmetic of the main window's size and position, apart from the
// window itself: the size scale, the DPI rule, centring on a display with
// or without a taskbar, and keeping the screen image's proportions while
// the frame is dragged.

#include "platform/win32/windows/window_types.h"

namespace RuZiv {

// A scale that is not positive counts as 1.0.
double WindowGeometry_EffectiveScale(double scale);
// The client length for an image length: image x scale, truncated.
int WindowGeometry_ScaledLength(int imageLength, double scale);
// The scale counts as natural when it is 1.0, or, on a display that is not
// at 96 DPI, DPI / 96 (both axes within 1e-7).
bool WindowGeometry_IsNaturalScale(double scaleX, double scaleY, int dpiX, int dpiY);

struct WindowCentring {
  int width;  // the window's size
  int height;
  win32::RECT display;
  bool hasTaskbar;
  win32::RECT taskbar;
  bool naturalScale;
  win32::POINT current;         // the window's top-left now
  win32::POINT clientAtOrigin;  // the top-left that puts the client at (0, 0)
};
// The centred top-left; a taskbar along one edge of the display is left
// out of the area the window is centred in.
win32::POINT WindowGeometry_CentredPosition(const WindowCentring& centring);

// The edge being dragged (WM_SIZING).
inline constexpr int kSizingLeft = 1;
inline constexpr int kSizingRight = 2;
inline constexpr int kSizingTop = 3;
inline constexpr int kSizingTopLeft = 4;
inline constexpr int kSizingTopRight = 5;
inline constexpr int kSizingBottom = 6;
inline constexpr int kSizingBottomLeft = 7;
inline constexpr int kSizingBottomRight = 8;

struct ProportionalSize {
  int clientWidth;
  int clientHeight;
  double scale;
};
// The client size of the image's proportions for a proposed client size:
// the dragged axis drives (of a corner, the larger ratio), the client
// stays within `maxWidth` x `maxHeight` (the display less the frame), and
// the shorter image axis never goes below 16 pixels.
ProportionalSize WindowGeometry_KeepProportions(int imageWidth, int imageHeight, int proposedWidth,
                                                int proposedHeight, int edge, int maxWidth, int maxHeight);

}  // namespace RuZiv
