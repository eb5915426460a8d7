/*
 * Gives out device contexts that are addresses, not objects: a static token for the screen, and a
 * token inside the window's canvas for a window. GetDeviceCaps recognises a handle by comparing
 * addresses, trying CreateDCA's contexts first, and reads the desktop mode of SDL's display 0 for
 * the others. Releasing a window's context shows what was drawn through it.
 */
#include "platform/win32/windows/gdi.h"

#include <SDL.h>

#include "platform/win32/windows/display_settings.h"
#include "platform/win32/windows/monitors.h"
#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/windows/window_registry.h"

namespace win32 {
namespace {

HDC ScreenDc() {
  static int token;
  return reinterpret_cast<HDC>(&token);
}

struct ScreenMode {
  int width = 1024;
  int height = 768;
  int bitsPerPixel = 32;
  int refreshRate = 60;
};

// Each value falls back on its own: a desktop that reports its size but no refresh rate keeps that
// size and gets 60.
ScreenMode ReadScreenMode() {
  std::lock_guard lock(sdl::Mutex());
  ScreenMode mode;
  SDL_DisplayMode desktop;
  if (sdl::EnsureVideo() && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    mode.width = desktop.w;
    mode.height = desktop.h;
    if (SDL_BYTESPERPIXEL(desktop.format) != 0) mode.bitsPerPixel = SDL_BYTESPERPIXEL(desktop.format) * 8;
    if (desktop.refresh_rate > 0) mode.refreshRate = desktop.refresh_rate;
  }
  return mode;
}

}  // namespace

HDC GetDC(HWND window) {
  if (window == nullptr) return ScreenDc();
  std::lock_guard lock(sdl::Mutex());
  window_detail::WindowRecord* record = window_detail::FindRecord(window);
  return record != nullptr ? reinterpret_cast<HDC>(&record->canvas.dcToken) : nullptr;
}

int ReleaseDC(HWND /*window*/, HDC dc) {
  if (dc == ScreenDc()) return 1;
  std::lock_guard lock(sdl::Mutex());
  window_detail::WindowRecord* record = window_detail::FindRecordOfDc(dc);
  if (record == nullptr) return 0;
  // What the window's device context drew is shown now.
  window_detail::ShowCanvas(*record);
  return 1;
}

int GetDeviceCaps(HDC dc, int index) {
  int displayValue = 0;
  // Asked before the video lock is taken, since the call takes its own locks.
  if (DisplayDcDeviceCaps(dc, index, &displayValue)) return displayValue;
  bool windowDc = false;
  {
    // Held only for the lookup; ReadScreenMode below takes the same lock itself.
    std::lock_guard lock(sdl::Mutex());
    windowDc = window_detail::FindRecordOfDc(dc) != nullptr;
  }
  // A window's device context describes the screen it is on: the primary one.
  if (dc != ScreenDc() && !windowDc) return 0;
  const ScreenMode mode = ReadScreenMode();
  switch (index) {
    case HORZRES:
      return mode.width;
    case VERTRES:
      return mode.height;
    case BITSPIXEL:
      return mode.bitsPerPixel;
    case PLANES:
      return 1;
    case VREFRESH:
      return mode.refreshRate;
    case LOGPIXELSX:
    case LOGPIXELSY: {
      // 96 stands if the monitor call leaves the values unwritten.
      UINT dpiX = 96;
      UINT dpiY = 96;
      GetDpiForMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), MDT_EFFECTIVE_DPI, &dpiX, &dpiY);
      return static_cast<int>(index == LOGPIXELSX ? dpiX : dpiY);
    }
    default:
      return 0;
  }
}

HGDIOBJ GetStockObject(int object) {
  // Indexed by brush number, so a brush has the same handle on every call and different brushes
  // have different ones. NULL_BRUSH sizes the array and must stay the largest number accepted
  // below.
  static int brushes[NULL_BRUSH + 1];
  if (object != WHITE_BRUSH && object != BLACK_BRUSH && object != NULL_BRUSH) return nullptr;
  return &brushes[object];
}

}  // namespace win32
