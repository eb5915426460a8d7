#include "library/core/RzSystem.h"

#include "library/core/RzASyncLoad.h"
#include "library/core/RzWinApi.h"
#include "library/core/RzWindow.h"

namespace RuZiv {

int SystemWin_ProcessMessages() {
  WinApi_EnsureBound();
  if (g_WindowState.quit == 0) AsyncJob_ServiceMainThread();
  return g_WindowState.quit != 0 ? -1 : 0;
}

}  // namespace RuZiv
