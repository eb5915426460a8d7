/*
 * Works out from the stored mode, the cursor lock and the window mode whether the cursor is
 * clipped, and applies the result at once. Passing -1 therefore reapplies the stored mode, for
 * instance after one of the other values has changed.
 */
#include "game/shell/system/mouse_cursor.h"

#include <algorithm>

#include "game/shell/files/game_ini.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "library/core/window/RzWindow.h"
#include "platform/win32/windows/cursor.h"
#include "platform/win32/windows/window.h"

void ConfineMouseCursor(std::int32_t mode) {
  if (mode != -1) g_RunState.CursorConfineMode = std::clamp<std::int32_t>(mode, 0, 1);
  const bool confined = g_GameIni.WindowModeFlag != 0 && g_RunState.CursorConfineMode != 0 &&
                        g_RunState.CursorConfineEnabled != 0;
  win32::POINT origin{0, 0};
  // A failed coordinate conversion also frees the cursor, rather than clipping it to a wrong
  // place.
  if (!confined || win32::ClientToScreen(RuZiv::Window_GetHwnd(), &origin) == 0) {
    win32::ClipCursor(nullptr);
    return;
  }
  double scaleY = 1.0;
  const double scaleX = RuZiv::Window_GetSizeScale(nullptr, &scaleY);
  // In screen pixels: a width of 640 at scale 1.5 puts the right edge 960 past the origin.
  const win32::RECT clip{origin.x, origin.y, origin.x + static_cast<win32::LONG>(g_ScreenWidth * scaleX),
                         origin.y + static_cast<win32::LONG>(g_ScreenHeight * scaleY)};
  win32::ClipCursor(&clip);
}
