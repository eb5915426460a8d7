// The device enumerator, its one device, the device's properties, the
// notification clients and the enumerator's class factory.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/mmdevice/device_objects.h"
#include "platform/mmdevice/mmdevice.h"

namespace mmdevice {
namespace {

// Presents the current endpoint as the single render device of the Windows device API, under one
// fixed id. The registered factory makes enumerators, an enumerator hands out a Device bound to
// the endpoint current at that moment, and the Device activates audio clients or opens a property
// store with its name. The endpoint pointer and the list of notification clients are shared across
// the process; the first is atomic, the second has its own lock. NotifyDeviceChange passes device
// changes on to the registered clients.
constexpr char16_t kDeviceId[] = u"{0.0.0.00000000}.{default-output}";

// Null means that no endpoint is installed and CurrentEndpoint picks a default.
std::atomic<Endpoint*> g_endpoint{nullptr};

// The registered notification clients, each with one reference.
struct NotificationList {
  std::mutex mutex;
  std::vector<IMMNotificationClient*> clients;
};
// The list is never destroyed, so a client that unregisters during static destruction still finds
// a valid mutex.
NotificationList& Notifications() {
  static NotificationList* list = new NotificationList;  // lives to the end of the process
  return *list;
}

// Copies the text with its terminator, so three characters take 8 bytes. The caller frees the copy
// with CoTaskMemFree; null means out of memory.
LPWSTR CopyText(const std::u16string& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  auto* copy = static_cast<LPWSTR>(win32::CoTaskMemAlloc(bytes));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), bytes);
  return copy;
}

class PropertyStore final : public win32::ComObject<IPropertyStore, IID_IPropertyStore> {
 public:
  explicit PropertyStore(std::u16string name) : name_(std::move(name)) {}
  HRESULT GetValue(const PROPERTYKEY& key, PROPVARIANT* value) override {
    if (value == nullptr) return win32::E_POINTER;
    // Emptied first, so an unknown key returns S_OK with an empty value, and a failed copy leaves
    // no type that would make PropVariantClear free something.
    PropVariantInit(value);
    if (!(key.fmtid == PKEY_Device_FriendlyName.fmtid) || key.pid != PKEY_Device_FriendlyName.pid)
      return win32::S_OK;
    value->pwszVal = CopyText(name_);
    if (value->pwszVal == nullptr) return win32::E_OUTOFMEMORY;
    value->vt = VT_LPWSTR;
    return win32::S_OK;
  }

 private:
  std::u16string name_;
};

class Device final : public win32::ComObject<IMMDevice, IID_IMMDevice> {
 public:
  explicit Device(Endpoint& endpoint) : endpoint_(endpoint) {}
  HRESULT Activate(const IID& iid, DWORD, void*, void** object) override {
    return CreateAudioClient(endpoint_, iid, object);
  }
  HRESULT OpenPropertyStore(DWORD, IPropertyStore** store) override {
    if (store == nullptr) return win32::E_POINTER;
    *store = new PropertyStore(endpoint_.FriendlyName());
    return win32::S_OK;
  }

 private:
  // Fixed when the device is made: a later SetEndpoint affects devices requested afterwards, not
  // this one. The endpoint must outlive the device.
  Endpoint& endpoint_;
};

class DeviceEnumerator final : public win32::ComObject<IMMDeviceEnumerator, IID_IMMDeviceEnumerator> {
 public:
  HRESULT GetDefaultAudioEndpoint(EDataFlow flow, ERole, IMMDevice** device) override {
    if (device == nullptr) return win32::E_POINTER;
    *device = nullptr;
    Endpoint& endpoint = CurrentEndpoint();
    // Only output exists here, so a capture request finds nothing. The role is ignored, as one
    // device serves all of them.
    if (flow != eRender || !endpoint.Available()) return E_NOTFOUND;
    *device = new Device(endpoint);
    return win32::S_OK;
  }
  HRESULT RegisterEndpointNotificationCallback(IMMNotificationClient* client) override {
    if (client == nullptr) return win32::E_POINTER;
    NotificationList& list = Notifications();
    std::lock_guard lock(list.mutex);
    // The list's own reference, given back when the client unregisters. A client registered twice
    // is stored twice and needs two unregistrations.
    client->AddRef();
    list.clients.push_back(client);
    return win32::S_OK;
  }
  HRESULT UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override {
    IMMNotificationClient* found = nullptr;
    {
      NotificationList& list = Notifications();
      std::lock_guard lock(list.mutex);
      auto it = std::find(list.clients.begin(), list.clients.end(), client);
      if (it == list.clients.end()) return E_NOTFOUND;
      found = *it;
      list.clients.erase(it);
    }
    // Released outside the lock, because the last release may run the client's destructor, and one
    // that calls back into the list would deadlock on the mutex.
    found->Release();
    return win32::S_OK;
  }
};

class EnumeratorFactory final : public win32::ComObject<win32::IClassFactory, win32::IID_IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
    if (object == nullptr) return win32::E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return win32::CLASS_E_NOAGGREGATION;
    auto* enumerator = new DeviceEnumerator;
    // A successful query takes a reference for the caller, so the release below drops only the
    // creating one. With an unsupported iid that release destroys the enumerator.
    const HRESULT result = enumerator->QueryInterface(iid, object);
    enumerator->Release();
    return result;
  }
  HRESULT LockServer(win32::BOOL) override { return win32::S_OK; }
};

}  // namespace

void PropVariantInit(PROPVARIANT* value) { std::memset(value, 0, sizeof *value); }

HRESULT PropVariantClear(PROPVARIANT* value) {
  if (value == nullptr) return win32::S_OK;
  if (value->vt == VT_LPWSTR) win32::CoTaskMemFree(value->pwszVal);
  // Emptying the value after the free makes a second clear harmless.
  PropVariantInit(value);
  return win32::S_OK;
}

// The release store pairs with the acquire load in CurrentEndpoint, so a thread that sees the
// pointer also sees the endpoint as it was set up before.
void SetEndpoint(Endpoint* endpoint) { g_endpoint.store(endpoint, std::memory_order_release); }

Endpoint& CurrentEndpoint() {
  // An installed endpoint goes first, then the scripted run's file, then SDL.
  if (Endpoint* endpoint = g_endpoint.load(std::memory_order_acquire); endpoint != nullptr) return *endpoint;
  if (Endpoint* file = FrameFileEndpoint(); file != nullptr) return *file;
  return SdlEndpoint();
}

void DescribeStereoOutput(UINT32 rate, bool isFloat, EndpointDescription* description) {
  constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;
  constexpr REFERENCE_TIME kBlocksPerPeriod = 4;
  constexpr REFERENCE_TIME kPeriodsPerBuffer = 4;
  const WORD bits = isFloat ? 32 : 16;
  WAVEFORMATEXTENSIBLE& mix = description->mixFormat;
  mix = {};
  mix.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  mix.Format.nChannels = 2;
  mix.Format.nSamplesPerSec = rate;
  mix.Format.wBitsPerSample = bits;
  // Bytes per stereo frame: 2 * 32 / 8 = 8 in float, 2 * 16 / 8 = 4 in integers.
  mix.Format.nBlockAlign = static_cast<WORD>(2 * bits / 8);
  mix.Format.nAvgBytesPerSec = mix.Format.nSamplesPerSec * mix.Format.nBlockAlign;
  mix.Format.cbSize = kExtensibleExtraSize;
  mix.Samples.wValidBitsPerSample = bits;
  mix.dwChannelMask = SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
  mix.SubFormat = isFloat ? KSDATAFORMAT_SUBTYPE_IEEE_FLOAT : KSDATAFORMAT_SUBTYPE_PCM;
  // The division drops the fraction: at 48000 Hz a block of 128 frames is 26666 units, the default
  // period 106664 and the shortest buffer 426656. Initialize rounds up when it turns that back
  // into frames, which restores the full 16 blocks, 2048 frames. The rate must not be 0.
  const REFERENCE_TIME block = kOutputBlockFrames * kUnitsPerSecond / rate;
  description->defaultPeriod = block * kBlocksPerPeriod;
  description->minimumPeriod = block * 2;
  description->alignmentFrames = 1;
  description->minimumBufferDuration = description->defaultPeriod * kPeriodsPerBuffer;
}

void RegisterDeviceEnumeratorClass() {
  static std::once_flag once;
  // Later calls do nothing, so the class is registered once however many callers ask.
  std::call_once(once, [] {
    auto* factory = new EnumeratorFactory;
    DWORD cookie = 0;
    win32::CoRegisterClassObject(CLSID_MMDeviceEnumerator, factory, win32::CLSCTX_ALL, win32::REGCLS_MULTIPLEUSE,
                                 &cookie);
    // The class table holds its own reference for the rest of the process.
    factory->Release();
  });
}

void NotifyDeviceChange(EDataFlow flow, bool added) {
  std::vector<IMMNotificationClient*> clients;
  {
    NotificationList& list = Notifications();
    std::lock_guard lock(list.mutex);
    clients = list.clients;
    // The extra reference keeps a client alive until its calls below are done, even if another
    // thread unregisters it meanwhile. Such a client may still get this one notification.
    for (IMMNotificationClient* client : clients) client->AddRef();
  }
  // Called without the lock, so a client may register or unregister from inside its callback. Each
  // gets four calls per change: one for the device and one for each of the three roles.
  for (IMMNotificationClient* client : clients) {
    if (added) {
      client->OnDeviceAdded(kDeviceId);
    } else {
      client->OnDeviceRemoved(kDeviceId);
    }
    for (ERole role : {eConsole, eMultimedia, eCommunications}) client->OnDefaultDeviceChanged(flow, role, kDeviceId);
    client->Release();
  }
}

}  // namespace mmdevice
