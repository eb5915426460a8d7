#pragma once
// Display devices, their display settings and device contexts (user32,
// gdi32), taken from SDL's displays and display modes.
//
// Device names are "\\.\DISPLAY1", "\\.\DISPLAY2" ... in SDL's display
// order, as the monitors report them (monitors.h). A display's settings are
// SDL's modes, with bits per pixel counted as GetDeviceCaps counts them
// (gdi.h) and a refresh rate of 60 where SDL reports none. Without a video
// device one 1024 x 768 display at 32 bits and 60 Hz is reported.
//
// ChangeDisplaySettingsA accepts a mode that the primary display offers
// and refuses any other with DISP_CHANGE_BADMODE. The mode it accepts is
// put in effect through SDL, which ties display modes to windows: a shown
// pop-up window covering the primary display at that mode's size goes
// full screen in that mode (SDL_SetWindowDisplayMode and
// SDL_SetWindowFullscreen), whether it got there before or after the
// change; ChangeDisplaySettingsA(nullptr, 0) gives the desktop its own mode
// back and such windows leave full screen.

#include "platform/win32/windows/window_types.h"

namespace win32 {

inline constexpr int CCHFORMNAME = 32;
inline constexpr DWORD DISPLAY_DEVICE_ATTACHED_TO_DESKTOP = 0x1;
inline constexpr DWORD DISPLAY_DEVICE_PRIMARY_DEVICE = 0x4;
inline constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;
inline constexpr DWORD DM_BITSPERPEL = 0x00040000;
inline constexpr DWORD DM_PELSWIDTH = 0x00080000;
inline constexpr DWORD DM_PELSHEIGHT = 0x00100000;
inline constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
inline constexpr DWORD CDS_FULLSCREEN = 0x4;
inline constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr LONG DISP_CHANGE_BADMODE = -2;
inline constexpr int DESKTOPVERTRES = 117;
inline constexpr int DESKTOPHORZRES = 118;

struct DISPLAY_DEVICEA {
  DWORD cb;
  char DeviceName[32];
  char DeviceString[128];
  DWORD StateFlags;
  char DeviceID[128];
  char DeviceKey[128];
};

struct DEVMODEA {
  char dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  // The printer fields, or the display's position and orientation.
  LONG dmPositionX;
  LONG dmPositionY;
  DWORD dmDisplayOrientation;
  DWORD dmDisplayFixedOutput;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  char dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
static_assert(sizeof(DEVMODEA) == 156, "DEVMODEA has the Windows size");

// `device` must be null (adapters); FALSE past the last display.
BOOL EnumDisplayDevicesA(const char* device, DWORD index, DISPLAY_DEVICEA* info, DWORD flags);
// Settings by index, or ENUM_CURRENT_SETTINGS for the desktop's; a null
// name means the primary display. FALSE past the last one.
BOOL EnumDisplaySettingsA(const char* deviceName, DWORD modeIndex, DEVMODEA* mode);
// Null restores the desktop's own mode (always succeeds).
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
// A device context for one display ("DISPLAY" with a device name, or
// "DISPLAY" alone for the primary one); null for an unknown name.
HDC CreateDCA(const char* driver, const char* device, const char* output, const void* initData);
BOOL DeleteDC(HDC dc);

// For gdi.cpp: the capability of a context made by CreateDCA; false when
// `dc` is not one.
bool DisplayDcDeviceCaps(HDC dc, int index, int* value);

}  // namespace win32
