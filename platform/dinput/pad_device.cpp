// Game pads: SDL joysticks read as DirectInput's joystick state.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/dinput/device.h"
#include "platform/win32/system/codepage.h"
#include "platform/win32/input/sdl_pads.h"
#include "platform/win32/windows/sdl_video.h"

namespace dinput {

// The 44 objects are 8 axes, 4 points of view and 32 buttons, and DIJOYSTATE is 8 * 4 + 4 * 4 + 32
// = 80 bytes. SetDataFormat knows this object by its address, so the null object list is not
// consulted there.
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), 16, 0x1, sizeof(DIJOYSTATE), 44, nullptr};

namespace detail {
namespace {

constexpr int kAxisCount = 8;  // X, Y, Z, Rx, Ry, Rz and two sliders
constexpr DWORD kMaxDeadZone = 10000;

// By default the range is as wide as SDL's 16-bit axis values, shifted to start at 0. `minimum`
// stays below `maximum`, as SetAxisProperty enforces.
struct AxisSetting {
  LONG minimum = 0;
  LONG maximum = 65535;
  DWORD deadZone = 0;  // 0-10000 of the half range
};

// The instance GUID of a pad: its SDL instance id in the first field.
GUID InstanceGuidOf(SDL_JoystickID id) {
  return {static_cast<DWORD>(id), 0x0000, 0x11F0, {0x80, 0x00, 0x50, 0x41, 0x44, 0x00, 0x00, 0x00}};
}

// Compares everything but the first field, which holds the id and differs from pad to pad.
bool IsPadGuid(const GUID& guid) {
  const GUID shape = InstanceGuidOf(0);
  return guid.Data2 == shape.Data2 && guid.Data3 == shape.Data3 &&
         std::equal(std::begin(guid.Data4), std::end(guid.Data4), std::begin(shape.Data4));
}

// DirectInput's product GUID: product and vendor id in the first field.
GUID ProductGuidOf(Uint16 vendor, Uint16 product) {
  // Vendor 0x1234 and product 0x5678 give 0x56781234.
  return {static_cast<DWORD>(product) << 16 | vendor, 0x0000, 0x0000, {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'}};
}

void CopyName(const std::string& name, WCHAR (&out)[260]) {
  // The conversion may write 259 of the 260 characters, so the last one stays the zero put here
  // and a long name is still terminated.
  std::fill(std::begin(out), std::end(out), u'\0');
  win32::MultiByteToWideChar(win32::CP_UTF8, 0, name.c_str(), -1, out, 259);
}

// An SDL axis value in the axis's range, with its dead zone about the
// centre and the rest of the travel stretched to the ends.
LONG Scale(Sint16 value, const AxisSetting& axis) {
  // Maps -32768 to -1 and 32767 to 1 exactly. SDL's 0 lies a hair above the middle and comes out
  // as 32768 in the default range.
  double centred = (value + 32768.0) / 65535.0 * 2.0 - 1.0;
  const double zone = axis.deadZone / static_cast<double>(kMaxDeadZone);
  const double magnitude = std::fabs(centred);
  // Range -1000 to 1000, dead zone 1000: the value 16384 is about 0.5 of the travel, (0.5 - 0.1) /
  // 0.9 is about 0.444, and the result is 444. A dead zone of 10000 makes `zone` 1, so the first
  // branch is taken and the division by zero is not reached.
  centred = magnitude <= zone ? 0.0 : std::copysign((magnitude - zone) / (1.0 - zone), centred);
  // Worked out in double, since the width of a large range would overflow a LONG.
  const double half = (static_cast<double>(axis.maximum) - axis.minimum) / 2.0;
  return static_cast<LONG>(std::lround(axis.minimum + half + centred * half));
}

// Holds the SDL instance id, not the joystick pointer, and looks the pad up again at each use. A
// pad that has gone is then seen as null instead of leaving a stale pointer.
class Pad final : public Device {
 public:
  explicit Pad(SDL_JoystickID id) : Device(c_dfDIJoystick), id_(id) {}

  HRESULT GetCapabilities(DIDEVCAPS* caps) override {
    if (caps == nullptr || caps->dwSize != sizeof(DIDEVCAPS)) return DIERR_INVALIDPARAM;
    std::lock_guard lock(win32::sdl::Mutex());
    SDL_Joystick* joystick = win32::sdl_pads::Joystick(id_);
    if (joystick == nullptr) return DIERR_INPUTLOST;
    *caps = DIDEVCAPS{};
    caps->dwSize = sizeof(DIDEVCAPS);
    caps->dwFlags = DIDC_ATTACHED;
    caps->dwDevType = DI8DEVTYPE_GAMEPAD;
    caps->dwAxes = static_cast<DWORD>(std::min(SDL_JoystickNumAxes(joystick), kAxisCount));
    caps->dwButtons = static_cast<DWORD>(SDL_JoystickNumButtons(joystick));
    caps->dwPOVs = static_cast<DWORD>(std::min(SDL_JoystickNumHats(joystick), 4));
    return DI_OK;
  }

  // Finds the pad by its GUID, as its index can change when others come and go. The search writes
  // each candidate into `instance`, so the record is meaningful only with DI_OK.
  HRESULT GetDeviceInfo(DIDEVICEINSTANCEW* instance) override {
    for (int i = 0; DescribePad(i, instance); ++i) {
      if (instance->guidInstance == InstanceGuidOf(id_)) return DI_OK;
    }
    return DIERR_INPUTLOST;
  }

  HRESULT Poll() override {
    // Refreshes SDL's view first, so that the attachment test in the base class sees a pad that
    // has just gone.
    win32::sdl_pads::Update();
    return Device::Poll();
  }

  HRESULT GetDeviceState(DWORD size, void* data) override {
    if (const HRESULT result = CheckRead(size, data); result != DI_OK) return result;
    win32::sdl_pads::Update();
    std::lock_guard lock(win32::sdl::Mutex());
    SDL_Joystick* joystick = win32::sdl_pads::Joystick(id_);
    if (joystick == nullptr) {
      // Drops the acquisition, so later reads give DIERR_NOTACQUIRED until the caller acquires
      // again, which fails while the pad is gone.
      Unacquire();
      return DIERR_INPUTLOST;
    }
    // Filled locally and copied at the end, so the caller's buffer is untouched on failure.
    // Buttons the pad lacks stay 0.
    DIJOYSTATE state{};
    // The order must match the field order of DIJOYSTATE, because AxisAt finds the settings in
    // `axes_` by field offset.
    LONG* axes[kAxisCount] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                              &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
    const int axisCount = SDL_JoystickNumAxes(joystick);
    // An axis the pad lacks reads as SDL's 0 and so rests at the centre of its range, not at the
    // minimum.
    for (int i = 0; i < kAxisCount; ++i)
      *axes[i] = Scale(i < axisCount ? SDL_JoystickGetAxis(joystick, i) : 0, axes_[i]);
    const int hatCount = SDL_JoystickNumHats(joystick);
    for (int i = 0; i < 4; ++i) {
      // A missing hat gives -1, which becomes 0xFFFFFFFF as a DWORD, DirectInput's value for a
      // centred point of view.
      const LONG angle = i < hatCount ? win32::sdl_pads::HatAngle(SDL_JoystickGetHat(joystick, i)) : -1;
      state.rgdwPOV[i] = static_cast<DWORD>(angle);
    }
    const int buttonCount = std::min(SDL_JoystickNumButtons(joystick), 32);
    for (int i = 0; i < buttonCount; ++i)
      state.rgbButtons[i] = SDL_JoystickGetButton(joystick, i) != 0 ? 0x80 : 0;
    std::memcpy(data, &state, sizeof state);
    return DI_OK;
  }

 protected:
  bool Attached() const override { return win32::sdl_pads::Joystick(id_) != nullptr; }
  void Notify(HANDLE event) override { win32::sdl_pads::SetNotification(id_, event); }

  // Reached through Device::SetProperty, which has already refused a null header or a wrong header
  // size. Changes are allowed while acquired and apply from the next read.
  HRESULT SetAxisProperty(DIPROPERTY property, const DIPROPHEADER* header) override {
    if (property != DIPROP_RANGE && property != DIPROP_DEADZONE) return DIERR_UNSUPPORTED;
    const bool range = property == DIPROP_RANGE;
    // The total size must fit the property before the header is cast to the larger structure
    // below.
    if (header->dwSize != (range ? sizeof(DIPROPRANGE) : sizeof(DIPROPDWORD))) return DIERR_INVALIDPARAM;
    AxisSetting* axis = AxisAt(*header);
    if (axis == nullptr) return DIERR_INVALIDPARAM;
    if (range) {
      const auto* value = reinterpret_cast<const DIPROPRANGE*>(header);
      if (value->lMin >= value->lMax) return DIERR_INVALIDPARAM;
      axis->minimum = value->lMin;
      axis->maximum = value->lMax;
    } else {
      const DWORD zone = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
      if (zone > kMaxDeadZone) return DIERR_INVALIDPARAM;
      axis->deadZone = zone;
    }
    return DI_OK;
  }

 private:
  // The axis a property header names by offset; null for anything else.
  AxisSetting* AxisAt(const DIPROPHEADER& header) {
    // Axes are named by their byte offset in DIJOYSTATE: DIJOFS_RX is 12, and 12 / 4 = 3 picks the
    // fourth axis. Offset 32, the first point of view, gives 8 and is refused.
    if (header.dwHow != DIPH_BYOFFSET || header.dwObj % sizeof(LONG) != 0) return nullptr;
    const DWORD index = header.dwObj / sizeof(LONG);
    return index < kAxisCount ? &axes_[index] : nullptr;
  }

  SDL_JoystickID id_;
  AxisSetting axes_[kAxisCount];
};

}  // namespace

// Takes a new list of pads on each call, so an index may mean another pad once one has come or
// gone. Callers count up from 0 until this returns false.
bool DescribePad(int index, DIDEVICEINSTANCEW* instance) {
  if (instance == nullptr || index < 0) return false;
  const std::vector<win32::sdl_pads::PadInfo> pads = win32::sdl_pads::Attached();
  if (static_cast<std::size_t>(index) >= pads.size()) return false;
  const win32::sdl_pads::PadInfo& pad = pads[index];
  *instance = DIDEVICEINSTANCEW{};
  instance->dwSize = sizeof(DIDEVICEINSTANCEW);
  instance->guidInstance = InstanceGuidOf(pad.id);
  instance->guidProduct = ProductGuidOf(pad.vendor, pad.product);
  instance->dwDevType = DI8DEVTYPE_GAMEPAD;
  CopyName(pad.name, instance->tszInstanceName);
  CopyName(pad.name, instance->tszProductName);
  instance->wUsagePage = 1;
  instance->wUsage = 5;
  return true;
}

IDirectInputDevice8W* CreatePadDevice(const GUID& instanceGuid) {
  // The shape is checked first, because the first field is an SDL id only in GUIDs made by
  // InstanceGuidOf.
  if (!IsPadGuid(instanceGuid)) return nullptr;
  const auto id = static_cast<SDL_JoystickID>(instanceGuid.Data1);
  // A GUID kept from an earlier enumeration gives null if its pad has since gone, which
  // CreateDevice reports as DIERR_DEVICENOTREG.
  if (win32::sdl_pads::Joystick(id) == nullptr) return nullptr;
  return new Pad(id);
}

}  // namespace detail
}  // namespace dinput
