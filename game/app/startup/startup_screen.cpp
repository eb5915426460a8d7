/*
 * Turns the game data and Game.ini into display settings made before the library starts. The
 * desktop's depth is measured by DesktopColourDepth and handed to both set-up functions: the first
 * needs g_GameInfo filled, the second g_GameIni. The results go partly to the library and partly
 * to globals such as g_ScreenZoom and g_MonitorRect.
 */
#include "game/app/startup/startup_screen.h"

#include <array>

#include "game/data/files/game_info.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/startup_message_box.h"
#include "game/shell/files/game_ini.h"
#include "game/shell/state/startup_globals.h"
#include "game/shell/system/window_callbacks.h"
#include "library/app/RzWindowApp.h"
#include "library/core/window/RzWindow.h"
#include "library/graphics/RzGraphicsDisplay.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "library/graphics/RzGraphicsScreen.h"
#include "platform/win32/windows/cursor.h"
#include "platform/win32/windows/gdi.h"
#include "platform/win32/windows/monitors.h"

namespace {

constexpr std::int32_t kSmallScreenWidth = 320;
constexpr std::int32_t kSmallScreenHeight = 240;
constexpr std::int32_t kRefreshRate = 60;
constexpr std::size_t kMostMonitors = 32;

bool IsTileSize(std::int32_t size) { return size == 16 || size == 32 || size == 40 || size == 48; }

bool SameRect(const win32::RECT& a, const win32::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The display under the mouse cursor, found among the listed monitors by
// its rectangle.
void SelectDisplayUnderCursor() {
  win32::POINT cursor{};
  win32::GetCursorPos(&cursor);
  win32::MONITORINFO info{};
  info.cbSize = sizeof info;
  // Without the monitor's data the library's display choice and g_MonitorRect stay as they are.
  if (!win32::GetMonitorInfoA(win32::MonitorFromPoint(cursor, win32::MONITOR_DEFAULTTONEAREST), &info))
    return;
  std::array<win32::RECT, kMostMonitors> rects{};
  MonitorTable table{rects.data(), 0, static_cast<std::int32_t>(rects.size())};
  win32::EnumDisplayMonitors(nullptr, nullptr, CollectMonitorRect, reinterpret_cast<win32::LPARAM>(&table));
  for (std::int32_t i = 0; i < table.count; ++i) {
    // The position in the list becomes the display number given to the library; with no match
    // nothing is selected.
    if (!SameRect(rects[static_cast<std::size_t>(i)], info.rcMonitor)) continue;
    RuZiv::Graphics_Display_Select(i);
    g_MonitorRect = rects[static_cast<std::size_t>(i)];
    return;
  }
}

}  // namespace

std::int32_t DesktopColourDepth() {
  const win32::HDC dc = win32::GetDC(nullptr);
  // Colour bits may be spread over planes, so the two are multiplied: 32 bits in 1 plane give 32.
  const std::int32_t depth =
      win32::GetDeviceCaps(dc, win32::BITSPIXEL) * win32::GetDeviceCaps(dc, win32::PLANES);
  win32::ReleaseDC(nullptr, dc);
  return depth;
}

void SetUpScreenFromGameData(std::int32_t desktopDepth) {
  // Only a 16-bit desktop gets 16 bits; 24 and the rest get 32.
  const std::int32_t colourBits = desktopDepth == 16 ? 16 : 32;
  g_ScreenZoom = 1;
  const std::int32_t tileSize = g_GameInfo.setting(kGameSettingTileSize);
  // Any other size leaves g_TileSize as it was.
  if (IsTileSize(tileSize)) g_TileSize = tileSize;
  const std::int32_t width = g_GameInfo.value(kGameValueScreenWidth);
  const std::int32_t height = g_GameInfo.value(kGameValueScreenHeight);
  // Only exactly 320 by 240 is doubled, to 640 by 480; a game of 640 by 480 keeps zoom 1.
  if (width == kSmallScreenWidth && height == kSmallScreenHeight) g_ScreenZoom = 2;
  g_ScreenWidth = width * g_ScreenZoom;
  g_ScreenHeight = height * g_ScreenZoom;
  RuZiv::Graphics_Screen_SetMode(g_ScreenWidth, g_ScreenHeight, colourBits, kRefreshRate);
  RuZiv::Window_SetResizable(1, 1);
  // 0 is bilinear, 1 nearest point.
  RuZiv::Graphics_Screen_SetScaleFilter(g_GameInfo.setting(kGameSettingSmoothScaling) == 1 ? 0 : 1, 0);
  RuZiv::Graphics_Screen_SetScaleMode(0);
}

void SetUpWindowFromSettings(std::int32_t desktopDepth) {
  if (desktopDepth == 24 && g_GameIni.WindowModeFlag == 1) {
    // Cleared in the setting itself, because ChangeWindowMode below and OpenDebugWindowWhenAsked
    // read it again.
    g_GameIni.WindowModeFlag = 0;
    ShowStartupMessageBox(
        LookupMessage("24ビットカラーの画面モードでは、\r\nウィンドウモードでの起動ができません。\r\n"
                      "強制的に全画面で起動します。"),
        LookupMessage("画面モード調整"));
  }
  // Display_Number counts from 1 and the library from 0, so 2 selects display 1; 0 or less follows
  // the mouse cursor.
  if (g_GameIni.Display_Number > 0) {
    RuZiv::Graphics_Display_Select(g_GameIni.Display_Number - 1);
  } else {
    SelectDisplayUnderCursor();
  }
  RuZiv::ChangeWindowMode(g_GameIni.WindowModeFlag == 1 ? 1 : 0);
  if (g_GameIni.Old_DirectX_Use == 1) RuZiv::Graphics_Hardware_SelectApi(1);
}
