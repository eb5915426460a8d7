/*
 * Builds the table of displays in two passes over the system's monitors and then attaches each
 * display's list of modes. The same callback serves both passes: with no array in the table it
 * counts, and with one it fills the next record. The arrays belong to a static storage object, and
 * the table and records only point into them, so they are sized before any pointer is taken.
 * Systems without the newer monitor functions get one record read from the screen's device
 * context. Modes are matched to monitors by device name, because devices and monitors are numbered
 * separately.
 */
#include "library/graphics/RzGraphicsDisplay.h"

#include <iterator>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "library/graphics/RzGraphicsScreen.h"

namespace RuZiv {

// A user selection of -1 leaves the choice to the default index.
DisplayTable g_DisplayTable = {0, 0, nullptr, -1, 0};

namespace {

constexpr int kBaseDpi = 96;
constexpr int kMinimumModeBits = 16;

// The records and their mode lists live here; the table points into them.
struct DisplayStorage {
  std::vector<DisplayRecord> records;
  std::vector<std::vector<DisplayModeRecord>> modes;
};

// Constructed on the first call, so it does not depend on the order in which globals in different
// files are initialised.
DisplayStorage& Storage() {
  static DisplayStorage storage;
  return storage;
}

// Device names are ASCII ("\\.\DISPLAY1").
void WidenName(const char* name, char16_t* out, std::size_t units) {
  // Copies at most units - 1 characters so that the terminator fits; units must be at least 1.
  // Going through unsigned char keeps a byte above 127 from being sign-extended.
  std::size_t i = 0;
  for (; i + 1 < units && name[i] != '\0'; ++i) out[i] = static_cast<unsigned char>(name[i]);
  out[i] = u'\0';
}

// The loop ends at the first difference or at the end of a. The last test is then true only when
// both strings ended together, so a name that is a mere prefix of the other does not match.
bool SameName(const char16_t* a, const char16_t* b) {
  for (; *a != u'\0' && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

// The monitor enumeration of NT 5 and later, with every function it needs
// (a system without one of them is treated as an older one).
bool IsNtFiveOrLater() {
  if (g_WinApi.GetVersionExA == nullptr || g_WinApi.EnumDisplayMonitors == nullptr ||
      g_WinApi.GetMonitorInfoA == nullptr || g_WinApi.EnumDisplayDevicesA == nullptr ||
      g_WinApi.CreateDCA == nullptr || g_WinApi.DeleteDC == nullptr)
    return false;
  win32::OSVERSIONINFOA version{};
  // The system reads this size to learn which version of the structure it was given, so it must be
  // set before the call.
  version.dwOSVersionInfoSize = sizeof version;
  return g_WinApi.GetVersionExA(&version) && version.dwPlatformId == win32::VER_PLATFORM_WIN32_NT &&
         version.dwMajorVersion >= 5;
}

// Asks for device 0, 1, 2 and so on until the system refuses. Devices without a monitor are
// counted too, so the result can exceed the number of monitors.
int CountDisplayDevices() {
  int count = 0;
  win32::DISPLAY_DEVICEA device{};
  device.cb = sizeof device;
  while (g_WinApi.EnumDisplayDevicesA(nullptr, static_cast<win32::DWORD>(count), &device, 0)) ++count;
  return count;
}

void LogDisplay(int index, const DisplayRecord& record) {
  Log_Printf(u"No.%d  モニター名：%s　%dx%d　%dbit　%dHz", index, record.deviceName, record.width, record.height,
             record.colorBits, record.refreshRate);
}

// Resolution, depth and refresh rate from a device context of the display.
void ReadDeviceCaps(win32::HDC dc, DisplayRecord& record) {
  record.width = g_WinApi.GetDeviceCaps(dc, win32::HORZRES);
  record.height = g_WinApi.GetDeviceCaps(dc, win32::VERTRES);
  record.desktopWidth = g_WinApi.GetDeviceCaps(dc, win32::DESKTOPHORZRES);
  record.desktopHeight = g_WinApi.GetDeviceCaps(dc, win32::DESKTOPVERTRES);
  if (record.desktopWidth <= 0 || record.desktopHeight <= 0) {
    record.desktopWidth = record.width;
    record.desktopHeight = record.height;
  }
  // Depth is the number of colour planes times the bits in each: 1 plane of 32 bits gives 32.
  record.colorBits = g_WinApi.GetDeviceCaps(dc, win32::PLANES) * g_WinApi.GetDeviceCaps(dc, win32::BITSPIXEL);
  record.refreshRate = g_WinApi.GetDeviceCaps(dc, win32::VREFRESH);
}

// Systems before NT 5 have one display, described by the screen's context.
void FillSingleDisplay(DisplayRecord& record) {
  win32::HDC screen = g_WinApi.GetDC(nullptr);
  ReadDeviceCaps(screen, record);
  g_WinApi.ReleaseDC(nullptr, screen);
  // Replaces the desktop size just read, so that on this path the desktop, the resolution and the
  // monitor rectangle agree.
  record.desktopWidth = record.width;
  record.desktopHeight = record.height;
  record.monitorRect = {0, 0, record.width, record.height};
  WidenName("DISPLAY", record.deviceName, std::size(record.deviceName));
  record.primary = 1;
  g_DisplayTable.defaultIndex = 0;
  LogDisplay(0, record);
}

bool SameMode(const DisplayModeRecord& a, const DisplayModeRecord& b) {
  return a.width == b.width && a.height == b.height && a.colorBits == b.colorBits && a.refreshRate == b.refreshRate;
}

// The display settings of one device, 16 bits or more, each once.
void ReadModes(const char* deviceName, std::vector<DisplayModeRecord>& modes) {
  modes.clear();
  if (g_WinApi.EnumDisplaySettingsA == nullptr) return;
  win32::DEVMODEA setting{};
  setting.dmSize = sizeof setting;
  // The first pass only counts, to reserve the list in one step. The number is an upper limit,
  // since the second pass drops duplicates.
  std::size_t usable = 0;
  for (win32::DWORD i = 0; g_WinApi.EnumDisplaySettingsA(deviceName, i, &setting); ++i) {
    if (setting.dmBitsPerPel >= kMinimumModeBits) ++usable;
  }
  modes.reserve(usable);
  for (win32::DWORD i = 0; g_WinApi.EnumDisplaySettingsA(deviceName, i, &setting); ++i) {
    if (setting.dmBitsPerPel < kMinimumModeBits) continue;
    const DisplayModeRecord mode = {static_cast<int>(setting.dmPelsWidth), static_cast<int>(setting.dmPelsHeight),
                                    static_cast<int>(setting.dmBitsPerPel),
                                    static_cast<int>(setting.dmDisplayFrequency)};
    // The system can list settings that differ only in fields not kept here. The search through
    // the modes kept so far lets the first one in and drops the rest, which preserves the system's
    // order.
    bool seen = false;
    for (const DisplayModeRecord& kept : modes) seen = seen || SameMode(kept, mode);
    if (!seen) modes.push_back(mode);
  }
}

// The record borrows the vector's memory. Adding to or clearing the vector afterwards would leave
// the record with a stale pointer and count.
void AttachModes(DisplayRecord& record, std::vector<DisplayModeRecord>& modes) {
  record.modeCount = static_cast<int>(modes.size());
  record.modes = modes.empty() ? nullptr : modes.data();
}

}  // namespace

win32::BOOL Graphics_Display_EnumMonitorProc(win32::HMONITOR monitor, win32::HDC, win32::RECT*, win32::LPARAM) {
  DisplayTable& table = g_DisplayTable;
  // Counting pass: Setup keeps the array pointer null while it only wants the number of monitors.
  if (table.displays == nullptr) {
    ++table.count;
    return win32::TRUE;
  }
  // A monitor that appears between the two passes has no record; it is skipped rather than written
  // past the end of the array.
  if (table.count >= static_cast<int>(Storage().records.size())) return win32::TRUE;
  DisplayRecord& record = table.displays[table.count];
  // The extended structure begins with the plain one, so the cast below is valid, and cbSize tells
  // the system that there is room for the device name as well.
  win32::MONITORINFOEXA info{};
  info.cbSize = sizeof info;
  g_WinApi.GetMonitorInfoA(monitor, reinterpret_cast<win32::MONITORINFO*>(&info));
  record.primary = (info.dwFlags & win32::MONITORINFOF_PRIMARY) != 0 ? 1 : 0;
  // Uses the count before it is raised, which is this record's own index.
  if (record.primary != 0) table.defaultIndex = table.count;
  record.monitorRect = info.rcMonitor;
  WidenName(info.szDevice, record.deviceName, std::size(record.deviceName));
  // A context for this one monitor, opened by its device name, so that the values read are its own
  // and not those of the primary display.
  win32::HDC dc = g_WinApi.CreateDCA("DISPLAY", info.szDevice, nullptr, nullptr);
  ReadDeviceCaps(dc, record);
  g_WinApi.DeleteDC(dc);
  record.monitor = monitor;
  // The per-monitor query is missing on older systems; the DPI then stays at the 0 that Setup gave
  // the fresh record.
  if (g_WinApi.GetDpiForMonitor != nullptr) {
    win32::UINT dpiX = 0;
    win32::UINT dpiY = 0;
    g_WinApi.GetDpiForMonitor(monitor, win32::MDT_EFFECTIVE_DPI, &dpiX, &dpiY);
    record.dpiX = static_cast<int>(dpiX);
    record.dpiY = static_cast<int>(dpiY);
  }
  LogDisplay(table.count, record);
  ++table.count;
  return win32::TRUE;
}

int Graphics_Display_Setup() {
  WinApi_EnsureBound();
  Log_Add(u"ディスプレイ情報のセットアップ開始");
  Log_IndentIn();
  DisplayTable& table = g_DisplayTable;
  DisplayStorage& storage = Storage();
  const bool multiMonitor = IsNtFiveOrLater();
  int monitorCount = 1;
  int deviceCount = 1;
  // Must be null before the first enumeration, or the callback would fill records instead of
  // counting them.
  table.displays = nullptr;
  if (multiMonitor) {
    table.count = 0;
    g_WinApi.EnumDisplayMonitors(nullptr, nullptr, &Graphics_Display_EnumMonitorProc, 0);
    monitorCount = table.count;
    deviceCount = CountDisplayDevices();
  }
  Log_Printf(u"モニターの数：%d  ディスプレイデバイスの数：%d", monitorCount, deviceCount);
  // Both lists get their final length here. Neither grows afterwards, so the pointers handed to
  // the table and the records stay valid until the release or another set-up.
  storage.records.assign(static_cast<std::size_t>(monitorCount), DisplayRecord{});
  storage.modes.assign(static_cast<std::size_t>(monitorCount), {});
  table.displays = storage.records.data();
  // Stays 0 unless the second pass meets a monitor flagged as primary.
  table.defaultIndex = 0;
  table.count = 0;
  if (multiMonitor) {
    g_WinApi.EnumDisplayMonitors(nullptr, nullptr, &Graphics_Display_EnumMonitorProc, 0);
  } else {
    FillSingleDisplay(storage.records[0]);
    table.count = 1;
  }
  // Walks the devices, not the monitors. With three devices and two monitors, the device whose
  // name matches no record is passed over. On the single-display path the loop runs once with a
  // null name, which asks for the modes of the current display.
  for (int d = 0; d < deviceCount; ++d) {
    int index = 0;
    const char* deviceName = nullptr;
    win32::DISPLAY_DEVICEA device{};
    device.cb = sizeof device;
    if (multiMonitor) {
      if (!g_WinApi.EnumDisplayDevicesA(nullptr, static_cast<win32::DWORD>(d), &device, 0)) continue;
      char16_t wideName[128];
      WidenName(device.DeviceName, wideName, std::size(wideName));
      index = -1;
      for (int i = 0; i < table.count && index < 0; ++i) {
        if (SameName(storage.records[static_cast<std::size_t>(i)].deviceName, wideName)) index = i;
      }
      if (index < 0) continue;
      deviceName = device.DeviceName;
    }
    std::vector<DisplayModeRecord>& modes = storage.modes[static_cast<std::size_t>(index)];
    ReadModes(deviceName, modes);
    AttachModes(storage.records[static_cast<std::size_t>(index)], modes);
  }
  // Set last, once the records and modes are in place, since callers take it as the sign that the
  // table can be read.
  table.setUp = 1;
  Log_IndentOut();
  Log_Add(u"ディスプレイ情報のセットアップ完了");
  return 0;
}

// The user's selection and the default index are left as they are, so a choice made earlier
// applies again when the table is rebuilt.
void Graphics_Display_Release() {
  DisplayStorage& storage = Storage();
  storage.records.clear();
  storage.modes.clear();
  g_DisplayTable.displays = nullptr;
  g_DisplayTable.count = 0;
  g_DisplayTable.setUp = 0;
}

const DisplayRecord* Graphics_Display_GetSelected() {
  // Stands in when there is no display to report: 640 x 480, 32 bits, 60 Hz, 96 DPI and no modes.
  // Being static, it can be handed out by pointer.
  static const DisplayRecord fallback = {1, nullptr, kBaseDpi, kBaseDpi, {0, 0, 640, 480}, 640, 480, 640,
                                         480, 32, 60, u"DISPLAY", 0, nullptr};
  const DisplayRecord* display = Graphics_Display_Current();
  return display != nullptr ? display : &fallback;
}

}  // namespace RuZiv
