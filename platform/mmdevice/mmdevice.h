#pragma once
// The multimedia device API (mmdevapi), as far as our code uses it: the
// device enumerator with its default render endpoint, the endpoint's
// friendly name, and the notifications of device changes.
//
// The enumerator is a COM class (CLSID_MMDeviceEnumerator) that exists once
// RegisterDeviceEnumeratorClass has run. Every device is the one endpoint
// that endpoint.h describes: SDL's default output, or the endpoint a test
// installs. SDL's "audio device added/removed" events of output devices
// reach the registered notification clients as an added or removed device
// followed by a change of the default device for each role.

#include <cstdint>

#include "platform/mmdevice/audio_client.h"
#include "platform/win32/modules/com.h"

namespace mmdevice {

using win32::DWORD;
using win32::HRESULT;
using win32::IID;
using win32::IUnknown;
using win32::ULONG;
using win32::WORD;
using LPCWSTR = const char16_t*;
using LPWSTR = char16_t*;

enum EDataFlow { eRender = 0, eCapture = 1, eAll = 2 };
enum ERole { eConsole = 0, eMultimedia = 1, eCommunications = 2 };

inline constexpr DWORD DEVICE_STATE_ACTIVE = 0x1;
inline constexpr DWORD STGM_READ = 0x0;
inline constexpr HRESULT E_NOTFOUND = win32::MakeHresult(0x80070490u);

inline constexpr win32::CLSID CLSID_MMDeviceEnumerator = {
    0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
inline constexpr IID IID_IMMDeviceEnumerator = {
    0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
inline constexpr IID IID_IMMDevice = {0xD666063F, 0x1587, 0x4E43, {0x81, 0xF1, 0xB9, 0x48, 0xE8, 0x07, 0x36, 0x3F}};
inline constexpr IID IID_IMMNotificationClient = {
    0x7991EEC9, 0x7E89, 0x4D85, {0x83, 0x90, 0x6C, 0x70, 0x3C, 0xEC, 0x60, 0xC0}};
inline constexpr IID IID_IPropertyStore = {
    0x886D8EEB, 0x8CF2, 0x4446, {0x8D, 0x02, 0xCD, 0xBA, 0x1D, 0xBD, 0xCF, 0x99}};

struct PROPERTYKEY {
  win32::GUID fmtid;
  DWORD pid;
};
inline constexpr PROPERTYKEY PKEY_Device_FriendlyName = {
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};

using VARTYPE = std::uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_LPWSTR = 31;

// Only the forms the device properties use: empty, or a UTF-16 text that
// the receiver frees with PropVariantClear.
struct PROPVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LPWSTR pwszVal;
    std::uint64_t uhVal;
  };
};
void PropVariantInit(PROPVARIANT* value);
// Frees what the value holds (ole32 exports it) and empties it.
HRESULT PropVariantClear(PROPVARIANT* value);

class IPropertyStore : public IUnknown {
 public:
  // Keys other than the friendly name read as VT_EMPTY.
  virtual HRESULT GetValue(const PROPERTYKEY& key, PROPVARIANT* value) = 0;

 protected:
  ~IPropertyStore() = default;
};

class IMMDevice : public IUnknown {
 public:
  // IID_IAudioClient only; the parameters are ignored.
  virtual HRESULT Activate(const IID& iid, DWORD context, void* parameters, void** object) = 0;
  virtual HRESULT OpenPropertyStore(DWORD access, IPropertyStore** store) = 0;

 protected:
  ~IMMDevice() = default;
};

class IMMNotificationClient : public IUnknown {
 public:
  virtual HRESULT OnDeviceStateChanged(LPCWSTR deviceId, DWORD newState) = 0;
  virtual HRESULT OnDeviceAdded(LPCWSTR deviceId) = 0;
  virtual HRESULT OnDeviceRemoved(LPCWSTR deviceId) = 0;
  virtual HRESULT OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR defaultDeviceId) = 0;
  virtual HRESULT OnPropertyValueChanged(LPCWSTR deviceId, const PROPERTYKEY key) = 0;

 protected:
  ~IMMNotificationClient() = default;
};

class IMMDeviceEnumerator : public IUnknown {
 public:
  // E_NOTFOUND for capture and when there is no output device.
  virtual HRESULT GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** device) = 0;
  // The enumerator keeps a reference to each registered client until it is
  // unregistered.
  virtual HRESULT RegisterEndpointNotificationCallback(IMMNotificationClient* client) = 0;
  virtual HRESULT UnregisterEndpointNotificationCallback(IMMNotificationClient* client) = 0;

 protected:
  ~IMMDeviceEnumerator() = default;
};

// Makes CLSID_MMDeviceEnumerator creatable, once per process (later calls
// do nothing), as the class is always there on Windows.
void RegisterDeviceEnumeratorClass();

// Tells every registered notification client that a device of `flow` was
// added or removed and that the default device of that flow changed, for
// each role, on the calling thread. SDL's device events end here; tests
// call it to stand for the audio service.
void NotifyDeviceChange(EDataFlow flow, bool added);

}  // namespace mmdevice
