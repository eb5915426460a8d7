// DXGI's outputs: SDL's displays, as the monitor and display-settings
// stand-ins report them.

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "platform/directx/ddraw/ddraw.h"
#include "platform/directx/dxgi/dxgi_formats.h"
#include "platform/directx/dxgi/dxgi_objects.h"
#include "platform/win32/windows/display_settings.h"
#include "platform/win32/windows/monitors.h"

namespace dxgi::detail {
namespace {

// Monitor handles are the display number plus one (monitors.h).
win32::HMONITOR MonitorOf(UINT index) { return reinterpret_cast<win32::HMONITOR>(static_cast<std::uintptr_t>(index) + 1); }

win32::BOOL CountMonitor(win32::HMONITOR, win32::HDC, win32::RECT*, win32::LPARAM data) {
  ++*reinterpret_cast<UINT*>(data);
  return 1;
}

bool IsScreenFormat(DXGI_FORMAT format) {
  return format == DXGI_FORMAT_R8G8B8A8_UNORM || format == DXGI_FORMAT_B8G8R8A8_UNORM;
}

class Output final : public win32::ComObject<IDXGIOutput1, IID_IDXGIOutput1> {
 public:
  explicit Output(UINT index) : monitor_(MonitorOf(index)) {}

  HRESULT QueryInterface(const win32::IID& iid, void** object) override {
    if (object != nullptr && iid == IID_IDXGIOutput) {
      *object = static_cast<IDXGIOutput*>(this);
      AddRef();
      return win32::S_OK;
    }
    return ComObject::QueryInterface(iid, object);
  }
  HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) override {
    if (desc == nullptr) return win32::E_INVALIDARG;
    win32::MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    if (win32::GetMonitorInfoA(monitor_, reinterpret_cast<win32::MONITORINFO*>(&info)) == 0) return DXGI_ERROR_NOT_FOUND;
    *desc = DXGI_OUTPUT_DESC{};
    for (std::size_t i = 0; i + 1 < std::size(desc->DeviceName) && info.szDevice[i] != '\0'; ++i)
      desc->DeviceName[i] = static_cast<unsigned char>(info.szDevice[i]);
    desc->DesktopCoordinates = info.rcMonitor;
    desc->AttachedToDesktop = 1;
    desc->Rotation = DXGI_MODE_ROTATION_IDENTITY;
    desc->Monitor = monitor_;
    return win32::S_OK;
  }
  HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT, UINT* count, DXGI_MODE_DESC* modes) override {
    if (count == nullptr) return win32::E_INVALIDARG;
    const std::vector<DXGI_MODE_DESC> all = Modes(format);
    if (modes == nullptr) {
      *count = static_cast<UINT>(all.size());
      return win32::S_OK;
    }
    const UINT copied = std::min<UINT>(*count, static_cast<UINT>(all.size()));
    std::copy_n(all.begin(), copied, modes);
    *count = copied;
    return copied < all.size() ? DXGI_ERROR_MORE_DATA : win32::S_OK;
  }
  HRESULT WaitForVBlank() override {
    ddraw::WaitForNextVerticalBlank();
    return win32::S_OK;
  }

 private:
  // The display's 24- and 32-bit modes, each size and rate once.
  std::vector<DXGI_MODE_DESC> Modes(DXGI_FORMAT format) const {
    std::vector<DXGI_MODE_DESC> modes;
    win32::MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    if (!IsScreenFormat(format) || win32::GetMonitorInfoA(monitor_, reinterpret_cast<win32::MONITORINFO*>(&info)) == 0)
      return modes;
    win32::DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    for (win32::DWORD i = 0; win32::EnumDisplaySettingsA(info.szDevice, i, &mode) != 0; ++i) {
      if (mode.dmBitsPerPel < 24) continue;
      modes.push_back(DXGI_MODE_DESC{mode.dmPelsWidth, mode.dmPelsHeight, mode.dmDisplayFrequency, 1, format, 0, 0});
    }
    const auto key = [](const DXGI_MODE_DESC& m) { return std::tie(m.Width, m.Height, m.RefreshNumerator); };
    std::sort(modes.begin(), modes.end(), [&key](const auto& a, const auto& b) { return key(a) < key(b); });
    modes.erase(std::unique(modes.begin(), modes.end(), [&key](const auto& a, const auto& b) { return key(a) == key(b); }),
                modes.end());
    return modes;
  }

  win32::HMONITOR monitor_;
};

}  // namespace

UINT OutputCount() {
  UINT count = 0;
  win32::EnumDisplayMonitors(nullptr, nullptr, CountMonitor, reinterpret_cast<win32::LPARAM>(&count));
  return count;
}

IDXGIOutput* NewOutput(UINT index) { return index < OutputCount() ? new Output(index) : nullptr; }

IDXGIOutput* NewOutputOfWindow(win32::HWND window) {
  const win32::HMONITOR monitor = window != nullptr ? win32::MonitorFromWindow(window, win32::MONITOR_DEFAULTTONEAREST)
                                                    : nullptr;
  const auto number = reinterpret_cast<std::uintptr_t>(monitor);
  return new Output(number >= 1 && number <= OutputCount() ? static_cast<UINT>(number - 1) : 0);
}

}  // namespace dxgi::detail
