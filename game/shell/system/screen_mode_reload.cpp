/*
 * Keeps one function pointer; installing another replaces it, and null makes the reload do
 * nothing.
 */
#include "game/shell/system/screen_mode_reload.h"

namespace {

void (*g_ScreenModeReload)() = nullptr;

}  // namespace

void SetScreenModeReload(void (*reload)()) { g_ScreenModeReload = reload; }

void ReloadAfterScreenModeChange() {
  if (g_ScreenModeReload != nullptr) g_ScreenModeReload();
}
