#pragma once
// DirectShow as far as the MP3 decoding graph and the movie player use it:
// the filter graph (a COM class) with intelligent connection of pins, file
// rendering through a movie source (over FFmpeg), seeking, rate and volume;
// the system's MPEG audio decoder (over libmpg123), the default audio
// renderer (into the one sound output) and the Null Renderer, media
// samples, and base classes for filters and pins (the part of the SDK's
// base classes that the layer's own filters stand on).
//
// Pins offer one media type each (GetPreferredType stands for the media
// type enumeration); a connection is made by the output pin's Connect,
// which asks the input pin's ReceiveConnection. Samples go downstream
// through IMemInputPin::Receive on the filters' threads.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/types.h"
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
using win32::WORD;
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
inline constexpr HRESULT VFW_E_NOT_FOUND = win32::MakeHresult(0x80040216u);
inline constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = win32::MakeHresult(0x80040265u);
inline constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = win32::MakeHresult(0x80040249u);
inline constexpr HRESULT VFW_S_PARTIAL_RENDER = win32::MakeHresult(0x00040242u);

inline constexpr long EC_COMPLETE = 1;
inline constexpr long EC_ERRORABORT = 3;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
// IMediaControl::GetState's answers.
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
// IMediaSeeking::SetPositions flags.
inline constexpr DWORD AM_SEEKING_NoPositioning = 0;
inline constexpr DWORD AM_SEEKING_AbsolutePositioning = 1;

// The four-character-code video subtypes: the code, then
// -0000-0010-8000-00AA00389B71.
constexpr GUID FourCcSubtype(char a, char b, char c, char d) {
  return {static_cast<DWORD>(static_cast<unsigned char>(a) | static_cast<unsigned char>(b) << 8 |
                             static_cast<unsigned char>(c) << 16 |
                             static_cast<DWORD>(static_cast<unsigned char>(d)) << 24),
          0x0000,
          0x0010,
          {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

// clang-format off
inline constexpr GUID MEDIATYPE_Stream = {0xe436eb83, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr GUID MEDIASUBTYPE_MPEG1Audio = {0xe436eb87, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr GUID MEDIATYPE_Audio = {0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID MEDIASUBTYPE_PCM = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID FORMAT_WaveFormatEx = {0x05589f81, 0xc356, 0x11ce, {0xbf, 0x01, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};
inline constexpr GUID MEDIATYPE_Video = {0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID FORMAT_VideoInfo = {0x05589f80, 0xc356, 0x11ce, {0xbf, 0x01, 0x00, 0xaa, 0x00, 0x55, 0x59, 0x5a}};
inline constexpr GUID FORMAT_VideoInfo2 = {0xf72a76a0, 0xeb0a, 0x11d0, {0xac, 0xe4, 0x00, 0x00, 0xc0, 0xcc, 0x16, 0xba}};
inline constexpr GUID MEDIASUBTYPE_RGB8 = {0xe436eb7a, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr GUID MEDIASUBTYPE_RGB565 = {0xe436eb7b, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr GUID MEDIASUBTYPE_RGB555 = {0xe436eb7c, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr GUID MEDIASUBTYPE_RGB24 = {0xe436eb7d, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr GUID MEDIASUBTYPE_RGB32 = {0xe436eb7e, 0x524f, 0x11ce, {0x9f, 0x53, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr GUID MEDIASUBTYPE_YV12 = FourCcSubtype('Y', 'V', '1', '2');
inline constexpr GUID MEDIASUBTYPE_NV12 = FourCcSubtype('N', 'V', '1', '2');
inline constexpr GUID MEDIASUBTYPE_YUY2 = FourCcSubtype('Y', 'U', 'Y', '2');
inline constexpr GUID MEDIASUBTYPE_UYVY = FourCcSubtype('U', 'Y', 'V', 'Y');
inline constexpr GUID MEDIASUBTYPE_YVYU = FourCcSubtype('Y', 'V', 'Y', 'U');
inline constexpr GUID MEDIASUBTYPE_NV11 = FourCcSubtype('N', 'V', '1', '1');
inline constexpr GUID TIME_FORMAT_FRAME = {0x7b785570, 0x8c82, 0x11cf, {0xbc, 0x0c, 0x00, 0xaa, 0x00, 0xac, 0x74, 0xf6}};
inline constexpr GUID TIME_FORMAT_MEDIA_TIME = {0x7b785574, 0x8c82, 0x11cf, {0xbc, 0x0c, 0x00, 0xaa, 0x00, 0xac, 0x74, 0xf6}};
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
inline constexpr IID IID_IMediaSeeking = {0x36b73880, 0xc2c8, 0x11cf, {0x8b, 0x46, 0x00, 0x80, 0x5f, 0x6c, 0xef, 0x60}};
inline constexpr IID IID_IBasicAudio = {0x56a868b3, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
inline constexpr IID IID_IEnumFilters = {0x56a86893, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
// clang-format on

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
using gdi::BITMAPINFOHEADER;
using gdi::RGBQUAD;

// The format block of FORMAT_VideoInfo; an RGB8 type's 256 colour-table
// entries follow it.
struct VIDEOINFOHEADER {
  win32::RECT rcSource;
  win32::RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;
  BITMAPINFOHEADER bmiHeader;
};

// A copy whose format block comes from CoTaskMemAlloc; freed by FreeMediaType.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
void FreeMediaType(AM_MEDIA_TYPE& type);

class IMediaSample : public IUnknown {
 public:
  virtual HRESULT GetPointer(BYTE** data) = 0;
  virtual long GetActualDataLength() = 0;
  // Stream times in 100-ns units; VFW_E_SAMPLE_TIME_NOT_SET when none.
  virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;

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
  // Runs with stream time 0 at the graph clock's reading `start`.
  virtual HRESULT Run(REFERENCE_TIME start) = 0;
  virtual HRESULT Pause() = 0;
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
  // Adds a source for the file (a Windows path) and renders each of its
  // streams: S_OK, VFW_S_PARTIAL_RENDER when only some connected.
  virtual HRESULT RenderFile(const char16_t* file, const char16_t* playList) = 0;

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
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;
  // A FILTER_STATE.
  virtual HRESULT GetState(long timeoutMs, long* state) = 0;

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

// Positions in the current time format: 100-ns units of media time, or
// frames.
class IMediaSeeking : public IUnknown {
 public:
  virtual HRESULT SetTimeFormat(const GUID* format) = 0;
  virtual HRESULT GetDuration(LONGLONG* duration) = 0;
  virtual HRESULT GetStopPosition(LONGLONG* stop) = 0;
  virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
  virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
  virtual HRESULT SetRate(double rate) = 0;

 protected:
  ~IMediaSeeking() = default;
};

class IBasicAudio : public IUnknown {
 public:
  // Hundredths of a decibel, -10000 (silence) to 0 (full).
  virtual HRESULT put_Volume(long volume) = 0;

 protected:
  ~IBasicAudio() = default;
};

// The installed classes.
HRESULT CreateFilterGraph(const IID& iid, void** object);
HRESULT CreateNullRenderer(const IID& iid, void** object);

}  // namespace dshow
