#pragma once
// The system report written to the log at start-up. It also finds the
// logical processor count and the OS version code, which it keeps in the
// window state (g_WindowState) for the rest of the layer.

#include <cstdint>
#include <string>

namespace RuZiv {

// OS version codes; other parts compare against 0x104, 0x108 and 0x10C.
inline constexpr int kOsWin32s = 0;
inline constexpr int kOsWin95 = 1;
inline constexpr int kOsWin98 = 2;
inline constexpr int kOsWinMe = 3;
inline constexpr int kOsWinNT351 = 0x104;
inline constexpr int kOsWinNT4 = 0x105;
inline constexpr int kOsWin2000 = 0x106;
inline constexpr int kOsWinXP = 0x107;
inline constexpr int kOsWinVista = 0x108;
inline constexpr int kOsWin7 = 0x109;
inline constexpr int kOsWin8 = 0x10A;
inline constexpr int kOsWin81 = 0x10B;
inline constexpr int kOsWin10 = 0x10C;
inline constexpr int kOsWin11 = 0x10D;

// 0.
int Window_LogSystemInfo();

}  // namespace RuZiv
