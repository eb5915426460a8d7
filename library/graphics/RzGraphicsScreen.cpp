/*
 * Keeps the screen settings in one zeroed record, g_GraphicsScreen, and answers queries about
 * them. A 0 in the size or colour depth means unset, and the queries that need a usable value put
 * 640 x 480 or 16 bits in its place. The setters for emulation, scale mode and retrace wait refuse
 * once the library has started, while size, scale filter and clear colour can be stored at any
 * time. The mode change relies on that when it stores a new size during a restart.
 */
#include "library/graphics/RzGraphicsScreen.h"

#include <iterator>

#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsState.h"
#include "library/core/numeric/RzModelMath.h"

namespace RuZiv {

GraphicsScreenState g_GraphicsScreen = {};

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr int kDefaultColorBits = 16;
constexpr int kEmulatedWidth = 320;
constexpr int kEmulatedHeight = 240;

bool LibraryStarted() { return g_SystemWin.started != 0; }

ColorFormat MaskFormat(int bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  ColorFormat format{};
  ColorFormat_InitMasks(&format, bits, red, green, blue, 0, 0, 0, 0);
  return format;
}

}  // namespace

int Graphics_Screen_SetSize(int width, int height) {
  GraphicsScreenState& s = g_GraphicsScreen;
  s.width = width;
  s.height = height;
  // Each side falls back by itself: SetSize(0, 600) keeps 0 x 600 as the screen size but gives a
  // 640 x 600 window.
  s.windowWidth = width != 0 ? width : kDefaultWidth;
  s.windowHeight = height != 0 ? height : kDefaultHeight;
  Model_SetScreenSize(s.windowWidth, s.windowHeight);
  return 0;
}

int Graphics_Screen_SetEmulation320(int flag) {
  if (LibraryStarted()) return -1;
  // The flag must be stored before the call below, because Graphics_Screen_SetMode reads it and
  // then forces 320 x 240. The start check above ensures that this call only stores the mode and
  // never restarts graphics.
  g_GraphicsScreen.emulate320x240 = flag;
  if (flag != 0) {
    Graphics_Screen_SetMode(kEmulatedWidth, kEmulatedHeight, g_GraphicsScreen.colorBits,
                            g_GraphicsScreen.refreshRate);
    Graphics_Screen_SetScaleFilter(1, 0);
  }
  return 0;
}

int Graphics_Screen_SetScaleMode(int mode) {
  if (LibraryStarted()) return -1;
  g_GraphicsScreen.scaleModeRequested = mode;
  g_GraphicsScreen.scaleModeActive = mode;
  return 0;
}

int Graphics_Screen_SetScaleFilter(int filter, int second) {
  g_GraphicsScreen.scaleFilter = filter;
  g_GraphicsScreen.scaleFilterSecond = second;
  return 0;
}

int Graphics_Screen_SetVSyncWait(int flag) {
  if (LibraryStarted()) return -1;
  // Stored negated, so the zeroed record waits for the retrace by default; any nonzero flag stores
  // 0 and reads back as 1.
  g_GraphicsScreen.noVSyncWait = flag == 0 ? 1 : 0;
  return 0;
}

int Graphics_Screen_GetVSyncWait() { return g_GraphicsScreen.noVSyncWait == 0 ? 1 : 0; }

int Graphics_Screen_SetClearColor(int red, int green, int blue, int alpha) {
  GraphicsScreenState& s = g_GraphicsScreen;
  s.clearColor[0] = red;
  s.clearColor[1] = green;
  s.clearColor[2] = blue;
  s.clearColor[3] = alpha;
  s.clearColorGiven = 1;
  return 0;
}

int Graphics_Screen_GetMode(int* width, int* height, int* colorBits) {
  if (width != nullptr) *width = g_GraphicsScreen.width;
  if (height != nullptr) *height = g_GraphicsScreen.height;
  if (colorBits != nullptr) *colorBits = g_GraphicsScreen.colorBits;
  return 0;
}

int Graphics_Screen_GetEffectiveSize(int* width, int* height) {
  const GraphicsScreenState& s = g_GraphicsScreen;
  // windowWidth is 0 only until the first Graphics_Screen_SetSize, which never stores a 0 there.
  if (width != nullptr) *width = s.windowWidth != 0 ? s.windowWidth : kDefaultWidth;
  if (height != nullptr) *height = s.windowHeight != 0 ? s.windowHeight : kDefaultHeight;
  return 0;
}

int Graphics_Screen_GetColorBits() {
  return g_GraphicsScreen.colorBits != 0 ? g_GraphicsScreen.colorBits : kDefaultColorBits;
}

int Graphics_Screen_IsFullScreen() { return Window_IsWindowed() == 0 ? 1 : 0; }

int Graphics_Caps_GetFlag() { return g_GraphicsState.capsFlag; }

const ColorFormat* Graphics_ScreenColorFormat_Get(int kind) {
  // The table is built on the first call and lasts until the program ends, so a returned pointer
  // stays valid and must not be freed.
  static const ColorFormat formats[] = {
      MaskFormat(16, 0xF800, 0x7E0, 0x1F),       MaskFormat(16, 0xF800, 0x7C0, 0x3E),
      MaskFormat(16, 0x7C00, 0x3E0, 0x1F),       MaskFormat(32, 0xFF, 0xFF00, 0xFF0000),
      MaskFormat(32, 0xFF0000, 0xFF00, 0xFF),
  };
  if (kind < 0 || kind >= static_cast<int>(std::size(formats))) return nullptr;
  return &formats[kind];
}

int Graphics_Screen_Refresh() {
  Graphics_Hardware_ChangeScreenMode(0, -1, -1, -1, -1);
  return 0;
}

}  // namespace RuZiv
