// System variables 76-85, 116-119 and the sizes the others scale by: the
// clock, the screen and the machine the game runs on.

#include <ctime>

#include "game/data/variables/system_variable_actions.h"
#include "game/shell/state/run_state.h"
#include "game/shell/state/startup_globals.h"
#include "library/graphics/RzGraphicsHardware.h"
#include "platform/win32/system/memory_status.h"

namespace {

// Only this value of clockMode selects UTC; every other value means local time.
constexpr std::int32_t kUtcClock = 1;
constexpr std::uint64_t kBytesPerMiB = 1048576;

struct ScreenSize {
  std::int32_t width;
  std::int32_t height;
  std::int32_t code;
};
constexpr ScreenSize kScreenSizeCodes[] = {{320, 240, 0}, {640, 480, 1}, {800, 600, 2}};

}  // namespace

std::int32_t TileSize() { return g_TileSize; }

// Other code divides by the result, so a zoom of zero or less counts as 1.
std::int32_t ScreenZoom() { return g_ScreenZoom > 0 ? g_ScreenZoom : 1; }

std::int32_t ReadClock(std::int32_t number) {
  // The main thread alone reads the clock, so the C library's shared
  // calendar record serves.
  const std::time_t now = std::time(nullptr);
  if (number == 76) {
    const std::tm* local = std::localtime(&now);
    // tm_isdst is negative when the C library does not know, and that reads as 0 too. This number
    // ignores the clock offset and mode below.
    return local != nullptr && local->tm_isdst > 0 ? 1 : 0;
  }
  // The offset is in seconds and is added before the split into fields, so 3600 at 23:30 gives
  // 0:30 and moves the date on as well.
  const std::time_t shifted = now + g_RunState.clockOffsetSeconds;
  const std::tm* calendar =
      g_RunState.clockMode == kUtcClock ? std::gmtime(&shifted) : std::localtime(&shifted);
  if (calendar == nullptr) return 0;
  switch (number) {
    case 77:
      // The C library counts years from 1900 and months from 0, so 124 reads as 2024 and month 0
      // as 1.
      return calendar->tm_year + 1900;
    case 78:
      return calendar->tm_mon + 1;
    case 79:
      return calendar->tm_mday;
    case 80:
      return calendar->tm_hour;
    case 81:
      return calendar->tm_min;
    default:
      return calendar->tm_sec;
  }
}

std::int32_t ReadScreenSizeCode() {
  // The comparison is made in unmagnified pixels: a 640 by 480 screen at zoom 2 counts as 320 by
  // 240 and gives code 0.
  const std::int32_t width = g_ScreenWidth / ScreenZoom();
  const std::int32_t height = g_ScreenHeight / ScreenZoom();
  for (const ScreenSize& size : kScreenSizeCodes) {
    if (size.width == width && size.height == height) return size.code;
  }
  return -1;
}

std::int32_t ReadSoftwareRendering() { return RuZiv::Graphics_IsHardwareUsed() ? 0 : 1; }

std::int32_t ReadAvailableMemoryMiB() {
  win32::MEMORYSTATUSEX status{};
  // Windows requires the structure's size to be set before the call, which fails without it.
  status.dwLength = sizeof(status);
  if (!win32::GlobalMemoryStatusEx(&status)) return 0;
  return static_cast<std::int32_t>(status.ullAvailPhys / kBytesPerMiB);
}
