// Full screen: where the screen image lies on the display, and the
// conversion of positions between the window and the screen image.

#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {

namespace {

// Two scale modes stretch the screen image. For them the update fits the image into the target
// size, centres it and stores the rectangle in the shared screen state. Both conversions rebuild
// that rectangle before using it, so they follow a size change without a separate call. The
// integer-multiple mode does without the rectangle, and in the remaining modes the conversions
// return 0 with their outputs unwritten, so a caller must set those beforehand.
bool Stretches(int scaleMode) { return scaleMode == kScaleModeDisplayResolution || scaleMode == kScaleModeLargestMode; }

}  // namespace

int Graphics_Window_UpdateMapping() {
  GraphicsScreenState& s = g_GraphicsScreen;
  if (!Stretches(s.scaleModeActive)) return 0;
  int targetWidth = s.chosenModeWidth;
  int targetHeight = s.chosenModeHeight;
  if (s.scaleModeActive == kScaleModeDisplayResolution) {
    const DisplayRecord* display = Graphics_Display_Current();
    if (display == nullptr) return -1;
    targetWidth = display->width;
    targetHeight = display->height;
  }
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  // Keep the screen's aspect: as high as the target, or as wide when that
  // is too wide.
  int fittedWidth = targetHeight * screenWidth / screenHeight;
  int fittedHeight = targetHeight;
  // A 640x480 screen on 1920x1080 gives 1080 * 640 / 480 = 1440, which fits. A 1920x1080 screen on
  // 1280x1024 gives 1820, too wide, so it becomes 1280x720.
  if (fittedWidth >= targetWidth) {
    fittedWidth = targetWidth;
    fittedHeight = targetWidth * screenHeight / screenWidth;
  }
  // The bars halve the rest: 1440 in 1920 leaves 240 on the left. An odd pixel goes to the right
  // or bottom.
  s.mapping.left = (targetWidth - fittedWidth) / 2;
  s.mapping.top = (targetHeight - fittedHeight) / 2;
  s.mapping.right = s.mapping.left + fittedWidth;
  s.mapping.bottom = s.mapping.top + fittedHeight;
  return 0;
}

int Graphics_Window_ToScreenPos(int x, int y, int* outX, int* outY) {
  const GraphicsScreenState& s = g_GraphicsScreen;
  if (s.scaleModeActive == kScaleModeIntegerMultiple) {
    *outX = x - s.windowOffsetX;
    *outY = y - s.windowOffsetY;
    return 0;
  }
  if (!Stretches(s.scaleModeActive)) return 0;
  if (Graphics_Window_UpdateMapping() < 0) return -1;
  const win32::RECT& m = s.mapping;
  // Both extents are divisors below, so an empty rectangle has to fail here.
  if (m.right <= m.left || m.bottom <= m.top) return -1;
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  *outX = (x - s.windowOffsetX - m.left) * screenWidth / (m.right - m.left);
  *outY = (y - s.windowOffsetY - m.top) * screenHeight / (m.bottom - m.top);
  return 0;
}

// Multiplying before dividing keeps the integer precision: with the image at 240 to 1680, x = 320
// of 640 gives 240 + 1440 * 320 / 640 = 960.
int Graphics_Window_FromScreenPos(int x, int y, int* outX, int* outY) {
  const GraphicsScreenState& s = g_GraphicsScreen;
  if (s.scaleModeActive == kScaleModeIntegerMultiple) {
    *outX = x;
    *outY = y;
    return 0;
  }
  if (!Stretches(s.scaleModeActive)) return 0;
  if (Graphics_Window_UpdateMapping() < 0) return -1;
  const win32::RECT& m = s.mapping;
  int screenWidth = 0;
  int screenHeight = 0;
  Graphics_Screen_GetEffectiveSize(&screenWidth, &screenHeight);
  *outX = m.left + (m.right - m.left) * x / screenWidth;
  *outY = m.top + (m.bottom - m.top) * y / screenHeight;
  return 0;
}

}  // namespace RuZiv
