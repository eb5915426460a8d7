/*
 * Answers desktop-wide settings from one state guarded by the SDL mutex. The screen saver flag is
 * also passed to SDL, while the foreground-lock time-out and the composition request are just
 * remembered and read back.
 */
#include "platform/win32/windows/desktop.h"

#include <SDL.h>

#include <cstdint>

#include "platform/win32/windows/sdl_video.h"

namespace win32 {
namespace {

struct DesktopState {
  bool screenSaverActive = true;
  DWORD foregroundLockTimeout = 200000;
  UINT composition = DWM_EC_ENABLECOMPOSITION;
};

DesktopState& State() {
  static DesktopState state;
  return state;
}

}  // namespace

BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT /*winIni*/) {
  std::lock_guard lock(sdl::Mutex());
  DesktopState& state = State();
  switch (action) {
    case SPI_GETSCREENSAVEACTIVE:
      // A null output pointer leaves the switch and ends in the same ERROR_INVALID_PARAMETER as an
      // unknown action.
      if (pvParam == nullptr) break;
      *static_cast<BOOL*>(pvParam) = state.screenSaverActive ? TRUE : FALSE;
      return TRUE;
    case SPI_SETSCREENSAVEACTIVE:
      // Stored before SDL is tried, so the flag reads back as set even where video cannot start.
      state.screenSaverActive = uiParam != 0;
      if (sdl::EnsureVideo()) {
        if (state.screenSaverActive) {
          SDL_EnableScreenSaver();
        } else {
          SDL_DisableScreenSaver();
        }
      }
      return TRUE;
    case SPI_GETFOREGROUNDLOCKTIMEOUT:
      if (pvParam == nullptr) break;
      *static_cast<DWORD*>(pvParam) = state.foregroundLockTimeout;
      return TRUE;
    case SPI_SETFOREGROUNDLOCKTIMEOUT:
      // The pointer itself is the number and is never dereferenced: a pvParam of 5000 cast to a
      // pointer stores 5000.
      state.foregroundLockTimeout = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pvParam));
      return TRUE;
    default:
      break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

HRESULT DwmEnableComposition(UINT action) {
  // A refused action returns before the state is touched, so the previous request stands; the
  // error travels in the HRESULT, not through SetLastError.
  if (action != DWM_EC_DISABLECOMPOSITION && action != DWM_EC_ENABLECOMPOSITION) return E_INVALIDARG;
  std::lock_guard lock(sdl::Mutex());
  State().composition = action;
  return S_OK;
}

UINT DesktopCompositionRequest() {
  std::lock_guard lock(sdl::Mutex());
  return State().composition;
}

}  // namespace win32
