#pragma once
// Media Foundation (mfplat.dll, mfreadwrite.dll): attribute stores and
// media types, asynchronous results, the byte-stream interface a caller
// implements, and the source reader that decodes audio from such a byte
// stream or a file to PCM, and video to planar YUV (IYUV). The reader is
// backed by FFmpeg's libavformat, libavcodec, libswresample and libswscale
// and reads a byte stream through BeginRead/EndRead, as the system's reader
// does. Only what the sound converter and the movie player call is
// declared.

#include <cstdint>

#include "platform/mmdevice/audio_client.h"
#include "platform/mmdevice/mmdevice.h"
#include "platform/win32/hresult.h"
#include "platform/win32/modules/com.h"
#include "platform/win32/types.h"

namespace mf {

using mmdevice::PROPVARIANT;
using mmdevice::WAVEFORMATEX;
using win32::BOOL;
using win32::BYTE;
using win32::DWORD;
using win32::GUID;
using win32::HRESULT;
using win32::IID;
using win32::IUnknown;
using win32::ULONG;
using LONGLONG = std::int64_t;
using QWORD = std::uint64_t;
using UINT32 = std::uint32_t;
using UINT64 = std::uint64_t;
using REFGUID = const GUID&;

inline constexpr mmdevice::VARTYPE VT_I8 = 20;

inline constexpr HRESULT MF_E_INVALIDREQUEST = win32::MakeHresult(0xC00D36B2u);
inline constexpr HRESULT MF_E_ATTRIBUTENOTFOUND = win32::MakeHresult(0xC00D36E6u);
inline constexpr HRESULT MF_E_INVALIDMEDIATYPE = win32::MakeHresult(0xC00D36B4u);
inline constexpr HRESULT MF_E_UNSUPPORTED_BYTESTREAM_TYPE = win32::MakeHresult(0xC00D36C4u);
inline constexpr HRESULT MF_E_INVALIDSTREAMNUMBER = win32::MakeHresult(0xC00D36B3u);

inline constexpr ULONG MF_VERSION = 0x20070;
inline constexpr DWORD MFSTARTUP_FULL = 0;

inline constexpr DWORD MF_SOURCE_READER_FIRST_VIDEO_STREAM = 0xFFFFFFFC;
inline constexpr DWORD MF_SOURCE_READER_FIRST_AUDIO_STREAM = 0xFFFFFFFD;
inline constexpr DWORD MF_SOURCE_READER_MEDIASOURCE = 0xFFFFFFFF;
inline constexpr DWORD MF_SOURCE_READERF_ERROR = 0x1;
inline constexpr DWORD MF_SOURCE_READERF_ENDOFSTREAM = 0x2;
inline constexpr DWORD MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED = 0x20;

inline constexpr DWORD MFBYTESTREAM_IS_READABLE = 0x1;
inline constexpr DWORD MFBYTESTREAM_IS_WRITABLE = 0x2;
inline constexpr DWORD MFBYTESTREAM_IS_SEEKABLE = 0x4;

enum MFBYTESTREAM_SEEK_ORIGIN { msoBegin = 0, msoCurrent = 1 };

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_IMFAttributes = {
    0x2cd2d921, 0xc447, 0x44a7, {0xa1, 0x3c, 0x4a, 0xda, 0xbf, 0xc2, 0x47, 0xe3}};
inline constexpr IID IID_IMFByteStream = {
    0xad4c1b00, 0x4bf7, 0x422f, {0x91, 0x75, 0x75, 0x66, 0x93, 0xd9, 0x13, 0x0d}};
inline constexpr IID IID_IMFAsyncResult = {
    0xac6b7889, 0x0740, 0x4d51, {0x86, 0x19, 0x90, 0x59, 0x94, 0xa5, 0x5c, 0xc6}};
inline constexpr IID IID_IMFAsyncCallback = {
    0xa27003cf, 0x2354, 0x4f2a, {0x8d, 0x6a, 0xab, 0x7c, 0xff, 0x15, 0x43, 0x7e}};
inline constexpr GUID MF_MT_MAJOR_TYPE = {
    0x48eba18e, 0xf8c9, 0x4687, {0xbf, 0x11, 0x0a, 0x74, 0xc9, 0xf9, 0x6a, 0x8f}};
inline constexpr GUID MF_MT_SUBTYPE = {
    0xf7e34c9a, 0x42e8, 0x4714, {0xb7, 0x4b, 0xcb, 0x29, 0xd7, 0x2c, 0x35, 0xe5}};
inline constexpr GUID MF_MT_AUDIO_NUM_CHANNELS = {
    0x37e48bf5, 0x645e, 0x4c5b, {0x89, 0xde, 0xad, 0xa9, 0xe2, 0x9b, 0x69, 0x6a}};
inline constexpr GUID MF_MT_AUDIO_SAMPLES_PER_SECOND = {
    0x5faeeae7, 0x0290, 0x4c31, {0x9e, 0x8a, 0xc5, 0x34, 0xf6, 0x8d, 0x9d, 0xba}};
inline constexpr GUID MF_MT_AUDIO_BITS_PER_SAMPLE = {
    0xf2deb57f, 0x40fa, 0x4764, {0xaa, 0x33, 0xed, 0x4f, 0x2d, 0x1f, 0xf6, 0x69}};
inline constexpr GUID MF_MT_AUDIO_BLOCK_ALIGNMENT = {
    0x322de230, 0x9eeb, 0x43bd, {0xab, 0x7a, 0xff, 0x41, 0x22, 0x51, 0x54, 0x1d}};
inline constexpr GUID MF_MT_AUDIO_AVG_BYTES_PER_SECOND = {
    0x1aab75c8, 0xcfef, 0x451c, {0xab, 0x95, 0xac, 0x03, 0x4b, 0x8e, 0x17, 0x31}};
inline constexpr GUID MF_PD_DURATION = {
    0x6c990d33, 0xbb8e, 0x477a, {0x85, 0x98, 0x0d, 0x5d, 0x96, 0xfc, 0xd8, 0x8a}};
inline constexpr GUID MFMediaType_Audio = {
    0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID MFAudioFormat_PCM = {
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID MF_MT_FRAME_SIZE = {
    0x1652c33d, 0xd6b2, 0x4012, {0xb8, 0x34, 0x72, 0x03, 0x08, 0x49, 0xa3, 0x7d}};
inline constexpr GUID MF_MT_FRAME_RATE = {
    0xc459a2e8, 0x3d2c, 0x4e44, {0xb1, 0x32, 0xfe, 0xe5, 0x15, 0x6c, 0x7b, 0xb0}};
inline constexpr GUID MF_MT_PIXEL_ASPECT_RATIO = {
    0xc6376a1e, 0x8d0a, 0x4027, {0xbe, 0x45, 0x6d, 0x9a, 0x0a, 0xd3, 0x9b, 0xb6}};
inline constexpr GUID MF_MT_DEFAULT_STRIDE = {
    0x644b4e48, 0x1e02, 0x4516, {0xb0, 0xeb, 0xc0, 0x1c, 0xa9, 0xd4, 0x9a, 0xc6}};
inline constexpr GUID MF_MT_ALL_SAMPLES_INDEPENDENT = {
    0xc9173739, 0x5e56, 0x461c, {0xb7, 0x13, 0x46, 0xfb, 0x99, 0x5c, 0xb9, 0x5f}};
inline constexpr GUID MFMediaType_Video = {
    0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// Planar 4:2:0: the luma plane, then the U plane and the V plane of half
// width and half height.
inline constexpr GUID MFVideoFormat_IYUV = {
    0x56555949, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID MFAudioFormat_Float = {
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// A store of GUID-keyed values (GUIDs and integers are all it keeps).
class IMFAttributes : public IUnknown {
 public:
  virtual HRESULT GetUINT32(REFGUID key, UINT32* value) = 0;
  virtual HRESULT GetUINT64(REFGUID key, UINT64* value) = 0;
  virtual HRESULT GetGUID(REFGUID key, GUID* value) = 0;
  virtual HRESULT SetUINT32(REFGUID key, UINT32 value) = 0;
  virtual HRESULT SetUINT64(REFGUID key, UINT64 value) = 0;
  virtual HRESULT SetGUID(REFGUID key, REFGUID value) = 0;

 protected:
  ~IMFAttributes() = default;
};

class IMFMediaType : public IMFAttributes {
 protected:
  ~IMFMediaType() = default;
};

class IMFAsyncResult : public IUnknown {
 public:
  virtual HRESULT GetState(IUnknown** state) = 0;
  virtual HRESULT GetStatus() = 0;
  virtual HRESULT SetStatus(HRESULT status) = 0;
  virtual HRESULT GetObject(IUnknown** object) = 0;
  virtual IUnknown* GetStateNoAddRef() = 0;

 protected:
  ~IMFAsyncResult() = default;
};

class IMFAsyncCallback : public IUnknown {
 public:
  virtual HRESULT GetParameters(DWORD* flags, DWORD* queue) = 0;
  virtual HRESULT Invoke(IMFAsyncResult* result) = 0;

 protected:
  ~IMFAsyncCallback() = default;
};

class IMFByteStream : public IUnknown {
 public:
  virtual HRESULT GetCapabilities(DWORD* capabilities) = 0;
  virtual HRESULT GetLength(QWORD* length) = 0;
  virtual HRESULT SetLength(QWORD length) = 0;
  virtual HRESULT GetCurrentPosition(QWORD* position) = 0;
  virtual HRESULT SetCurrentPosition(QWORD position) = 0;
  virtual HRESULT IsEndOfStream(BOOL* end) = 0;
  virtual HRESULT Read(BYTE* buffer, ULONG size, ULONG* read) = 0;
  virtual HRESULT BeginRead(BYTE* buffer, ULONG size, IMFAsyncCallback* callback, IUnknown* state) = 0;
  virtual HRESULT EndRead(IMFAsyncResult* result, ULONG* read) = 0;
  virtual HRESULT Write(const BYTE* buffer, ULONG size, ULONG* written) = 0;
  virtual HRESULT BeginWrite(const BYTE* buffer, ULONG size, IMFAsyncCallback* callback, IUnknown* state) = 0;
  virtual HRESULT EndWrite(IMFAsyncResult* result, ULONG* written) = 0;
  virtual HRESULT Seek(MFBYTESTREAM_SEEK_ORIGIN origin, LONGLONG offset, DWORD flags, QWORD* position) = 0;
  virtual HRESULT Flush() = 0;
  virtual HRESULT Close() = 0;

 protected:
  ~IMFByteStream() = default;
};

class IMFMediaBuffer : public IUnknown {
 public:
  virtual HRESULT Lock(BYTE** data, DWORD* maxLength, DWORD* currentLength) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetCurrentLength(DWORD* length) = 0;

 protected:
  ~IMFMediaBuffer() = default;
};

class IMFSample : public IUnknown {
 public:
  virtual HRESULT GetSampleTime(LONGLONG* time) = 0;
  virtual HRESULT ConvertToContiguousBuffer(IMFMediaBuffer** buffer) = 0;
  // A sample holds one buffer: index 0.
  virtual HRESULT GetBufferByIndex(DWORD index, IMFMediaBuffer** buffer) = 0;

 protected:
  ~IMFSample() = default;
};

class IMFSourceReader : public IUnknown {
 public:
  virtual HRESULT SetStreamSelection(DWORD stream, BOOL selected) = 0;
  virtual HRESULT GetCurrentMediaType(DWORD stream, IMFMediaType** type) = 0;
  virtual HRESULT SetCurrentMediaType(DWORD stream, DWORD* reserved, IMFMediaType* type) = 0;
  // Position in 100-ns units, a VT_I8 value; GUID_NULL only.
  virtual HRESULT SetCurrentPosition(REFGUID format, const PROPVARIANT& position) = 0;
  virtual HRESULT ReadSample(DWORD stream, DWORD controlFlags, DWORD* actualStream, DWORD* streamFlags,
                             LONGLONG* timestamp, IMFSample** sample) = 0;
  // MF_PD_DURATION of MF_SOURCE_READER_MEDIASOURCE: a VT_UI8 in 100-ns units.
  virtual HRESULT GetPresentationAttribute(DWORD stream, REFGUID key, PROPVARIANT* value) = 0;

 protected:
  ~IMFSourceReader() = default;
};

HRESULT MFStartup(ULONG version, DWORD flags);
HRESULT MFShutdown();
HRESULT MFCreateMediaType(IMFMediaType** type);
HRESULT MFCreateAttributes(IMFAttributes** attributes, UINT32 initialSize);
HRESULT MFCreateAsyncResult(IUnknown* object, IMFAsyncCallback* callback, IUnknown* state,
                            IMFAsyncResult** result);
HRESULT MFInvokeCallback(IMFAsyncResult* result);
// A WAVEFORMATEX from CoTaskMemAlloc (the caller frees it with CoTaskMemFree).
HRESULT MFCreateWaveFormatExFromMFMediaType(IMFMediaType* type, WAVEFORMATEX** format, UINT32* size,
                                            UINT32 flags);
HRESULT MFCreateSourceReaderFromByteStream(IMFByteStream* stream, IMFAttributes* attributes,
                                           IMFSourceReader** reader);
// The URL is a Windows path (UTF-16) of a regular file on disk; nothing
// else (no other scheme, no device) is opened.
HRESULT MFCreateSourceReaderFromURL(const win32::WCHAR* url, IMFAttributes* attributes,
                                    IMFSourceReader** reader);

// Tests: the number of MFStartup calls so far; a failure to give the next
// ReadSample calls (S_OK: none); every other sample loses `bytes` bytes at
// its end, so that it ends inside a frame (0: whole samples again).
int StartupCallCount();
void FailNextReadSamples(int count, HRESULT error);
void TrimSamples(int bytes);
// Tests: the IYUV planes of video samples padded as hardware decoders pad
// them (luma pitch to 16 and rows to 32, chroma pitch to 8 and rows to 16)
// instead of packed (luma pitch and rows to 2, chroma W / 2 x H / 2).
void PadVideoSamples(bool padded);
// Tests: what readers made from now on report of their video stream and
// duration instead of the file's own facts (null: the file's again), so
// that files with impossible headers can be tried.
struct VideoFacts {
  UINT32 width;
  UINT32 height;
  UINT32 rateNumerator;
  UINT32 rateDenominator;
  UINT64 duration;  // 100-ns units
};
void OverrideVideoFacts(const VideoFacts* facts);

}  // namespace mf
