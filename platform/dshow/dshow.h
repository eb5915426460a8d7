#pragma once
// DirectShow as far as the MP3 decoding graph uses it: the filter graph (a
// COM class) with intelligent connection of pins, the system's MPEG audio
// decoder (over libmpg123), a default audio renderer and the Null
// Renderer, media samples, and base classes for filters and pins (the
// part of the SDK's base classes that the layer's own filters stand on).
//
// Pins offer one media type each (GetPreferredType stands for the media
// type enumeration); a connection is made by the output pin's Connect,
// which asks the input pin's ReceiveConnection. Samples go downstream
// through IMemInputPin::Receive on the filters' threads.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/hresult.h"
#include "platform/win32/modules/com.h"
#include "platform/win32/types.h"

namespace dshow {

using win32::BOOL;
using win32::BYTE;
using win32::DWORD;
using win32::GUID;
using win32::HRESULT;
using win32::IID;
using win32::IUnknown;
using win32::LONG;
using win32::ULONG;
using LONGLONG = std::int64_t;
using REFERENCE_TIME = std::int64_t;
using LONG_PTR = std::intptr_t;

inline constexpr HRESULT E_ABORT = win32::MakeHresult(0x80004004u);
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = win32::MakeHresult(0x80040204u);
inline constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = win32::MakeHresult(0x80040207u);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = win32::MakeHresult(0x80040209u);
inline constexpr HRESULT VFW_E_CANNOT_RENDER = win32::MakeHresult(0x80040218u);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = win32::MakeHresult(0x8004022Au);
inline constexpr HRESULT VFW_E_WRONG_STATE = win32::MakeHresult(0x80040227u);

inline constexpr long EC_COMPLETE = 1;
inline constexpr long EC_ERRORABORT = 3;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

inline constexpr GUID MEDIATYPE_Stream = {0xe436eb83, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr GUID MEDIASUBTYPE_MPEG1Audio = {0xe436eb87, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr GUID MEDIATYPE_Audio = {0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID MEDIASUBTYPE_PCM = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID FORMAT_WaveFormatEx = {0x05589f81, 0xc356, 0x11ce, {0xbf, 0x01, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};
inline constexpr GUID CLSID_FilterGraph = {0xe436ebb3, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr GUID CLSID_NullRenderer = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
inline constexpr IID IID_IGraphBuilder = {0x56a868a9, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IBaseFilter = {0x56a86895, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IMediaFilter = {0x56a86899, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IMediaControl = {0x56a868b1, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IMediaEvent = {0x56a868b6, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IMediaEventSink = {0x56a868a2, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IPin = {0x56a86891, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IMemInputPin = {0x56a8689d, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IAsyncReader = {0x56a868aa, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IMediaSample = {0x56a8689a, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IEnumPins = {0x56a86892, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IEnumFilters = {0x56a86893, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};

struct AM_MEDIA_TYPE {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;
};
// A copy whose format block comes from CoTaskMemAlloc; freed by FreeMediaType.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
void FreeMediaType(AM_MEDIA_TYPE& type);

class IMediaSample : public IUnknown {
 public:
  virtual HRESULT GetPointer(BYTE** data) = 0;
  virtual long GetActualDataLength() = 0;

 protected:
  ~IMediaSample() = default;
};

class IPin : public IUnknown {
 public:
  virtual HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT Disconnect() = 0;
  virtual HRESULT ConnectedTo(IPin** pin) = 0;
  virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
  virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* type) = 0;
  // The type an output pin offers (S_FALSE: none yet).
  virtual HRESULT GetPreferredType(AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT EndOfStream() = 0;

 protected:
  ~IPin() = default;
};

class IMemInputPin : public IUnknown {
 public:
  virtual HRESULT Receive(IMediaSample* sample) = 0;

 protected:
  ~IMemInputPin() = default;
};

class IAsyncReader : public IUnknown {
 public:
  virtual HRESULT SyncRead(LONGLONG position, LONG length, BYTE* buffer) = 0;
  virtual HRESULT Length(LONGLONG* total, LONGLONG* available) = 0;

 protected:
  ~IAsyncReader() = default;
};

class IEnumPins : public IUnknown {
 public:
  virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
  virtual HRESULT Reset() = 0;

 protected:
  ~IEnumPins() = default;
};

class IBaseFilter;

class IEnumFilters : public IUnknown {
 public:
  virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
  virtual HRESULT Reset() = 0;

 protected:
  ~IEnumFilters() = default;
};

class IMediaEventSink : public IUnknown {
 public:
  virtual HRESULT Notify(long code, LONG_PTR parameter1, LONG_PTR parameter2) = 0;

 protected:
  ~IMediaEventSink() = default;
};

class IBaseFilter : public IUnknown {
 public:
  virtual HRESULT EnumPins(IEnumPins** pins) = 0;
  // The graph (its event sink) and the filter's name in it; null leaves.
  virtual HRESULT JoinFilterGraph(IMediaEventSink* graph, const char16_t* name) = 0;
  virtual HRESULT Run(REFERENCE_TIME start) = 0;
  virtual HRESULT Stop() = 0;

 protected:
  ~IBaseFilter() = default;
};

class IReferenceClock;

class IGraphBuilder : public IUnknown {
 public:
  virtual HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) = 0;
  virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
  virtual HRESULT Connect(IPin* output, IPin* input) = 0;
  virtual HRESULT Disconnect(IPin* pin) = 0;
  // Connects the pin onward through the filters in the graph, the MPEG
  // audio decoder and the default audio renderer, as far as it goes.
  virtual HRESULT Render(IPin* output) = 0;

 protected:
  ~IGraphBuilder() = default;
};

class IMediaFilter : public IUnknown {
 public:
  virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;

 protected:
  ~IMediaFilter() = default;
};

class IMediaControl : public IUnknown {
 public:
  virtual HRESULT Run() = 0;
  virtual HRESULT Stop() = 0;

 protected:
  ~IMediaControl() = default;
};

class IMediaEvent : public IUnknown {
 public:
  // S_OK with the event code once the graph completed or aborted; E_ABORT
  // when `timeoutMs` passed first.
  virtual HRESULT WaitForCompletion(long timeoutMs, long* eventCode) = 0;

 protected:
  ~IMediaEvent() = default;
};

// The installed classes.
HRESULT CreateFilterGraph(const IID& iid, void** object);
HRESULT CreateNullRenderer(const IID& iid, void** object);

}  // namespace dshow
