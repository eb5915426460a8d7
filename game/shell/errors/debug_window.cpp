#include "game/shell/errors/debug_window.h"

#include "game/shell/errors/debug_log.h"
#include "library/core/system/RzCallTrace.h"

void OpenDebugWindow(win32::HINSTANCE /*instance*/) {
  RuZiv::CallTrace_Record("OpenDebugWindow");
  g_DebugLogText.clear();
  g_DebugLogChanged = 1;
  g_DebugWindowOpen = 1;
}

void CloseDebugWindow() {
  RuZiv::CallTrace_Record("CloseDebugWindow");
  g_DebugWindowOpen = 0;
}

void RefreshDebugWindow() { g_DebugLogChanged = 0; }
