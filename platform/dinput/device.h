#pragma once
// What every DirectInput device stand-in shares: the data format, the
// co-operative level, acquisition and the notification event. Internal to
// platform/dinput.

#include "platform/dinput/dinput.h"

namespace dinput::detail {

class Device : public win32::ComObject<IDirectInputDevice8W, IID_IDirectInputDevice8W> {
 public:
  HRESULT Acquire() override;
  HRESULT Unacquire() override;
  HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
  HRESULT SetEventNotification(HANDLE event) override;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT SetProperty(DIPROPERTY property, const DIPROPHEADER* header) override;
  HRESULT CreateEffect(const GUID& effectGuid, const DIEFFECT* effect, IDirectInputEffect** out,
                       win32::IUnknown* outer) override;
  HRESULT Poll() override;

 protected:
  // The one data format this device takes.
  explicit Device(const DIDATAFORMAT& format) : format_(format) {}
  // Checks common to every read: acquired, the right size and buffer.
  HRESULT CheckRead(DWORD size, const void* data) const;
  bool acquired() const { return acquired_; }
  // The device is still there (pads can go).
  virtual bool Attached() const { return true; }
  // Hands the notification event to whatever feeds the device.
  virtual void Notify(HANDLE event) = 0;
  // Properties other than the buffer size; DIERR_UNSUPPORTED by default.
  virtual HRESULT SetAxisProperty(DIPROPERTY property, const DIPROPHEADER* header);

 private:
  const DIDATAFORMAT& format_;
  bool formatSet_ = false;
  bool acquired_ = false;
  HWND window_ = nullptr;
  DWORD level_ = 0;
};

// Makes the devices of CreateDevice; null for an unknown GUID.
IDirectInputDevice8W* CreateSystemDevice(const GUID& guid);
IDirectInputDevice8W* CreatePadDevice(const GUID& instanceGuid);
// The instance record of every attached pad, in enumeration order.
bool DescribePad(int index, DIDEVICEINSTANCEW* instance);

}  // namespace dinput::detail
