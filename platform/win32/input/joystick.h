#pragma once
// The multimedia joystick functions (winmm): joysticks 0-15 are SDL's
// joysticks in SDL's device order (sdl_pads.h). Axes X, Y, Z, R, U, V are
// SDL's axes 0-5 moved to 0-65535 (32768 at rest); the point of view is the
// first hat, in hundredths of a degree clockwise from forward.

#include "platform/win32/types.h"

namespace win32 {

inline constexpr UINT JOYERR_NOERROR = 0;
inline constexpr UINT JOYERR_PARMS = 165;
inline constexpr UINT JOYERR_UNPLUGGED = 167;

inline constexpr UINT JOYCAPS_HASZ = 0x1;
inline constexpr UINT JOYCAPS_HASR = 0x2;
inline constexpr UINT JOYCAPS_HASU = 0x4;
inline constexpr UINT JOYCAPS_HASV = 0x8;
inline constexpr UINT JOYCAPS_HASPOV = 0x10;
inline constexpr UINT JOYCAPS_POV4DIR = 0x20;

inline constexpr DWORD JOY_RETURNALL = 0xFF;
inline constexpr DWORD JOY_POVCENTERED = 0xFFFF;

// 728 bytes.
struct JOYCAPSW {
  WORD wMid;
  WORD wPid;
  WCHAR szPname[32];
  UINT wXmin, wXmax, wYmin, wYmax, wZmin, wZmax;
  UINT wNumButtons;
  UINT wPeriodMin, wPeriodMax;
  UINT wRmin, wRmax, wUmin, wUmax, wVmin, wVmax;
  UINT wCaps;
  UINT wMaxAxes, wNumAxes, wMaxButtons;
  WCHAR szRegKey[32];
  WCHAR szOEMVxD[260];
};

struct JOYINFOEX {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos, dwYpos, dwZpos, dwRpos, dwUpos, dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1, dwReserved2;
};

// JOYERR_PARMS for an id past the attached joysticks or a bad record size.
UINT joyGetDevCapsW(std::uintptr_t joystickId, JOYCAPSW* caps, UINT size);
// JOYERR_UNPLUGGED once the joystick is gone.
UINT joyGetPosEx(UINT joystickId, JOYINFOEX* info);

}  // namespace win32
