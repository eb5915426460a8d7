/*
 * Answers monitor queries from a snapshot of SDL's displays that is read again on demand, so
 * nothing is cached between calls. ReadMonitors builds the list under the SDL mutex, and a handle
 * is only a position in that list plus one: it means whichever display holds that position when it
 * is looked up. Point and window lookups turn geometry into a handle, while the info and DPI
 * queries turn a handle back into a record through FindMonitor. The list is never empty, so
 * position 0 can stand for the primary monitor without a check.
 */
#include "platform/win32/windows/monitors.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/windows/window.h"

namespace win32 {
namespace {

constexpr UINT kBaseDpi = 96;
constexpr RECT kFallbackRect = {0, 0, 1024, 768};

struct MonitorRecord {
  RECT monitor;
  RECT work;
  UINT dpi;
};

RECT ToRect(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

// The nearest 25 % step of 96, never below 96.
UINT RoundDpi(float dpi) {
  // Written as a negation so that NaN leaves here too, along with zero and negative values.
  if (!(dpi > 0.0f)) return kBaseDpi;
  // A step is 24, a quarter of 96. 110 / 24 = 4.58 rounds to 5 steps, giving 120; 80 gives 3
  // steps, or 72, which is then raised to 96.
  const long steps = std::lround(dpi / 24.0f);
  const UINT rounded = static_cast<UINT>(steps) * 24;
  return rounded < kBaseDpi ? kBaseDpi : rounded;
}

std::vector<MonitorRecord> ReadMonitors() {
  std::lock_guard lock(sdl::Mutex());
  std::vector<MonitorRecord> monitors;
  if (sdl::EnsureVideo()) {
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
      // A display whose queries fail still gets an entry with these values. Skipping it would
      // shift the handles of the displays after it.
      MonitorRecord record{kFallbackRect, kFallbackRect, kBaseDpi};
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(i, &bounds) == 0) record.monitor = record.work = ToRect(bounds);
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(i, &usable) == 0 && usable.w > 0 && usable.h > 0)
        record.work = ToRect(usable);
      float diagonal = 0.0f;
      if (SDL_GetDisplayDPI(i, &diagonal, nullptr, nullptr) == 0) record.dpi = RoundDpi(diagonal);
      monitors.push_back(record);
    }
  }
  // Covers a missing video device as well as a display count of zero or an error.
  if (monitors.empty()) monitors.push_back({kFallbackRect, kFallbackRect, kBaseDpi});
  return monitors;
}

// Adding one keeps the first display's handle apart from null.
HMONITOR HandleOf(std::size_t index) {
  return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index + 1));
}

// The record behind a handle, or false.
bool FindMonitor(HMONITOR monitor, MonitorRecord* record, std::size_t* index) {
  const auto number = reinterpret_cast<std::uintptr_t>(monitor);
  const std::vector<MonitorRecord> monitors = ReadMonitors();
  // A handle kept from a time with more displays fails here; the outputs are then left untouched.
  if (number == 0 || number > monitors.size()) return false;
  *record = monitors[number - 1];
  if (index != nullptr) *index = number - 1;
  return true;
}

// Right and bottom are exclusive, so a point on the edge shared by two monitors belongs to just
// one of them.
bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

long long DistanceSquared(const RECT& r, POINT p) {
  // The + 1 follows from the exclusive right edge: with right = 1024, x = 1024 is one pixel
  // outside, not zero.
  const long long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  const long long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

}  // namespace

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data) {
  if (dc != nullptr || clip != nullptr || callback == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<MonitorRecord> monitors = ReadMonitors();
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    // The SDL mutex is free again by now, so the callback may call back into this API. The
    // rectangle it gets points into the local list and dies with this call.
    if (!callback(HandleOf(i), nullptr, &monitors[i].monitor, data)) break;
  }
  return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  if (info == nullptr || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MonitorRecord record;
  std::size_t index = 0;
  if (!FindMonitor(monitor, &record, &index)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->rcMonitor = record.monitor;
  info->rcWork = record.work;
  info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
  // The larger record is written only when cbSize announces it, as a plain MONITORINFO has no room
  // for the name.
  if (info->cbSize == sizeof(MONITORINFOEXA)) {
    auto* extended = reinterpret_cast<MONITORINFOEXA*>(info);
    std::snprintf(extended->szDevice, sizeof extended->szDevice, "\\\\.\\DISPLAY%zu", index + 1);
  }
  return TRUE;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  const std::vector<MonitorRecord> monitors = ReadMonitors();
  std::size_t nearest = 0;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (Contains(monitors[i].monitor, point)) return HandleOf(i);
    // The strict comparison keeps the lower position when two monitors are equally near.
    if (DistanceSquared(monitors[i].monitor, point) < DistanceSquared(monitors[nearest].monitor, point))
      nearest = i;
  }
  if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(0);
  if (flags == MONITOR_DEFAULTTONEAREST) return HandleOf(nearest);
  return nullptr;
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
  RECT rect;
  // Without a rectangle there is no point to measure from, so "nearest" also falls back to the
  // primary monitor.
  if (!GetWindowRect(window, &rect)) return flags == MONITOR_DEFAULTTONULL ? nullptr : HandleOf(0);
  return MonitorFromPoint({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, flags);
}

HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY) {
  if (dpiX == nullptr || dpiY == nullptr) return E_INVALIDARG;
  if (type < MDT_EFFECTIVE_DPI || type > MDT_RAW_DPI) return E_INVALIDARG;
  MonitorRecord record;
  if (!FindMonitor(monitor, &record, nullptr)) return E_INVALIDARG;
  *dpiX = *dpiY = record.dpi;
  return S_OK;
}

}  // namespace win32
