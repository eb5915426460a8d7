/*
 * Connecting starts at the output pin: Connect offers its preferred type to the input pin's
 * ReceiveConnection, which checks it and keeps its own copy. Each side then holds a counted
 * reference to its peer, and OnConnected runs once peer and type are in place. From there Deliver
 * and DeliverEndOfStream call straight into the peer on the caller's thread. Events travel the
 * other way, from a pin through its filter's NotifyGraph to the graph.
 */
#include "platform/dshow/base_classes.h"

#include <cstring>
#include <new>

#include "platform/dshow/list_enumerator.h"

namespace dshow {

namespace {

using PinEnumerator = ListEnumerator<IEnumPins, IID_IEnumPins, IPin>;

class DiscardingInput final : public BasePin {
 public:
  explicit DiscardingInput(BaseFilter* filter) : BasePin(filter, PINDIR_INPUT) {}
  HRESULT Receive(IMediaSample*) override { return win32::S_OK; }
  HRESULT EndOfStream() override {
    Filter()->NotifyGraph(EC_COMPLETE);
    return win32::S_OK;
  }

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE*) override { return win32::S_OK; }
};

}  // namespace

// The target is overwritten without being freed, so it must own nothing on entry. Even after a
// failure it can be passed to FreeMediaType.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
  *target = *source;
  // The copy takes no reference, so keeping the pointer would make FreeMediaType release one it
  // does not own.
  target->pUnk = nullptr;
  if (source->cbFormat == 0 || source->pbFormat == nullptr) {
    target->cbFormat = 0;
    target->pbFormat = nullptr;
    return win32::S_OK;
  }
  target->pbFormat = static_cast<BYTE*>(win32::CoTaskMemAlloc(source->cbFormat));
  if (target->pbFormat == nullptr) {
    target->cbFormat = 0;
    return win32::E_OUTOFMEMORY;
  }
  std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
  return win32::S_OK;
}

// The fields are cleared so that a second call, such as the destructor's after Disconnect, does
// not free the block twice.
void FreeMediaType(AM_MEDIA_TYPE& type) {
  win32::CoTaskMemFree(type.pbFormat);
  type.pbFormat = nullptr;
  type.cbFormat = 0;
  if (type.pUnk != nullptr) type.pUnk->Release();
  type.pUnk = nullptr;
}

BasePin::BasePin(BaseFilter* filter, PIN_DIRECTION direction) : filter_(filter), direction_(direction) {}

BasePin::~BasePin() {
  if (peer_ != nullptr) peer_->Release();
  FreeMediaType(type_);
}

HRESULT BasePin::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return win32::E_POINTER;
  *object = nullptr;
  // IUnknown is inherited twice, through IPin and IMemInputPin. It is answered from the IPin side,
  // so every query for it gives the same pointer.
  if (iid == win32::IID_IUnknown || iid == IID_IPin) {
    *object = static_cast<IPin*>(this);
  } else if (iid == IID_IMemInputPin && direction_ == PINDIR_INPUT) {
    *object = static_cast<IMemInputPin*>(this);
  } else {
    *object = QueryExtra(iid);
  }
  if (*object == nullptr) return win32::E_NOINTERFACE;
  AddRef();
  return win32::S_OK;
}

// The filter holds the only count, so a reference to a pin keeps the filter, and with it the pin,
// alive.
ULONG BasePin::AddRef() { return filter_->AddRef(); }
ULONG BasePin::Release() { return filter_->Release(); }

// The caller's type is ignored; only the pin's preferred type is offered. peer_ and type_ change
// only after the other side accepts, so a refusal leaves this pin as it was.
HRESULT BasePin::Connect(IPin* receivePin, const AM_MEDIA_TYPE*) {
  if (receivePin == nullptr) return win32::E_POINTER;
  if (peer_ != nullptr) return VFW_E_ALREADY_CONNECTED;
  if (direction_ != PINDIR_OUTPUT) return win32::E_INVALIDARG;
  AM_MEDIA_TYPE offered{};
  if (GetPreferredType(&offered) != win32::S_OK) return VFW_E_NO_ACCEPTABLE_TYPES;
  const HRESULT received = receivePin->ReceiveConnection(static_cast<IPin*>(this), &offered);
  if (received != win32::S_OK) {
    FreeMediaType(offered);
    return received;
  }
  receivePin->AddRef();
  peer_ = receivePin;
  FreeMediaType(type_);
  // The format block now belongs to type_, which is why offered is not freed on this path.
  type_ = offered;
  OnConnected();
  return win32::S_OK;
}

HRESULT BasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) {
  if (connector == nullptr || type == nullptr) return win32::E_POINTER;
  if (peer_ != nullptr) return VFW_E_ALREADY_CONNECTED;
  if (direction_ != PINDIR_INPUT) return win32::E_INVALIDARG;
  if (CheckMediaType(type) != win32::S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  // Copied before any member changes, so a failed allocation leaves the pin unconnected, and the
  // connector still owns the type it passed.
  AM_MEDIA_TYPE copy{};
  if (CopyMediaType(&copy, type) != win32::S_OK) return win32::E_OUTOFMEMORY;
  connector->AddRef();
  peer_ = connector;
  FreeMediaType(type_);
  type_ = copy;
  OnConnected();
  return win32::S_OK;
}

// Ends this side only. The peer keeps its own reference and type until its Disconnect is called
// too.
HRESULT BasePin::Disconnect() {
  if (peer_ == nullptr) return win32::S_FALSE;
  peer_->Release();
  peer_ = nullptr;
  FreeMediaType(type_);
  return win32::S_OK;
}

HRESULT BasePin::ConnectedTo(IPin** pin) {
  if (pin == nullptr) return win32::E_POINTER;
  *pin = peer_;
  // The caller's pointer has been set to null by now, so it holds no stale pin.
  if (peer_ == nullptr) return VFW_E_NOT_CONNECTED;
  peer_->AddRef();
  return win32::S_OK;
}

HRESULT BasePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (type == nullptr) return win32::E_POINTER;
  if (peer_ == nullptr) return VFW_E_NOT_CONNECTED;
  return CopyMediaType(type, &type_);
}

HRESULT BasePin::QueryDirection(PIN_DIRECTION* direction) {
  if (direction == nullptr) return win32::E_POINTER;
  *direction = direction_;
  return win32::S_OK;
}

HRESULT BasePin::Deliver(IMediaSample* sample) {
  if (peer_ == nullptr) return VFW_E_NOT_CONNECTED;
  IMemInputPin* input = nullptr;
  // The peer is kept as an IPin, while Receive belongs to another interface, so that one is
  // fetched and released for each sample. Receive's result goes back unchanged, which lets a
  // source see S_FALSE from a stopped video renderer.
  if (peer_->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input)) != win32::S_OK)
    return win32::E_FAIL;
  const HRESULT result = input->Receive(sample);
  input->Release();
  return result;
}

HRESULT BasePin::DeliverEndOfStream() {
  return peer_ != nullptr ? peer_->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT BaseFilter::QueryInterface(const IID& iid, void** object) {
  if (object == nullptr) return win32::E_POINTER;
  if (iid == win32::IID_IUnknown || iid == IID_IBaseFilter) {
    *object = static_cast<IBaseFilter*>(this);
    AddRef();
    return win32::S_OK;
  }
  *object = nullptr;
  return win32::E_NOINTERFACE;
}

ULONG BaseFilter::Release() {
  // The count is kept in a local because no member may be read after delete this.
  const ULONG left = references_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

BaseFilter::~BaseFilter() = default;

HRESULT BaseFilter::EnumPins(IEnumPins** pins) {
  if (pins == nullptr) return win32::E_POINTER;
  std::vector<IPin*> list;
  for (const auto& pin : pins_) list.push_back(static_cast<IPin*>(pin.get()));
  *pins = new (std::nothrow) PinEnumerator(std::move(list));
  return *pins != nullptr ? win32::S_OK : win32::E_OUTOFMEMORY;
}

HRESULT BaseFilter::JoinFilterGraph(IMediaEventSink* graph, const char16_t*) {
  // No reference is taken, so the graph must call again with null before it goes away.
  graph_ = graph;
  return win32::S_OK;
}

void BaseFilter::NotifyGraph(long code) {
  if (graph_ != nullptr) graph_->Notify(code, 0, 0);
}

BasePin* BaseFilter::AddPin(std::unique_ptr<BasePin> pin) {
  pins_.push_back(std::move(pin));
  return pins_.back().get();
}

HRESULT MediaSample::GetPointer(BYTE** data) {
  if (data == nullptr) return win32::E_POINTER;
  *data = data_.data();
  return win32::S_OK;
}

HRESULT MediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  if (start == nullptr || end == nullptr) return win32::E_POINTER;
  // Leaves both outputs untouched; the video renderer treats such a sample as due as soon as it
  // runs.
  if (!timed_) return VFW_E_SAMPLE_TIME_NOT_SET;
  *start = start_;
  *end = end_;
  return win32::S_OK;
}

void MediaSample::SetTime(REFERENCE_TIME start, REFERENCE_TIME end) {
  timed_ = true;
  start_ = start;
  end_ = end;
}

DiscardingRenderer::DiscardingRenderer() { AddPin(std::make_unique<DiscardingInput>(this)); }

}  // namespace dshow
