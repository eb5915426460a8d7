#include "library/graphics/RzGraphicsLife.h"

#include <vector>

#include "library/core/system/RzCallTrace.h"
#include "library/graphics/RzGraphicsGraph.h"

namespace RuZiv {

namespace {
int g_DrawTarget = kDrawTargetDefault;
}  // namespace

int Graphics_DrawTarget_Set(int target) {
  CallTrace_Record("Graphics_DrawTarget_Set");
  g_DrawTarget = target;
  return 0;
}

int Graphics_DrawTarget_Get() { return g_DrawTarget; }

int Graphics_DrawArea_Get(win32::RECT* area) {
  int width = 0;
  int height = 0;
  Graphics_Graph_QuerySize(g_DrawTarget, &width, &height);
  *area = win32::RECT{0, 0, width, height};
  return 0;
}

namespace {
std::vector<DisplayMode> g_DisplayModes;
}  // namespace

int Graphics_Display_ModeCount() { return static_cast<int>(g_DisplayModes.size()); }

int Graphics_Display_GetMode(int index, DisplayMode* mode) {
  if (index < 0 || index >= Graphics_Display_ModeCount()) return -1;
  *mode = g_DisplayModes[static_cast<std::size_t>(index)];
  return 0;
}

int Graphics_Display_SetModes(const DisplayMode* modes, int count) {
  g_DisplayModes.assign(modes, modes + (count > 0 ? count : 0));
  return 0;
}

int Graphics_Initialize() { return CallTrace_Record("Graphics_Initialize"); }

int Graphics_Terminate() { return CallTrace_Record("Graphics_Terminate"); }

int Graphics_Restore_SetHandler(void* /*handler*/) { return CallTrace_Record("Graphics_Restore_SetHandler"); }

int Graphics_FrontScreenTimer_Start() { return CallTrace_Record("Graphics_FrontScreenTimer_Start"); }

int Graphics_Screen_FlipFromSystem() { return CallTrace_Record("Graphics_Screen_FlipFromSystem"); }

int Graphics_Screen_Refresh() { return CallTrace_Record("Graphics_Screen_Refresh"); }

int Graphics_D3D11_SetFullscreenState(int /*fullscreen*/) {
  return CallTrace_Record("Graphics_D3D11_SetFullscreenState");
}

}  // namespace RuZiv
