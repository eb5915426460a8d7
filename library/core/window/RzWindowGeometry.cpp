/*
 * Works out window sizes and positions from its arguments alone, without shared state or calls to
 * the window system, so equal input gives equal results. Scaling passes every factor through one
 * rule, so a zero or negative scale cannot collapse the client area. Centring first finds which
 * display edge the taskbar covers and then centres in what remains. Keeping proportions limits the
 * proposed size, lets one axis drive the other, and finally lifts a client that has become too
 * small.
 */
#include "library/core/window/RzWindowGeometry.h"

#include <cmath>

namespace RuZiv {
namespace {

constexpr double kNaturalTolerance = 1e-7;
constexpr int kBaseDpi = 96;
constexpr int kMinimumClient = 16;

bool Near(double a, double b) { return std::fabs(a - b) < kNaturalTolerance; }

int Width(const win32::RECT& r) { return r.right - r.left; }
int Height(const win32::RECT& r) { return r.bottom - r.top; }

}  // namespace

double WindowGeometry_EffectiveScale(double scale) { return scale > 0.0 ? scale : 1.0; }

// The fraction is dropped: 321 at scale 1.5 is 481.5 and gives 481. A scale of 0 returns the
// length unchanged.
int WindowGeometry_ScaledLength(int imageLength, double scale) {
  return static_cast<int>(imageLength * WindowGeometry_EffectiveScale(scale));
}

// Both axes must match: at 144 DPI, 1.5 by 1.5 is natural and 1.5 by 1.0 is not. At 96 DPI the
// ratio is 1.0, which the first test has already covered.
bool WindowGeometry_IsNaturalScale(double scaleX, double scaleY, int dpiX, int dpiY) {
  if (Near(scaleX, 1.0) && Near(scaleY, 1.0)) return true;
  if (dpiX == kBaseDpi && dpiY == kBaseDpi) return false;
  return Near(scaleX, dpiX / 96.0) && Near(scaleY, dpiY / 96.0);
}

win32::POINT WindowGeometry_CentredPosition(const WindowCentring& c) {
  const int x0 = c.display.left;
  const int y0 = c.display.top;
  const int dw = Width(c.display);
  const int dh = Height(c.display);
  const int w = c.width;
  const int h = c.height;
  if (!c.hasTaskbar) return {x0 + (dw - w) / 2, y0 + (dh - h) / 2};

  const win32::RECT& t = c.taskbar;
  const int tw = Width(t);
  const int th = Height(t);
  // Example: on a 1920 x 1080 display with a bar 40 high, an 800 x 600 window gets x 560 and y 40
  // + (1080 - 40 - 600) / 2 = 260.
  if (t.left <= 0 && t.top <= 0 && t.right >= dw) {  // along the top
    return {x0 + (dw - w) / 2, y0 + th + (dh - th - h) / 2};
  }
  if (t.left > 0 && t.top <= 0 && t.right >= dw && t.bottom >= dh) {  // right
    return {x0 + (dw - tw - w) / 2, y0 + (dh - h) / 2};
  }
  if (t.left <= 0 && t.top > 0 && t.right >= dw && t.bottom >= dh) {  // bottom
    return {x0 + (dw - w) / 2, y0 + (dh - th - h) / 2};
  }
  if (t.left <= 0 && t.top <= 0 && t.bottom >= dh && t.right < dw) {  // left
    return {x0 + tw + (dw - tw - w) / 2, y0 + (dh - h) / 2};
  }
  // The taskbar matched none of the four edges: a window at natural scale stays where it is, any
  // other goes where its client starts at the origin.
  return c.naturalScale ? c.current : c.clientAtOrigin;
}

ProportionalSize WindowGeometry_KeepProportions(int imageWidth, int imageHeight, int proposedWidth,
                                                int proposedHeight, int edge, int maxWidth, int maxHeight) {
  int cw = proposedWidth < maxWidth ? proposedWidth : maxWidth;
  int ch = proposedHeight < maxHeight ? proposedHeight : maxHeight;

  bool byWidth = false;
  if (edge == kSizingLeft || edge == kSizingRight) {
    byWidth = true;
  } else if (edge == kSizingTop || edge == kSizingBottom) {
    byWidth = false;
  } else {
    // For a 640 x 480 image and a 960 x 600 proposal the ratios are 1.5 and 1.25, so the width
    // drives.
    byWidth = static_cast<double>(ch) / imageHeight < static_cast<double>(cw) / imageWidth;
  }

  double scale = 1.0;
  if (byWidth) {
    if (cw > maxWidth) cw = maxWidth;
    scale = static_cast<double>(cw) / imageWidth;
    ch = cw * imageHeight / imageWidth;
  } else {
    if (ch > maxHeight) ch = maxHeight;
    scale = static_cast<double>(ch) / imageHeight;
    cw = ch * imageWidth / imageHeight;
  }

  if (cw < kMinimumClient || ch < kMinimumClient) {
    if (imageWidth > imageHeight) {
      ch = kMinimumClient;
      cw = imageWidth * kMinimumClient / imageHeight;
    } else {
      cw = kMinimumClient;
      ch = imageHeight * kMinimumClient / imageWidth;
    }
    // The scale is taken again from the final width, so that it agrees with the enlarged client.
    scale = static_cast<double>(cw) / imageWidth;
  }
  return {cw, ch, scale};
}

}  // namespace RuZiv
