#pragma once
// The audio client of the Windows audio session API (audioclient.h), as far
// as our code uses it: a shared-mode stream on an endpoint with its
// endpoint buffer, the render client that fills that buffer, and the
// clock that tells how much of the stream the device has played.
//
// The endpoint buffer is a queue of frames: GetBuffer/ReleaseBuffer append
// to it, the endpoint (endpoint.h) takes frames from its front as it plays,
// GetCurrentPadding is what is queued and not played yet. The clock counts
// the frames the device took from the queue; its frequency is the sample
// rate, so a position is a frame count.

#include <cstdint>

#include "platform/win32/modules/com.h"

namespace mmdevice {

using win32::BYTE;
using win32::DWORD;
using win32::HRESULT;
using win32::IID;
using win32::IUnknown;
using win32::WORD;
using UINT32 = std::uint32_t;
using UINT64 = std::uint64_t;
// 100-nanosecond units.
using REFERENCE_TIME = std::int64_t;

inline constexpr WORD WAVE_FORMAT_PCM = 1;
inline constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3;
inline constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

#pragma pack(push, 1)
// 18 bytes, as stored and passed on Windows; cbSize bytes of the extended
// format follow it.
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
// 40 bytes: cbSize is 22.
struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  union {
    WORD wValidBitsPerSample;
    WORD wSamplesPerBlock;
    WORD wReserved;
  } Samples;
  DWORD dwChannelMask;
  win32::GUID SubFormat;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18 && sizeof(WAVEFORMATEXTENSIBLE) == 40);

inline constexpr UINT32 kExtensibleExtraSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
inline constexpr DWORD SPEAKER_FRONT_LEFT = 0x1;
inline constexpr DWORD SPEAKER_FRONT_RIGHT = 0x2;

inline constexpr win32::GUID KSDATAFORMAT_SUBTYPE_PCM = {
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr win32::GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT = {
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

inline constexpr IID IID_IAudioClient = {0x1CB9AD4C, 0xDBFA, 0x4C32, {0xB1, 0x78, 0xC2, 0xF5, 0x68, 0xA7, 0x03, 0xB2}};
inline constexpr IID IID_IAudioRenderClient = {
    0xF294ACFC, 0x3146, 0x4483, {0xA7, 0xBF, 0xAD, 0xDC, 0xA7, 0xC2, 0x60, 0xE2}};
inline constexpr IID IID_IAudioClock = {0xCD63314F, 0x3FBA, 0x4A1B, {0x81, 0x2C, 0xEF, 0x96, 0x35, 0x87, 0x28, 0xE7}};

enum AUDCLNT_SHAREMODE { AUDCLNT_SHAREMODE_SHARED = 0, AUDCLNT_SHAREMODE_EXCLUSIVE = 1 };
inline constexpr DWORD AUDCLNT_BUFFERFLAGS_SILENT = 0x2;

inline constexpr HRESULT AUDCLNT_E_NOT_INITIALIZED = win32::MakeHresult(0x88890001u);
inline constexpr HRESULT AUDCLNT_E_ALREADY_INITIALIZED = win32::MakeHresult(0x88890002u);
inline constexpr HRESULT AUDCLNT_E_DEVICE_INVALIDATED = win32::MakeHresult(0x88890004u);
inline constexpr HRESULT AUDCLNT_E_NOT_STOPPED = win32::MakeHresult(0x88890005u);
inline constexpr HRESULT AUDCLNT_E_BUFFER_TOO_LARGE = win32::MakeHresult(0x88890006u);
inline constexpr HRESULT AUDCLNT_E_OUT_OF_ORDER = win32::MakeHresult(0x88890007u);
inline constexpr HRESULT AUDCLNT_E_UNSUPPORTED_FORMAT = win32::MakeHresult(0x88890008u);
inline constexpr HRESULT AUDCLNT_E_INVALID_SIZE = win32::MakeHresult(0x88890009u);
inline constexpr HRESULT AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED = win32::MakeHresult(0x88890019u);

class IAudioClient : public IUnknown {
 public:
  // Shared mode only, with the mix format (GetMixFormat). The buffer holds
  // `bufferDuration` (at least the minimum period) rounded to frames. An
  // endpoint that needs aligned buffers refuses other sizes with
  // AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED, after which GetBufferSize gives the
  // next aligned size and the client can only be released.
  virtual HRESULT Initialize(AUDCLNT_SHAREMODE shareMode, DWORD streamFlags, REFERENCE_TIME bufferDuration,
                             REFERENCE_TIME periodicity, const WAVEFORMATEX* format, const win32::GUID* session) = 0;
  virtual HRESULT GetBufferSize(UINT32* frames) = 0;
  // AUDCLNT_E_DEVICE_INVALIDATED once the device is gone.
  virtual HRESULT GetCurrentPadding(UINT32* frames) = 0;
  // The shared-mode format, allocated with CoTaskMemAlloc: an 18-byte
  // WAVEFORMATEX with its cbSize bytes of extension, no more.
  virtual HRESULT GetMixFormat(WAVEFORMATEX** format) = 0;
  virtual HRESULT GetDevicePeriod(REFERENCE_TIME* defaultPeriod, REFERENCE_TIME* minimumPeriod) = 0;
  virtual HRESULT Start() = 0;
  virtual HRESULT Stop() = 0;
  // IID_IAudioRenderClient or IID_IAudioClock, after Initialize.
  virtual HRESULT GetService(const IID& iid, void** service) = 0;

 protected:
  ~IAudioClient() = default;
};

class IAudioRenderClient : public IUnknown {
 public:
  // Room for `frames` frames at the end of the queue, which must not exceed
  // the buffer size less the padding (AUDCLNT_E_BUFFER_TOO_LARGE).
  virtual HRESULT GetBuffer(UINT32 frames, BYTE** data) = 0;
  // Queues `frames` of them (silence with AUDCLNT_BUFFERFLAGS_SILENT).
  virtual HRESULT ReleaseBuffer(UINT32 frames, DWORD flags) = 0;

 protected:
  ~IAudioRenderClient() = default;
};

class IAudioClock : public IUnknown {
 public:
  virtual HRESULT GetFrequency(UINT64* frequency) = 0;
  // `counter` (may be null) receives the performance counter in 100 ns.
  virtual HRESULT GetPosition(UINT64* position, UINT64* counter) = 0;

 protected:
  ~IAudioClock() = default;
};

}  // namespace mmdevice
