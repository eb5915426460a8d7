// The change between windowed and full-screen mode: the window's style
// first, then the screen mode again for the new mode.

#include "library/app/RzWindowApp.h"
#include "library/core/log/RzLog.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {

int ChangeWindowMode(int mode) {
  WindowState& s = g_WindowState;
  Log_Add(u"ChangeWindowMode実行 \n");
  if (mode == s.windowMode) return 0;
  s.shown = 1;
  Window_SetWindowModeFlag(mode);
  if (s.mainWindow == nullptr) return 0;
  s.changingMode = 1;
  Window_ApplyStyle(1);
  const int result = Graphics_Screen_ChangeMode(-1, -1, -1, 1, -1);
  s.changingMode = 0;
  return result;
}

}  // namespace RuZiv
