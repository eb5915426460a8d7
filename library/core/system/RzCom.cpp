/*
 * Starts and ends COM in a single-threaded apartment, with a flag in g_WindowState that pairs the
 * two calls: a second start, or an end without a start, returns -1. Both must run on the same
 * thread, because COM is initialized per thread.
 */
#include "library/core/system/RzCom.h"

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"

namespace RuZiv {

int Com_Initialize() {
  if (g_WindowState.comInitialized != 0) return -1;
  WinApi_EnsureBound();
  Log_Add(u"ＣＯＭの初期化... ");
  win32::HRESULT result = g_WinApi.CoInitializeEx != nullptr
                              ? g_WinApi.CoInitializeEx(nullptr, win32::COINIT_APARTMENTTHREADED)
                              : win32::E_FAIL;
  // S_FALSE, meaning COM was already initialized on this thread, is not a failure and also needs
  // its matching CoUninitialize, so it sets the flag too.
  if (win32::FAILED(result)) {
    Log_Add(u"失敗\n");
    return result;
  }
  Log_Add(u"成功\n");
  g_WindowState.comInitialized = 1;
  return 0;
}

int Com_Uninitialize() {
  if (g_WindowState.comInitialized == 0) return -1;
  WinApi_EnsureBound();
  g_WinApi.CoUninitialize();
  Log_Add(u"ＣＯＭを終了... 完了\n");
  g_WindowState.comInitialized = 0;
  return 0;
}

}  // namespace RuZiv
