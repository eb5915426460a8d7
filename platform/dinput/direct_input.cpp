// The DirectInput 8 object: initialisation, pad enumeration and device
// creation.

#include "platform/dinput/device.h"

namespace dinput {
namespace {

// Initialize must succeed before devices can be created or enumerated; both calls fail with
// DIERR_NOTINITIALIZED until then.
class DirectInput final : public win32::ComObject<IDirectInput8W, IID_IDirectInput8W> {
 public:
  HRESULT Initialize(win32::HINSTANCE, DWORD version) override {
    // Only the exact version passes: 0x0700 is reported as too old and 0x0801 as too new.
    if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
    initialized_ = true;
    return DI_OK;
  }

  HRESULT CreateDevice(const GUID& guid, IDirectInputDevice8W** device, win32::IUnknown* outer) override {
    if (device == nullptr) return DIERR_INVALIDPARAM;
    *device = nullptr;
    if (!initialized_) return DIERR_NOTINITIALIZED;
    if (outer != nullptr) return win32::CLASS_E_NOAGGREGATION;
    *device = detail::CreateSystemDevice(guid);
    // The system devices are tried first; a GUID they do not know may still name a pad.
    if (*device == nullptr) *device = detail::CreatePadDevice(guid);
    return *device != nullptr ? DI_OK : DIERR_DEVICENOTREG;
  }

  // Game controllers only: the system keyboard and mouse are created by
  // their GUIDs.
  HRESULT EnumDevices(DWORD deviceType, LPDIENUMDEVICESCALLBACKW callback, void* context, DWORD) override {
    if (callback == nullptr) return DIERR_INVALIDPARAM;
    if (!initialized_) return DIERR_NOTINITIALIZED;
    // Other device classes succeed without a callback, just as when no pad is attached.
    if (deviceType != DI8DEVCLASS_GAMECTRL) return DI_OK;
    DIDEVICEINSTANCEW instance{};
    // One record is reused and refilled for each pad, so a callback must copy whatever it wants to
    // keep.
    for (int i = 0; detail::DescribePad(i, &instance); ++i) {
      if (callback(&instance, context) == DIENUM_STOP) break;
    }
    return DI_OK;
  }

 private:
  bool initialized_ = false;
};

}  // namespace

// QueryInterface takes the caller's reference and Release drops the one from creation. For an
// unsupported iid that leaves no reference, so the object goes away.
HRESULT CreateDirectInput8(const win32::IID& iid, void** object) {
  auto* directInput = new DirectInput;
  const HRESULT result = directInput->QueryInterface(iid, object);
  directInput->Release();
  return result;
}

}  // namespace dinput
