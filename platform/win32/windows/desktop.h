#pragma once
// Desktop-wide settings the layer changes while it runs: the screen saver
// (user32's SystemParametersInfoA, through SDL), the foreground-lock
// time-out (kept), and desktop composition (dwmapi; kept, as on Windows 8
// and later, where it cannot be switched off).

#include "platform/win32/hresult.h"
#include "platform/win32/types.h"

namespace win32 {

inline constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
inline constexpr UINT SPI_SETSCREENSAVEACTIVE = 0x0011;
inline constexpr UINT SPI_GETFOREGROUNDLOCKTIMEOUT = 0x2000;
inline constexpr UINT SPI_SETFOREGROUNDLOCKTIMEOUT = 0x2001;
inline constexpr UINT SPIF_UPDATEINIFILE = 0x1;
inline constexpr UINT SPIF_SENDCHANGE = 0x2;

// SET_SCREENSAVEACTIVE takes the flag in uiParam; GET_SCREENSAVEACTIVE
// writes a BOOL to pvParam; GET_FOREGROUNDLOCKTIMEOUT writes a DWORD to
// pvParam; SET_FOREGROUNDLOCKTIMEOUT takes the time-out as the value of
// pvParam. Other actions fail with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT winIni);

inline constexpr UINT DWM_EC_DISABLECOMPOSITION = 0;
inline constexpr UINT DWM_EC_ENABLECOMPOSITION = 1;
HRESULT DwmEnableComposition(UINT action);
// For tests: the last composition request (1 at the start).
UINT DesktopCompositionRequest();

}  // namespace win32
