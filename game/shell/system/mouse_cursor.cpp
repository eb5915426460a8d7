#include "game/shell/system/mouse_cursor.h"

#include "game/shell/state/run_state.h"

std::int32_t g_CursorLockState = 0;

void ConfineMouseCursor(std::int32_t mode) {
  if (mode != -1) g_RunState.CursorConfineMode = mode;
}
