#pragma once
// The process's DPI awareness (shcore). There is no display scaling to
// avoid here; the setting is kept so that the first-call-wins behaviour of
// Windows holds: the first SetProcessDpiAwareness succeeds, every later one
// fails with E_ACCESSDENIED and changes nothing.

#include "platform/win32/hresult.h"
#include "platform/win32/types.h"

namespace win32 {

enum PROCESS_DPI_AWARENESS {
  PROCESS_DPI_UNAWARE = 0,
  PROCESS_SYSTEM_DPI_AWARE = 1,
  PROCESS_PER_MONITOR_DPI_AWARE = 2,
};

HRESULT SetProcessDpiAwareness(PROCESS_DPI_AWARENESS value);
// Only the current process (a null handle) is known.
HRESULT GetProcessDpiAwareness(HANDLE process, PROCESS_DPI_AWARENESS* value);

// For tests: the process as if it never set its awareness, so that the next
// SetProcessDpiAwareness is a first call again.
void ForgetProcessDpiAwareness();

}  // namespace win32
