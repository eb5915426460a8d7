/*
 * Clips by clamping each edge on its own, so a rectangle wholly outside ends empty: 20 to 30
 * against 0 to 10 becomes 10 to 10.
 */
#include "library/core/numeric/RzGraphicsRect.h"

#include <algorithm>

namespace RuZiv {

int Rect_ClipToRect(win32::RECT* rect, const win32::RECT* clip) {
  if (rect->right < rect->left) rect->right = rect->left;
  if (rect->bottom < rect->top) rect->bottom = rect->top;
  auto clamp = [](win32::LONG value, win32::LONG low, win32::LONG high) {
    // If low exceeds high, high wins.
    return std::min(std::max(value, low), high);
  };
  rect->bottom = clamp(rect->bottom, clip->top, clip->bottom);
  rect->top = clamp(rect->top, clip->top, clip->bottom);
  rect->right = clamp(rect->right, clip->left, clip->right);
  rect->left = clamp(rect->left, clip->left, clip->right);
  return 0;
}

}  // namespace RuZiv
