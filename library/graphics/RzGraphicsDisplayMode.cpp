// The software path's full-screen display-mode change and the refresh-rate
// query.

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {

namespace {

constexpr int kMinimumRefreshRate = 20;
constexpr int kBlackClearFrames = 10;

// Also closes the log indentation that Graphics_Hardware_ChangeDisplayMode opened, so each failure
// after that point has to leave through here exactly once.
int FailModeChange(std::int32_t code, const char16_t* text) {
  Log_AddErrorRecord(code, text);
  Log_IndentOut();
  return -1;
}

bool TryDisplaySettings(win32::DEVMODEA& setting, win32::DWORD flags) {
  // A system without the function counts as a refusal, so the caller's fallbacks end in the
  // ordinary failure.
  return g_WinApi.ChangeDisplaySettingsA != nullptr &&
         g_WinApi.ChangeDisplaySettingsA(&setting, flags) == win32::DISP_CHANGE_SUCCESSFUL;
}

}  // namespace

int Graphics_Hardware_ChangeDisplayMode() {
  WinApi_EnsureBound();
  int width = 0;
  int height = 0;
  Graphics_Screen_GetEffectiveSize(&width, &height);
  const int screenBits = Graphics_Screen_GetColorBits();
  Log_Printf(u"画面モードの変更処理を開始します %u x %u  %u bit ", width, height, screenBits);
  Log_IndentIn();
  // Has to come first: the depth check and the size requested below read the chosen mode it
  // stores.
  Graphics_Display_ChooseMode();
  if (g_GraphicsScreen.chosenModeColorBits != 16 && g_GraphicsScreen.chosenModeColorBits != 32) {
    Log_Add(u"失敗しました");
    return FailModeChange(kErrorUnsupportedColorMode, u"ＲｕＺｉｖが対応していない画面カラーモードが指定されました");
  }
  Log_Add(u"画面解像度を変更します... ");
  win32::DEVMODEA setting{};
  setting.dmSize = sizeof setting;
  setting.dmBitsPerPel = static_cast<win32::DWORD>(screenBits);
  setting.dmPelsWidth = static_cast<win32::DWORD>(g_GraphicsScreen.chosenModeWidth);
  setting.dmPelsHeight = static_cast<win32::DWORD>(g_GraphicsScreen.chosenModeHeight);
  setting.dmFields = win32::DM_BITSPERPEL | win32::DM_PELSWIDTH | win32::DM_PELSHEIGHT;
  // Without the frequency flag the system ignores dmDisplayFrequency and picks a rate itself.
  if (g_GraphicsScreen.refreshRate != 0) {
    setting.dmDisplayFrequency = static_cast<win32::DWORD>(g_GraphicsScreen.refreshRate);
    setting.dmFields |= win32::DM_DISPLAYFREQUENCY;
  }
  bool changed = TryDisplaySettings(setting, win32::CDS_FULLSCREEN);
  if (!changed) {
    // The display refused the rate: the same mode at whatever rate it has.
    setting.dmFields &= ~win32::DM_DISPLAYFREQUENCY;
    // Forgets the requested rate, so later mode choices accept any rate as well. This happens even
    // if the second attempt fails too.
    g_GraphicsScreen.refreshRate = 0;
    changed = TryDisplaySettings(setting, 0);
  }
  // Reached only after both earlier attempts failed, and by then the rate is no longer part of the
  // request.
  if (!changed && g_GraphicsHardware.hardwareAllowed == 0) {
    // Software drawing converts to any depth: a 16-bit screen can run on a
    // 32-bit display.
    setting.dmBitsPerPel = 32;
    changed = TryDisplaySettings(setting, 0);
  }
  if (!changed) return FailModeChange(kErrorScreenModeChange, u"画面モードの変更に失敗しました");
  Log_Add(u"成功しました");
  Log_IndentOut();
  // Recorded only after success; a failed change returns earlier and leaves both fields as they
  // were.
  g_GraphicsScreen.displayModeChanged = 1;
  g_GraphicsScreen.softwareBlackClearCountdown = kBlackClearFrames;
  return 0;
}

int Graphics_Display_QueryRefreshRate() {
  WinApi_EnsureBound();
  if (g_WinApi.GetDC == nullptr || g_WinApi.GetDeviceCaps == nullptr) return -1;
  win32::HWND window = Window_GetHwnd();
  win32::HDC dc = g_WinApi.GetDC(window);
  if (dc == nullptr) return -1;
  // The rate is read before the context is released, and the release names the same window the
  // context was taken from.
  const int rate = g_WinApi.GetDeviceCaps(dc, win32::VREFRESH);
  g_WinApi.ReleaseDC(window, dc);
  // Windows reports 0 or 1 for a display running at its default rate. These are not real
  // frequencies, and the lower limit turns them into -1.
  return rate < kMinimumRefreshRate ? -1 : rate;
}

}  // namespace RuZiv
