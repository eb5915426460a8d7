#pragma once
// The window module's state, one process-wide record.
//
// For now it holds only the fields that the API-entry lock, COM, the system
// report, the loader threads and the message pump use; the main window's
// fields join it with the window.

#include <cstdint>

namespace RuZiv {

struct WindowState {
  // The thread that created the window (and started the loader).
  std::uint32_t mainThreadId = 0;
  // Set once the program must end; every later pump returns -1.
  int quit = 0;
  // Written by the system report at start-up.
  int logicalProcessorCount = 0;
  int osVersionCode = 0;
  // 1 while the layer has COM initialised on the main thread.
  int comInitialized = 0;
};

extern WindowState g_WindowState;

}  // namespace RuZiv
