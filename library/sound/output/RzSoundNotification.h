#pragma once
// The notification client registered with the device enumerator while
// WASAPI runs: a change of the default console render device raises
// g_AudioDeviceChanged, and the message pump restarts the output.

#include <atomic>

#include "platform/mmdevice/mmdevice.h"

namespace RuZiv {

class D_CMMNotificationClient final : public mmdevice::IMMNotificationClient {
 public:
  // Starts with one reference.
  static D_CMMNotificationClient* Create();

  win32::HRESULT QueryInterface(const win32::IID& iid, void** object) override;
  win32::ULONG AddRef() override;
  win32::ULONG Release() override;
  win32::HRESULT OnDeviceStateChanged(mmdevice::LPCWSTR deviceId, win32::DWORD newState) override;
  win32::HRESULT OnDeviceAdded(mmdevice::LPCWSTR deviceId) override;
  win32::HRESULT OnDeviceRemoved(mmdevice::LPCWSTR deviceId) override;
  win32::HRESULT OnDefaultDeviceChanged(mmdevice::EDataFlow flow, mmdevice::ERole role,
                                        mmdevice::LPCWSTR defaultDeviceId) override;
  win32::HRESULT OnPropertyValueChanged(mmdevice::LPCWSTR deviceId, const mmdevice::PROPERTYKEY key) override;

 private:
  D_CMMNotificationClient() = default;
  ~D_CMMNotificationClient() = default;

  std::atomic<win32::ULONG> references_{1};
};

}  // namespace RuZiv
