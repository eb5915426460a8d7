/*
 * Receives device notifications through a reference-counted COM object and reduces them to one
 * atomic flag. The callback only stores the flag; Sound_RestartOutputOnDeviceChange takes it with
 * an exchange and does the restart on its own caller's thread. The reference from Create is
 * dropped by ReleaseListener, after the object has been unregistered.
 */
#include "library/sound/output/RzSoundNotification.h"

#include <new>

#include "library/core/memory/RzMemory.h"
#include "library/sound/output/RzSoundWasapi.h"

namespace RuZiv {

D_CMMNotificationClient* D_CMMNotificationClient::Create() {
  // Placement new on Memory_Alloc memory, so Release must pair an explicit destructor call with
  // Memory_Free; a plain delete would not match.
  void* memory = Memory_Alloc(sizeof(D_CMMNotificationClient), __FILE__, __LINE__);
  if (memory == nullptr) return nullptr;
  return new (memory) D_CMMNotificationClient;
}

win32::HRESULT D_CMMNotificationClient::QueryInterface(const win32::IID& iid, void** object) {
  if (object == nullptr) return win32::E_POINTER;
  if (iid == win32::IID_IUnknown || iid == mmdevice::IID_IMMNotificationClient) {
    AddRef();
    *object = static_cast<mmdevice::IMMNotificationClient*>(this);
    return win32::S_OK;
  }
  *object = nullptr;
  return win32::E_NOINTERFACE;
}

win32::ULONG D_CMMNotificationClient::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

win32::ULONG D_CMMNotificationClient::Release() {
  // fetch_sub returns the count before the decrement: 1 gives left 0 and destroys the object. The
  // local copy also keeps the return from reading freed memory.
  const win32::ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) {
    this->~D_CMMNotificationClient();
    Memory_Free(this);
  }
  return left;
}

win32::HRESULT D_CMMNotificationClient::OnDeviceStateChanged(mmdevice::LPCWSTR, win32::DWORD) { return win32::S_OK; }

win32::HRESULT D_CMMNotificationClient::OnDeviceAdded(mmdevice::LPCWSTR) { return win32::S_OK; }

win32::HRESULT D_CMMNotificationClient::OnDeviceRemoved(mmdevice::LPCWSTR) { return win32::S_OK; }

win32::HRESULT D_CMMNotificationClient::OnDefaultDeviceChanged(mmdevice::EDataFlow flow, mmdevice::ERole role,
                                                               mmdevice::LPCWSTR) {
  // Changes for other roles or for capture are ignored; several changes before the flag is taken
  // cause one restart.
  if (flow == mmdevice::eRender && role == mmdevice::eConsole) g_AudioDeviceChanged.store(1, std::memory_order_release);
  return win32::S_OK;
}

win32::HRESULT D_CMMNotificationClient::OnPropertyValueChanged(mmdevice::LPCWSTR, const mmdevice::PROPERTYKEY) {
  return win32::S_OK;
}

}  // namespace RuZiv
