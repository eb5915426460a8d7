// The Media Foundation converter (kind 5): a source reader over the
// converter's stream decodes whatever audio the system supports to PCM,
// handed out from one sample buffer in block-aligned pieces of about 4 KB.

#include <algorithm>
#include <cstring>

#include "library/core/memory/RzMemory.h"
#include "library/sound/convert/RzSoundConvertByteStream.h"
#include "library/sound/convert/RzSoundConvertWin_Internal.h"

namespace RuZiv {

std::int32_t g_MediaFoundationStarted = 0;

namespace {

constexpr std::int32_t kSampleBufferBytes = 0x1000;
constexpr std::int64_t kStagingBytes = 4096;
constexpr std::int64_t kHundredNsPerSecond = 10000000;

struct MfState {
  MediaFoundationEntries entries;
  mf::IMFSourceReader* reader;
  mf::IMFMediaType* currentType;
  mf::IMFMediaType* requestedType;
  mf::IMFByteStream* byteStream;
  std::int64_t duration;
  std::int32_t bufferCapacity;
  std::uint8_t* buffer;
  std::int32_t bufferOffset;
  std::int32_t bufferFill;
};

MfState* Mf(SoundConvertState* state) { return static_cast<MfState*>(state->platform); }

template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

void ReleaseReader(MfState* m) {
  ReleaseInterface(m->reader);
  ReleaseInterface(m->currentType);
  ReleaseInterface(m->requestedType);
  ReleaseInterface(m->byteStream);
}

void Release(SoundConvertState* state) {
  MfState* m = Mf(state);
  if (m == nullptr) return;
  ReleaseReader(m);
  Memory_Free(m->buffer);
  Memory_Free(m);
  state->platform = nullptr;
}

std::int64_t StreamLengthKeepingPlace(SoundConvertState* state) {
  const std::int64_t here = SoundConvert_StreamTell(state);
  SoundConvert_StreamSeek(state, 0, 2);
  const std::int64_t length = SoundConvert_StreamTell(state);
  SoundConvert_StreamSeek(state, here, 0);
  return length;
}

// A byte stream with its worker, a reader over it, the PCM type asked for
// and the type it gives; `format` (may be null) receives that type's
// WAVEFORMATEX from CoTaskMemAlloc.
bool OpenReader(SoundConvertState* state, std::int64_t length, mf::WAVEFORMATEX** format) {
  MfState* m = Mf(state);
  const MediaFoundationEntries& e = m->entries;
  m->byteStream = StreamFuncByteStream_Create(e, &state->convFuncs, state->convStream, length);
  if (m->byteStream == nullptr) return false;
  // Without the worker no asynchronous read would ever complete.
  if (StreamFuncByteStream_StartWorker(m->byteStream) != win32::S_OK) return false;
  if (e.createReaderFromByteStream(m->byteStream, nullptr, &m->reader) != win32::S_OK) return false;
  if (e.createMediaType(&m->requestedType) != win32::S_OK) return false;
  m->requestedType->SetGUID(mf::MF_MT_MAJOR_TYPE, mf::MFMediaType_Audio);
  m->requestedType->SetGUID(mf::MF_MT_SUBTYPE, mf::MFAudioFormat_PCM);
  const mf::DWORD first = mf::MF_SOURCE_READER_FIRST_AUDIO_STREAM;
  if (m->reader->SetCurrentMediaType(first, nullptr, m->requestedType) != win32::S_OK) return false;
  if (m->reader->GetCurrentMediaType(first, &m->currentType) != win32::S_OK) return false;
  if (m->reader->SetStreamSelection(first, 1) != win32::S_OK) return false;
  if (format == nullptr) return true;
  mf::UINT32 size = 0;
  return e.createWaveFormat(m->currentType, format, &size, 0) == win32::S_OK;
}

bool SetReaderPosition(MfState* m, std::int64_t hundredNs) {
  // A reader whose rebuild failed is gone; its data has ended.
  if (m->reader == nullptr) return false;
  mmdevice::PROPVARIANT position{};
  position.vt = mf::VT_I8;
  position.uhVal = static_cast<std::uint64_t>(hundredNs);
  return m->reader->SetCurrentPosition(mf::GUID_NULL, position) == win32::S_OK;
}

// The frame's time in 100-ns units; a 128-bit intermediate, as a frame
// far past the end overflows 64 bits there.
std::int64_t TimeOfFrame(const SoundConvertState* state, std::int64_t frame) {
  const auto rate = std::max<std::uint32_t>(state->outFormat.nSamplesPerSec, 1);
  return static_cast<std::int64_t>(static_cast<__int128>(frame) * kHundredNsPerSecond / rate);
}

// Reads the next sample; on a failure the reader is rebuilt at the output
// position and the read tried once more, but only once per decode step
// (`rebuilt`): a read that fails again at the same place would otherwise
// rebuild the reader forever.
mf::HRESULT ReadNextSample(SoundConvertState* state, bool* rebuilt, mf::DWORD* flags, mf::LONGLONG* time,
                           mf::IMFSample** sample) {
  MfState* m = Mf(state);
  const mf::DWORD first = mf::MF_SOURCE_READER_FIRST_AUDIO_STREAM;
  if (m->reader == nullptr) return win32::E_FAIL;
  mf::HRESULT result = m->reader->ReadSample(first, 0, nullptr, flags, time, sample);
  if (result == win32::S_OK || *rebuilt) return result;
  *rebuilt = true;
  ReleaseReader(m);
  SoundConvert_StreamSeek(state, 0, 2);
  const std::int64_t length = SoundConvert_StreamTell(state);
  SoundConvert_StreamSeek(state, 0, 0);
  if (!OpenReader(state, length, nullptr)) return win32::E_FAIL;
  const std::int64_t align = std::max<std::int64_t>(state->outFormat.nBlockAlign, 1);
  const std::int64_t frame = (state->outPos + state->stagingAvail) / align;
  SetReaderPosition(m, TimeOfFrame(state, frame));
  return m->reader->ReadSample(first, 0, nullptr, flags, time, sample);
}

// The sample's bytes in the sample buffer; false on an error or an empty
// sample.
bool TakeSample(MfState* m, mf::IMFSample* sample) {
  mf::IMFMediaBuffer* buffer = nullptr;
  if (sample->ConvertToContiguousBuffer(&buffer) != win32::S_OK) return false;
  mf::BYTE* data = nullptr;
  mf::DWORD length = 0;
  bool ok = buffer->Lock(&data, nullptr, &length) == win32::S_OK;
  if (ok && length == 0) {
    buffer->Unlock();
    ok = false;
  } else if (ok) {
    if (length > static_cast<mf::DWORD>(m->bufferCapacity)) {
      Memory_Free(m->buffer);
      m->bufferCapacity = 0;
      m->buffer = static_cast<std::uint8_t*>(Memory_Alloc(length + kSampleBufferBytes, __FILE__, __LINE__));
      if (m->buffer != nullptr) m->bufferCapacity = static_cast<std::int32_t>(length + kSampleBufferBytes);
    }
    if (m->buffer != nullptr) {
      std::memcpy(m->buffer, data, length);
      m->bufferOffset = 0;
      m->bufferFill = static_cast<std::int32_t>(length);
    } else {
      m->bufferOffset = m->bufferFill = 0;
      ok = false;
    }
    if (buffer->Unlock() != win32::S_OK) ok = false;
  }
  buffer->Release();
  return ok;
}

}  // namespace

int SoundConvert_Win_MF_Setup(SoundConvertState* state) {
  auto* m = static_cast<MfState*>(Memory_Alloc(sizeof(MfState), __FILE__, __LINE__));
  if (m == nullptr) return -1;
  std::memset(m, 0, sizeof(*m));
  state->platform = m;
  if (!MediaFoundation_Bind(&m->entries)) {
    Release(state);
    return -1;
  }
  const std::int64_t length = StreamLengthKeepingPlace(state);
  if (g_MediaFoundationStarted == 0) {
    g_MediaFoundationStarted = 1;
    if (m->entries.startup(mf::MF_VERSION, mf::MFSTARTUP_FULL) != win32::S_OK) {
      Release(state);
      return -1;
    }
  }
  mf::WAVEFORMATEX* format = nullptr;
  bool ok = OpenReader(state, length, &format);
  if (ok) {
    mf::DWORD flags = 0;
    mf::IMFSample* sample = nullptr;
    const mf::DWORD first = mf::MF_SOURCE_READER_FIRST_AUDIO_STREAM;
    ok = m->reader->ReadSample(first, 0, nullptr, &flags, nullptr, &sample) == win32::S_OK;
    if (ok && (flags & mf::MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) != 0) {
      ReleaseInterface(m->currentType);
      win32::CoTaskMemFree(format);
      format = nullptr;
      mf::UINT32 size = 0;
      ok = m->reader->GetCurrentMediaType(first, &m->currentType) == win32::S_OK &&
           m->entries.createWaveFormat(m->currentType, &format, &size, 0) == win32::S_OK;
    }
    if (sample != nullptr) sample->Release();
    ok = ok && SetReaderPosition(m, 0);
  }
  mmdevice::PROPVARIANT duration{};
  ok = ok && m->reader->GetPresentationAttribute(mf::MF_SOURCE_READER_MEDIASOURCE, mf::MF_PD_DURATION, &duration) ==
                 win32::S_OK;
  if (ok) {
    m->duration = static_cast<std::int64_t>(duration.uhVal);
    m->buffer = static_cast<std::uint8_t*>(Memory_Alloc(kSampleBufferBytes, __FILE__, __LINE__));
    m->bufferCapacity = m->buffer != nullptr ? kSampleBufferBytes : 0;
    ok = m->buffer != nullptr && format->nChannels > 0 && format->wBitsPerSample >= 8 && format->nSamplesPerSec > 0;
    // The output's bytes per second must fit their 32-bit field: a rate
    // read from a damaged header would wrap it, and every sample time
    // turned into a byte position would be wrong.
    ok = ok && static_cast<std::uint64_t>(format->wBitsPerSample / 8) * format->nChannels * format->nSamplesPerSec <=
                   UINT32_MAX;
    // A duration past any real length comes from a damaged container.
    ok = ok && duration.uhVal <= static_cast<std::uint64_t>(INT64_MAX) &&
         static_cast<__int128>(m->duration) * format->nSamplesPerSec / kHundredNsPerSecond <=
             kSoundConvertMaximumFrames;
  }
  if (!ok) {
    if (format != nullptr) win32::CoTaskMemFree(format);
    Release(state);
    return -1;
  }
  SoundWaveFormat& out = state->outFormat;
  out = {};
  out.wFormatTag = mmdevice::WAVE_FORMAT_PCM;
  out.nChannels = format->nChannels;
  out.nSamplesPerSec = format->nSamplesPerSec;
  out.wBitsPerSample = format->wBitsPerSample;
  out.nBlockAlign = static_cast<std::uint16_t>(format->wBitsPerSample / 8 * format->nChannels);
  out.nAvgBytesPerSec = out.nBlockAlign * out.nSamplesPerSec;
  win32::CoTaskMemFree(format);
  state->stagingSize = (kStagingBytes + out.nBlockAlign - 1) / out.nBlockAlign * out.nBlockAlign;
  state->dataSize = SoundConvert_Win_MF_GetOutputSize(state);
  state->convKind = kSoundConvertMediaFoundation;
  return 0;
}

int SoundConvert_Win_MF_Read(SoundConvertState* state) {
  MfState* m = Mf(state);
  const std::int64_t align = std::max<std::int64_t>(state->outFormat.nBlockAlign, 1);
  bool rebuilt = false;
  for (;;) {
    if (m->bufferOffset < m->bufferFill) {
      // A sample that ends inside a frame gives that frame whole: its
      // missing bytes are silence, never bytes from beyond the sample.
      const std::int64_t remaining = m->bufferFill - m->bufferOffset;
      const std::int64_t count = std::min(remaining, state->stagingSize);
      const std::int64_t rounded = std::min((count + align - 1) / align * align, state->stagingSize);
      std::memcpy(state->staging, m->buffer + m->bufferOffset, static_cast<std::size_t>(count));
      std::memset(state->staging + count, 0, static_cast<std::size_t>(rounded - count));
      m->bufferOffset += static_cast<std::int32_t>(count);
      state->stagingAvail = rounded;
      return 0;
    }
    mf::DWORD flags = 0;
    mf::LONGLONG time = 0;
    mf::IMFSample* sample = nullptr;
    if (ReadNextSample(state, &rebuilt, &flags, &time, &sample) != win32::S_OK) return -1;
    if ((flags & mf::MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) != 0) {
      if (sample != nullptr) sample->Release();
      continue;
    }
    if ((flags & mf::MF_SOURCE_READERF_ENDOFSTREAM) != 0 || sample == nullptr) {
      if (sample != nullptr) sample->Release();
      return -1;
    }
    // 128-bit intermediate: the time in 100-ns units times the bytes per
    // second overflows 64 bits for long sounds.
    const auto startByte = static_cast<std::int64_t>(static_cast<__int128>(time) * state->outFormat.nAvgBytesPerSec /
                                                     kHundredNsPerSecond);
    if (startByte < state->outPos) {
      sample->Release();
      continue;
    }
    const bool taken = TakeSample(m, sample);
    sample->Release();
    if (!taken) return -1;
  }
}

void SoundConvert_Win_MF_Seek(SoundConvertState* state, std::int64_t frame) {
  MfState* m = Mf(state);
  SetReaderPosition(m, TimeOfFrame(state, frame));
  m->bufferOffset = m->bufferFill = 0;
  SoundConvert_ResetStaging(state, frame);
}

std::int64_t SoundConvert_Win_MF_GetOutputSize(SoundConvertState* state) {
  MfState* m = Mf(state);
  return static_cast<std::int64_t>(static_cast<__int128>(state->outFormat.nAvgBytesPerSec) * m->duration /
                                   kHundredNsPerSecond);
}

void SoundConvert_Win_MF_Terminate(SoundConvertState* state) { Release(state); }

}  // namespace RuZiv
