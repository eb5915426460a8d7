// Waiting for the window to come back to the foreground: drawing, sound
// and input wait so while the window is in the background, unless the game
// runs in the background or the screen is being presented or painted.

#include "library/core/system/RzLayerHooks.h"
#include "library/core/system/RzSystem.h"
#include "library/core/window/RzWindow.h"

namespace RuZiv {

int Window_MustWaitWhileInactive() {
  const WindowState& s = g_WindowState;
  if (s.active != 0 && s.minimised == 0) return 0;
  const int flipping = g_LayerHooks.isScreenFlipping != nullptr ? g_LayerHooks.isScreenFlipping() : 0;
  if (s.runInBackground != 0 || flipping != 0 || s.painting != 0) return 0;
  return 1;
}

int Window_WaitWhileInactive() {
  const WindowState& s = g_WindowState;
  if (Window_MustWaitWhileInactive() == 0) return 0;
  if (s.quit != 0 || s.mainWindow == nullptr) return 1;
  while (s.active == 0 || s.minimised != 0) {
    if (SystemWin_ProcessMessages() != 0) return -1;
  }
  return 0;
}

}  // namespace RuZiv
