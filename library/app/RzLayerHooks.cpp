// The application room's answers to what the rooms below it ask of the
// layer above them (library/core/system/RzLayerHooks.h and the screen
// log's calls of the flip). They are put in place while the program
// starts, before any code of the layer runs: every program that links
// library_app keeps this file (see library/app/CMakeLists.txt).

#include "library/core/system/RzLayerHooks.h"
#include "library/app/RzLibrary.h"
#include "library/app/RzMessagePump.h"
#include "library/app/RzScreenLog.h"
#include "library/file/streams/RzFileAccess.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "library/graphics/screen/RzGraphicsFlip.h"

namespace RuZiv {

namespace {

int IsScreenFlipping() { return g_GraphicsScreen.flipping; }

// Windowed, the screen size in use (640 x 480 while a 320 x 240 screen is
// emulated); full screen, the chosen mode's.
void ScreenImageSize(int windowed, int* width, int* height) {
  if (windowed == 0) {
    Graphics_Display_GetChosenModeSize(width, height);
  } else if (g_GraphicsScreen.emulate320x240 != 0) {
    *width = 640;
    *height = 480;
  } else {
    Graphics_Screen_GetEffectiveSize(width, height);
  }
}

void SelectedDisplay(win32::RECT* rect, int* dpiX, int* dpiY) {
  const DisplayRecord* display = Graphics_Display_GetSelected();
  *rect = display->monitorRect;
  *dpiX = display->dpiX;
  *dpiY = display->dpiY;
}

int ScreenModeChange(int* clientWidthBefore, int* clientHeightBefore) {
  if (clientWidthBefore != nullptr) *clientWidthBefore = g_GraphicsScreen.clientWidthBeforeChange;
  if (clientHeightBefore != nullptr) *clientHeightBefore = g_GraphicsScreen.clientHeightBeforeChange;
  return g_GraphicsScreen.modeChanging;
}

int InstallLayerHooks() {
  g_LayerHooks = LayerHooks{
      .pumpWindow = &App_PumpWindow,
      .currentDirectory = &FileAccess_GetCurrentDirectory,
      .shutdown = &SystemWin_Shutdown,
      .isScreenFlipping = &IsScreenFlipping,
      .screenImageSize = &ScreenImageSize,
      .selectedDisplay = &SelectedDisplay,
      .screenModeChange = &ScreenModeChange,
      .displayToImage = &Graphics_Window_ToScreenPos,
      .imageToDisplay = &Graphics_Window_FromScreenPos,
  };
  Graphics_Screen_SetLogCalls(&ScreenLog_HasText, &ScreenLog_Draw);
  return 0;
}

[[maybe_unused]] const int g_Installed = InstallLayerHooks();

}  // namespace

}  // namespace RuZiv

// Named by library_app's link options so that the linker keeps this file in
// every program that links the room, and with it the hooks above.
extern "C" const int RuZiv_LayerHooksAnchor = 0;
