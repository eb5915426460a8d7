/*
 * Turns SDL's displays and modes into the Windows display structures. The enumeration calls
 * resolve an index or a device name to a display number, and EnumDisplaySettingsA reads that
 * display's modes under the video lock, with a fixed fallback when SDL offers none.
 * ChangeDisplaySettingsA stores the chosen mode in one shared object first and then syncs the
 * windows, so the order of those two steps matters. Display device contexts are bare addresses,
 * tracked in a set under a second mutex that is not held together with the video lock here.
 */
#include "platform/win32/windows/display_settings.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/win32/windows/gdi.h"
#include "platform/win32/windows/sdl_video.h"
#include "platform/win32/windows/window_registry.h"

namespace win32 {
namespace {

constexpr int kDefaultRefreshRate = 60;

struct Mode {
  int width;
  int height;
  int bitsPerPixel;
  int refreshRate;
};

constexpr Mode kFallbackMode = {1024, 768, 32, kDefaultRefreshRate};

Mode FromSdl(const SDL_DisplayMode& mode) {
  // Counts bytes, not used bits: a 4-byte format gives 32 and a 2-byte format 16, even if only 15
  // of its bits carry colour. A format of unknown size gives 32.
  const int bytes = SDL_BYTESPERPIXEL(mode.format);
  return {mode.w, mode.h, bytes != 0 ? bytes * 8 : 32, mode.refresh_rate > 0 ? mode.refresh_rate : kDefaultRefreshRate};
}

// Never less than 1, so display 0 can be looked up even without video; ReadModes then supplies its
// settings.
int DisplayCount() {
  std::lock_guard lock(sdl::Mutex());
  if (!sdl::EnsureVideo()) return 1;
  const int count = SDL_GetNumVideoDisplays();
  return count > 0 ? count : 1;
}

// The display's modes; index -1 gives its desktop mode alone.
std::vector<Mode> ReadModes(int display, bool desktopOnly) {
  std::lock_guard lock(sdl::Mutex());
  std::vector<Mode> modes;
  // The lock was free since the caller counted the displays, so the number is checked again. One
  // past SDL's count, such as 0 without video, ends in the fallback mode.
  if (sdl::EnsureVideo() && display < SDL_GetNumVideoDisplays()) {
    SDL_DisplayMode mode;
    if (desktopOnly) {
      if (SDL_GetDesktopDisplayMode(display, &mode) == 0) modes.push_back(FromSdl(mode));
    } else {
      const int count = SDL_GetNumDisplayModes(display);
      for (int i = 0; i < count; ++i) {
        if (SDL_GetDisplayMode(display, i, &mode) == 0) modes.push_back(FromSdl(mode));
      }
    }
  }
  // The result is never empty. DisplayDcDeviceCaps relies on this when it calls front() without a
  // check.
  if (modes.empty()) modes.push_back(kFallbackMode);
  return modes;
}

void WriteDeviceName(char* buffer, std::size_t size, int display) {
  // Displays count from 0 and names from 1, so display 0 becomes \\.\DISPLAY1.
  std::snprintf(buffer, size, "\\\\.\\DISPLAY%d", display + 1);
}

// The display a device name names; null is the primary one. -1 when none.
int DisplayOfName(const char* deviceName) {
  if (deviceName == nullptr) return 0;
  const int count = DisplayCount();
  char name[32];
  for (int i = 0; i < count; ++i) {
    WriteDeviceName(name, sizeof name, i);
    // The name must equal the generated one exactly, including upper and lower case.
    if (std::strcmp(name, deviceName) == 0) return i;
  }
  return -1;
}

// Display device contexts are the addresses of these slots.
std::mutex g_dcMutex;
// A handle is valid while its slot's address is in this set; guarded by g_dcMutex.
std::set<const void*> g_openDcs;
constexpr int kMaxDcDisplays = 64;
// The bytes are not read or written. Only their addresses matter: each is distinct, and its offset
// in the array is the display number.
char g_displayDcSlots[kMaxDcDisplays];

}  // namespace

BOOL EnumDisplayDevicesA(const char* device, DWORD index, DISPLAY_DEVICEA* info, DWORD) {
  // The caller sets cb before the call. It is checked before the memset below, which writes the
  // full structure and would overrun a smaller one.
  if (device != nullptr || info == nullptr || info->cb < sizeof(DISPLAY_DEVICEA)) return FALSE;
  if (index >= static_cast<DWORD>(DisplayCount())) return FALSE;
  // Kept aside because the memset clears it, and put back so that the caller can use the structure
  // for the next index.
  const DWORD size = info->cb;
  std::memset(info, 0, sizeof(DISPLAY_DEVICEA));
  info->cb = size;
  WriteDeviceName(info->DeviceName, sizeof info->DeviceName, static_cast<int>(index));
  std::snprintf(info->DeviceString, sizeof info->DeviceString, "SDL display %u", static_cast<unsigned>(index));
  info->StateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | (index == 0 ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0);
  return TRUE;
}

BOOL EnumDisplaySettingsA(const char* deviceName, DWORD modeIndex, DEVMODEA* devMode) {
  const int display = DisplayOfName(deviceName);
  if (display < 0 || devMode == nullptr) return FALSE;
  const bool current = modeIndex == ENUM_CURRENT_SETTINGS;
  const std::vector<Mode> modes = ReadModes(display, current);
  // The current settings come as a list of one, hence index 0. Otherwise modeIndex counts through
  // SDL's list: with three modes, 2 is the last and 3 returns FALSE.
  const std::size_t index = current ? 0 : modeIndex;
  if (index >= modes.size()) return FALSE;
  // The caller's value survives the clearing below; the other fields are reset or filled in.
  const WORD driverExtra = devMode->dmDriverExtra;
  std::memset(devMode, 0, sizeof(DEVMODEA));
  devMode->dmSize = sizeof(DEVMODEA);
  devMode->dmDriverExtra = driverExtra;
  devMode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  devMode->dmBitsPerPel = static_cast<DWORD>(modes[index].bitsPerPixel);
  devMode->dmPelsWidth = static_cast<DWORD>(modes[index].width);
  devMode->dmPelsHeight = static_cast<DWORD>(modes[index].height);
  devMode->dmDisplayFrequency = static_cast<DWORD>(modes[index].refreshRate);
  return TRUE;
}

namespace {

// A value counts only when its bit is set in dmFields. A request for 800 x 600 without
// DM_BITSPERPEL matches that size at whatever depth, and one with none of the four bits matches
// every mode.
bool Matches(const DEVMODEA& wanted, const Mode& mode) {
  const DWORD fields = wanted.dmFields;
  return ((fields & DM_PELSWIDTH) == 0 || wanted.dmPelsWidth == static_cast<DWORD>(mode.width)) &&
         ((fields & DM_PELSHEIGHT) == 0 || wanted.dmPelsHeight == static_cast<DWORD>(mode.height)) &&
         ((fields & DM_BITSPERPEL) == 0 || wanted.dmBitsPerPel == static_cast<DWORD>(mode.bitsPerPixel)) &&
         ((fields & DM_DISPLAYFREQUENCY) == 0 || wanted.dmDisplayFrequency == static_cast<DWORD>(mode.refreshRate));
}

// The primary display's first SDL mode that `wanted` describes; false when
// none (or without a video device).
bool FindSdlMode(const DEVMODEA& wanted, SDL_DisplayMode* found) {
  // Takes no lock itself: ChangeDisplaySettingsA already holds the video lock around the call.
  if (!sdl::EnsureVideo() || SDL_GetNumVideoDisplays() < 1) return false;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    // `found` is overwritten by each mode tried, so it holds the answer only when the result is
    // true.
    if (SDL_GetDisplayMode(0, i, found) == 0 && Matches(wanted, FromSdl(*found))) return true;
  }
  return false;
}

// Every SDL window is shown again under the display mode now in effect.
void ResyncWindows() {
  // Runs under the video lock held by ChangeDisplaySettingsA. Records without a native window have
  // nothing to sync.
  for (auto& [handle, record] : window_detail::TheRegistry().windows)
    if (record->native != nullptr) window_detail::SyncNative(*record);
}

}  // namespace

namespace window_detail {

// One object for the whole process, built on first use. ChangeDisplaySettingsA writes it under the
// video lock.
DisplayModeInEffect& TheDisplayMode() {
  static DisplayModeInEffect mode;
  return mode;
}

}  // namespace window_detail

LONG ChangeDisplaySettingsA(DEVMODEA* devMode, DWORD) {
  std::lock_guard lock(sdl::Mutex());
  window_detail::DisplayModeInEffect& inEffect = window_detail::TheDisplayMode();
  if (devMode == nullptr) {
    if (inEffect.changed) {
      // Reset before the resync, so that the windows are synced against the restored state. With
      // no change in effect both steps are skipped.
      inEffect = {};
      ResyncWindows();
    }
    return DISP_CHANGE_SUCCESSFUL;
  }
  SDL_DisplayMode mode{};
  if (!FindSdlMode(*devMode, &mode)) {
    // Without a video device the one reported mode is accepted, and
    // nothing changes.
    return sdl::EnsureVideo() || !Matches(*devMode, kFallbackMode) ? DISP_CHANGE_BADMODE : DISP_CHANGE_SUCCESSFUL;
  }
  inEffect = {true, mode.w, mode.h, mode.refresh_rate, mode.format};
  ResyncWindows();
  return DISP_CHANGE_SUCCESSFUL;
}

HDC CreateDCA(const char* driver, const char* device, const char*, const void*) {
  if (driver == nullptr || std::strcmp(driver, "DISPLAY") != 0) return nullptr;
  // Looked up before g_dcMutex is taken, because the lookup takes the video lock and the two
  // should not nest.
  const int display = DisplayOfName(device);
  if (display < 0 || display >= kMaxDcDisplays) return nullptr;
  const void* slot = &g_displayDcSlots[display];
  std::lock_guard lock(g_dcMutex);
  g_openDcs.insert(slot);
  return reinterpret_cast<HDC>(const_cast<void*>(slot));
}

BOOL DeleteDC(HDC dc) {
  std::lock_guard lock(g_dcMutex);
  // The number erased is 0 or 1, so a handle that is not open, or was already deleted, gives
  // FALSE.
  return g_openDcs.erase(dc) != 0 ? TRUE : FALSE;
}

bool DisplayDcDeviceCaps(HDC dc, int index, int* value) {
  {
    // The lock covers just this check and is released before ReadModes takes the video lock.
    std::lock_guard lock(g_dcMutex);
    if (g_openDcs.count(dc) == 0) return false;
  }
  // Membership in the set proved that dc points into the slot array, so the subtraction is valid:
  // the address of slot 2 gives display 2.
  const int display = static_cast<int>(reinterpret_cast<const char*>(dc) - g_displayDcSlots);
  const Mode desktop = ReadModes(display, true).front();
  switch (index) {
    case HORZRES:
    case DESKTOPHORZRES:
      *value = desktop.width;
      break;
    case VERTRES:
    case DESKTOPVERTRES:
      *value = desktop.height;
      break;
    case BITSPIXEL:
      *value = desktop.bitsPerPixel;
      break;
    case PLANES:
      *value = 1;
      break;
    case VREFRESH:
      *value = desktop.refreshRate;
      break;
    // An index not handled here still counts as answered, with 0, so GetDeviceCaps does not go on
    // to treat the handle as a window's or the screen's.
    default:
      *value = 0;
      break;
  }
  return true;
}

}  // namespace win32
