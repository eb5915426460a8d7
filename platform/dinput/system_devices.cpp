// The system keyboard and mouse: what the message pump last saw.

#include <cstring>

#include "platform/dinput/device.h"
#include "platform/win32/input/input_state.h"

namespace dinput {

// The fourth and fifth fields are the packet size and the number of objects: 256 of each, so a
// state read is one byte per key.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 16, 0x2, 256, 256, nullptr};
// The packet size follows DIMOUSESTATE2, and 11 objects are its three axes and eight button bytes.
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), 16, 0x2, sizeof(DIMOUSESTATE2), 11, nullptr};

namespace detail {
namespace {

// Does not test the pointer or dwSize: both GetCapabilities methods do that before they call it.
void Describe(DIDEVCAPS* caps, DWORD type, DWORD axes, DWORD buttons) {
  caps->dwFlags = DIDC_ATTACHED;
  caps->dwDevType = type;
  caps->dwAxes = axes;
  caps->dwButtons = buttons;
}

// The array length is deduced from the string literal, so each device passes only its name and no
// length can get out of step.
template <std::size_t kUnits>
HRESULT Describe(DIDEVICEINSTANCEW* instance, const GUID& guid, DWORD type, const char16_t (&name)[kUnits]) {
  if (instance == nullptr || instance->dwSize != sizeof(DIDEVICEINSTANCEW)) return DIERR_INVALIDPARAM;
  *instance = DIDEVICEINSTANCEW{};
  // The reset above also cleared dwSize, so it has to be set again.
  instance->dwSize = sizeof(DIDEVICEINSTANCEW);
  instance->guidInstance = instance->guidProduct = guid;
  instance->dwDevType = type;
  // sizeof counts the terminator: u"Mouse" is 6 units, so 12 bytes are copied.
  std::memcpy(instance->tszInstanceName, name, sizeof name);
  std::memcpy(instance->tszProductName, name, sizeof name);
  return DI_OK;
}

class Keyboard final : public Device {
 public:
  Keyboard() : Device(c_dfDIKeyboard) {}
  // Withdraws the event that Notify handed over, so that it does not stay registered once the
  // device is gone.
  ~Keyboard() override { win32::input_state::SetKeyboardNotification(nullptr); }

  HRESULT GetCapabilities(DIDEVCAPS* caps) override {
    if (caps == nullptr || caps->dwSize != sizeof(DIDEVCAPS)) return DIERR_INVALIDPARAM;
    Describe(caps, DI8DEVTYPE_KEYBOARD, 0, 128);
    return DI_OK;
  }
  HRESULT GetDeviceInfo(DIDEVICEINSTANCEW* instance) override {
    return Describe(instance, GUID_SysKeyboard, DI8DEVTYPE_KEYBOARD, u"Keyboard");
  }
  HRESULT GetDeviceState(DWORD size, void* data) override {
    // Compared with DI_OK rather than tested for failure, so whatever else CheckRead returns also
    // ends the read before `data` is written.
    if (const HRESULT result = CheckRead(size, data); result != DI_OK) return result;
    win32::input_state::CopyDirectInputKeys(static_cast<BYTE*>(data));
    return DI_OK;
  }

 protected:
  void Notify(HANDLE event) override { win32::input_state::SetKeyboardNotification(event); }
};

class Mouse final : public Device {
 public:
  Mouse() : Device(c_dfDIMouse2) {}
  ~Mouse() override { win32::input_state::SetMouseNotification(nullptr); }

  HRESULT GetCapabilities(DIDEVCAPS* caps) override {
    if (caps == nullptr || caps->dwSize != sizeof(DIDEVCAPS)) return DIERR_INVALIDPARAM;
    // The three axes are x, y and the wheel, the ones GetDeviceState fills.
    Describe(caps, DI8DEVTYPE_MOUSE, 3, 5);
    return DI_OK;
  }
  HRESULT GetDeviceInfo(DIDEVICEINSTANCEW* instance) override {
    return Describe(instance, GUID_SysMouse, DI8DEVTYPE_MOUSE, u"Mouse");
  }
  // Movement and wheel since the last read, the buttons now.
  HRESULT GetDeviceState(DWORD size, void* data) override {
    // This check has to come before the reading is taken: taking it uses up the movement gathered
    // so far, which a refused call would otherwise lose.
    if (const HRESULT result = CheckRead(size, data); result != DI_OK) return result;
    const win32::input_state::MouseReading reading = win32::input_state::TakeMouseReading();
    DIMOUSESTATE2 state{reading.x, reading.y, reading.wheel, {}};
    // The length is that of the destination, so the reading must hold at least as many button
    // bytes as DIMOUSESTATE2.
    std::memcpy(state.rgbButtons, reading.buttons, sizeof state.rgbButtons);
    std::memcpy(data, &state, sizeof state);
    return DI_OK;
  }

 protected:
  void Notify(HANDLE event) override { win32::input_state::SetMouseNotification(event); }
};

}  // namespace

// Makes a new object at each call and hands it to the caller; a GUID other than these two gives
// null.
IDirectInputDevice8W* CreateSystemDevice(const GUID& guid) {
  if (guid == GUID_SysKeyboard) return new Keyboard;
  if (guid == GUID_SysMouse) return new Mouse;
  return nullptr;
}

}  // namespace detail
}  // namespace dinput
