// The filter graph: filters by name, connections, intelligent rendering,
// running without a clock and the completion events; and the Null
// Renderer.

#include <condition_variable>
#include <deque>
#include <new>
#include <thread>

#include "platform/dshow/base_classes.h"
#include "platform/dshow/list_enumerator.h"
#include "platform/dshow/mpeg_audio_decoder.h"

namespace dshow {

namespace {

template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

std::vector<IPin*> PinsOf(IBaseFilter* filter) {
  std::vector<IPin*> pins;
  IEnumPins* enumerator = nullptr;
  if (filter->EnumPins(&enumerator) != win32::S_OK) return pins;
  IPin* pin = nullptr;
  while (enumerator->Next(1, &pin, nullptr) == win32::S_OK) pins.push_back(pin);
  enumerator->Release();
  return pins;
}

void ReleaseAll(std::vector<IPin*>& pins) {
  for (IPin* pin : pins) pin->Release();
  pins.clear();
}

bool Is(IPin* pin, PIN_DIRECTION wanted) {
  PIN_DIRECTION direction = PINDIR_INPUT;
  return pin->QueryDirection(&direction) == win32::S_OK && direction == wanted;
}

bool IsConnected(IPin* pin) {
  IPin* peer = nullptr;
  if (pin->ConnectedTo(&peer) != win32::S_OK) return false;
  peer->Release();
  return true;
}

using FilterEnumerator = ListEnumerator<IEnumFilters, IID_IEnumFilters, IBaseFilter>;

class FilterGraph final : public IGraphBuilder,
                          public IMediaFilter,
                          public IMediaControl,
                          public IMediaEvent,
                          public IMediaEventSink {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return win32::E_POINTER;
    *object = nullptr;
    if (iid == win32::IID_IUnknown || iid == IID_IGraphBuilder) *object = static_cast<IGraphBuilder*>(this);
    if (iid == IID_IMediaFilter) *object = static_cast<IMediaFilter*>(this);
    if (iid == IID_IMediaControl) *object = static_cast<IMediaControl*>(this);
    if (iid == IID_IMediaEvent) *object = static_cast<IMediaEvent*>(this);
    if (iid == IID_IMediaEventSink) *object = static_cast<IMediaEventSink*>(this);
    if (*object == nullptr) return win32::E_NOINTERFACE;
    AddRef();
    return win32::S_OK;
  }
  ULONG AddRef() override { return references_.fetch_add(1) + 1; }
  ULONG Release() override {
    const ULONG left = references_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
  }

  HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) override {
    if (filter == nullptr) return win32::E_POINTER;
    filter->AddRef();
    filters_.push_back(filter);
    return filter->JoinFilterGraph(this, name);
  }
  HRESULT EnumFilters(IEnumFilters** filters) override {
    if (filters == nullptr) return win32::E_POINTER;
    *filters = new (std::nothrow) FilterEnumerator(filters_);
    return *filters != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
  }
  HRESULT Connect(IPin* output, IPin* input) override {
    if (output == nullptr || input == nullptr) return win32::E_POINTER;
    return output->Connect(input, nullptr);
  }
  HRESULT Disconnect(IPin* pin) override {
    if (pin == nullptr) return win32::E_POINTER;
    return pin->Disconnect();
  }
  HRESULT Render(IPin* output) override {
    if (output == nullptr) return win32::E_POINTER;
    if (TryFiltersInGraph(output)) return win32::S_OK;
    AM_MEDIA_TYPE type{};
    if (output->GetPreferredType(&type) != win32::S_OK) return VFW_E_CANNOT_RENDER;
    IBaseFilter* added = nullptr;
    if (type.majortype == MEDIATYPE_Stream && type.subtype == MEDIASUBTYPE_MPEG1Audio) {
      added = new (std::nothrow) MpegAudioDecoder();
      if (added != nullptr) AddFilter(added, u"MPEG Audio Decoder");
    } else if (type.majortype == MEDIATYPE_Audio) {
      added = new (std::nothrow) DiscardingRenderer();
      if (added != nullptr) AddFilter(added, u"Default DirectSound Device");
    }
    FreeMediaType(type);
    if (added == nullptr) return VFW_E_CANNOT_RENDER;
    added->Release();
    return ConnectAndRenderOnward(output, added) ? win32::S_OK : VFW_E_CANNOT_RENDER;
  }

  HRESULT SetSyncSource(IReferenceClock*) override { return win32::S_OK; }

  HRESULT Run() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_ = true;
      events_.clear();
    }
    for (IBaseFilter* filter : filters_) {
      if (filter->Run(0) != win32::S_OK) return win32::E_FAIL;
    }
    return win32::S_OK;
  }
  HRESULT Stop() override {
    for (IBaseFilter* filter : filters_) filter->Stop();
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    return win32::S_OK;
  }

  HRESULT WaitForCompletion(long timeoutMs, long* eventCode) override {
    if (eventCode == nullptr) return win32::E_POINTER;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!running_) return VFW_E_WRONG_STATE;
    if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !events_.empty(); }))
      return E_ABORT;
    *eventCode = events_.front();
    events_.pop_front();
    return win32::S_OK;
  }

  HRESULT Notify(long code, LONG_PTR, LONG_PTR) override {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(code);
    changed_.notify_all();
    return win32::S_OK;
  }

 private:
  ~FilterGraph() {
    Stop();
    // The filters and their pins hold each other through the connections.
    for (IBaseFilter* filter : filters_) {
      std::vector<IPin*> pins = PinsOf(filter);
      for (IPin* pin : pins) pin->Disconnect();
      ReleaseAll(pins);
      filter->JoinFilterGraph(nullptr, nullptr);
    }
    for (IBaseFilter* filter : filters_) filter->Release();
  }

  // Connects to a free input pin of a filter already in the graph.
  bool TryFiltersInGraph(IPin* output) {
    const std::vector<IBaseFilter*> filters = filters_;
    for (IBaseFilter* filter : filters) {
      if (ConnectAndRenderOnward(output, filter)) return true;
    }
    return false;
  }

  bool ConnectAndRenderOnward(IPin* output, IBaseFilter* filter) {
    std::vector<IPin*> pins = PinsOf(filter);
    bool connected = false;
    for (IPin* pin : pins) {
      if (!connected && Is(pin, PINDIR_INPUT) && !IsConnected(pin) && output->Connect(pin, nullptr) == win32::S_OK)
        connected = true;
    }
    if (connected) {
      for (IPin* pin : pins) {
        if (Is(pin, PINDIR_OUTPUT) && !IsConnected(pin)) Render(pin);
      }
    }
    ReleaseAll(pins);
    return connected;
  }

  std::atomic<ULONG> references_{1};
  std::vector<IBaseFilter*> filters_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<long> events_;
  bool running_ = false;
};

template <typename Object>
HRESULT CreateAndQuery(const IID& iid, void** object) {
  if (object == nullptr) return win32::E_POINTER;
  auto* made = new (std::nothrow) Object();
  if (made == nullptr) return win32::E_OUTOFMEMORY;
  const HRESULT result = made->QueryInterface(iid, object);
  made->Release();
  return result;
}

}  // namespace

HRESULT CreateFilterGraph(const IID& iid, void** object) { return CreateAndQuery<FilterGraph>(iid, object); }
HRESULT CreateNullRenderer(const IID& iid, void** object) { return CreateAndQuery<DiscardingRenderer>(iid, object); }

}  // namespace dshow
