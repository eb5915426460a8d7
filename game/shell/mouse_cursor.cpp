/*
 * Stores the requested confine mode in the run state; -1 keeps the current one.
 */
#include "game/shell/mouse_cursor.h"

#include "game/shell/run_state.h"

std::int32_t g_CursorLockState = 0;

void ConfineMouseCursor(std::int32_t mode) {
  if (mode != -1) g_RunState.CursorConfineMode = mode;
}
