#pragma once
// Base classes for filters and pins: a filter owns its pins and counts the
// references of both; a pin keeps its peer and connection type; input pins
// take samples through IMemInputPin. Filters of the stand-in and the
// layer's own filters derive from them.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/dshow/dshow.h"

namespace dshow {

class BaseFilter;

class BasePin : public IPin, public IMemInputPin {
 public:
  BasePin(BaseFilter* filter, PIN_DIRECTION direction);
  virtual ~BasePin();
  BasePin(const BasePin&) = delete;
  BasePin& operator=(const BasePin&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
  HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  HRESULT Disconnect() override;
  HRESULT ConnectedTo(IPin** pin) override;
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT QueryDirection(PIN_DIRECTION* direction) override;
  HRESULT QueryAccept(const AM_MEDIA_TYPE* type) override { return CheckMediaType(type); }
  HRESULT GetPreferredType(AM_MEDIA_TYPE*) override { return S_FALSE_TYPE; }
  HRESULT EndOfStream() override { return win32::S_OK; }
  HRESULT Receive(IMediaSample*) override { return win32::E_NOTIMPL; }

  // The peer with a reference it keeps, or null.
  IPin* Peer() const { return peer_; }
  bool IsConnected() const { return peer_ != nullptr; }
  const AM_MEDIA_TYPE& Type() const { return type_; }
  // Sends a sample or the end of the stream to the connected input pin.
  HRESULT Deliver(IMediaSample* sample);
  HRESULT DeliverEndOfStream();

 protected:
  static constexpr HRESULT S_FALSE_TYPE = win32::S_FALSE;
  // An input pin's check of an offered type (S_OK to accept).
  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE*) { return VFW_E_TYPE_NOT_ACCEPTED; }
  // Other interfaces the pin answers (IAsyncReader), or null.
  virtual void* QueryExtra(const IID&) { return nullptr; }
  virtual void OnConnected() {}
  BaseFilter* Filter() const { return filter_; }

 private:
  BaseFilter* filter_;
  PIN_DIRECTION direction_;
  IPin* peer_ = nullptr;
  AM_MEDIA_TYPE type_{};
};

class BaseFilter : public IBaseFilter {
 public:
  BaseFilter() = default;
  BaseFilter(const BaseFilter&) = delete;
  BaseFilter& operator=(const BaseFilter&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override { return references_.fetch_add(1) + 1; }
  ULONG Release() override;
  HRESULT EnumPins(IEnumPins** pins) override;
  HRESULT JoinFilterGraph(IMediaEventSink* graph, const char16_t* name) override;
  HRESULT Run(REFERENCE_TIME) override { return win32::S_OK; }
  HRESULT Pause() override { return win32::S_OK; }
  HRESULT Stop() override { return win32::S_OK; }

  // Tells the graph of an event (EC_COMPLETE, EC_ERRORABORT).
  void NotifyGraph(long code);

 protected:
  virtual ~BaseFilter();
  // The filter owns the pin.
  BasePin* AddPin(std::unique_ptr<BasePin> pin);

 private:
  std::atomic<ULONG> references_{1};
  std::vector<std::unique_ptr<BasePin>> pins_;
  IMediaEventSink* graph_ = nullptr;
};

// A sample over its own bytes, with stream times once SetTime gave them.
class MediaSample final : public win32::ComObject<IMediaSample, IID_IMediaSample> {
 public:
  MediaSample(const BYTE* data, std::size_t size) : data_(data, data + size) {}
  explicit MediaSample(std::vector<BYTE> data) : data_(std::move(data)) {}
  HRESULT GetPointer(BYTE** data) override;
  long GetActualDataLength() override { return static_cast<long>(data_.size()); }
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  void SetTime(REFERENCE_TIME start, REFERENCE_TIME end);

 private:
  std::vector<BYTE> data_;
  bool timed_ = false;
  REFERENCE_TIME start_ = 0;
  REFERENCE_TIME end_ = 0;
};

// A renderer that takes every type, drops the samples and reports the
// graph complete at the end of the stream.
class DiscardingRenderer : public BaseFilter {
 public:
  DiscardingRenderer();
};

}  // namespace dshow
