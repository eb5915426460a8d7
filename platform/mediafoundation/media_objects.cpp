// Attribute stores, media types, asynchronous results and the start-up
// calls.

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/mediafoundation/media_objects.h"

namespace mf {

namespace {

std::atomic<int> g_StartupCalls{0};

// Holds one reference on each non-null pointer it was given, from construction until its own
// destruction, so the object, callback and state outlive a pending operation even if the caller
// releases them. The destructor is private, which keeps outside code from deleting a result
// directly.
class AsyncResult final : public win32::ComObject<IMFAsyncResult, IID_IMFAsyncResult> {
 public:
  AsyncResult(IUnknown* object, IMFAsyncCallback* callback, IUnknown* state)
      : object_(object), callback_(callback), state_(state) {
    if (object_ != nullptr) object_->AddRef();
    if (callback_ != nullptr) callback_->AddRef();
    if (state_ != nullptr) state_->AddRef();
  }
  HRESULT GetState(IUnknown** state) override {
    if (state == nullptr) return win32::E_POINTER;
    *state = state_;
    // The out pointer has already been set to null here, so a caller that ignores the error still
    // reads null and not a stale pointer.
    if (state_ == nullptr) return win32::E_POINTER;
    state_->AddRef();
    return win32::S_OK;
  }
  HRESULT GetStatus() override { return status_; }
  HRESULT SetStatus(HRESULT status) override {
    status_ = status;
    return win32::S_OK;
  }
  HRESULT GetObject(IUnknown** object) override {
    if (object == nullptr) return win32::E_POINTER;
    *object = object_;
    if (object_ == nullptr) return win32::E_POINTER;
    object_->AddRef();
    return win32::S_OK;
  }
  // Borrowed, as is Callback(): the pointer is good only while this result lives, and the receiver
  // must not release it.
  IUnknown* GetStateNoAddRef() override { return state_; }
  IMFAsyncCallback* Callback() const { return callback_; }

 private:
  ~AsyncResult() override {
    if (object_ != nullptr) object_->Release();
    if (callback_ != nullptr) callback_->Release();
    if (state_ != nullptr) state_->Release();
  }
  IUnknown* object_;
  IMFAsyncCallback* callback_;
  IUnknown* state_;
  HRESULT status_ = win32::S_OK;
};

}  // namespace

// Linear search that takes no lock itself: the callers already hold mutex_, which is not
// recursive. The returned pointer aims into entries_, so it must not be used after the lock is
// dropped or the vector grows. On a miss `*entry` stays as it was.
HRESULT Attributes::Find(REFGUID key, Entry** entry) {
  for (Entry& e : entries_) {
    if (e.key == key) {
      *entry = &e;
      return win32::S_OK;
    }
  }
  return MF_E_ATTRIBUTENOTFOUND;
}

HRESULT Attributes::GetUINT32(REFGUID key, UINT32* value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry* e = nullptr;
  if (value == nullptr) return win32::E_POINTER;
  // The order matters: `e` is still null when Find fails. A key stored under another kind counts
  // as missing, so SetUINT64 followed by GetUINT32 on one key gives MF_E_ATTRIBUTENOTFOUND;
  // nothing is converted and `*value` is left alone.
  if (Find(key, &e) != win32::S_OK || e->kind != Kind::kUint32) return MF_E_ATTRIBUTENOTFOUND;
  *value = static_cast<UINT32>(e->number);
  return win32::S_OK;
}

HRESULT Attributes::GetUINT64(REFGUID key, UINT64* value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry* e = nullptr;
  if (value == nullptr) return win32::E_POINTER;
  if (Find(key, &e) != win32::S_OK || e->kind != Kind::kUint64) return MF_E_ATTRIBUTENOTFOUND;
  *value = e->number;
  return win32::S_OK;
}

HRESULT Attributes::GetGUID(REFGUID key, GUID* value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry* e = nullptr;
  if (value == nullptr) return win32::E_POINTER;
  if (Find(key, &e) != win32::S_OK || e->kind != Kind::kGuid) return MF_E_ATTRIBUTENOTFOUND;
  *value = e->guid;
  return win32::S_OK;
}

// Keeps one entry per key: a second set overwrites kind and both values in place, so the last
// setter decides which getter succeeds.
void Attributes::Set(REFGUID key, Kind kind, UINT64 number, const GUID& guid) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry* e = nullptr;
  if (Find(key, &e) != win32::S_OK) {
    entries_.push_back(Entry{key, kind, 0, GUID{}});
    // Taken after push_back, which may have moved the entries.
    e = &entries_.back();
  }
  e->kind = kind;
  e->number = number;
  e->guid = guid;
}

HRESULT Attributes::SetUINT32(REFGUID key, UINT32 value) {
  Set(key, Kind::kUint32, value, GUID{});
  return win32::S_OK;
}
HRESULT Attributes::SetUINT64(REFGUID key, UINT64 value) {
  Set(key, Kind::kUint64, value, GUID{});
  return win32::S_OK;
}
HRESULT Attributes::SetGUID(REFGUID key, REFGUID value) {
  Set(key, Kind::kGuid, 0, value);
  return win32::S_OK;
}

IMFMediaType* MakePcmType(UINT32 channels, UINT32 rate, UINT32 bits) {
  auto* type = new (std::nothrow) MediaType();
  if (type == nullptr) return nullptr;
  // Multiplied before dividing, so that odd bit depths keep their bits: 2 channels of 12 bits give
  // 24 / 8 = 3 bytes. At 2 channels, 16 bits and 44100 Hz the block is 4 bytes and the average
  // 176400 bytes per second.
  const UINT32 align = channels * bits / 8;
  type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
  type->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM);
  type->SetUINT32(MF_MT_AUDIO_NUM_CHANNELS, channels);
  type->SetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, rate);
  type->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, bits);
  type->SetUINT32(MF_MT_AUDIO_BLOCK_ALIGNMENT, align);
  type->SetUINT32(MF_MT_AUDIO_AVG_BYTES_PER_SECOND, align * rate);
  return type;
}

HRESULT MFStartup(ULONG version, DWORD) {
  // Counted before the version is checked, so a refused call counts too; MFShutdown takes nothing
  // off.
  g_StartupCalls.fetch_add(1);
  return version == MF_VERSION ? win32::S_OK : MF_E_INVALIDREQUEST;
}

HRESULT MFShutdown() { return win32::S_OK; }

int StartupCallCount() { return g_StartupCalls.load(); }

HRESULT MFCreateMediaType(IMFMediaType** type) {
  if (type == nullptr) return win32::E_POINTER;
  *type = new (std::nothrow) MediaType();
  return *type != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
}

// The size argument is ignored, since the store grows as keys are set.
HRESULT MFCreateAttributes(IMFAttributes** attributes, UINT32) {
  if (attributes == nullptr) return win32::E_POINTER;
  *attributes = new (std::nothrow) AttributeStore();
  return *attributes != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
}

HRESULT MFCreateAsyncResult(IUnknown* object, IMFAsyncCallback* callback, IUnknown* state,
                            IMFAsyncResult** result) {
  if (result == nullptr) return win32::E_POINTER;
  *result = new (std::nothrow) AsyncResult(object, callback, state);
  return *result != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
}

HRESULT MFInvokeCallback(IMFAsyncResult* result) {
  if (result == nullptr) return win32::E_POINTER;
  // The cast is unchecked: `result` must come from MFCreateAsyncResult. Invoke then runs on the
  // calling thread, before this function returns, and its HRESULT is passed on.
  IMFAsyncCallback* callback = static_cast<AsyncResult*>(result)->Callback();
  if (callback == nullptr) return win32::E_POINTER;
  return callback->Invoke(result);
}

HRESULT MFCreateWaveFormatExFromMFMediaType(IMFMediaType* type, WAVEFORMATEX** format, UINT32* size, UINT32) {
  if (type == nullptr || format == nullptr) return win32::E_POINTER;
  GUID subtype{};
  UINT32 channels = 0, rate = 0, bits = 0;
  // Checked before anything is allocated, so a type lacking one of the four leaves nothing to free
  // and `*format` untouched.
  if (type->GetGUID(MF_MT_SUBTYPE, &subtype) != win32::S_OK ||
      type->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &channels) != win32::S_OK ||
      type->GetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, &rate) != win32::S_OK ||
      type->GetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, &bits) != win32::S_OK)
    return MF_E_INVALIDMEDIATYPE;
  auto* out = static_cast<WAVEFORMATEX*>(win32::CoTaskMemAlloc(sizeof(WAVEFORMATEX)));
  if (out == nullptr) return win32::E_OUTOFMEMORY;
  std::memset(out, 0, sizeof(*out));
  // The first field of an audio subtype GUID is the wave format tag: 1 for MFAudioFormat_PCM, 3
  // for MFAudioFormat_Float.
  out->wFormatTag = static_cast<win32::WORD>(subtype.Data1);
  out->nChannels = static_cast<win32::WORD>(channels);
  out->nSamplesPerSec = rate;
  out->wBitsPerSample = static_cast<win32::WORD>(bits);
  out->nBlockAlign = static_cast<win32::WORD>(channels * bits / 8);
  // Derived afresh and not read from the type's alignment and byte-rate attributes, which may be
  // absent: 2 channels of 16 bits at 48000 Hz give 4 * 48000 = 192000.
  out->nAvgBytesPerSec = out->nBlockAlign * rate;
  *format = out;
  if (size != nullptr) *size = sizeof(WAVEFORMATEX);
  return win32::S_OK;
}

}  // namespace mf
