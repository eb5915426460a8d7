// The full-screen cursor's upkeep on every pump: shown again once the
// mouse leaves the top area that the software screen's dialog-box mode
// owns.

#include "library/app/RzWindowApp.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/input/RzInput.h"

namespace RuZiv {

namespace {

// Above this line (screen-image y) a full-screen cursor is left to the
// dialog-box mode of the software screen.
constexpr int kTopArea = 60;

}  // namespace

int Window_UpdateFullScreenCursor() {
  WindowState& s = g_WindowState;
  if (s.windowMode != 0) return 0;
  int x = 0;
  int y = 0;
  Input_GetMousePosition(&x, &y);
  if (Graphics_DrawsOnHardware()) {
    if (y > kTopArea) Window_SetCursorVisible(-1);
    return 0;
  }
  s.mouseInTopArea = y < kTopArea ? 1 : 0;
  Graphics_Hardware_SetDialogBoxModeFlag(Graphics_Hardware_GetDialogBoxModeFlag());
  Window_SetCursorVisible(-1);
  return 0;
}

}  // namespace RuZiv
