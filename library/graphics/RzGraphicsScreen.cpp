#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {

GraphicsScreenState g_GraphicsScreen = {};

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr int kDefaultColorBits = 16;

}  // namespace

int Graphics_Screen_SetMode(int width, int height, int colorBits, int refreshRate) {
  g_GraphicsScreen.width = width;
  g_GraphicsScreen.height = height;
  g_GraphicsScreen.colorBits = colorBits;
  g_GraphicsScreen.refreshRate = refreshRate;
  return 0;
}

int Graphics_Screen_GetEffectiveSize(int* width, int* height) {
  const bool set = g_GraphicsScreen.width > 0 && g_GraphicsScreen.height > 0;
  if (width != nullptr) *width = set ? g_GraphicsScreen.width : kDefaultWidth;
  if (height != nullptr) *height = set ? g_GraphicsScreen.height : kDefaultHeight;
  return 0;
}

int Graphics_Screen_GetColorBits() {
  return g_GraphicsScreen.colorBits > 0 ? g_GraphicsScreen.colorBits : kDefaultColorBits;
}

int Graphics_Screen_ChangeMode(int width, int height, int colorBits, int /*flag*/, int refreshRate) {
  if (width != -1) g_GraphicsScreen.width = width;
  if (height != -1) g_GraphicsScreen.height = height;
  if (colorBits != -1) g_GraphicsScreen.colorBits = colorBits;
  if (refreshRate != -1) g_GraphicsScreen.refreshRate = refreshRate;
  return 0;
}

int Graphics_Window_ToScreenPos(int /*x*/, int /*y*/, int* /*outX*/, int* /*outY*/) { return -1; }

int Graphics_Window_FromScreenPos(int /*x*/, int /*y*/, int* /*outX*/, int* /*outY*/) { return -1; }

}  // namespace RuZiv
